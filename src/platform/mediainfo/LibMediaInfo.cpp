#include "platform/mediainfo/MediaInfoSource.h"

#include <MediaInfo/MediaInfoList.h>

namespace {

// The library is built with wide strings. It turns a file name into bytes with the C library's character
// type, which Qt sets to UTF-8 when the application starts, so names with accents open as they are.
class LibMediaInfo final : public MediaInfoSource {
public:
    void Open(const QString& fileName) override {
        list.Open(fileName.toStdWString(), MediaInfoLib::FileOption_Nothing);
    }

    QString Get(MediaStreamKind kind, int streamNumber, const QString& parameter) override {
        const std::wstring answer =
            list.Get(0, static_cast<MediaInfoLib::stream_t>(kind), static_cast<size_t>(streamNumber),
                     parameter.toStdWString(), MediaInfoLib::Info_Text, MediaInfoLib::Info_Name);
        return QString::fromStdWString(answer);
    }

    void Close() override { list.Close(static_cast<size_t>(-1)); }

private:
    MediaInfoLib::MediaInfoList list;
};

} // namespace

std::unique_ptr<MediaInfoSource> CreateLibMediaInfo() {
    return std::make_unique<LibMediaInfo>();
}
