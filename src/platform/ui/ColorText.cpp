/*
 * Reads and writes colours as text. ToColor tries the fixed names, then the system names, then a
 * number, and only a text that fails all three is refused. FromColor goes the other way with fixed
 * names and numbers only, so a system colour is written back as the fixed colour it had when it
 * was read.
 */
#include "platform/ui/ColorText.h"

#include <QPalette>
#include <array>

namespace ColorText {
namespace {
struct Named {
    const char* name;
    quint32 bgr; // 00BBGGRR
};
// The standard colours by name, in the order the names are looked up when writing.
const std::array<Named, 20>& Names() {
    static const std::array<Named, 20> names = {{
        {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    }};
    return names;
}

// Red sits in the low byte: clSkyBlue, 0xF0CAA6, gives red A6, green CA and blue F0. The top byte
// is ignored.
QColor FromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// System colours name a role of the desktop's palette rather than fixed values.
bool SystemColour(const QString& name, QColor* out) {
    // The role is looked up in a fresh QPalette, which follows the application's current one, so
    // the same name may give another colour after a change of scheme.
    static const struct {
        const char* name;
        QPalette::ColorRole role;
    } roles[] = {{"clBtnFace", QPalette::Button},
                 {"clWindow", QPalette::Base},
                 {"clWindowText", QPalette::Text},
                 {"clHighlight", QPalette::Highlight},
                 {"clHighlightText", QPalette::HighlightedText},
                 {"clBtnText", QPalette::ButtonText},
                 {"clInfoBk", QPalette::ToolTipBase},
                 {"clInfoText", QPalette::ToolTipText}};
    for (const auto& r : roles)
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) {
            *out = QPalette().color(r.role);
            return true;
        }
    return false;
}

// A value whose top byte is FF names a system colour by its number in the low byte (8 is window text).
bool SystemColourNumber(quint32 value, QColor* out) {
    if ((value & 0xFF000000u) != 0xFF000000u) return false;
    static const struct {
        quint32 number;
        QPalette::ColorRole role;
    } roles[] = {{5, QPalette::Base},         {8, QPalette::Text},
                 {13, QPalette::Highlight},   {14, QPalette::HighlightedText},
                 {15, QPalette::Button},      {18, QPalette::ButtonText},
                 {23, QPalette::ToolTipText}, {24, QPalette::ToolTipBase},
                 {6, QPalette::WindowText},   {7, QPalette::Text}};
    for (const auto& r : roles)
        if ((value & 0xFF) == r.number) {
            *out = QPalette().color(r.role);
            return true;
        }
    return false;
}
} // namespace

QColor ToColor(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    if (ok) *ok = true;
    for (const Named& n : Names())
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return FromBgr(n.bgr);
    QColor system;
    if (SystemColour(t, &system)) return system;
    bool parsed = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&parsed, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&parsed, 16);
    else
        value = t.toLongLong(&parsed, 10);
    // Negative decimals are the same 32 bits written signed (-16777208 is FF000008).
    if (parsed && value < 0 && value >= -0x80000000LL) value += 0x100000000LL;
    // The value has to fit 32 bits: -16777211 has become FF000005 by now and passes, while
    // 4294967296 is refused. A text without digits, the empty one included, fails through parsed.
    if (!parsed || value < 0 || value > 0xFFFFFFFFLL) {
        if (ok) *ok = false;
        return QColor();
    }
    // Has to be asked before FromBgr, which would drop the FF and read FF000005 as an almost black
    // red.
    if (SystemColourNumber(quint32(value), &system)) return system;
    return FromBgr(quint32(value));
}

QString FromColor(const QColor& color) {
    const quint32 bgr = quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
    // Only the three colour bytes count; alpha is lost, and an invalid colour reads as zeros and
    // comes out as clBlack.
    for (const Named& n : Names())
        if (n.bgr == bgr) return QLatin1String(n.name);
    // Eight digits with leading zeros: red 12, green 34 and blue 56 (hex) become $00563412.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace ColorText
