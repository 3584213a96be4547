#include "platform/crypto/StoredPassword.h"
#include "support/TestRegistry.h"

#include <QTest>

class StoredPasswordTest : public QObject {
    Q_OBJECT
private slots:
    void knownCipherText() {
        // Computed with a second, unrelated CAST-256/CFB-8 implementation: the cipher, the key from SHA-1,
        // the register start and the feedback width all agree.
        const QByteArray cipher = StoredPassword::Encrypt(
            QString::fromUtf8("tajné heslo").toUtf8(),
            QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy. 1234567890").toUtf8());
        QCOMPARE(cipher.toBase64(),
                 QByteArray("bkw9JLG9umpvLu5hBv3ogMpTGfzZ5fdsvCv7+J0VIRnscPxkOCnVEerGCEVjERbWLj9Oy"
                            "I2/H5Rr4qF61klNN1w="));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("0") << QString();
        QTest::newRow("1") << "a";
        QTest::newRow("2") << "ab";
        QTest::newRow("3") << "abc";
        QTest::newRow("16") << "0123456789abcdef";
        QTest::newRow("17") << "0123456789abcdefg";
        QTest::newRow("Czech") << QString::fromUtf8("ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú ď ť ň");
        QTest::newRow("blanks and signs") << " a=b;c ";
    }
    void roundTrip() {
        QFETCH(QString, password);
        // The settings' default word and a program folder, as the settings build a passphrase.
        const QString passphrase = QStringLiteral("Kv7tR2m9/opt/tavrino/");
        const QString stored = EncryptStoredPassword(passphrase, password);
        const int bytes = password.size(); // every test character is one windows-1250 byte
        QCOMPARE(stored.size(), 4 * ((bytes + 2) / 3));
        if (bytes == 1) QVERIFY(stored.endsWith("=="));
        QCOMPARE(DecryptStoredPassword(passphrase, stored), password);
        QCOMPARE(EncryptStoredPassword(passphrase, password), stored); // same text every time
        if (bytes > 0) {
            QVERIFY(stored != password);
            // Another passphrase reads something else, without an error.
            QVERIFY(DecryptStoredPassword(passphrase + "x", stored) != password);
        }
    }

    void unrepresentableCharacters() {
        // Outside windows-1250: replaced when encrypted, not brought back.
        const QString stored = EncryptStoredPassword("k", QString::fromUtf8("a漢b"));
        QCOMPARE(DecryptStoredPassword("k", stored), QString("a?b"));
    }

    void base64Reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("whole group") << "QUJD" << QByteArray("ABC");
        QTest::newRow("= in fourth place") << "QUI=" << QByteArray("AB");
        QTest::newRow("= in third place") << "QQ==" << QByteArray("A");
        QTest::newRow("incomplete last group dropped") << "QUJDRA" << QByteArray("ABC");
        QTest::newRow("foreign characters skipped") << "QU\r\nJ D*" << QByteArray("ABC");
        QTest::newRow("= early gives nothing") << "Q=JDQUJD" << QByteArray("ABC");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void base64Reading() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(StoredPassword::DecodeBase64(text), bytes);
    }
};

TAVRINO_TEST(StoredPasswordTest)
#include "StoredPasswordTest.moc"
