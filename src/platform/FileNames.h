#pragma once
// Helpers for file and folder names made from texts.
#include <QString>

namespace FileNames {
// The text with the characters a file name cannot hold (* " : / ? , \) replaced by "_".
QString SafeFileName(const QString& text);
// The path with the platform's folder separator at its end, added only when missing.
QString AddTrailingBackslash(const QString& path);
} // namespace FileNames
