/*
 * Checks the eight favourite links in three places: the captions they give to menu actions, what
 * becomes of an address that is opened, and the dialog that edits them. In the opening tests
 * Launcher hands the address to a handler set by the test, and DialogScript answers the message
 * boxes and keeps their texts for the comparisons. The handler is shared state, so it is set just
 * before the call and cleared right after it, ahead of any comparison that could leave the
 * function.
 */
#include "settings/Nastavodkazy.h"
#include "platform/Launcher.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// QtTest runs each private slot as a test, except that opening_data() only supplies rows:
// opening() runs once for each of them.
class NastavodkazyTest : public QObject {
    Q_OBJECT
private slots:
    void menuCaptions() {
        std::array<TFavouriteLink, 8> links;
        links[0] = {"https://example.cz/", "Příklad"};
        links[1] = {"http://jen.adresa.cz", ""};
        links[2] = {"", ""};
        // The list holds bare pointers, so this vector owns the actions and has to outlive the
        // call.
        std::vector<std::unique_ptr<QAction>> owned;
        QList<QAction*> items;
        for (int i = 0; i < 8; ++i) {
            // The starting text shows whether an item was written at all: the third link has
            // neither caption nor address, and its item must end up empty, not "old".
            owned.push_back(std::make_unique<QAction>("old"));
            items << owned.back().get();
        }
        FavouriteLinks::UpdateMenu(items, links);
        QCOMPARE(items[0]->text(), QString::fromUtf8("Příklad"));
        QCOMPARE(items[1]->text(), QString("http://jen.adresa.cz"));
        QCOMPARE(items[2]->text(), QString());
    }

    void opening_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: not opened
        QTest::addColumn<bool>("message");
        QTest::newRow("web") << "https://www.example.cz/filmy?id=5"
                             << "https://www.example.cz/filmy?id=5" << false;
        QTest::newRow("mail") << "mailto:pujcovna@example.cz"
                              << "mailto:pujcovna@example.cz" << false;
        QTest::newRow("www without scheme") << "www.example.cz"
                                            << "http://www.example.cz" << false;
        QTest::newRow("czech address") << QString::fromUtf8("http://příklad.cz/žánr")
                                       << QString::fromUtf8("http://příklad.cz/žánr") << false;
        // The empty address is the one refusal without a message; opened is empty for every
        // refusal, so the message column tells them apart.
        QTest::newRow("empty does nothing") << ""
                                            << "" << false;
        // %T stands for a folder that holds a text file, a program and a sub-folder.
        QTest::newRow("a file") << "%T/seznam.txt"
                                << "file://%T/seznam.txt" << false;
        QTest::newRow("a folder") << "%T/filmy"
                                  << "file://%T/filmy" << false;
        QTest::newRow("file address") << "file://%T/seznam.txt"
                                      << "file://%T/seznam.txt" << false;
        QTest::newRow("a program") << "%T/spust.sh"
                                   << "" << true;
        QTest::newRow("a program by file address") << "file://%T/spust.sh"
                                                   << "" << true;
        QTest::newRow("a missing file") << "%T/neni.txt"
                                        << "" << true;
        QTest::newRow("relative path") << "seznam.txt"
                                       << "" << true;
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << "" << true;
        QTest::newRow("plain text") << QString::fromUtf8("Nevyplněno") << "" << true;
    }
    void opening() {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QFETCH(bool, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile text(dir.filePath("seznam.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        QFile program(dir.filePath("spust.sh"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // Writing the script does not make it executable, so the owner's bit is added for the two
        // program rows.
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        QVERIFY(QDir(dir.path()).mkdir("filmy"));
        url.replace("%T", dir.path());
        opened.replace("%T", dir.path());
        DialogScript script;
        script.AutoOkMessages();
        QList<QUrl> launched;
        Launcher::SetHandler([&launched](const QUrl& u) { launched << u; });
        const bool ok = FavouriteLinks::Open(nullptr, url);
        // Cleared before the comparisons: a failing QCOMPARE returns at once, and the handler
        // would be left with a reference to the dead launched list.
        Launcher::SetHandler({});
        QCOMPARE(ok, !opened.isEmpty());
        QCOMPARE(launched.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty()) QCOMPARE(launched[0], QUrl(opened));
        QCOMPARE(script.MessageTexts().size(), message ? 1 : 0);
        if (message) QVERIFY(script.MessageTexts()[0].contains(url));
    }

    // The desktop has no program for a file it was handed: the user is told so, in Czech.
    void desktopCannotOpen() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DialogScript script;
        script.AutoOkMessages();
        Launcher::SetAnsweringHandler([](const QUrl&) { return false; });
        // The rows of opening() expect a folder to be launched, so the refusal here comes from the
        // handler's answer alone.
        const bool ok = FavouriteLinks::Open(nullptr, dir.path());
        Launcher::SetHandler({});
        QVERIFY(!ok);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts()[0].contains(dir.path()));
        QVERIFY(script.MessageTexts()[0].contains(QString::fromUtf8("nepodařilo otevřít")));
    }

    void dialog() {
        std::array<TFavouriteLink, 8> links;
        for (int i = 0; i < 8; ++i)
            links[i] = {QString("http://a%1.cz").arg(i), QString::fromUtf8("Nevyplněno")};
        {
            // This dialog is destroyed before the array is read again, so the comparison after the
            // block also covers a write made by its destructor.
            TFnastavodkazy d(nullptr, &links);
            QCOMPARE(d.windowTitle(), QString::fromUtf8("Nastavení odkazů"));
            d.show();
            QCOMPARE(d.E[7]->text(), QString("http://a7.cz"));
            QCOMPARE(d.findChild<QLineEdit*>("EP3")->text(), QString::fromUtf8("Nevyplněno"));
            d.E[0]->setText("  mezery  ");
            d.close(); // the window button equals Storno
            QVERIFY(!d.Saved);
        }
        QCOMPARE(links[0].Url, QString("http://a0.cz"));
        TFnastavodkazy d(nullptr, &links);
        d.show();
        d.E[0]->setText("  mezery  ");
        d.EP[7]->setText("");
        // The dialog works on the caller's array through the pointer it was given, and this click
        // is what writes the edits into it.
        d.SBuloz->click();
        QVERIFY(d.Saved);
        QCOMPARE(links[0].Url, QString("  mezery  ")); // stored as typed
        QCOMPARE(links[7].Caption, QString());
        // Showing again starts unsaved.
        d.show();
        QVERIFY(!d.Saved);
    }
};

TAVRINO_TEST(NastavodkazyTest)
#include "NastavodkazyTest.moc"
