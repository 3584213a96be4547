#include "app/Md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (~x & z);
}
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & z) | (y & ~z);
}
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (x | ~z);
}
constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Per-round shift amounts and the sine-derived constants, floor(abs(sin(i + 1)) * 2^32).
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void Encode(std::uint8_t* out, const std::uint32_t* in, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        out[i * 4] = std::uint8_t(in[i]);
        out[i * 4 + 1] = std::uint8_t(in[i] >> 8);
        out[i * 4 + 2] = std::uint8_t(in[i] >> 16);
        out[i * 4 + 3] = std::uint8_t(in[i] >> 24);
    }
}

} // namespace

Md5Digest::Md5Digest() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
}

Md5Digest::Md5Digest(const QByteArray& bytes) : Md5Digest() {
    Update(bytes);
    Finalize();
}

void Md5Digest::Update(const void* bytes, std::size_t count) {
    if (finalized_ || count == 0) return;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    std::size_t index = (count_[0] >> 3) & 0x3f;
    // The bit count is 64 bits wide; carry from the low word into the high one.
    const std::uint64_t bits = std::uint64_t(count) << 3;
    const std::uint32_t low = count_[0];
    count_[0] += std::uint32_t(bits);
    if (count_[0] < low) ++count_[1];
    count_[1] += std::uint32_t(bits >> 32);

    const std::size_t space = 64 - index;
    std::size_t i = 0;
    if (count >= space) {
        std::memcpy(buffer_ + index, input, space);
        Transform(buffer_);
        for (i = space; i + 63 < count; i += 64)
            Transform(input + i);
        index = 0;
    }
    std::memcpy(buffer_ + index, input + i, count - i);
}

void Md5Digest::Finalize() {
    if (finalized_) return;
    std::uint8_t bits[8];
    Encode(bits, count_, 2);
    const std::size_t index = (count_[0] >> 3) & 0x3f;
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    std::uint8_t padding[64] = {0x80};
    Update(padding, padLength);
    Update(bits, 8);
    Encode(digest_, state_, 4);
    std::memset(buffer_, 0, sizeof buffer_);
    count_[0] = count_[1] = 0;
    finalized_ = true;
}

QString Md5Digest::HexDigest() const {
    if (!finalized_) return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest_), sizeof digest_).toHex());
}

void Md5Digest::Transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8) |
               (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = F(b, c, d);
            g = i;
        } else if (i < 32) {
            f = G(b, c, d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = H(b, c, d);
            g = (3 * i + 5) % 16;
        } else {
            f = I(b, c, d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

QString Md5Hex(const QByteArray& bytes) {
    return Md5Digest(bytes).HexDigest();
}
