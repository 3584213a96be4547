/*
 * Checks the MD5 code against known digests and against Qt's QCryptographicHash. Md5Hex does a
 * whole message in one call, while Md5Digest takes any number of Update calls, then Finalize, and
 * only then gives its text through HexDigest.
 */
#include "app/Md5.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QTest>

class Md5Test : public QObject {
    Q_OBJECT
private slots:
    void rfcSuite_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray("") << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("a-z") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                             << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("A-Za-z0-9") << QByteArray(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                   << "d174ab98d277d9f5a5611c2c9f419d9f";
        // With 80 bytes this is the only message here longer than one 64-byte block.
        QTest::newRow("8 x 1234567890")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57edf4a22be3c955ac49da2e2107b67a";
    }
    void rfcSuite() {
        QFETCH(QByteArray, message);
        QFETCH(QString, digest);
        QCOMPARE(Md5Hex(message), digest);
    }

    // Lengths around the padding boundary: 55 fits the count in the same block, 56 needs a second one,
    // 64 and 120 start or end on block edges.
    void paddingBoundaries_data() {
        QTest::addColumn<int>("length");
        for (int n : {55, 56, 57, 63, 64, 65, 119, 120, 121, 1000})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void paddingBoundaries() {
        QFETCH(int, length);
        QByteArray message;
        // Gives 11, 48, 85 and so on. As 37 is odd, no value repeats within 256 bytes, and from
        // the fifth byte (159) some exceed 127, where the sign of char matters.
        for (int i = 0; i < length; ++i)
            message.append(char((i * 37 + 11) & 0xff));
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(message, QCryptographicHash::Md5).toHex());
        QCOMPARE(Md5Hex(message), expected);

        // Fed in uneven pieces the digest is the same.
        Md5Digest pieces;
        // The position moves on before the step changes, giving pieces of 1, 14, 27, 40 and so on.
        // The last is cut to what remains: length 55 ends with 13 bytes instead of 40.
        for (int pos = 0, step = 1; pos < length; pos += step, step = step % 70 + 13)
            pieces.Update(message.constData() + pos, std::size_t(std::min(step, length - pos)));
        pieces.Finalize();
        QCOMPARE(pieces.HexDigest(), expected);
    }

    void hexOnlyAfterFinalize() {
        Md5Digest d;
        d.Update(QByteArray("abc"));
        // Until Finalize has run, the text is empty and not a partial digest.
        QCOMPARE(d.HexDigest(), QString());
        d.Finalize();
        QCOMPARE(d.HexDigest(), QString("900150983cd24fb0d6963f7d28e17f72"));
        d.Finalize(); // a second call changes nothing
        QCOMPARE(d.HexDigest(), QString("900150983cd24fb0d6963f7d28e17f72"));
    }
};

TAVRINO_TEST(Md5Test)
#include "Md5Test.moc"
