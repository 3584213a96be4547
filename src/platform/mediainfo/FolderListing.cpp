/*
 * Finds files on disc folders without regard to letter case. A listing request is split at its
 * last slash into a folder and a wildcard; the folder is resolved part by part to its spelling on
 * disk, and its sorted names are then filtered by the wildcard. A folder that cannot be resolved
 * gives an empty list, not an error.
 */
#include "platform/mediainfo/FolderListing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Names equal but for case are ordered by their exact characters, so "A.ifo" comes before "a.ifo"
// and the order does not depend on what the file system returns.
bool NameLess(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

QStringList SortedNames(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

// One part of a path inside an existing folder: the exact name when it exists, else the first name that
// differs only in letter case.
QString FindPart(const QString& folder, const QString& part) {
    if (QFileInfo::exists(QDir(folder).filePath(part))) return part;
    for (const QString& name : SortedNames(folder))
        if (QString::compare(name, part, Qt::CaseInsensitive) == 0) return name;
    return {};
}

} // namespace

QString FindPathIgnoringCase(const QString& path) {
    if (path.isEmpty()) return {};
    if (QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QString found = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString folder = found.isEmpty() ? QStringLiteral(".") : found;
        // Dot parts are joined as they stand, since the sorted listing leaves them out.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            found = QDir(folder).filePath(part);
            continue;
        }
        const QString name = FindPart(folder, part);
        if (name.isEmpty()) return {};
        found = found.isEmpty() ? name : QDir(found).filePath(name);
    }
    return found;
}

QList<FolderEntry> DiskFolderListing::List(const QString& pathPattern) const {
    const int slash = pathPattern.lastIndexOf(QLatin1Char('/'));
    const QString folderPart = slash < 0 ? QStringLiteral(".") : pathPattern.left(slash + 1);
    const QString pattern = pathPattern.mid(slash + 1);
    const QString folder = FindPathIgnoringCase(folderPart.isEmpty() ? QStringLiteral("/") : folderPart);
    QList<FolderEntry> entries;
    if (folder.isEmpty() || pattern.isEmpty()) return entries;
    // The converted wildcard is anchored at both ends.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    for (const QString& name : SortedNames(folder)) {
        if (!match.match(name).hasMatch()) continue;
        const QFileInfo info(dir.filePath(name));
        // Folders get size 0, so a folder named like a stream file cannot win a search for the
        // largest one.
        entries.append(FolderEntry{name, info.isFile() ? info.size() : 0});
    }
    return entries;
}

const FolderListing& DiskFolders() {
    static const DiskFolderListing listing;
    return listing;
}
