#pragma once
// What the saved sort orders (.rini) and saved filters (.fini) of the four main lists share: the list kind,
// the column table of a kind, the folder of a kind, and the listing, renaming and deleting of the files.
// Nothing here shows a widget; the pickers call these.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class IniFile;
class TMyAppConfig;
struct TListColumn;

namespace SavedLists {

// 0 films, 1 media, 2 collections, 3 contacts.
enum Kind { Films = 0, Media = 1, Collections = 2, Contacts = 3 };

// The column table of a list kind, in table order (the film table's closing empty entry is left out). A row
// of a saved order or filter names its column by the index into this table.
std::vector<TListColumn> Columns(const TMyAppConfig& config, int kind);

// The folders of saved filters and saved sort orders of a list kind (ending in "/"; empty for another kind).
QString FilterFolder(const TMyAppConfig& config, int kind);
QString SortFolder(const TMyAppConfig& config, int kind);

// The names of the saved files of a folder with the extension (".fini", ".rini"), any letter case, the
// extension cut off, in name order. A missing folder gives no names.
QStringList Names(const QString& folder, const QString& extension);
// The file of a name typed by the user: the folder, the name with the characters a file name cannot hold
// replaced by "_", and the extension.
QString FileOfTypedName(const QString& folder, const QString& typedName, const QString& extension);
// Renames the saved file of a listed name to the typed name. False when it could not be done (the new name
// is taken, the file is gone); both files are then left as they were.
bool Rename(const QString& folder, const QString& name, const QString& typedName, const QString& extension);
bool Remove(const QString& folder, const QString& name, const QString& extension);

// What every saved file holds: [popis] text, [sql] filtr, and rows numbered from 0, [grid] count of them,
// each with its column [polozka], its [argument] (the operator or the direction) and its [dalsi] box.
struct FileHead {
    QString description; // [popis] text
    QString text;        // [sql] filtr
};
struct FileRow {
    int item = 0;
    int argument = 0;
    bool next = false;
};
// Reads the head and, when rows is given, [grid] count rows (1 when the key is missing, at most
// kMaxFileRows; missing keys read as 0 and no).
inline constexpr int kMaxFileRows = 1000;
FileHead ReadFile(const IniFile& ini, std::vector<FileRow>* rows = nullptr);
// Writes the head and the rows over what the file has; ownKeys writes a row's keys of its own (key is the
// row's number as text), between its argument and its "Další" box.
void WriteFile(IniFile& ini, const FileHead& head, const std::vector<FileRow>& rows,
               const std::function<void(const QString& key, size_t row)>& ownKeys = {});

} // namespace SavedLists
