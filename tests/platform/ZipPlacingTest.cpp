#include "platform/zip/ZipExtract.h"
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

// The permission bits of what stands there, a link's own when it is one; -1 when nothing does.
int ModeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class ZipPlacingTest : public QObject {
    Q_OBJECT

private slots:
    // What another user of the computer planted in a folder they may write in leads nothing the unpacking
    // places elsewhere: a link in place of a folder is refused, and so said, before anything is placed; a
    // link in place of a file is replaced as it stands, and the file it names is not written. On a file
    // system of its own (where the files are copied in, not renamed) alike.
    void nothingGoesThroughALink_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("ownFileSystem");
        for (const bool own : {false, true})
            for (const char* planted :
                 {"link for a folder", "link for a file, to nothing", "link for a file"})
                QTest::newRow(qPrintable(QString(planted) + (own ? ", own file system" : "")))
                    << QString(planted) << own;
    }
    void nothingGoesThroughALink() {
        QFETCH(QString, planted);
        QFETCH(bool, ownFileSystem);
        QTemporaryDir dir;
        const QString target = dir.path() + "/target";
        const QString other = dir.path() + "/other";
        QVERIFY(QDir().mkpath(target) && QDir().mkpath(other));
        OwnFileSystem mounted;
        if (ownFileSystem && !mounted.Mount(target)) QSKIP("no file system of its own can be mounted here");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 01777), 0);
        GiveToOtherUser(other);
        WriteAll(target + "/keep.txt", "old");
        if (planted == "link for a folder") {
            QVERIFY(QFile::link(other, target + "/sub"));
            GiveToOtherUser(target + "/sub");
        } else {
            QVERIFY(QDir().mkpath(target + "/sub"));
            QCOMPARE(::chmod(QFile::encodeName(target + "/sub").constData(), 01777), 0);
            GiveToOtherUser(target + "/sub");
            if (planted == "link for a file") WriteAll(other + "/stolen", "theirs");
            QVERIFY(QFile::link(other + "/stolen", target + "/sub/a.txt"));
            GiveToOtherUser(target + "/sub/a.txt");
        }
        const QMap<QString, QByteArray> othersBefore = Entries(other);
        const QMap<QString, QByteArray> before = Entries(target);
        const QString zip = dir.path() + "/a.zip";
        QVERIFY(MakeZip(zip, {{"keep.txt", "new"}, {"sub/a.txt", "the catalogue"}}));

        QString error;
        const bool unpacked = ExtractZip(zip, target, {}, &error, {}, true);
        QCOMPARE(Entries(other), othersBefore);
        if (planted == "link for a folder") {
            QVERIFY(!unpacked);
            QCOMPARE(error, target + "/sub není adresář, ale odkaz: soubory se přes něj neukládají.");
            QCOMPARE(Entries(target), before);
            return;
        }
        QVERIFY2(unpacked, qPrintable(error));
        QCOMPARE(Entries(target), (QMap<QString, QByteArray>{
                                      {"keep.txt", "new"}, {"sub/", ""}, {"sub/a.txt", "the catalogue"}}));
        QCOMPARE(ModeOf(target + "/sub/a.txt"), 0600);
        QCOMPARE(ModeOf(target + "/keep.txt"), 0600);
    }

    // A folder on a file system that takes no file is found before anything is placed, and named.
    void aReadOnlyFileSystemIsFoundFirst() {
        QTemporaryDir dir;
        const QString target = dir.path() + "/target";
        QVERIFY(QDir().mkpath(target + "/sub"));
        OwnFileSystem mounted;
        if (!mounted.Mount(target + "/sub", "ro,size=64k"))
            QSKIP("no file system of its own can be mounted here");
        WriteAll(target + "/a.txt", "old a");
        const QString zip = dir.path() + "/a.zip";
        QVERIFY(MakeZip(zip, {{"a.txt", "new a"}, {"sub/b/c.txt", "new c"}}));
        QString error;
        QVERIFY(!ExtractZip(zip, target, {}, &error));
        QCOMPARE(error, "cannot write in " + target + "/sub");
        QCOMPARE(Entries(target), (QMap<QString, QByteArray>{{"a.txt", "old a"}, {"sub/", ""}}));
    }

    // A file that cannot be written whole (its file system is full) undoes every move made before it: the
    // files it replaced are back under their names as they were, mode and all, and nothing set aside or
    // made is left.
    void aFailedMoveUndoesGiveToOtherUser() {
        QTemporaryDir dir;
        const QString target = dir.path() + "/target";
        QVERIFY(QDir().mkpath(target));
        OwnFileSystem mounted;
        if (!mounted.Mount(target, "size=256k")) QSKIP("no file system of its own can be mounted here");
        WriteAll(target + "/a.txt", "old a");
        WriteAll(target + "/b/c.txt", "old c");
        QCOMPARE(::chmod(QFile::encodeName(target + "/b/c.txt").constData(), 0640), 0);
        QVERIFY(QFile::link("a.txt", target + "/b/link.txt"));
        const QMap<QString, QByteArray> before = Entries(target);
        const QString zip = dir.path() + "/a.zip";
        QVERIFY(MakeZip(zip, {{"a.txt", "new a"},
                              {"b/c.txt", "new c"},
                              {"b/link.txt", "new link"},
                              {"d/e/f.txt", "new f"},
                              {"z.bin", QByteArray(1024 * 1024, 'z')}}));
        QString error;
        QVERIFY(!ExtractZip(zip, target, {}, &error));
        QVERIFY2(error.startsWith("cannot move " + target + "/z.bin: "), qPrintable(error));
        QCOMPARE(Entries(target), before);
        QCOMPARE(ModeOf(target + "/b/c.txt"), 0640);
    }
};

TAVRINO_TEST(ZipPlacingTest)
#include "ZipPlacingTest.moc"
