#pragma once
// MD5 (RFC 1321) over byte strings; the online service signs its requests with the lower-case hex digest.
#include <QByteArray>
#include <QString>
#include <cstdint>

class Md5Digest {
public:
    Md5Digest();
    // Adds the whole string and finalises.
    explicit Md5Digest(const QByteArray& bytes);

    void Update(const void* bytes, std::size_t count);
    void Update(const QByteArray& bytes) { Update(bytes.constData(), std::size_t(bytes.size())); }
    // Completes the digest; a second call does nothing.
    void Finalize();
    // 32 lower-case hex characters once finalised, an empty text before.
    QString HexDigest() const;
    bool Finalized() const { return finalized_; }

private:
    void Transform(const std::uint8_t block[64]);

    bool finalized_ = false;
    std::uint8_t buffer_[64] = {};
    std::uint32_t count_[2] = {0, 0}; // message length in bits: low word, high word
    std::uint32_t state_[4] = {};
    std::uint8_t digest_[16] = {};
};

QString Md5Hex(const QByteArray& bytes);
