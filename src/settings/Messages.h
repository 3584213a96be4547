#pragma once
// The program's shared message texts, addressed by their index 0-199. Readable without any window, so code
// below the main window takes its texts from here.
#include <QString>
#include <array>

inline constexpr int MessageCount = 200;

const std::array<QString, MessageCount>& MessageTexts();
// The text at index, empty for an index that no text uses or that lies outside the table.
QString MessageText(int index);
