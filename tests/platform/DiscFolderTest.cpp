/*
 * Builds small disc folder trees in a temporary directory and checks which title set or stream
 * file TMMMediaInfo picks as the main one, and how FindPathIgnoringCase turns a path in the wrong
 * letter case into the one on disk. The _data slots give file lists with the expected name, and
 * their partner slots create the files through MakeFiles before asking for the answer. One slot
 * replaces the disk with a fixed listing, because the order of a real folder listing cannot be set
 * by a test.
 */
#include "platform/mediainfo/FolderListing.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Files named "NAME" or "NAME:size" under the folder, sub-folders created as needed.
void MakeFiles(const QString& root, const QStringList& entries) {
    // "STREAM/00001.M2TS:10" makes a file of 10 bytes, and an entry without a colon makes an empty
    // one. The folder has to be created before the open, as QFile does not create missing folders.
    for (const QString& entry : entries) {
        const QString name = entry.section(':', 0, 0);
        const qint64 size = entry.contains(':') ? entry.section(':', 1).toLongLong() : 0;
        const QString path = QDir(root).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
}

// A listing that hands out entries in the order given, to show that the rules keep the listing's order.
class FixedListing final : public FolderListing {
public:
    QList<FolderEntry> List(const QString& pathPattern) const override {
        // The check is case-sensitive, so the title sets are handed out just for a pattern ending
        // in lower-case ".ifo"; any other pattern gets the VOB list.
        return pathPattern.endsWith(QLatin1String(".ifo")) ? ifo : vob;
    }
    QList<FolderEntry> ifo;
    QList<FolderEntry> vob;
};

} // namespace

