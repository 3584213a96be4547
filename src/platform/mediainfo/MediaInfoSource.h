#pragma once
// The few calls of the media-information library (libmediainfo) that the analyser makes, behind an
// interface so that its rules can be tried with prepared answers instead of real files.
#include <QString>
#include <functional>
#include <memory>

// Stream kinds numbered as the library numbers them.
enum class MediaStreamKind { General = 0, Video = 1, Audio = 2, Text = 3 };

class MediaInfoSource {
public:
    virtual ~MediaInfoSource() = default;
    // Adds a file to the list. A file the library cannot read is not an error: every answer is then empty.
    virtual void Open(const QString& fileName) = 0;
    // One value of the first file of the list, as text, looked up by parameter name; empty when the
    // library knows no such value.
    virtual QString Get(MediaStreamKind kind, int streamNumber, const QString& parameter) = 0;
    // Closes every file of the list.
    virtual void Close() = 0;
};

using MediaInfoFactory = std::function<std::unique_ptr<MediaInfoSource>()>;

// A file list of the real library.
std::unique_ptr<MediaInfoSource> CreateLibMediaInfo();
