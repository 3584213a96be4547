#include "platform/mediainfo/MediaInfoSource.h"

#include "platform/LazyLibrary.h"

#include <MediaInfoDLL/MediaInfoDLL_Static.h>
#include <string>

namespace {

// The library's C interface: plain functions on a handle, which dlsym finds (the C++ classes would have to
// be linked in).
#define TAVRINO_MEDIAINFO_FUNCTIONS(X)                                                                       \
    X(MediaInfoList_New)                                                                                     \
    X(MediaInfoList_Open)                                                                                    \
    X(MediaInfoList_Get)                                                                                     \
    X(MediaInfoList_Close)                                                                                   \
    X(MediaInfoList_Delete)

struct MediaInfoFunctions {
    TAVRINO_MEDIAINFO_FUNCTIONS(TAVRINO_LIBRARY_POINTER)
    void Resolve(LazyLibrary& library) { TAVRINO_MEDIAINFO_FUNCTIONS(TAVRINO_LIBRARY_RESOLVE) }
};

const MediaInfoFunctions* MediaInfoLibrary() {
    static MediaInfoFunctions functions;
    static LazyLibrary library(TAVRINO_MEDIAINFO_SONAME);
    return library.Load(functions);
}

// The library is built with wide strings. It turns a file name into bytes with the C library's character
// type, which Qt sets to UTF-8 when the application starts, so names with accents open as they are. Without
// the library every answer is empty, as for a file it cannot read.
class LibMediaInfo final : public MediaInfoSource {
public:
    LibMediaInfo() : api(MediaInfoLibrary()), list(api ? api->MediaInfoList_New() : nullptr) {}
    ~LibMediaInfo() override {
        if (list) api->MediaInfoList_Delete(list);
    }
    LibMediaInfo(const LibMediaInfo&) = delete;
    LibMediaInfo& operator=(const LibMediaInfo&) = delete;

    void Open(const QString& fileName) override {
        if (list)
            api->MediaInfoList_Open(list, fileName.toStdWString().c_str(), MediaInfo_FileOption_Nothing);
    }

    QString Get(MediaStreamKind kind, int streamNumber, const QString& parameter) override {
        if (!list) return QString();
        const std::wstring name = parameter.toStdWString();
        const wchar_t* answer = api->MediaInfoList_Get(list, 0, static_cast<MediaInfo_stream_C>(kind),
                                                       static_cast<size_t>(streamNumber), name.c_str(),
                                                       MediaInfo_Info_Text, MediaInfo_Info_Name);
        return answer ? QString::fromWCharArray(answer) : QString();
    }

    void Close() override {
        if (list) api->MediaInfoList_Close(list, static_cast<size_t>(-1));
    }

private:
    const MediaInfoFunctions* api;
    void* list;
};

} // namespace

std::unique_ptr<MediaInfoSource> CreateLibMediaInfo() {
    return std::make_unique<LibMediaInfo>();
}
