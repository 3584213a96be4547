#pragma once
// SipHash-2-4 with a 128-bit result: a keyed hash for many short inputs. Under a key kept secret (a random
// one, made for the process) nobody who writes the inputs can make two of them hash alike, while a short
// input costs a few dozen rounds of additions and rotations, not a cryptographic hash's full block.
#include <QByteArrayView>
#include <QtEndian>

#include <array>
#include <cstring>

namespace SipHash {

using Key = std::array<quint64, 2>;
using Result = std::array<quint64, 2>;

// A random key, made once for the process.
const Key& ProcessKey();

inline Result Hash128(const Key& key, QByteArrayView bytes) {
    quint64 v0 = key[0] ^ 0x736f6d6570736575ULL, v1 = key[1] ^ 0x646f72616e646f6dULL ^ 0xee,
            v2 = key[0] ^ 0x6c7967656e657261ULL, v3 = key[1] ^ 0x7465646279746573ULL;
    const auto rotl = [](quint64 x, int b) { return (x << b) | (x >> (64 - b)); };
    const auto round = [&] {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    };
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = size_t(bytes.size());
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 m;
        std::memcpy(&m, in + i, sizeof m);
        m = qFromLittleEndian(m);
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
    quint64 last = quint64(n) << 56;
    for (size_t j = 0; i + j < n; ++j)
        last |= quint64(in[i + j]) << (8 * j);
    v3 ^= last;
    round();
    round();
    v0 ^= last;
    v2 ^= 0xee;
    for (int r = 0; r < 4; ++r)
        round();
    Result out;
    out[0] = v0 ^ v1 ^ v2 ^ v3;
    v1 ^= 0xdd;
    for (int r = 0; r < 4; ++r)
        round();
    out[1] = v0 ^ v1 ^ v2 ^ v3;
    return out;
}

} // namespace SipHash
