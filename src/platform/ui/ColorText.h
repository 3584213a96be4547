#pragma once
// Colours written as text, the way settings files and code-list rows keep them: a standard colour's name
// ("clBlack", "clWhite" ...) or a number, "$00BBGGRR" (also "0x00BBGGRR" or decimal, also signed), blue in
// the high byte; a number whose top byte is FF names a system colour (FF000008 the window text).
#include <QColor>
#include <QString>

namespace ColorText {
// The colour a text names; ok is false (and the colour invalid) for a text that names none.
QColor ToColor(const QString& text, bool* ok = nullptr);
// The standard name when the colour has one, else "$00BBGGRR".
QString FromColor(const QColor& color);
} // namespace ColorText
