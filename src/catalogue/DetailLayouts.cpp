/*
 * Carries the slide layout of a grid between its column looks and an INI file. LoadDetailLayout
 * settles the path, by asking or from a remembered name, lets ApplyDetailLayout write the values
 * into the grid and returns the bare name for the caller to keep. SaveDetailLayout writes the same
 * keys, so the two must change together. The small converters turn alignments and colours into the
 * file's codes and back and also serve the layout editor.
 */
#include "catalogue/DetailLayouts.h"

#include "platform/FileNames.h"
#include "platform/Ini.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAbstractItemModel>
#include <QFileInfo>

namespace DetailLayouts {
namespace {
// Section of the block height; the column sections are named by number, so it cannot clash with
// them.
const QString kInfo = QStringLiteral("info");
const QString kExtension = QStringLiteral(".pini");

// The grid's columns are those of its model; the grid may keep looks for more.
int ColumnCount(const DataGrid& grid) {
    // Without a model there are no columns: loading then touches only the block height and saving
    // writes only the info section.
    return grid.model() ? grid.model()->columnCount() : 0;
}

// Tries the name first, then a hexadecimal number after "$", then a decimal one. A text that is
// none of these is simply not the window-text colour.
bool IsWindowText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    if (!ok) return false;
    // A signed 32-bit value is brought to its unsigned form before comparing: -16777208 plus
    // 4294967296 is 4278190088, which is 0xFF000008.
    if (value < 0) value += 0x100000000LL;
    return value == 0xFF000008LL;
}
} // namespace

QString FolderOf(const TMyAppConfig& config, int kind) {
    switch (kind) {
    case KFilm:
        return config.OverviewFilmFolder;
    case KMediumFilm:
        return config.OverviewMediumFilmFolder;
    case KMedium:
        return config.OverviewMediumFolder;
    case KZakaznik:
        return config.OverviewContactFolder;
    case KPpf:
        return config.OverviewFilmLoansFolder;
    case KPpz:
        return config.OverviewMediumLoansFolder;
    case KKolekce:
        return config.OverviewCollectionFolder;
    case KKolekceMedium:
        return config.OverviewCollectionMediumFolder;
    default:
        return QString();
    }
}

QString GridNameOf(int kind) {
    // Indexed by kind, so the order is that of the Kind enum: index 3 is KZakaznik and gives
    // "DBGzakaznik".
    static const char* const names[] = {"DBGfilm", "DBGmediumfilm", "DBGmedium",  "DBGzakaznik",
                                        "DBGppf",  "DBGppz",        "DBGkolekce", "DBGkolekcemedium"};
    return kind >= 0 && kind < KindCount ? QString::fromLatin1(names[kind]) : QString();
}

// Tests single bits because an alignment may carry a vertical part too: AlignRight with
// AlignVCenter still gives 1. The vertical part is not kept in the code.
int AlignmentCode(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return 1;
    if (alignment & Qt::AlignHCenter) return 2;
    return 0;
}

