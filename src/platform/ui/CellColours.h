#pragma once
// The colour decisions of the lists' cells, as plain functions of the settings and of the painted row's
// values, so that they can be checked without a grid: alternating row colours, state colours of the text,
// the code-list swatches and their geometry.
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace CellColours {

// The colour a colour text names, nothing when it names none; texts already read are remembered.
std::optional<QColor> ColourOf(const QString& text);

// The blend of two colours given as 0x00BBGGRR: per byte f * a + (1 - f) * b, truncated toward zero.
quint32 BlendColor(quint32 a, quint32 b, float f);
QColor BlendColor(const QColor& a, const QColor& b, float f);

// The fixed background of a selected swatch cell's text.
QColor SelectedBackground();

// Alternating colours of one list (colour texts as the settings keep them).
struct Alternating {
    bool on = false;
    QString oddBackground, oddText;   // rows 1, 3, 5 ... (counted from 0)
    QString evenBackground, evenText; // rows 0, 2, 4 ...
};

// The background of a cell; nothing when the grid keeps its own. recordCount < 0 skips the row test (a
// grid that is not bound to a list).
std::optional<QColor> RowBackground(const Alternating& colours, int row, bool selected, bool slides,
                                    bool initialized, int recordCount);
// The text colour from the alternating colours; nothing when the grid keeps its own.
std::optional<QColor> AlternatingText(const Alternating& colours, int row, bool selected, bool slides);

// The lists whose rows have state colours.
enum class StateList { None, Film, Medium, Collection, Contact };

// State colour texts of one list; a list uses only its own.
struct StateColours {
    bool on = false;
    QString lent, reserved, seen, fresh, complete, reliable;
};

// The values of the painted row that the state rules read (absent fields stay empty).
struct RowState {
    QString shlednuto, reserve, ks, dks, pujceno, kompletni, ok;
    QDate datum; // invalid: no date of entry
};

// The colour text the state rules give the row's text, empty when none applies. Rules run in order and a
// later one that applies wins (films: seen, new, reserved, lent; media: lent, reserved).
QString StateColourText(StateList list, const StateColours& colours, const RowState& row, bool selected,
                        const QDate& today, int newDays);

// A colour text of a code-list row; white when the text names no colour (empty or invalid).
QColor SwatchColour(const QString& text);
// The frame around a swatch: 80 % of the swatch colour toward black.
QColor SwatchFrame(const QColor& swatch);
// Swatch i (from 0) of a cell: 8 pixels wide from left + 2 + 10 i, from top + 2 to bottom - 2.
QRect SwatchRect(const QRect& cell, int i);
// Where the cell's text starts: after one code-list swatch (left + 14), or after n genre swatches
// (left + 4 + 10 n).
QPoint SwatchTextOrigin(const QRect& cell);
QPoint GenreTextOrigin(const QRect& cell, int swatches);

// The flag column: where the set flags of a row's flag text stand, as pairs (flag index 0-7, x offset from
// the cell's left). A text of fewer than eight characters sets none; a set flag is the character "1".
std::vector<std::pair<int, int>> FlagPlaces(const QString& flags);
// The picture of flag k (0-7): a small flag on a pole, 16 x 16, in the flag's colour (blue, green, orange,
// pink, violet, red, yellow, beige).
const QImage& FlagIcon(int k);

} // namespace CellColours
