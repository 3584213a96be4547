/*
 * Maps a list kind to its column table and its folders, and lists, renames, deletes, reads and
 * writes the INI files kept in such a folder. Names gives bare names, without folder or extension;
 * Rename and Remove take such a name and build the path again from the same folder and extension.
 * ReadFile and WriteFile work on an IniFile the caller has opened, so the choice of file stays
 * with the caller. No state is held between calls.
 */
#include "catalogue/SavedLists.h"

#include "platform/FileNames.h"
#include "platform/Ini.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace SavedLists {

// An entry without a Field is skipped wherever it stands, so an index counts the kept entries:
// with the second of three entries skipped, the third gets index 1. An unknown kind gives an empty
// table.
std::vector<TListColumn> Columns(const TMyAppConfig& config, int kind) {
    std::vector<TListColumn> out;
    // Generic, so that one lambda can walk tables of different types, such as arrays of unequal
    // length.
    auto take = [&out](const auto& table) {
        for (const TListColumn& c : table)
            if (!c.Field.isEmpty()) out.push_back(c);
    };
    switch (kind) {
    case Films:
        take(config.FilmColumns);
        break;
    case Media:
        take(config.MediumColumns);
        break;
    case Collections:
        take(config.CollectionColumns);
        break;
    case Contacts:
        take(config.ContactColumns);
        break;
    default:
        break;
    }
    return out;
}

namespace {
// An empty folder stays empty, because a lone "/" would point at the root of the file system.
// "a/b" becomes "a/b/", and "a/b/" is returned as it is.
QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}
} // namespace

QString FilterFolder(const TMyAppConfig& config, int kind) {
    switch (kind) {
    case Films:
        return WithSlash(config.FilterFilmFolder);
    case Media:
        return WithSlash(config.FilterMediumFolder);
    case Collections:
        return WithSlash(config.FilterCollectionFolder);
    case Contacts:
        return WithSlash(config.FilterContactFolder);
    default:
        return {};
    }
}

QString SortFolder(const TMyAppConfig& config, int kind) {
    switch (kind) {
    case Films:
        return WithSlash(config.SortFilmFolder);
    case Media:
        return WithSlash(config.SortMediumFolder);
    case Collections:
        return WithSlash(config.SortCollectionFolder);
    case Contacts:
        return WithSlash(config.SortContactFolder);
    default:
        return {};
    }
}

QStringList Names(const QString& folder, const QString& extension) {
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    if (!dir.exists()) return {};
    dir.setNameFilters({QLatin1Char('*') + extension});
    // QDir leaves hidden and system files out unless asked for them; a saved file with such an
    // attribute would be missing from the list.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString& file : dir.entryList()) {
        // The name filter matches in any case on some systems only; check it here.
        if (!file.endsWith(extension, Qt::CaseInsensitive)) continue;
        // Cut by length from the end, so dots inside the name survive: "a.b.fini" gives "a.b".
        names << file.left(file.size() - extension.size());
    }
    return names;
}

QString FileOfTypedName(const QString& folder, const QString& typedName, const QString& extension) {
    return WithSlash(folder) + FileNames::SafeFileName(typedName) + extension;
}

// The old name is used as it is, since it comes from the listing; the typed one is cleaned first.
// Comparing the cleaned paths makes an unchanged name a success, where the existence test below
// would refuse it.
bool Rename(const QString& folder, const QString& name, const QString& typedName, const QString& extension) {
    const QString from = WithSlash(folder) + name + extension;
    const QString to = FileOfTypedName(folder, typedName, extension);
    if (from == to) return true;
    // QFile::rename refuses an existing target, so a taken name leaves both files alone.
    if (QFileInfo::exists(to)) return false;
    return QFile::rename(from, to);
}

bool Remove(const QString& folder, const QString& name, const QString& extension) {
    return QFile::remove(WithSlash(folder) + name + extension);
}

namespace {
// Section names used for both reading and writing. SavedPicker::ShowItem spells out "popis" and
// "sql" itself, so a change here has to be made there too.
const QString kPopis = QStringLiteral("popis");
const QString kSql = QStringLiteral("sql");
const QString kGrid = QStringLiteral("grid");
const QString kPolozka = QStringLiteral("polozka");
const QString kArgument = QStringLiteral("argument");
const QString kDalsi = QStringLiteral("dalsi");
} // namespace

// The rows are appended to what the vector already holds, so the caller passes an empty one.
FileHead ReadFile(const IniFile& ini, std::vector<FileRow>* rows) {
    FileHead head{ini.ReadString(kPopis, QStringLiteral("text")),
                  ini.ReadString(kSql, QStringLiteral("filtr"))};
    if (!rows) return head;
    // The count comes from a file anyone may edit: no grid holds more rows than this.
    const int count = std::clamp(ini.ReadInteger(kGrid, QStringLiteral("count"), 1), 0, kMaxFileRows);
    // A count of -3 has become 0 here and reads nothing; 5000 has become 1000. Item and argument
    // are passed on unchecked, so a caller must test them against its own tables before using them
    // as indexes.
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        rows->push_back(FileRow{ini.ReadInteger(kPolozka, key, 0), ini.ReadInteger(kArgument, key, 0),
                                ini.ReadBool(kDalsi, key, false)});
    }
    return head;
}

// Keys of higher rows are not removed here: when 2 rows are written over 5, rows 2 to 4 may remain
// in the file, and ReadFile passes over them because the count says 2.
void WriteFile(IniFile& ini, const FileHead& head, const std::vector<FileRow>& rows,
               const std::function<void(const QString& key, size_t row)>& ownKeys) {
    ini.WriteString(kPopis, QStringLiteral("text"), head.description);
    ini.WriteString(kSql, QStringLiteral("filtr"), head.text);
    ini.WriteInteger(kGrid, QStringLiteral("count"), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = QString::number(i);
        ini.WriteInteger(kPolozka, key, rows[i].item);
        ini.WriteInteger(kArgument, key, rows[i].argument);
        // Calling an empty std::function throws, so a caller without keys of its own is skipped.
        if (ownKeys) ownKeys(key, i);
        ini.WriteBool(kDalsi, key, rows[i].next);
    }
}

} // namespace SavedLists
