#pragma once
// Writing a new ZIP archive from files on disk. The archive is written under a temporary name beside its
// final name and put in place only when every file went in whole; a failure (an unreadable file, a full
// disk) removes what was written and leaves an archive of the same name as it was. An archive that exists is
// replaced, never updated: entries it held before do not survive.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct ZipAddEntry {
    QString file; // the file on disk
    QString name; // its name in the archive, folders separated by "/"
};

struct ZipWriteEvent {
    enum Kind { TotalSize, NewFile, Progress };
    Kind kind = Progress;
    qint64 totalBytes = 0; // TotalSize: all files together
    int fileNumber = 0;    // NewFile: 1-based
    int fileCount = 0;     // NewFile
    QString fileName;      // NewFile: the entry's name
    int percent = 0;       // Progress: of all bytes
};

// Files of these types are already compressed and are stored as they are.
bool IsStoredWithoutCompression(const QString& fileName);

// The files a wildcard entry names: pattern is a path relative to base whose last part may hold "*" and "?"
// ("filmy_obal\*.*", "app.ini"); folders may be separated by "\" or "/". A last part ending in ".*" also
// matches names without a dot: "*.*" names every file. With subFolders the matching files
// of every sub-folder come too. Entry names keep the path relative to base, with "/". Files whose name
// matches one of the excluded patterns in the folder excludedFolder are left out.
QList<ZipAddEntry> ZipEntriesFor(const QString& base, const QString& pattern, bool subFolders,
                                 const QString& excludedFolder = QString(),
                                 const QStringList& excludedPatterns = QStringList());

// True when the pattern (as for ZipEntriesFor) finds at least one file or folder.
bool ZipPatternHasMatch(const QString& base, const QString& pattern);

// Writes the archive; false with a short reason in *error. An empty entry list writes an empty archive. Every
// entry comes back under its own name when the archive is unpacked (ExtractZip), "\" in it included.
bool WriteZip(const QString& archive, const QList<ZipAddEntry>& entries,
              const std::function<void(const ZipWriteEvent&)>& progress = {}, QString* error = nullptr);
