/*
 * Turns a password into its stored text and back: windows-1250 bytes go through the cipher and
 * come out as Base64, and reading takes the same steps in reverse. Both directions derive the same
 * key and register start from the passphrase alone, so only the cipher bytes are stored. No state
 * is kept between calls.
 */
#include "platform/crypto/StoredPassword.h"

#include "platform/TextEncoding.h"

#include <crypto++/cast.h>
#include <crypto++/modes.h>
#include <crypto++/secblock.h>
#include <crypto++/sha.h>

namespace {
using CryptoPP::byte;

// Key = SHA-1 of the passphrase (the whole 160 bits), register start = the key's encryption of a zero block.
// SecByteBlock wipes itself when it goes, so nothing of the key outlives one call.
struct KeyMaterial {
    CryptoPP::SecByteBlock key{CryptoPP::SHA1::DIGESTSIZE};
    CryptoPP::SecByteBlock iv{CryptoPP::CAST256::BLOCKSIZE};
    explicit KeyMaterial(const QByteArray& passphrase) {
        CryptoPP::SHA1().CalculateDigest(key, reinterpret_cast<const byte*>(passphrase.constData()),
                                         size_t(passphrase.size()));
        // The 20-byte digest is a key length CAST-256 accepts, so it is neither cut nor padded.
        CryptoPP::CAST256::Encryption block(key, key.size());
        const byte zero[CryptoPP::CAST256::BLOCKSIZE] = {};
        block.ProcessBlock(zero, iv);
    }
};

// -1 is a character to skip; -2 is "=", which still takes a place in its group.
int Base64Value(QChar c) {
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    if (u == '=') return -2;
    return -1;
}
} // namespace

namespace StoredPassword {

QByteArray Encrypt(const QByteArray& passphrase, const QByteArray& plain) {
    if (plain.isEmpty()) return QByteArray();
    KeyMaterial k(passphrase);
    // One byte of feedback keeps the output as long as the input, without padding; Decrypt must
    // use the same size.
    CryptoPP::CFB_Mode<CryptoPP::CAST256>::Encryption cfb(k.key, k.key.size(), k.iv, 1);
    QByteArray out(plain.size(), '\0');
    cfb.ProcessData(reinterpret_cast<byte*>(out.data()), reinterpret_cast<const byte*>(plain.constData()),
                    size_t(plain.size()));
    return out;
}

QByteArray Decrypt(const QByteArray& passphrase, const QByteArray& cipher) {
    if (cipher.isEmpty()) return QByteArray();
    KeyMaterial k(passphrase);
    CryptoPP::CFB_Mode<CryptoPP::CAST256>::Decryption cfb(k.key, k.key.size(), k.iv, 1);
    QByteArray out(cipher.size(), '\0');
    cfb.ProcessData(reinterpret_cast<byte*>(out.data()), reinterpret_cast<const byte*>(cipher.constData()),
                    size_t(cipher.size()));
    return out;
}

QByteArray DecodeBase64(const QString& text) {
    QByteArray out;
    int group[4];
    int n = 0;
    for (QChar c : text) {
        const int v = Base64Value(c);
        if (v == -1) continue;
        group[n++] = v;
        if (n < 4) continue;
        // Reset before the tests below: their continue would otherwise leave n at 4 and the next
        // write outside group.
        n = 0;
        if (group[0] < 0 || group[1] < 0) continue;
        // "TWE=" gives 19, 22, 4, -2: the bytes are 77 and 97 ("Ma"), and the -2 ends the group.
        out.append(char((group[0] << 2) | (group[1] >> 4)));
        if (group[2] < 0) continue;
        out.append(char(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
        if (group[3] < 0) continue;
        out.append(char(((group[2] & 0x03) << 6) | group[3]));
    }
    return out;
}

} // namespace StoredPassword

QString EncryptStoredPassword(const QString& passphrase, const QString& password) {
    const QByteArray cipher = StoredPassword::Encrypt(ToWindows1250(passphrase), ToWindows1250(password));
    return QString::fromLatin1(cipher.toBase64());
}

// The passphrase must become the same bytes as in EncryptStoredPassword, because the key is hashed
// from them.
QString DecryptStoredPassword(const QString& passphrase, const QString& storedText) {
    const QByteArray cipher = StoredPassword::DecodeBase64(storedText);
    return FromWindows1250(StoredPassword::Decrypt(ToWindows1250(passphrase), cipher));
}
