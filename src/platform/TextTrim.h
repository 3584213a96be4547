#pragma once
// The one trimming of the catalogue's texts: every character with a code up to 32 goes at either end (blanks,
// tabs, line breaks and the other control characters), not only the white space Unicode knows; a no-break
// space stays. The SQL escaping stores a text so, and whatever compares a text with what was stored, cuts it
// to a column's width or writes it elsewhere trims the same way, so all of them agree on every text.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace TextTrim {
namespace Detail {
inline bool Blank(QChar c) {
    return c.unicode() <= 32;
}
inline bool Blank(char c) {
    return quint8(c) <= 32;
}
template <typename View> View Trimmed(View text) {
    while (!text.isEmpty() && Blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && Blank(text.back()))
        text.chop(1);
    return text;
}
} // namespace Detail

inline QStringView Trimmed(QStringView text) {
    return Detail::Trimmed(text);
}
inline QString Trimmed(const QString& text) {
    return Trimmed(QStringView(text)).toString();
}
// A UTF-8 text: its characters up to 32 are single bytes and every other character's bytes are above 127, so
// the bytes are trimmed as the text would be.
inline QByteArrayView Trimmed(QByteArrayView utf8) {
    return Detail::Trimmed(utf8);
}
} // namespace TextTrim