Qt::Alignment AlignmentOf(int code) {
    switch (code) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QString ColourToText(const QColor& colour) {
    return colour.isValid() ? ColorText::FromColor(colour) : QStringLiteral("clWindowText");
}

// An invalid colour is a proper result here, so callers tell failure by ok and not by the colour.
// "clWindowText" gives an invalid colour with ok true.
QColor ColourFromText(const QString& text, bool* ok) {
    if (IsWindowText(text)) {
        if (ok) *ok = true;
        return QColor();
    }
    return ColorText::ToColor(text, ok);
}

// The present value serves as the default for most keys, so a file with only some of them changes
// only those. Font, alignment and colour do not work this way and fall back to fixed values.
void ApplyDetailLayout(DataGrid& grid, const QString& path) {
    const IniFile ini(path);
    for (int i = 0; i < ColumnCount(grid); ++i) {
        const QString s = QString::number(i);
        DataGrid::ColumnLook& look = grid.Column(i);
        // The file stores "visible" and the grid "hidden", hence the two negations: a hidden
        // column without the key defaults to visible = false and stays hidden.
        grid.setColumnHidden(i, !ini.ReadBool(s, QStringLiteral("visible"), !grid.isColumnHidden(i)));
        look.slide.caption = ini.ReadString(s, QStringLiteral("Caption"), look.slide.caption);
        look.slide.location = ini.ReadInteger(s, QStringLiteral("Location"), look.slide.location);
        QRect& r = look.slide.bounds;
        const int top = ini.ReadInteger(s, QStringLiteral("Top"), r.top());
        const int left = ini.ReadInteger(s, QStringLiteral("Left"), r.left());
        const int height = ini.ReadInteger(s, QStringLiteral("Height"), r.height());
        const int width = ini.ReadInteger(s, QStringLiteral("Width"), r.width());
        // Assigned only after all four numbers are read, since r itself supplies their defaults.
        // QRect wants left before top.
        r = QRect(left, top, width, height);
        QFont font(ini.ReadString(s, QStringLiteral("Font_Name"), QStringLiteral("Tahoma")));
        font.setBold(ini.ReadBool(s, QStringLiteral("Style_Bold"), false));
        font.setItalic(ini.ReadBool(s, QStringLiteral("Style_Italic"), false));
        font.setUnderline(ini.ReadBool(s, QStringLiteral("Style_Underline"), false));
        look.alignment = AlignmentOf(ini.ReadInteger(s, QStringLiteral("Alignment"), 0));
        const int size = ini.ReadInteger(s, QStringLiteral("Font_Size"), 8);
        // A size that no font has would make the text unreadable, not smaller: keep the default.
        font.setPointSize(size > 0 ? size : 8);
        // Set even when the file names no font, so the column then uses the fallback font built
        // above.
        look.hasFont = true;
        look.font = font;
        bool ok = false;
        const QColor colour = ColourFromText(ini.ReadString(s, QStringLiteral("Font_Color")), &ok);
        look.colour = ok ? colour : QColor();
    }
    grid.SetSlideSize(ini.ReadInteger(kInfo, QStringLiteral("rows"), grid.SlideSize()));
    // The looks were changed through references, which the view does not notice by itself.
    grid.viewport()->update();
}

bool SaveDetailLayout(const DataGrid& grid, const QString& path) {
    IniFile ini;
    ini.SetFileName(path);
    for (int i = 0; i < ColumnCount(grid); ++i) {
        const QString s = QString::number(i);
        const DataGrid::ColumnLook& look = grid.ColumnAt(i);
        const QFont font = grid.ColumnFont(i);
        ini.WriteBool(s, QStringLiteral("visible"), !grid.isColumnHidden(i));
        ini.WriteString(s, QStringLiteral("Caption"), look.slide.caption);
        ini.WriteInteger(s, QStringLiteral("Location"), look.slide.location);
        ini.WriteInteger(s, QStringLiteral("Top"), look.slide.bounds.top());
        ini.WriteInteger(s, QStringLiteral("Left"), look.slide.bounds.left());
        ini.WriteInteger(s, QStringLiteral("Height"), look.slide.bounds.height());
        ini.WriteInteger(s, QStringLiteral("Width"), look.slide.bounds.width());
        ini.WriteBool(s, QStringLiteral("Style_Bold"), font.bold());
        ini.WriteBool(s, QStringLiteral("Style_Italic"), font.italic());
        ini.WriteBool(s, QStringLiteral("Style_Underline"), font.underline());
        ini.WriteInteger(s, QStringLiteral("Alignment"), AlignmentCode(look.alignment));
        ini.WriteString(s, QStringLiteral("Font_Name"), font.family());
        // Qt reports -1 as the point size of a font sized in pixels; 8 is written then, the
        // default used on loading.
        ini.WriteInteger(s, QStringLiteral("Font_Size"), font.pointSize() > 0 ? font.pointSize() : 8);
        ini.WriteString(s, QStringLiteral("Font_Color"), ColourToText(look.colour));
    }
    ini.WriteInteger(kInfo, QStringLiteral("rows"), grid.SlideSize());
    return ini.UpdateFile();
}

QString NameOfPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The search is case-sensitive, so "a.pini" gives "a" but "a.PINI" comes back whole.
    const qsizetype at = name.indexOf(kExtension);
    return at < 0 ? name : name.left(at);
}

QString LoadDetailLayout(QWidget* parent, bool ask, DataGrid& grid, const QString& currentName,
                         const QString& folder) {
    QString path;
    if (ask) {
        path = Ui::OpenFile(parent, QStringLiteral("Otevřít"), folder,
                            QStringLiteral("Přehled detailní (*.pini)"));
        if (path.isEmpty()) return currentName;
    } else {
        // The reverse of NameOfPath: folder, name and extension, so a name returned by an earlier
        // call leads to the same file in this folder.
        path = FileNames::AddTrailingBackslash(folder) + currentName + kExtension;
    }
    ApplyDetailLayout(grid, path);
    // Only the name is returned, without the folder the user may have changed to.
    return NameOfPath(path);
}

} // namespace DetailLayouts
