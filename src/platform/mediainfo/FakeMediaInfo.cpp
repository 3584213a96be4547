/*
 * Test double for the media-information library. Answers are stored under a file name and then a
 * text key, sources made by the factory look them up for the file they have open, and each source
 * call is also logged. All of them share one State, so answers set after a source was made still
 * reach it.
 */
#include "platform/mediainfo/FakeMediaInfo.h"

namespace {

// Set and Get must build the same key: Video, stream 0, "Width" becomes "1 0 Width", which is also
// the text logged after "get ".
QString Key(MediaStreamKind kind, int streamNumber, const QString& parameter) {
    return QStringLiteral("%1 %2 %3").arg(static_cast<int>(kind)).arg(streamNumber).arg(parameter);
}

class FakeSource final : public MediaInfoSource {
public:
    explicit FakeSource(std::shared_ptr<FakeMediaInfo::State> s) : state(std::move(s)) { ++state->live; }
    ~FakeSource() override { --state->live; }

    void Open(const QString& fileName) override {
        state->calls << QStringLiteral("open ") + fileName;
        // Like the library's list, the first file opened stays the one that answers.
        if (!opened) openFile = fileName, opened = true;
    }

    QString Get(MediaStreamKind kind, int streamNumber, const QString& parameter) override {
        const QString key = Key(kind, streamNumber, parameter);
        state->calls << QStringLiteral("get ") + key;
        if (!opened) return {};
        // value() yields an empty string for an unknown file or key and adds no entry to the
        // answers.
        return state->answers.value(openFile).value(key);
    }

    void Close() override {
        state->calls << QStringLiteral("close");
        opened = false;
        openFile.clear();
    }

private:
    std::shared_ptr<FakeMediaInfo::State> state;
    QString openFile;
    bool opened = false;
};

} // namespace

FakeMediaInfo::FakeMediaInfo() : state(std::make_shared<State>()) {}

void FakeMediaInfo::Set(const QString& fileName, MediaStreamKind kind, int streamNumber,
                        const QString& parameter, const QString& answer) {
    state->answers[fileName][Key(kind, streamNumber, parameter)] = answer;
}

MediaInfoFactory FakeMediaInfo::Factory() const {
    // The lambda holds its own share of the state, so sources work even after this object is gone.
    auto s = state;
    return [s]() -> std::unique_ptr<MediaInfoSource> { return std::make_unique<FakeSource>(s); };
}

QStringList FakeMediaInfo::Calls() const {
    return state->calls;
}
void FakeMediaInfo::ClearCalls() {
    state->calls.clear();
}
int FakeMediaInfo::LiveSources() const {
    return state->live;
}
