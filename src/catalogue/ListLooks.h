#pragma once
// What the lists' looks are made of, without widgets: a list's font in gridsfont.ini, the menu states of a
// view, the font style of the look settings and the designed slides blocks of the main lists.
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class IniFile;

namespace ListLooks {

// A list's font in gridsfont.ini: six sections named by the grid and a suffix, each with the key "0".
struct GridFont {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString name = QStringLiteral("Tahoma");
    int size = 8;
    QString colour = QStringLiteral("clWindowText");
};
GridFont ReadGridFont(const IniFile& ini, const QString& grid);
void WriteGridFont(IniFile& ini, const QString& grid, const GridFont& font);
QFont ToFont(const GridFont& font);
GridFont FromFont(const QFont& font, const QString& colour);

// The look settings' font style: 1 bold, 2 italic, 3 underline, anything else none.
void ApplyFontStyle(QFont& font, int style);
// The header alignment of the look settings (0 left, 1 centre, 2 right); nothing for other values.
std::optional<Qt::Alignment> HeaderAlignment(int setting);

// The items a view switches; "font" is left as it is when empty (the cards of the film list).
struct MenuState {
    bool columns = false;    // "Nastavení sloupců" and the columns button
    bool gridLines = false;  // "Zobrazit mřížku"
    bool editDetail = false; // "Editace detailního přehledu"
    bool loadDetail = false; // "Nahrát vzhled detailního přehledu"
    std::optional<bool> font;
};
// view: 0 "Normální", 1 "Detailní", 2 "Karty".
MenuState MenuStateFor(int view);

// One column of a designed slides block, by the field it shows.
struct SlideCell {
    const char* field;
    const char* caption; // empty: none
    int location;        // 0 left, 1 above
    QRect bounds;
    Qt::Alignment alignment;
};
// The designed block of a main list (0 films, 1 media, 2 collections, 3 contacts) and its height; columns
// not named lie out of sight.
const std::vector<SlideCell>& DesignedBlock(int list);
int DesignedBlockHeight(int list);

} // namespace ListLooks
