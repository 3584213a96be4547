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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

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

// An archive large enough to be unpacked by several threads: files of bytes that do not compress, a folder
// entry among them, and near the start a large file that compresses well, so that it takes longest to
// unpack. `damaged` names files whose stored data gets a byte changed near its end.
std::vector<ZipFixtureEntry> BigArchive(const QString& path, const QStringList& damaged = {}) {
    QRandomGenerator random(7);
    std::vector<ZipFixtureEntry> entries;
    auto add = [&](const QString& name, qsizetype size) {
        QByteArray data(size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
        entries.push_back({name, data});
    };
    add("a/00.bin", 512 * 1024);
    entries.push_back({"a/01.bin", QByteArray("0123456789abcdef").repeated(24 * 1024 * 1024 / 16)});
    entries.push_back({"a/prazdna/", {}});
    for (int i = 2; i < 12; ++i)
        add(QString("a/%1.bin").arg(i, 2, 10, QChar('0')), 512 * 1024);
    add("a/dump.sql", 1024 * 1024);
    if (!MakeZip(path, entries)) return {};
    std::vector<zip_uint64_t> stored;
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    for (const QString& name : damaged) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, name.toUtf8().constData(), 0, &st) != 0) return {};
        stored.push_back(st.comp_size);
    }
    zip_discard(z);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return {};
    QByteArray bytes = f.readAll();
    for (size_t i = 0; i < stored.size(); ++i) {
        const QByteArray name = damaged.at(qsizetype(i)).toUtf8();
        // The local header comes first: 30 bytes, the name, the extra field, then the data.
        const qsizetype header = bytes.indexOf(name) - 30;
        const int extra = uchar(bytes[header + 28]) | uchar(bytes[header + 29]) << 8;
        const qsizetype at = header + 30 + name.size() + extra + qsizetype(stored[i]) * 9 / 10;
        bytes[at] = char(bytes[at] ^ 0x5a);
    }
    f.seek(0);
    f.write(bytes);
    return entries;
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
        const bool unpacked = ExtractZip(zip, target, {}, &error, {}, true, {into, &file, {}});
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

    // The entry's file can be read while it is written: it has its whole length before its first byte, and
    // what is heard, from 0 up to that length, is written there already. An entry whose name comes twice is
    // written twice over, so nothing is heard of it.
    void growingIsHeardAsItIsWritten_data() {
        QTest::addColumn<bool>("twice");
        QTest::newRow("one entry") << false;
        QTest::newRow("two of the name") << true;
    }
    void growingIsHeardAsItIsWritten() {
        QFETCH(bool, twice);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        QByteArray dump;
        for (int i = 0; dump.size() < 3 * 1024 * 1024; ++i)
            dump += "INSERT INTO film VALUES (" + QByteArray::number(i) + ");\n";
        std::vector<ZipFixtureEntry> entries{{"a/dump.sql", dump}, {"a/1.jpg", "cover"}};
        // Placed where the first goes: "\\" separates in an archive made on Windows.
        if (twice) entries.push_back({"a\\dump.sql", "DROP TABLE film;", false, ZIP_OPSYS_DOS});
        QVERIFY(MakeZip(zip, entries));
        UnnamedFile file;
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        QList<qint64> heard;
        bool asHeard = true; // the file's length and its bytes up to what was heard, at each
        const auto growing = [&](qint64 written) {
            heard << written;
            struct stat st;
            QByteArray bytes(written, Qt::Uninitialized);
            asHeard = asHeard && ::fstat(file.Handle(), &st) == 0 && st.st_size == dump.size() &&
                      ::pread(file.Handle(), bytes.data(), size_t(written), 0) == written &&
                      bytes == dump.first(written);
        };
        QVERIFY2(ExtractZip(zip, dir.path() + "/t", {}, &error, {}, true, {"a/dump.sql", &file, growing}),
                 qPrintable(error));
        if (twice) {
            QVERIFY(heard.isEmpty());
            return;
        }
        QVERIFY(asHeard);
        QVERIFY(heard.size() > 2);
        QCOMPARE(heard.first(), 0);
        QCOMPARE(heard.last(), dump.size());
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
    }

    // A large archive is unpacked by several threads: every file whole and the owner's alone, the chosen
    // entry in its file only, and the progress heard on the calling thread, file by file in the archive's
    // order, the bytes growing to the whole.
    void unpacksALargeArchiveWhole() {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/t";
        const std::vector<ZipFixtureEntry> entries = BigArchive(zip);
        QVERIFY(!entries.empty());
        UnnamedFile file;
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        QStringList announced;
        QList<qint64> bytes;
        bool elsewhere = false;
        const bool unpacked =
            ExtractZip(zip, target,
                       [&](const ZipExtractEvent& e) {
                           elsewhere |= QThread::currentThread() != thread();
                           if (e.kind == ZipExtractEvent::NewFile) {
                               announced
                                   << QString("%1/%2 %3").arg(e.fileNumber).arg(e.fileCount).arg(e.fileName);
                               bytes << e.bytesDone;
                           } else if (e.kind == ZipExtractEvent::Progress) {
                               bytes << e.bytesDone;
                           } else {
                               bytes << e.bytesDone << e.bytesTotal;
                           }
                       },
                       &error, {}, true, {"a/dump.sql", &file, {}});
        QVERIFY2(unpacked, qPrintable(error));
        QVERIFY(!elsewhere);
        QMap<QString, QByteArray> expected;
        QStringList inOrder;
        qint64 total = 0;
        for (const ZipFixtureEntry& e : entries) {
            if (e.name.endsWith('/')) continue;
            inOrder << QString("%1/%2 %3").arg(inOrder.size() + 1).arg(entries.size() - 1).arg(e.name);
            total += e.data.size();
            if (e.name != "a/dump.sql") expected.insert(e.name, e.data);
        }
        QCOMPARE(announced, inOrder);
        QVERIFY(std::is_sorted(bytes.begin(), bytes.end()));
        QCOMPARE(bytes.last(), total);
        QCOMPARE(bytes.at(bytes.size() - 2), total);
        QCOMPARE(Files(target), expected);
        // What the owner may do, without the same said of the user running the test.
        const QFileDevice::Permissions OwnerAsUser{QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ExeUser};
        const QFileDevice::Permissions OwnerOnly{QFileDevice::ReadOwner | QFileDevice::WriteOwner};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(QFile(target + '/' + it.key()).permissions() & ~OwnerAsUser, OwnerOnly);
        MappedFile mapped;
        QVERIFY2(mapped.Open(file.Handle(), &error), qPrintable(error));
        QCOMPARE(mapped.Bytes(), entries.back().data);
    }

    // Damaged entries among those that unpack at once: the error names the first of them in the archive's
    // order, whichever failed first (the large one, taken first, is likely to fail last), and nothing is
    // placed or left beside the target.
    void aDamagedEntryAmongManyPlacesNothing() {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/t";
        WriteAll(target + "/keep.txt", "mine");
        WriteAll(target + "/a/00.bin", "old");
        QVERIFY(!BigArchive(zip, {"a/01.bin", "a/09.bin"}).empty());
        UnnamedFile file;
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        QVERIFY(!ExtractZip(zip, target, {}, &error, {}, true, {"a/dump.sql", &file, {}}));
        QCOMPARE(error, "damaged entry a/01.bin");
        QCOMPARE(Files(target), (QMap<QString, QByteArray>{{"keep.txt", "mine"}, {"a/00.bin", "old"}}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"a.zip", "t"}));
    }

    // A deflated entry comes out only whole: its data, the CRC-32 and the length the archive gives for it,
    // and the end of its deflate stream must agree, else the archive is refused as damaged and nothing is
    // placed.
    void aDeflatedEntryComesOutWhole_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error"); // empty: unpacked
        QTest::newRow("as made") << ""
                                 << "";
        // This change makes the stream run on past the length.
        QTest::newRow("a byte of its data changed") << "data"
                                                    << "entry a/film.txt is longer than stored";
        QTest::newRow("another CRC-32 stored") << "crc"
                                               << "damaged entry a/film.txt";
        QTest::newRow("stored as longer") << "longer"
                                          << "damaged entry a/film.txt";
        QTest::newRow("stored as shorter") << "shorter"
                                           << "entry a/film.txt is longer than stored";
        QTest::newRow("its stream cut short") << "cut"
                                              << "damaged entry a/film.txt";
    }
    void aDeflatedEntryComesOutWhole() {
        QFETCH(QString, change);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/t";
        // Several of the inflater's pieces long, and compressible, so that it is stored deflated.
        QByteArray text;
        for (int i = 0; text.size() < 900 * 1024; ++i)
            text += QByteArray::number(i) + " Na samotě u lesa; Pelíšky\n";
        QVERIFY(MakeZip(zip, {{"a/film.txt", text}}));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype local = bytes.indexOf("PK\x03\x04");
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        QVERIFY(local == 0 && central > 0);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), quint16(ZIP_CM_DEFLATE));
        // The same field of the local header and of the central directory.
        auto patch = [&](int localAt, quint32 value) {
            qToLittleEndian(value, bytes.data() + local + localAt);
            qToLittleEndian(value, bytes.data() + central + localAt + 2);
        };
        const quint32 crc = qFromLittleEndian<quint32>(bytes.constData() + 14);
        const quint32 packed = qFromLittleEndian<quint32>(bytes.constData() + 18);
        if (change == "data") bytes[30 + 10 + packed / 2] = char(bytes[30 + 10 + packed / 2] ^ 0x5a);
        if (change == "crc") patch(14, crc ^ 1);
        if (change == "longer") patch(22, quint32(text.size() + 1));
        if (change == "shorter") patch(22, quint32(text.size() - 1));
        if (change == "cut") patch(18, packed / 2);
        f.seek(0);
        f.write(bytes);
        f.close();
        QString why;
        const bool unpacked = ExtractZip(zip, target, {}, &why);
        if (error.isEmpty()) {
            QVERIFY2(unpacked, qPrintable(why));
            QCOMPARE(Files(target), (QMap<QString, QByteArray>{{"a/film.txt", text}}));
        } else {
            QVERIFY(!unpacked);
            QCOMPARE(why, error);
            QVERIFY(Files(target).isEmpty());
        }
    }
};

TAVRINO_TEST(ZipNamesTest)
#include "ZipNamesTest.moc"
