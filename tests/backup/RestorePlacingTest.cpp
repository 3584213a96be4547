#include "backup/BackupArchive.h"
#include "platform/UnnamedFile.h"
#include "support/OtherUserFiles.h"
#include "support/OwnFileSystem.h"
#include "support/TestRegistry.h"
#include "support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Made as the other user's, so far as the test may give it to them; every user may write in a folder.
void TheOthers(const QString& path) {
    if (!IsLink(path) && QFileInfo(path).isDir())
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 01777), 0);
    GiveToOtherUser(path);
}

} // namespace

class RestorePlacingTest : public QObject {
    Q_OBJECT

private slots:
    // The restored files go into the folder the user chose through its own folders, never through a link
    // another user of the computer planted there, before the restore or while it ran: a link in place of the
    // dump's folder fails the restore with words that say so, and a link in place of the dump is replaced as
    // it stands; nothing of the catalogue reaches the other user. The dump placed is the one the restore
    // judged, readable by its owner alone: that file itself where it shares the folder's file system, its
    // copy where the folder is a file system of its own.
    void dumpPlacedThroughNoLink_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("ownFileSystem");
        for (const bool own : {false, true})
            for (const char* planted : {"nothing", "link for the dump", "link for the dump's folder",
                                        "link for the dump's folder, after the unpacking"})
                QTest::newRow(qPrintable(QString(planted) + (own ? ", own file system" : "")))
                    << QString(planted) << own;
    }
    void dumpPlacedThroughNoLink() {
        QFETCH(QString, planted);
        QFETCH(bool, ownFileSystem);
        QTemporaryDir dir;
        const QString target = dir.path() + "/server";
        const QString other = dir.path() + "/other";
        QVERIFY(QDir().mkpath(target) && QDir().mkpath(other));
        OwnFileSystem mounted;
        if (ownFileSystem && !mounted.Mount(target)) QSKIP("no file system of its own can be mounted here");
        TheOthers(target);
        TheOthers(other);
        WriteAll(target + "/filmy_galerie/1.jpg", "picture before");
        QByteArray dump;
        for (int i = 0; i < 2000; ++i)
            dump += "INSERT INTO `kontakt` VALUES (" + QByteArray::number(i) +
                    ",'Jana Nováková','Dlouhá 5, Praha','777 123 456');\n";
        const QString archive = dir.path() + "/zaloha.zip";
        QVERIFY(
            MakeZip(archive, {{"filmy_obal/dump.sql", dump}, {"filmy_galerie/1.jpg", "picture restored"}}));
        const QString dumpFolder = target + "/filmy_obal";
        auto plant = [&] {
            if (planted.startsWith("link for the dump's folder")) {
                QVERIFY(QFile::link(other, dumpFolder));
                TheOthers(dumpFolder);
            } else if (planted == "link for the dump") {
                QVERIFY(QDir().mkpath(dumpFolder));
                TheOthers(dumpFolder);
                QVERIFY(QFile::link(other + "/dump.sql", dumpFolder + "/dump.sql"));
                TheOthers(dumpFolder + "/dump.sql");
            }
        };
        const bool later = planted.endsWith("after the unpacking");
        if (!later) plant();
        const QMap<QString, QByteArray> others = Entries(other);
        QMap<QString, QByteArray> before = Entries(target);
        const QString refused = dumpFolder + " není adresář, ale odkaz: soubory se přes něj neukládají.";

        Backup::UnpackedArchive unpacked(target);
        QString error;
        const bool ready = unpacked.Unpack(archive, "filmy_obal/dump.sql", {}, &error);
        if (!later && planted == "link for the dump's folder") {
            QVERIFY(!ready);
            QCOMPARE(error, refused);
            QCOMPARE(Entries(target), before);
            QCOMPARE(Entries(other), others);
            return;
        }
        QVERIFY2(ready, qPrintable(error));
        if (later) {
            plant();
            before = Entries(target);
        }
        const bool placed = unpacked.Place(&error);
        QCOMPARE(Entries(other), others);
        if (later) {
            QVERIFY(!placed);
            QCOMPARE(error, refused);
            QCOMPARE(Entries(target), before);
            return;
        }
        QVERIFY2(placed, qPrintable(error));
        QCOMPARE(Entries(target), (QMap<QString, QByteArray>{{"filmy_galerie/", ""},
                                                             {"filmy_galerie/1.jpg", "picture restored"},
                                                             {"filmy_obal/", ""},
                                                             {"filmy_obal/dump.sql", dump}}));
        struct stat judged;
        struct stat named;
        QCOMPARE(::fstat(unpacked.Dump().Handle(), &judged), 0);
        QCOMPARE(::lstat(QFile::encodeName(dumpFolder + "/dump.sql").constData(), &named), 0);
        QCOMPARE(int(named.st_mode & 07777), 0600);
        QCOMPARE(named.st_uid, ::geteuid());
        QCOMPARE(named.st_dev == judged.st_dev && named.st_ino == judged.st_ino, !ownFileSystem);
    }
};

TAVRINO_TEST(RestorePlacingTest)
#include "RestorePlacingTest.moc"
