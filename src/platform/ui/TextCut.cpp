#include "platform/ui/TextCut.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>

namespace {
// A character that may turn the order of what is drawn around (right-to-left scripts, direction marks),
// or a surrogate: a text with one is drawn whole.
bool MayReorder(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

void CutPastWidth(QString* text, int width, const QPainter& painter) {
    constexpr int Latin = 0x250;
    static QFont* const tableFont = new QFont(); // outlives the application at exit
    static int tableDpi = 0;
    static std::array<float, Latin> advances{};
    if (text->size() < 16) return;
    const QFont& font = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 0;
    if (dpi != tableDpi || !(font == *tableFont)) {
        const QFontMetricsF fm(font, painter.device());
        for (int c = 0; c < Latin; ++c) {
            // Control characters and the soft hyphen may draw as nothing (or as a tab's jump): zero.
            const bool invisible = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD;
            advances[size_t(c)] = invisible ? 0.0f : float(fm.horizontalAdvance(QChar(c)));
        }
        *tableFont = font;
        tableDpi = dpi;
    }
    const float limit = float(width) * 1.25f + 32.0f;
    float x = 0;
    qsizetype cut = -1;
    const char16_t* s = reinterpret_cast<const char16_t*>(text->constData());
    for (qsizetype i = 0, n = text->size(); i < n; ++i) {
        const char16_t c = s[i];
        if (MayReorder(c)) return;
        if (cut < 0) {
            if (c < Latin) x += advances[c];
            if (x > limit) cut = i + 1;
        }
    }
    if (cut > 0) text->truncate(cut);
}
