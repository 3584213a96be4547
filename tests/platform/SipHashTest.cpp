#include "platform/crypto/SipHash.h"
#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

class SipHashTest : public QObject {
    Q_OBJECT

private slots:
    // The reference result for the key 00 01 … 0f and no input, as the bytes of the two words in order.
    void givesTheReferenceResult() {
        const SipHash::Key key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
        const SipHash::Result r = SipHash::Hash128(key, {});
        QByteArray bytes(16, '\0');
        qToLittleEndian(r[0], bytes.data());
        qToLittleEndian(r[1], bytes.data() + 8);
        QCOMPARE(bytes.toHex(), QByteArray("a3817f04ba25a8e66df67214c7550293"));
    }
    // Every length around the 8-byte blocks hashes apart, a trailing zero byte included, and another key
    // gives another result.
    void lengthsAndKeysHashApart() {
        const QByteArray input("0123456789abcdefghij\0\0", 22);
        const SipHash::Key key{1, 2};
        QSet<QByteArray> seen;
        for (qsizetype n = 0; n <= input.size(); ++n) {
            const SipHash::Result r = SipHash::Hash128(key, QByteArrayView(input).first(n));
            seen.insert(QByteArray(reinterpret_cast<const char*>(r.data()), sizeof r));
        }
        QCOMPARE(seen.size(), input.size() + 1);
        QVERIFY(SipHash::Hash128(key, "film") != SipHash::Hash128({1, 3}, "film"));
        QCOMPARE(SipHash::Hash128(SipHash::ProcessKey(), "film"),
                 SipHash::Hash128(SipHash::ProcessKey(), "film"));
    }
};

TAVRINO_TEST(SipHashTest)
#include "SipHashTest.moc"
