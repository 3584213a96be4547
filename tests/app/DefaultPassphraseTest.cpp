#include "platform/crypto/StoredPassword.h"
#include "settings/Appconfig.h"
#include "support/TestRegistry.h"

#include <QTest>

// The passphrase the settings build their stored passwords with.
class DefaultPassphraseTest : public QObject {
    Q_OBJECT
private slots:
    void defaultWordVector() {
        // Stored texts in existing app.ini and pripojeni.ini files depend on these exact bytes.
        QCOMPARE(TMyAppConfig::DefaultPassphraseWord(), QString("Kv7tR2m9"));
        const QString passphrase = TMyAppConfig::DefaultPassphraseWord() + "pt/tavrino/";
        QCOMPARE(EncryptStoredPassword(passphrase, "heslo"), QString("wR/FVJ0="));
        QCOMPARE(EncryptStoredPassword(passphrase, QString::fromUtf8("Žluťoučký kůň")),
                 QString("J8I4rAjgd4bRYSPuEw=="));
        QCOMPARE(DecryptStoredPassword(passphrase, "J8I4rAjgd4bRYSPuEw=="),
                 QString::fromUtf8("Žluťoučký kůň"));
    }
};

TAVRINO_TEST(DefaultPassphraseTest)
#include "DefaultPassphraseTest.moc"
