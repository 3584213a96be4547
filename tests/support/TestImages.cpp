/*
 * Encodes an image into a byte array through an in-memory buffer; the single-colour overload fills
 * an RGB32 image and hands it on.
 */
#include "support/TestImages.h"

#include <QBuffer>

QByteArray ImageBytes(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray ImageBytes(int width, int height, QColor colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return ImageBytes(image, format);
}