class DiscFolderTest : public QObject {
    Q_OBJECT
private slots:
    void dvdMainTitle_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        const QStringList header{"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB"};
        QTest::newRow("most parts win")
            << header + QStringList{"VTS_01_0.IFO", "VTS_02_0.IFO", "VTS_01_1.VOB", "VTS_01_2.VOB",
                                    "VTS_02_0.VOB", "VTS_02_1.VOB", "VTS_02_2.VOB", "VTS_02_3.VOB",
                                    "VTS_02_4.VOB", "VTS_02_5.VOB"}
            << "VTS_02_0.IFO";
        // Both sets have three parts. Set 02 is created first and 01 is still expected, so the
        // order of creation does not decide.
        QTest::newRow("equal counts: first listed")
            << header + QStringList{"VTS_02_0.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_2.VOB",
                                    "VTS_01_3.VOB", "VTS_02_1.VOB", "VTS_02_2.VOB", "VTS_02_3.VOB"}
            << "VTS_01_0.IFO";
        // Set 02 has two parts but stands alone, so the answer is the default name. Its lower-case
        // extension shows that it was not read from the disk, where no such file exists.
        QTest::newRow("single title set is not counted")
            << header + QStringList{"VTS_02_0.IFO", "VTS_02_1.VOB", "VTS_02_2.VOB"} << "VTS_01_0.ifo";
        QTest::newRow("one part each keeps the default")
            << header + QStringList{"VTS_01_0.IFO", "VTS_02_0.IFO", "VTS_01_1.VOB", "VTS_02_1.VOB"}
            << "VTS_01_0.IFO";
        QTest::newRow("lower-case disc")
            << QStringList{"video_ts.ifo", "vts_01_0.ifo", "vts_02_0.ifo", "vts_02_1.vob", "vts_02_2.vob"}
            << "vts_02_0.ifo";
        // Set 02 wins with two parts against one, but just when "vts_02_1.VOB" and "VTS_02_2.vob"
        // both count for "VTS_02_0.IFO".
        QTest::newRow("mixed case") << QStringList{"Video_TS.IFO", "VTS_01_0.ifo", "VTS_02_0.IFO",
                                                   "vts_02_1.VOB", "VTS_02_2.vob", "VTS_01_1.VOB"}
                                    << "VTS_02_0.IFO";
        QTest::newRow("empty folder") << QStringList{} << "VTS_01_0.ifo";
    }

    // The title set with the most VOB files, named as on disk; letter case does not matter in matching.
    void dvdMainTitle() {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        MakeFiles(dir.path(), files);
        TMMMediaInfo mi;
        QCOMPARE(mi.FindDvdMainTitle(dir.path() + '/'), expected);
    }

    // Of title sets with equal counts the first one the listing gives wins.
    void dvdMainTitleKeepsListingOrder() {
        FixedListing listing;
        // The IFO list starts with set 02 and the VOB list with set 01, two parts each. The
        // expected 02 shows that the order of the IFO list settles a tie.
        listing.ifo = {{"VTS_02_0.IFO", 0}, {"VTS_01_0.IFO", 0}};
        listing.vob = {{"VTS_01_1.VOB", 0}, {"VTS_01_2.VOB", 0}, {"VTS_02_1.VOB", 0}, {"VTS_02_2.VOB", 0}};
        // The media info gets a pointer to the listing, which is declared first and so outlives
        // it.
        TMMMediaInfo mi({}, &listing);
        QCOMPARE(mi.FindDvdMainTitle("/disc/VIDEO_TS/"), QStringLiteral("VTS_02_0.IFO"));
    }

    void blurayMainStream_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("largest") << QStringList{"STREAM/00001.M2TS:10", "STREAM/00002.m2ts:30",
                                                "STREAM/00003.M2TS:20"}
                                 << "00002.m2ts";
        QTest::newRow("equal size: first by name in any case")
            << QStringList{"STREAM/b.m2ts:30", "STREAM/A.m2ts:30", "STREAM/C.M2TS:30"} << "A.m2ts";
        QTest::newRow("empty files are never chosen")
            << QStringList{"STREAM/00001.m2ts", "STREAM/00002.m2ts"} << "";
        // The 50-byte file has another extension and the 60-byte one lies in another folder, so
        // the 5-byte stream wins although it is the smallest.
        QTest::newRow("other files ignored")
            << QStringList{"STREAM/00001.m2ts:5", "STREAM/00002.mts:50", "CLIPINF/00003.m2ts:60"}
            << "00001.m2ts";
        QTest::newRow("lower-case folder") << QStringList{"stream/00001.m2ts:5"} << "00001.m2ts";
        QTest::newRow("no stream folder") << QStringList{"PLAYLIST/00000.mpls:5"} << "";
    }

    void blurayMainStream() {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        MakeFiles(dir.path() + "/BDMV", files);
        TMMMediaInfo mi;
        QCOMPARE(mi.FindBlurayMainStream(dir.path() + "/BDMV/"), expected);
    }

    // Companion files of a Blu-ray title are found whatever the letter case the caller writes.
    void pathsIgnoringCase() {
        QTemporaryDir dir;
        MakeFiles(dir.path(), {"BDMV/CLIPINF/00001.clpi", "BDMV/PLAYLIST/00001.MPLS"});
        const QString root = dir.path();
        QCOMPARE(FindPathIgnoringCase(root + "/bdmv/clipinf/00001.CLPI"), root + "/BDMV/CLIPINF/00001.clpi");
        // The doubled slash is dropped as well, and the result has the spelling found on disk.
        QCOMPARE(FindPathIgnoringCase(root + "/BDMV//Playlist/00001.mpls"),
                 root + "/BDMV/PLAYLIST/00001.MPLS");
        // A file that does not exist gives an empty string, not the path as it was asked for.
        QCOMPARE(FindPathIgnoringCase(root + "/BDMV/PLAYLIST/00002.mpls"), QString());
        QCOMPARE(FindPathIgnoringCase(root + "/BDMV/CLIPINF/00001.clpi"), root + "/BDMV/CLIPINF/00001.clpi");
    }
};

TAVRINO_TEST(DiscFolderTest)
#include "DiscFolderTest.moc"
