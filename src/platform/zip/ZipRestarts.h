#pragma once
// Where a large deflated entry can be inflated from without what comes before it. The archive writer
// deflates such an entry in pieces of `piece` bytes, each ending at a full flush, so that every piece stands
// alone in the one deflate stream any unpacker reads; the pieces' packed sizes go in a field of the entry's
// central directory record that other unpackers skip. The unpacking then inflates the pieces side by side.
// The field counts only for the entry it was written with: its sizes and CRC-32 must be the entry's, or an
// entry packed again by another program would be read by pieces that are no longer there.
#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <vector>

namespace ZipRestarts {

// The extra field's id: outside the ids the format's maintainers hand out.
constexpr quint16 kFieldId = 0x7654;
constexpr quint8 kVersion = 1;
// An entry's whole field is at most 64 KB, header included.
constexpr qsizetype kMostPieces = 16000;

struct Pieces {
    qint64 piece = 0;           // inflated bytes of each piece but the last
    qint64 size = 0;            // of the whole entry, inflated
    qint64 packed = 0;          // of the whole entry, as stored
    quint32 crc = 0;            // of the whole entry, inflated
    std::vector<quint32> packs; // each piece's bytes as stored, in order

    // The inflated bytes of piece k.
    qint64 Inflated(size_t k) const { return std::min(piece, size - qint64(k) * piece); }
};

// The inflated bytes of each piece for an entry of size bytes: 4 MB, more where the field would not hold
// the pieces.
inline qint64 PieceFor(qint64 size) {
    constexpr qint64 kMegabyte = qint64(1) << 20;
    // The least length that keeps the pieces to kMostPieces, in whole megabytes.
    const qint64 least = size / kMostPieces + (size % kMostPieces != 0);
    return std::max(4 * kMegabyte, (least / kMegabyte + (least % kMegabyte != 0)) * kMegabyte);
}

// How many pieces an entry of size bytes has.
inline qint64 PiecesOf(qint64 size, qint64 piece) {
    return size / piece + (size % piece != 0);
}

inline QByteArray Encode(const Pieces& p) {
    QByteArray out;
    auto put = [&out](auto value) {
        const auto little = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    put(kVersion);
    put(quint32(p.piece));
    put(quint64(p.size));
    put(quint64(p.packed));
    put(p.crc);
    put(quint32(p.packs.size()));
    for (const quint32 pack : p.packs)
        put(pack);
    return out;
}

// The pieces a field gives, when they are the entry's (size, packed size and CRC-32 as its record gives
// them), of the length the writer gives an entry of that size (the unpacking holds a few pieces at once, so
// an archive cannot make it hold more) and add up to it; nothing otherwise.
inline std::optional<Pieces> Decode(QByteArrayView field, qint64 size, qint64 packed, quint32 crc) {
    qsizetype at = 0;
    auto take = [&](auto* value) {
        if (at + qsizetype(sizeof *value) > field.size()) return false;
        *value = qFromLittleEndian<std::remove_pointer_t<decltype(value)>>(field.data() + at);
        at += sizeof *value;
        return true;
    };
    quint8 version = 0;
    quint32 piece = 0, count = 0;
    quint64 whole = 0, stored = 0;
    Pieces p;
    if (!take(&version) || version != kVersion || !take(&piece) || !take(&whole) || !take(&stored) ||
        !take(&p.crc) || !take(&count) || size <= 0 || qint64(whole) != size || qint64(stored) != packed ||
        p.crc != crc || qint64(piece) != PieceFor(size) || PiecesOf(size, piece) != qint64(count) ||
        field.size() != at + qsizetype(count) * 4)
        return std::nullopt;
    p.piece = piece;
    p.size = size;
    p.packed = packed;
    qint64 sum = 0;
    p.packs.resize(count);
    // Deflate stores what it cannot make smaller as it is, with a few bytes for each block: a piece packed
    // larger than that is no piece of this entry.
    const qint64 mostPacked = qint64(piece) + qint64(piece) / 64 + 1024;
    for (quint32& pack : p.packs) {
        if (!take(&pack) || pack == 0 || qint64(pack) > mostPacked) return std::nullopt;
        sum += pack;
    }
    if (sum != packed) return std::nullopt;
    return p;
}

} // namespace ZipRestarts
