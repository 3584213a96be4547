/*
 * Tests the parts of the update that need neither window nor network: reading info files,
 * comparing versions, keeping update.ini, judging addresses and unpacking archives. The parsing
 * and comparing functions are run over tables of inputs and results. The unpacking tests build an
 * archive in a temporary folder, call ExtractZip and then look at what is on disk. Their common
 * rule is all or nothing: a good archive replaces its files and leaves others alone, while a
 * failed one leaves the target as it was.
 */
#include "app/Update.h"
#include "platform/zip/ZipExtract.h"
#include "support/TestRegistry.h"
#include "support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/time.h>

namespace {
// Gives empty bytes for a missing file too, so a comparison with expected content also proves that
// the file exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Creates the parent folders first, so tests can name deep paths directly. A failing QVERIFY
// returns from this helper only: the test is marked as failed, but its caller runs on.
void WriteAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

class UpdateTest : public QObject {
    Q_OBJECT
private slots:
    void infoFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << QByteArray("7;http://h/tavr2011/help.zip$") << 7
                               << "http://h/tavr2011/help.zip";
        QTest::newRow("tail ignored") << QByteArray("12;http://h/r.zip$\r\nold;x$") << 12 << "http://h/r.zip";
        QTest::newRow("first semicolon") << QByteArray("3;http://h/a;b.zip$") << 3 << "http://h/a;b.zip";
        QTest::newRow("no dollar") << QByteArray("5;http://h/r.zip") << 5 << "";
        QTest::newRow("no semicolon") << QByteArray("5 http://h/r.zip$") << -1 << "";
        QTest::newRow("not a number") << QByteArray("v5;http://h/r.zip$") << -1 << "";
        QTest::newRow("empty") << QByteArray() << -1 << "";
        QTest::newRow("html error page") << QByteArray("<html>404</html>") << -1 << "";
    }
    void infoFile() {
        QFETCH(QByteArray, text);
        QFETCH(int, version);
        QFETCH(QString, url);
        const auto info = Update::ParseInfoFile(text);
        QCOMPARE(info.version, version);
        QCOMPARE(info.url, url);
    }

    // An archive is offered when its version is strictly greater than the installed one. Since 0
    // means nothing installed, a 0 on the server is not offered, and neither is the -1 of an
    // unreadable file.
    void newerArchiveAgainstInstalled_data() {
        QTest::addColumn<int>("remote");
        QTest::addColumn<int>("installed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same") << 7 << 7 << false;
        QTest::newRow("older installed") << 7 << 6 << true;
        QTest::newRow("newer installed") << 7 << 8 << false;
        QTest::newRow("nothing installed") << 1 << 0 << true;
        QTest::newRow("zero on server") << 0 << 0 << false;
        QTest::newRow("no version") << -1 << 0 << false;
    }
    void newerArchiveAgainstInstalled() {
        QFETCH(int, remote);
        QFETCH(int, installed);
        QFETCH(bool, offered);
        // The address is the same in all rows, so whether the result is empty depends on the
        // versions alone.
        const Update::InfoFile info{remote, QStringLiteral("http://h/a.zip")};
        QCOMPARE(!Update::NewerArchive(info, installed).isEmpty(), offered);
    }

