#pragma once
// Prepared answers in place of the media-information library, for tests of the analyser's rules. Every
// source that Factory() makes reads this object's answers and writes its calls into this object's log.
#include "platform/mediainfo/MediaInfoSource.h"

#include <QHash>
#include <QStringList>
#include <memory>

class FakeMediaInfo {
public:
    FakeMediaInfo();

    // The answer for one value of a file; values never set answer empty, as the library does.
    void Set(const QString& fileName, MediaStreamKind kind, int streamNumber, const QString& parameter,
             const QString& answer);

    MediaInfoFactory Factory() const;

    // The calls in order: "open <file>", "get <kind> <stream> <parameter>" (kind as its number), "close".
    QStringList Calls() const;
    void ClearCalls();
    // Sources made by Factory() and not yet deleted.
    int LiveSources() const;

    struct State {
        QHash<QString, QHash<QString, QString>> answers;
        QStringList calls;
        int live = 0;
    };

private:
    std::shared_ptr<State> state;
};
