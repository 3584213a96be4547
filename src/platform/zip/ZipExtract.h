#pragma once
// Unpacking a ZIP archive into a folder, keeping the folder names stored in the archive and replacing
// existing files. Nothing lands outside the target: an entry with "..", an absolute name or a link makes the
// whole archive refused. The files are first unpacked into a temporary folder beside the target and moved in
// only when every entry came out whole, so a damaged archive leaves the target as it was.
#include <QString>
#include <functional>

struct ZipExtractEvent {
    enum Kind { NewFile, Progress, EndOfBatch };
    Kind kind = NewFile;
    int fileNumber = 0; // NewFile: 1-based running number
    int fileCount = 0;  // NewFile: files to unpack
    QString fileName;   // NewFile: the name stored in the archive
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

// Returns true when every file was unpacked and moved into targetFolder; error then stays empty.
bool ExtractZip(const QString& archive, const QString& targetFolder,
                const std::function<void(const ZipExtractEvent&)>& progress = {}, QString* error = nullptr);

// The check of one stored name: false for names that could leave the target folder.
bool IsSafeZipEntryName(const QString& name);
