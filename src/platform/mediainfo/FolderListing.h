#pragma once
// Listing of disc folders. Discs copied from a drive carry upper-case names (VIDEO_TS, VTS_01_0.IFO,
// BDMV/STREAM) while the program asks for "*.ifo" or "stream/*.m2ts", so folder and file names are matched
// without regard to letter case and reported as they exist on disk. Entries come sorted by name without
// regard to case, so that "the first listed" of equal candidates is the same on every file system.
#include <QList>
#include <QString>

struct FolderEntry {
    QString name; // as on disk, without the folder
    qint64 size = 0;
};

class FolderListing {
public:
    virtual ~FolderListing() = default;
    // Every entry (file or folder, hidden or not) whose name matches the wildcard pattern that ends the
    // path, for example "/discs/film/VIDEO_TS/*.ifo" or "/discs/film/BDMV/stream//*.m2ts".
    virtual QList<FolderEntry> List(const QString& pathPattern) const = 0;
};

// The real file system.
class DiskFolderListing final : public FolderListing {
public:
    QList<FolderEntry> List(const QString& pathPattern) const override;
};

const FolderListing& DiskFolders();

// The path as it exists on disk, each part matched without regard to letter case where the exact name does
// not exist ("/discs/film/bdmv/clipinf/00001.CLPI" finds ".../BDMV/CLIPINF/00001.clpi"); empty when some
// part exists in no letter case. Repeated separators are taken as one.
QString FindPathIgnoringCase(const QString& path);
