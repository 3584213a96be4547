/*
 * Turns ini entries and setting numbers into the looks of the lists, and holds the fixed layouts
 * of their slides view. ReadGridFont and WriteGridFont carry a GridFont through an IniFile, while
 * ToFont and FromFont convert it to and from a QFont. ApplyFontStyle, HeaderAlignment and
 * MenuStateFor map a number to its effect. The designed blocks and their heights are two tables
 * indexed by the same list number, so both have to keep the same order.
 */
#include "catalogue/ListLooks.h"

#include "platform/Ini.h"

namespace ListLooks {

namespace {
// The one key under which each section holds its value; reading and writing have to agree on it.
const QString Key = QStringLiteral("0");
}

// For the grid "DBGfilm" the bold flag is read from section "DBGfilm_Bold" and the size from
// "DBGfilm_size". Each entry has its own default, equal to that of GridFont, so a partly filled
// file still gives a whole font.
GridFont ReadGridFont(const IniFile& ini, const QString& grid) {
    GridFont f;
    f.bold = ini.ReadBool(grid + QStringLiteral("_Bold"), Key, false);
    f.italic = ini.ReadBool(grid + QStringLiteral("_Italic"), Key, false);
    f.underline = ini.ReadBool(grid + QStringLiteral("_Underline"), Key, false);
    f.name = ini.ReadString(grid + QStringLiteral("_font"), Key, QStringLiteral("Tahoma"));
    f.size = ini.ReadInteger(grid + QStringLiteral("_size"), Key, 8);
    f.colour = ini.ReadString(grid + QStringLiteral("_color"), Key, QStringLiteral("clWindowText"));
    return f;
}

// Section names must match those in ReadGridFont letter for letter. The file is not flushed here;
// the caller does that with UpdateFile.
void WriteGridFont(IniFile& ini, const QString& grid, const GridFont& f) {
    ini.WriteBool(grid + QStringLiteral("_Bold"), Key, f.bold);
    ini.WriteBool(grid + QStringLiteral("_Italic"), Key, f.italic);
    ini.WriteBool(grid + QStringLiteral("_Underline"), Key, f.underline);
    ini.WriteString(grid + QStringLiteral("_font"), Key, f.name);
    ini.WriteInteger(grid + QStringLiteral("_size"), Key, f.size);
    ini.WriteString(grid + QStringLiteral("_color"), Key, f.colour);
}

QFont ToFont(const GridFont& f) {
    QFont font(f.name);
    // A size that is no positive number would make no font at all.
    font.setPointSize(f.size > 0 ? f.size : 8);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Qt reports a point size of -1 for a font whose size was set in pixels; 8 is stored then, the
// same fallback as in ToFont.
GridFont FromFont(const QFont& font, const QString& colour) {
    GridFont f;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.name = font.family();
    f.size = font.pointSize() > 0 ? font.pointSize() : 8;
    f.colour = colour;
    return f;
}

// The styles exclude each other: all three properties are set on every call, so style 2 gives
// italic and also removes a bold or underline the font had before.
void ApplyFontStyle(QFont& font, int style) {
    font.setBold(style == 1);
    font.setItalic(style == 2);
    font.setUnderline(style == 3);
}

// An unknown setting gives no value instead of a default, so the caller can leave the header as it
// is.
std::optional<Qt::Alignment> HeaderAlignment(int setting) {
    switch (setting) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return std::nullopt;
    }
}

// View 0 enables the column and grid line items, view 1 the two detail items. For view 2 all four
// stay off and font stays empty, which tells the caller to leave that item alone.
MenuState MenuStateFor(int view) {
    MenuState m;
    m.columns = m.gridLines = view == 0;
    m.editDetail = m.loadDetail = view == 1;
    if (view == 0) m.font = true;
    if (view == 1) m.font = false;
    return m;
}

namespace {
// Short names that keep the tables below readable; they set the horizontal alignment only.
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;

// Rectangles are x, y, width and height within one slide. They have to end within the height that
// DesignedBlockHeight gives: the actors' cell starts at 20, is 80 high and ends exactly at the
// block's 100.
std::vector<SlideCell> Films() {
    return {
        {"cislo", "Číslo", 0, QRect(180, 5, 180, 16), C},
        {"typ", "Typ", 1, QRect(600, 20, 80, 16), L},
        {"nazev", "Název", 0, QRect(180, 21, 180, 16), L},
        {"original_nazev", "Původní název", 0, QRect(180, 35, 180, 16), L},
        {"hodnoceni", "Hodnocení", 1, QRect(500, 25, 80, 16), C},
        {"vhodnoceni", "Vlastní hodnocení", 1, QRect(500, 60, 80, 16), L},
        {"rezie", "Režie", 0, QRect(180, 52, 180, 16), L},
        {"zeme", "Země", 0, QRect(180, 65, 180, 16), L},
        {"herci", "Herci:", 1, QRect(1200, 20, 250, 80), L},
        {"rok", "Rok", 0, QRect(180, 78, 180, 16), L},
        {"zanr", "Žánr", 1, QRect(370, 20, 120, 12), L},
        {"zvuky", "Zvuky", 1, QRect(370, 50, 120, 16), L},
        {"titulky", "Titulky", 1, QRect(370, 80, 120, 16), L},
        {"info_text", "", 1, QRect(900, 18, 300, 65), L},
        {"carovy_kod", "", 1, QRect(500, 8, 80, 16), L},
        {"distributor", "Distributor", 0, QRect(740, 5, 80, 12), L},
        {"namet", "Námět", 0, QRect(740, 20, 155, 16), L},
        {"scenar", "Scénář", 0, QRect(740, 35, 155, 16), L},
        {"kamera", "Kamera", 0, QRect(740, 50, 155, 16), L},
        {"hudba", "Hudba", 0, QRect(740, 65, 155, 16), L},
        {"zvuk", "Zvuk", 0, QRect(740, 80, 155, 16), L},
        {"norma_obrazu", "Norma obrazu", 1, QRect(600, 80, 80, 16), L},
        {"format_obrazu", "Formát obrazu", 1, QRect(600, 50, 80, 16), L},
        {"jeobal", "Obal", 0, QRect(1500, 52, 40, 16), C},
        {"bookletobr", "", 1, QRect(8, 2, 90, 96), L},
    };
}

// Two rows of cells at 16 and 48, apart from the edit date at 24. The lower row ends at 64, within
// the height of 70.
std::vector<SlideCell> Media() {
    return {
        {"typ", "Typ", 1, QRect(104, 16, 80, 16), L},
        {"carovy_kod", "Čárový kód", 1, QRect(192, 16, 168, 16), L},
        {"lokace", "Umístění", 1, QRect(376, 16, 128, 16), L},
        {"pocetfilmu", "Filmů", 1, QRect(512, 16, 80, 16), L},
        {"nakupni_cena", "Nákupní cena", 1, QRect(600, 16, 80, 16), L},
        {"reserve", "Rezervováno", 1, QRect(688, 16, 80, 16), L},
        {"datum", "Datum vložení", 1, QRect(16, 48, 80, 16), L},
        {"cislo", "Číslo média", 1, QRect(104, 48, 80, 16), L},
        {"nazev", "Název", 1, QRect(192, 48, 168, 16), L},
        {"medium", "Médium", 1, QRect(376, 48, 128, 16), L},
        {"kdispozici", "K dispozici", 1, QRect(512, 48, 80, 16), L},
        {"pujcovne", "Půjčovné", 1, QRect(600, 48, 80, 16), L},
        {"ksmedii", "KS medií", 1, QRect(688, 48, 80, 16), L},
        {"datum_editace", "Datum editace", 1, QRect(416, 24, 80, 16), L},
    };
}

// Empty captions, so these three cells show their value alone.
std::vector<SlideCell> Collections() {
    return {
        {"datum", "", 1, QRect(24, 8, 144, 16), L},
        {"cislo", "", 1, QRect(24, 24, 128, 16), L},
        {"nazev", "", 1, QRect(24, 40, 344, 16), L},
    };
}

// Three rows at 8, 24 and 40 in steps of the cell height 16. The captions stand to the left, which
// is why gaps are left between the columns of cells.
std::vector<SlideCell> Contacts() {
    return {
        {"carovy_kod", "Čárový kód", 0, QRect(72, 8, 96, 16), L},
        {"jmeno", "Jméno", 0, QRect(72, 24, 96, 16), L},
        {"prijmeni", "Příjmení", 0, QRect(72, 40, 96, 16), L},
        {"ulice", "Ulice", 0, QRect(200, 8, 96, 16), L},
        {"obec", "Obec", 0, QRect(200, 24, 96, 16), L},
        {"psc", "PSČ", 0, QRect(200, 40, 96, 16), L},
        {"telefon", "Telefon", 0, QRect(336, 8, 112, 16), L},
        {"email", "Email", 0, QRect(336, 24, 112, 16), L},
        {"icq", "ICQ", 0, QRect(336, 40, 112, 16), L},
        {"ok", "Spolehlivý", 0, QRect(544, 8, 48, 16), L},
        {"aktpujc", "Půjčeno médií", 0, QRect(544, 24, 48, 16), L},
        {"aktreserve", "Rezervováno médií", 0, QRect(544, 40, 48, 16), L},
        {"celkempujc", "Celkově půjčeno", 0, QRect(680, 8, 48, 16), L},
        {"obdobipujc", "Půjčeno v období", 0, QRect(680, 24, 48, 16), L},
        {"datum_editace", "Datum editace", 0, QRect(840, 8, 80, 16), L},
        {"datum", "Datum", 0, QRect(840, 24, 80, 16), L},
    };
}
} // namespace

// The tables are built on the first call and live as long as the program, so callers may keep the
// reference. Any other list number gives an empty block, not an error.
const std::vector<SlideCell>& DesignedBlock(int list) {
    static const std::vector<SlideCell> blocks[] = {Films(), Media(), Collections(), Contacts()};
    static const std::vector<SlideCell> none;
    return list >= 0 && list < 4 ? blocks[list] : none;
}

// Same list order as DesignedBlock. A number outside 0 to 3 gives 80.
int DesignedBlockHeight(int list) {
    static const int heights[] = {100, 70, 80, 60};
    return list >= 0 && list < 4 ? heights[list] : 80;
}

} // namespace ListLooks