    void programVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("equal") << "7.0.7.0"
                               << "7.0.7.0" << 0;
        QTest::newRow("build") << "7.0.7.1"
                               << "7.0.7.0" << 1;
        // Parts are compared as numbers: 10 is greater than 9, although "10" sorts before "9" as
        // text.
        QTest::newRow("numeric not text") << "7.0.10"
                                          << "7.0.9" << 1;
        // Missing parts count as zero, so 7.0 equals 7.0.0.0.
        QTest::newRow("shorter equal") << "7.0"
                                       << "7.0.0.0" << 0;
        QTest::newRow("major") << "6.9.9.9"
                               << "7.0.7.0" << -1;
        QTest::newRow("beta text") << "7.0.7.1"
                                   << "7.0 beta 7.0" << 1;
    }
    void programVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(Update::CompareVersions(a, b), result);
        // Swapping the arguments must flip the sign. As QCOMPARE wants the exact value, the
        // function has to return -1, 0 or 1 and not just any negative or positive number.
        QCOMPARE(Update::CompareVersions(b, a), -result);
    }

    void programInfo() {
        auto p = Update::ParseProgramInfo("7.0.7.1;https://h/stahnout$");
        QCOMPARE(p.version, QString("7.0.7.1"));
        QCOMPARE(p.url, QString("https://h/stahnout"));
        // Text that is no info file, or a version with a part that is not a number such as "7.x",
        // gives an empty version; this is the counterpart of -1 in ParseInfoFile.
        QVERIFY(Update::ParseProgramInfo("[Files]\r\ncount=1").version.isEmpty());
        QVERIFY(Update::ParseProgramInfo("7.x;h$").version.isEmpty());
    }

    void installedVersions() {
        QTemporaryDir dir;
        const QString reports = dir.path() + "/report/";
        // The report folder does not exist yet: reading gives 0 without an error, and the first
        // record below has to create the folder.
        QCOMPARE(Update::InstalledVersion(reports, Update::Help), 0);
        QVERIFY(Update::RecordInstalledVersion(reports, Update::Reports, 9));
        QVERIFY(Update::RecordInstalledVersion(reports, Update::Help, 4));
        // Both are read after both writes, so recording help must have kept the section written
        // for reports.
        QCOMPARE(Update::InstalledVersion(reports, Update::Help), 4);
        QCOMPARE(Update::InstalledVersion(reports, Update::Reports), 9);
        const QString ini = QString::fromUtf8(ReadAll(reports + "update.ini"));
        // The section name ends in the number of the kind, 1 for reports and 0 for help, and lines
        // end in CR LF. Renumbering the kinds would lose the versions in existing files.
        QVERIFY(ini.contains("[update1]\r\nversion=9"));
        QVERIFY(ini.contains("[update0]\r\nversion=4"));
        QCOMPARE(Update::TargetFolder(reports, Update::Help), reports + "help/");
        QCOMPARE(Update::TargetFolder(reports, Update::Reports), reports);
    }

    void downloadAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://127.0.0.1:8080/a.zip" << true;
        QTest::newRow("https") << "HTTPS://host/a.zip" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://host/a.zip" << false;
        QTest::newRow("no host") << "http:///a.zip" << false;
        QTest::newRow("relative") << "a.zip" << false;
    }
    void downloadAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(Update::IsDownloadAddress(url), accepted);
    }

    // Folders stored in the archive are kept, existing files replaced, others left alone.
    void unpackKeepsFolders() {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/report/help/";
        WriteAll(target + "help.chm", "old");
        // Not part of the archive, so it must survive the unpacking next to the replaced help.chm.
        WriteAll(target + "keep.txt", "mine");
        QVERIFY(MakeZip(zip, {{"help.chm", "new help"},
                              {"obrazky/", {}},
                              {"obrazky/a.png", "png"},
                              {"css\\styl.css", "css"}}));
        QStringList lines;
        qint64 lastDone = 0, total = 0;
        bool ended = false;
        QString error;
        QVERIFY2(ExtractZip(
                     zip, target,
                     [&](const ZipExtractEvent& e) {
                         // Files are numbered from 1 in archive order. The folder entry "obrazky/"
                         // is not counted, hence "1/3" for four entries, and the backslash in
                         // css\styl.css is reported as a slash.
                         if (e.kind == ZipExtractEvent::NewFile)
                             lines << QString("%1/%2 %3").arg(e.fileNumber).arg(e.fileCount).arg(e.fileName);
                         // Each event overwrites the values, so the last one remains and must show
                         // the work as complete.
                         if (e.kind == ZipExtractEvent::Progress)
                             lastDone = e.bytesDone, total = e.bytesTotal;
                         if (e.kind == ZipExtractEvent::EndOfBatch) ended = true;
                     },
                     &error),
                 qPrintable(error));
        QCOMPARE(ReadAll(target + "help.chm"), QByteArray("new help"));
        QCOMPARE(ReadAll(target + "obrazky/a.png"), QByteArray("png"));
        QCOMPARE(ReadAll(target + "css/styl.css"), QByteArray("css"));
        QCOMPARE(ReadAll(target + "keep.txt"), QByteArray("mine"));
        QCOMPARE(lines, QStringList({"1/3 help.chm", "2/3 obrazky/a.png", "3/3 css/styl.css"}));
        // The unpacked sizes: 8 bytes of "new help", 3 of "png" and 3 of "css".
        QCOMPARE(total, qint64(14));
        QCOMPARE(lastDone, total);
        QVERIFY(ended);
        // No staging folder is left beside the target.
        QCOMPARE(
            QDir(dir.path() + "/report").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"help"}));
    }

    // One hostile entry refuses the whole archive; nothing is written, not even the harmless entries.
    void unpackRefusesEscapes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link");
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("parent inside") << "a/../../x" << false;
        QTest::newRow("parent backslash") << "a\\..\\..\\x" << false;
        QTest::newRow("absolute") << "/tmp/x" << false;
        QTest::newRow("drive") << "C:/x" << false;
        QTest::newRow("link") << "odkaz" << true;
    }
    void unpackRefusesEscapes() {
        QFETCH(QString, name);
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/bad.zip";
        // Two levels below the temporary folder, so entries that climb out would still land inside
        // it, where the test can look: "../x" would become a/x.
        const QString target = dir.path() + "/a/b/";
        WriteAll(target + "help.chm", "old");
        // The hostile entry stands between two harmless ones, so neither those before it nor those
        // after it may be written. For the link row its bytes are the path the link points to.
        QVERIFY(MakeZip(zip, {{"help.chm", "new"},
                              {name, link ? QByteArray("/etc/passwd") : QByteArray("evil"), link},
                              {"z.txt", "z"}}));
        QString error;
        QVERIFY(!ExtractZip(zip, target, {}, &error));
        // Tells a deliberate refusal from some other failure, such as an archive that could not be
        // read.
        QVERIFY(error.contains("refused"));
        QCOMPARE(ReadAll(target + "help.chm"), QByteArray("old"));
        QVERIFY(!QFile::exists(target + "z.txt"));
        QVERIFY(!QFile::exists(dir.path() + "/a/x") && !QFile::exists(dir.path() + "/x"));
        // exists() follows a link and is false when its goal is missing, so isSymLink() is asked
        // as well.
        QVERIFY(!QFileInfo(target + "odkaz").exists() && !QFileInfo(target + "odkaz").isSymLink());
    }

    void unpackDamaged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>Not found</html>");
    }
    void unpackDamaged() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        WriteAll(dir.path() + "/x.zip", bytes);
        WriteAll(dir.path() + "/t/help.chm", "old");
        // Neither an empty file nor an error page saved as x.zip is an archive. The call also
        // shows that the callback, the error text and the slash after the target can be left out.
        QVERIFY(!ExtractZip(dir.path() + "/x.zip", dir.path() + "/t"));
        QCOMPARE(ReadAll(dir.path() + "/t/help.chm"), QByteArray("old"));
    }

    // A file that cannot be put in place (a file stands where the archive has a folder) leaves the target
    // as it was: none of the other files is replaced.
    void unpackReplacesAllOrNothing() {
        QTemporaryDir dir;
        const QString zip = dir.path() + "/a.zip";
        const QString target = dir.path() + "/report/";
        std::vector<ZipFixtureEntry> entries;
        // Ten files that could be replaced come before the one that cannot, so an unpacker that
        // simply wrote in order would have changed them before it failed.
        for (int i = 0; i < 10; ++i) {
            WriteAll(target + QString("f%1.txt").arg(i), "old");
            entries.push_back({QString("f%1.txt").arg(i), "new"});
        }
        // With a file named b in the way, no folder b can be made for b/c.txt.
        WriteAll(target + "b", "a file, not a folder");
        entries.push_back({"b/c.txt", "new"});
        QVERIFY(MakeZip(zip, entries));
        QString error;
        QVERIFY(!ExtractZip(zip, target, {}, &error));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(ReadAll(target + QString("f%1.txt").arg(i)), QByteArray("old"));
        QCOMPARE(ReadAll(target + "b"), QByteArray("a file, not a folder"));
        // Hidden entries are listed too, because the name of a staging folder starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"a.zip", "report"}));
    }

    // A staging folder that a crashed run left behind goes with the next unpack; a fresh one (another
    // unpack still running) stays.
    void unpackRemovesStaleStaging() {
        QTemporaryDir dir;
        const QString stale = dir.path() + "/.tavrino-unpack-AbC123",
                      fresh = dir.path() + "/.tavrino-unpack-XyZ789";
        WriteAll(stale + "/big.bin", QByteArray(1000, 'x'));
        WriteAll(fresh + "/part.bin", "x");
        // Access and modification time, both two hours back. They are set after big.bin is
        // written, since creating a file in the folder renews its modification time.
        const timeval old[2] = {{time(nullptr) - 2 * 3600, 0}, {time(nullptr) - 2 * 3600, 0}};
        QVERIFY(utimes(QFile::encodeName(stale).constData(), old) == 0);
        QVERIFY(MakeZip(dir.path() + "/a.zip", {{"a.txt", "a"}}));
        // The target t lies in the same folder as both staging folders, which is where leftovers
        // are looked for.
        QVERIFY(ExtractZip(dir.path() + "/a.zip", dir.path() + "/t"));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(fresh + "/part.bin"));
    }

    // An archive that unpacks to far more than it is (or than any help or report set) is refused before
    // anything is written.
    void unpackRefusesBombs_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("accepted");
        // 3 MiB against a limit of 2 MiB.
        QTest::newRow("over the size limit") << qint64(3 << 20) << qint64(2 << 20) << false;
        // 40 MiB is well within 512 MiB, so here the refusal comes from the ratio: zeros shrink to
        // far less than a hundredth of their size.
        QTest::newRow("ratio over 100") << qint64(40 << 20) << qint64(512) * 1024 * 1024 << false;
        // 1 MiB of zeros shrinks just as strongly but is accepted, so the ratio alone does not
        // condemn a small archive.
        QTest::newRow("small and compressible") << qint64(1 << 20) << qint64(512) * 1024 * 1024 << true;
    }
    void unpackRefusesBombs() {
        QFETCH(qint64, size);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(MakeZip(dir.path() + "/bomb.zip", {{"zeros.bin", QByteArray(size, '\0')}}));
        ZipLimits limits;
        limits.maxBytes = maxBytes;
        QString error;
        QCOMPARE(ExtractZip(dir.path() + "/bomb.zip", dir.path() + "/t", {}, &error, limits), accepted);
        // QFileInfo gives size 0 for a missing file, so a refused archive must have left no
        // zeros.bin with content.
        QCOMPARE(QFileInfo(dir.path() + "/t/zeros.bin").size(), accepted ? size : 0);
        if (!accepted) QVERIFY(error.contains("unpacks to"));
    }

    // A cut-off archive (the end of a download lost) fails whole.
    void unpackTruncated() {
        QTemporaryDir dir;
        QByteArray big(200000, 'x');
        // Gives varied bytes instead of one repeated letter. The product peaks at 199999 * 7919 =
        // 1583792081, which fits a 32-bit int; a buffer beyond about 271000 bytes would overflow
        // it.
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) >> 3);
        QVERIFY(MakeZip(dir.path() + "/a.zip", {{"a.bin", big}, {"b.bin", big}}));
        QByteArray whole = ReadAll(dir.path() + "/a.zip");
        // A ZIP file keeps its directory at the end, so the first half has lost it. Although that
        // half still starts with a.bin, not even this file may be written.
        WriteAll(dir.path() + "/cut.zip", whole.left(whole.size() / 2));
        QVERIFY(!ExtractZip(dir.path() + "/cut.zip", dir.path() + "/t"));
        QVERIFY(!QFile::exists(dir.path() + "/t/a.bin"));
    }
};

TAVRINO_TEST(UpdateTest)
#include "UpdateTest.moc"
