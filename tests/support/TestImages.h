#pragma once
// Pictures made on the fly, as the bytes of a file.
#include <QByteArray>
#include <QColor>
#include <QImage>

// The image in the format ("JPEG", "PNG" ...); quality -1 is the format's default.
QByteArray ImageBytes(const QImage& image, const char* format, int quality = -1);
// A picture of one colour.
QByteArray ImageBytes(int width, int height, QColor colour, const char* format = "JPEG");
