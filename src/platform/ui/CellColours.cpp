/*
 * Works out the colours and small drawing positions for list cells. Colour texts go through
 * Colour, which remembers its results; RowBackground and AlternatingText choose a text by odd or
 * even row, while StateColourText returns the text itself, chosen from the row's values. An empty
 * optional or string means that the rule gives the cell no colour. The rest computes the places of
 * swatches, texts and flags and draws the flag icons.
 */
#include "platform/ui/CellColours.h"

#include "platform/ui/ColorText.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>

namespace CellColours {

namespace {
// Red goes into the lowest byte: (204, 230, 255) becomes 0xFFE6CC. The alpha value is dropped.
quint32 ToBgr(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
QColor FromBgr(quint32 v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
// The lists paint many cells with the same few colour texts: each is read once (again when the palette, which
// the system colour names follow, changes).
std::optional<QColor> Colour(const QString& text) {
    // Shared by all lists and used without a lock, so calls must come from one thread, the one
    // that paints.
    static QHash<QString, std::optional<QColor>> known;
    static qint64 palette = 0;
    const qint64 now = QGuiApplication::palette().cacheKey();
    // The size limit keeps the table small when many different texts pass through; emptying it
    // only costs reading them again.
    if (now != palette || known.size() > 256) {
        known.clear();
        palette = now;
    }
    auto hit = known.constFind(text);
    if (hit != known.constEnd()) return *hit;
    bool ok = false;
    const QColor c = ColorText::ToColor(text, &ok);
    std::optional<QColor> result = ok ? std::optional<QColor>(c) : std::nullopt;
    // Texts that are no colour are stored as well, so they are not parsed again at each paint.
    known.insert(text, result);
    return result;
}
} // namespace

std::optional<QColor> ColourOf(const QString& text) {
    return Colour(text);
}

namespace {
// " 1 " and "01" count as one; an empty text, "1.0" and "true" do not.
bool IsOne(const QString& value) {
    bool ok = false;
    return value.trimmed().toLongLong(&ok) == 1 && ok;
}
// Empty or unreadable text gives 0, so an empty count equals "0".
qint64 Whole(const QString& value) {
    return value.trimmed().toLongLong();
}
} // namespace

// f is the share of a and must lie between 0 and 1. Each byte is mixed alone and its fraction cut
// off: 200 and 100 with f = 0.25 give 50 + 75 = 125.
quint32 BlendColor(quint32 a, quint32 b, float f) {
    quint32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ba = double((a >> shift) & 0xFF);
        const double bb = double((b >> shift) & 0xFF);
        const double mixed = double(f) * ba + (1.0 - double(f)) * bb;
        out |= (quint32(int(mixed)) & 0xFF) << shift;
    }
    return out;
}

QColor BlendColor(const QColor& a, const QColor& b, float f) {
    return FromBgr(BlendColor(ToBgr(a), ToBgr(b), f));
}

QColor SelectedBackground() {
    return QColor(204, 230, 255);
}

std::optional<QColor> RowBackground(const Alternating& colours, int row, bool selected, bool slides,
                                    bool initialized, int recordCount) {
    if (!initialized || slides || selected) return std::nullopt;
    // A negative recordCount switches this limit off; otherwise rows past the last record get no
    // colour.
    if (recordCount >= 0 && row >= recordCount) return std::nullopt;
    if (!colours.on) return std::nullopt;
    return Colour(row % 2 == 0 ? colours.evenBackground : colours.oddBackground);
}

std::optional<QColor> AlternatingText(const Alternating& colours, int row, bool selected, bool slides) {
    if (slides || selected || !colours.on) return std::nullopt;
    return Colour(row % 2 == 0 ? colours.evenText : colours.oddText);
}

QString StateColourText(StateList list, const StateColours& colours, const RowState& row, bool selected,
                        const QDate& today, int newDays) {
    if (!colours.on || selected) return QString();
    // Each later match replaces the earlier one, so the order of the tests is the order of rank.
    // For films lent beats reserved, reserved beats fresh and fresh beats seen; for media reserved
    // beats lent. With newDays 7 a film entered 6 days ago is fresh.
    QString result;
    switch (list) {
    case StateList::Film:
        if (IsOne(row.shlednuto)) result = colours.seen;
        // Day arithmetic: entered exactly newDays ago is no longer new.
        if (row.datum.isValid() && today.isValid() && row.datum > today.addDays(-newDays))
            result = colours.fresh;
        if (IsOne(row.reserve)) result = colours.reserved;
        if (Whole(row.ks) != Whole(row.dks)) result = colours.lent;
        break;
    case StateList::Medium:
        if (IsOne(row.pujceno)) result = colours.lent;
        if (IsOne(row.reserve)) result = colours.reserved;
        break;
    case StateList::Collection:
        if (IsOne(row.kompletni)) result = colours.complete;
        break;
    case StateList::Contact:
        if (IsOne(row.ok)) result = colours.reliable;
        break;
    case StateList::None:
        break;
    }
    return result;
}

QColor SwatchColour(const QString& text) {
    if (text.trimmed().isEmpty()) return QColor(255, 255, 255);
    // A text that cannot be read gives white, the same as a blank one.
    return Colour(text).value_or(QColor(255, 255, 255));
}

QColor SwatchFrame(const QColor& swatch) {
    // Keeps 0.8 of each part, so a white swatch gets a frame of (204, 204, 204).
    return BlendColor(swatch, QColor(0, 0, 0), 0.8f);
}

QRect SwatchRect(const QRect& cell, int i) {
    // Both corner points belong to the rectangle: swatch 0 covers x from 2 to 9 and swatch 1 from
    // 12 to 19, each 8 wide with a gap of 2.
    return QRect(QPoint(cell.left() + 2 + 10 * i, cell.top() + 2),
                 QPoint(cell.left() + 9 + 10 * i, cell.bottom() - 2));
}

QPoint SwatchTextOrigin(const QRect& cell) {
    return QPoint(cell.left() + 14, cell.top() + 1);
}

QPoint GenreTextOrigin(const QRect& cell, int swatches) {
    // Leaves 4 pixels after the last swatch. For one swatch this is 14, as in SwatchTextOrigin;
    // with none the text starts at 4.
    return QPoint(cell.left() + 4 + 10 * swatches, cell.top() + 1);
}

// Returns pairs of flag number and x offset. Only set flags take room: "10100000" gives (0, 2) and
// (2, 22). Texts under 8 characters give nothing, and characters after the eighth are ignored.
std::vector<std::pair<int, int>> FlagPlaces(const QString& flags) {
    std::vector<std::pair<int, int>> places;
    if (flags.size() < 8) return places;
    int p = 2;
    for (int k = 0; k < 8; ++k)
        if (flags.at(k) == QLatin1Char('1')) {
            places.emplace_back(k, p);
            p += 20;
        }
    return places;
}

const QImage& FlagIcon(int k) {
    // Drawn once at the first call and kept, so the returned reference stays valid.
    static const std::array<QImage, 8> icons = [] {
        static const QRgb colours[8] = {qRgb(40, 90, 220),   qRgb(40, 160, 60),  qRgb(245, 140, 20),
                                        qRgb(240, 130, 190), qRgb(140, 70, 200), qRgb(220, 30, 30),
                                        qRgb(245, 215, 30),  qRgb(225, 200, 160)};
        std::array<QImage, 8> out;
        for (int i = 0; i < 8; ++i) {
            QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter p(&icon);
            p.fillRect(QRect(2, 1, 1, 15), QColor(90, 90, 90)); // the pole
            const QColor cloth = QColor::fromRgb(colours[i]);
            p.fillRect(QRect(3, 2, 10, 7), cloth);
            p.setPen(cloth.darker(140));
            // The outline of 9 x 6 covers the edge of the 10 x 7 cloth, as drawRect reaches one
            // pixel further.
            p.drawRect(QRect(3, 2, 9, 6));
            out[size_t(i)] = icon;
        }
        return out;
    }();
    // A number outside 0 to 7 takes the nearest icon instead of reading past the array.
    return icons[size_t(std::clamp(k, 0, 7))];
}

} // namespace CellColours
