#include "platform/MappedFile.h"
#include "platform/UnnamedFile.h"
#include "platform/zip/ZipExtract.h"
#include "platform/zip/ZipWrite.h"
#include "support/TestRegistry.h"
#include "support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

void WriteAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Every file below the folder, relative name -> content.
QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path),
                   f.open(QIODevice::ReadOnly) ? f.readAll() : "<unread>");
    }
    return out;
}

} // namespace

class ZipNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Where an entry lands: "\" separates in an entry made on MS-DOS or Windows and in one without "/", and
    // is a letter of the name elsewhere. The check before the unpacking reads the name the same way, so an
    // entry is either placed there or the whole archive is refused with nothing written anywhere.
    void placesEntries_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("madeOn");
        QTest::addColumn<QString>("placed"); // empty: the archive is refused
        const QString mixed = "filmy_obal/podslozka\\000002_1.jpg";
        const QString dots = "filmy_obal/..\\..\\x.jpg";
        for (const auto& [system, host] :
             {std::pair{"FAT", ZIP_OPSYS_DOS}, std::pair{"NTFS", ZIP_OPSYS_WINDOWS_NTFS},
              std::pair{"NTFS as 11", 11u}, std::pair{"VFAT", ZIP_OPSYS_VFAT}}) {
            QTest::addRow("mixed, %s", system) << mixed << int(host) << "filmy_obal/podslozka/000002_1.jpg";
            QTest::addRow("dots, %s", system) << dots << int(host) << "";
        }
        QTest::newRow("mixed, Unix") << mixed << int(ZIP_OPSYS_UNIX) << mixed;
        QTest::newRow("dots, Unix") << dots << int(ZIP_OPSYS_UNIX) << dots;
        QTest::newRow("backslashes only, Unix") << "css\\styl.css" << int(ZIP_OPSYS_UNIX) << "css/styl.css";
        QTest::newRow("backslashes only, FAT")
            << "filmy_obal\\000001_1.jpg" << int(ZIP_OPSYS_DOS) << "filmy_obal/000001_1.jpg";
        QTest::newRow("behind ./, Unix") << "./kat\\alog.kvl7" << int(ZIP_OPSYS_UNIX) << "kat\\alog.kvl7";
        QTest::newRow("parent without slash, Unix") << "..\\x.jpg" << int(ZIP_OPSYS_UNIX) << "";
        QTest::newRow("parent behind ./, Unix") << "./../x.jpg" << int(ZIP_OPSYS_UNIX) << "";
        QTest::newRow("parent with slashes, FAT") << "a/../../x.jpg" << int(ZIP_OPSYS_DOS) << "";
        QTest::newRow("absolute, FAT") << "\\tmp\\x.jpg" << int(ZIP_OPSYS_DOS) << "";
        QTest::newRow("drive, FAT") << "C:\\x.jpg" << int(ZIP_OPSYS_DOS) << "";
    }
    void placesEntries() {
        QFETCH(QString, stored);
        QFETCH(int, madeOn);
        QFETCH(QString, placed);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/a/b/t";
        WriteAll(target + "/keep.txt", "mine");
        QVERIFY(MakeZip(zip, {{"first.txt", "1"}, {stored, "x", false, zip_uint8_t(madeOn)}}));

        QList<ZipEntryName> names;
        QVERIFY(ZipEntryNames(zip, &names));
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[1].stored, stored);
        QCOMPARE(IsSafeZipEntryName(names[1].placed), !placed.isEmpty());
        if (!placed.isEmpty()) QCOMPARE(names[1].placed, placed);

        QString error;
        QCOMPARE(ExtractZip(zip, target, {}, &error), !placed.isEmpty());
        QMap<QString, QByteArray> expected{{"a.zip", Files(dir.path()).value("a.zip")},
                                           {"a/b/t/keep.txt", "mine"}};
        if (placed.isEmpty()) {
            QCOMPARE(error, "refused entry " + stored);
        } else {
            expected.insert("a/b/t/first.txt", "1");
            expected.insert("a/b/t/" + placed, "x");
        }
        QCOMPARE(Files(dir.path()), expected);
    }

    // The program's own archives: every file comes back under its own name, "\" and ".." in it included.
    void ownArchivesKeepTheirNames() {
        QTemporaryDir dir;
        const QStringList names = {"kat\\alog.kvl7", "..\\x.kvl7", "filmy_obal/..\\..\\x.jpg",
                                   "filmy_obal/a\\b\\c.jpg", "filmy_obal/sub/plain.jpg"};
        QList<ZipAddEntry> entries;
        QMap<QString, QByteArray> expected;
        for (int i = 0; i < names.size(); ++i) {
            const QString file = dir.path() + QString("/source/%1").arg(i);
            WriteAll(file, names[i].toUtf8());
            entries << ZipAddEntry{file, names[i]};
            expected.insert(names[i], names[i].toUtf8());
        }
        QString error;
        QVERIFY2(WriteZip(dir.path() + "/own.zip", entries, {}, &error), qPrintable(error));
        QVERIFY2(ExtractZip(dir.path() + "/own.zip", dir.path() + "/t", {}, &error), qPrintable(error));
        QCOMPARE(Files(dir.path() + "/t"), expected);
    }

    // An entry unpacked into a file of the caller's lands in no folder, the other entries where they go; of
    // two entries placed alike, the file holds the last, as the folder would. One the archive lacks refuses
    // the unpacking, and the target stays as it was.
    void unpacksAnEntryIntoItsFile_data() {
        QTest::addColumn<QString>("into");
        QTest::addColumn<QString>("holds"); // empty: refused
        QTest::newRow("its own name") << "filmy_obal/dump.sql"
                                      << "DROP TABLE film;";
        QTest::newRow("placed alike") << "filmy_obal/x/dump.sql"
                                      << "from Windows";
        QTest::newRow("missing") << "filmy_obal/none.sql"
                                 << "";
    }
    void unpacksAnEntryIntoItsFile() {
        QFETCH(QString, into);
        QFETCH(QString, holds);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/t";
        WriteAll(target + "/keep.txt", "mine");
        QVERIFY(MakeZip(zip, {{"filmy_obal/dump.sql", "DROP TABLE film;"},
                              {"filmy_obal/x/dump.sql", "from Unix"},
                              {"filmy_obal/1.jpg", "cover"},
                              {"filmy_obal\\x\\dump.sql", "from Windows", false, ZIP_OPSYS_DOS}}));
        UnnamedFile file;
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        const bool unpacked = ExtractZip(zip, target, {}, &error, {}, true, {into, &file});
        QMap<QString, QByteArray> expected{{"keep.txt", "mine"}};
        if (holds.isEmpty()) {
            QVERIFY(!unpacked);
            QCOMPARE(error, "no entry " + into);
        } else {
            QVERIFY2(unpacked, qPrintable(error));
            expected.insert("filmy_obal/1.jpg", "cover");
            expected.insert("filmy_obal/dump.sql", "DROP TABLE film;");
            expected.insert("filmy_obal/x/dump.sql", "from Windows");
            expected.remove(into);
        }
        QCOMPARE(Files(target), expected);
        MappedFile mapped;
        QVERIFY2(mapped.Open(file.Handle(), &error), qPrintable(error));
        QCOMPARE(mapped.Bytes(), holds.toUtf8());
    }
};

TAVRINO_TEST(ZipNamesTest)
#include "ZipNamesTest.moc"
