#pragma once
// The little-endian numbers of the workbook's records, written by the template writer and the drawing writer.
#include <QByteArray>

namespace XlsBytes {
inline void W16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void W32(QByteArray& b, quint32 v) {
    W16(b, quint16(v & 0xFFFF));
    W16(b, quint16(v >> 16));
}
} // namespace XlsBytes
