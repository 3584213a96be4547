#pragma once
// Unpacking a ZIP archive into a folder, keeping the folder names stored in the archive and replacing
// existing files. Nothing lands outside the target: an entry with "..", an absolute name or a link makes the
// whole archive refused. The files are first unpacked into a temporary folder beside the target and moved in
// only when every entry came out whole, so a damaged archive leaves the target as it was.
#include <QList>
#include <QString>
#include <QStringList>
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

// What an archive may unpack to. Help and report archives are a few megabytes; an archive beyond these is
// refused before anything is written (a "ZIP bomb" of 1 MB can hold gigabytes).
struct ZipLimits {
    qint64 maxBytes = qint64(512) * 1024 * 1024; // all files together, unpacked
    qint64 maxRatio = 100;                       // unpacked bytes per byte of archive ...
    qint64 ratioFrom = qint64(16) * 1024 * 1024; // ... once the unpacked size passes this
};

class UnnamedFile;

// One entry that the unpacking writes into a file of the caller's instead of the target folder (a file no
// other program can reach, for one whose bytes must stay as they were unpacked).
struct ZipEntryInto {
    QString placed;              // the entry, named as ZipPlacedName places it
    UnnamedFile* file = nullptr; // made and empty; holds the entry's bytes afterwards
    // When given, and the archive holds one entry of that name: the file is made its stored length before
    // anything is written (UnnamedFile::Lengthen), and this hears, on the thread that writes it, how many of
    // its bytes are written, first 0 and then each time more are, so that it can be read while it comes out.
    std::function<void(qint64 written)> growing;
};

// Returns true when every file was unpacked and moved into targetFolder; error then stays empty. The move
// into the target is all or nothing: when one file cannot be put in place, the files already replaced get
// their old content back. It goes through the target's folders opened one by one, never through a link: a
// folder below the target that is a link is refused, a file that is one is replaced as it is, and nothing is
// written through a name. Staging folders that an interrupted run left beside the target are removed.
// ownerOnly: every unpacked file is readable and writable by its owner alone (0600), and every folder the
// unpacking makes is the owner's alone (0700); folders that were there keep their modes.
// into: the entry it names goes into its file alone (the last of that name, as in the folder), and the
// archive must hold it.
bool ExtractZip(const QString& archive, const QString& targetFolder,
                const std::function<void(const ZipExtractEvent&)>& progress = {}, QString* error = nullptr,
                const ZipLimits& limits = {}, bool ownerOnly = false, const ZipEntryInto& into = {});

// Where a stored name lands below the target, "/" separating folders. An entry made on MS-DOS or Windows (its
// "version made by" says so) separates folders with "\", mixed with "/" in some tools' archives; so does an
// entry that holds no "/", as Windows tools that mark their archives otherwise write them. In any other entry
// "\" is a letter of a file's or folder's own name, as a Unix name may hold it. A leading "./" is dropped.
QString ZipPlacedName(const QString& stored, bool madeOnWindows);

// The check of a placed name (ZipPlacedName): false for names that could leave the target folder (a ".."
// part, an absolute name, a drive letter).
bool IsSafeZipEntryName(const QString& placed);

// One file that MoveZipFiles places from the caller's file of no name (UnnamedFile::PlaceIn: the file itself
// where it shares the target's file system) instead of from `from`, whatever stands under its name there.
struct ZipPlaceFrom {
    QString placed;                    // below the target, "/" separating folders
    const UnnamedFile* file = nullptr; // none: every file comes from `from`
};

// Moves every file below `from` into `to` (made when missing), replacing files of the same name: all or
// nothing, and never through a link, as ExtractZip puts its files in place (across file systems a file's
// bytes are copied into a file made new in its folder). ownerOnly: the folders it makes are the owner's
// alone.
bool MoveZipFiles(const QString& from, const QString& to, bool ownerOnly, QString* error = nullptr,
                  const ZipPlaceFrom& own = {});
// Whether MoveZipFiles would find every file's place free of a folder, every folder on the way a folder and
// no link, and every folder it writes in (or, for one it makes, the nearest that exists) writable, tried by
// making a file there; false with *error naming the first that is not.
bool ZipFilesFit(const QString& from, const QString& to, QString* error = nullptr);

struct ZipEntryName {
    QString stored; // as the archive holds it
    QString placed; // where ExtractZip puts it below the target (ZipPlacedName)
};
// The names of an archive's entries in its order; false with *error when it cannot be read as a ZIP archive.
bool ZipEntryNames(const QString& archive, QList<ZipEntryName>* names, QString* error = nullptr);
