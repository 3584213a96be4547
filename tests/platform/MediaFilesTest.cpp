#include "platform/mediainfo/FolderListing.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Real files made at test time with ffmpeg and dvdauthor (a second or so of tiny video each), read through
// the real library.
class MediaFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString mkv, mp4, avi, m2ts, dvd, bdmv;

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    static bool Run(const QString& program, const QStringList& args, const QStringList& env = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (!env.isEmpty()) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            for (const QString& kv : env)
                e.insert(kv.section('=', 0, 0), kv.section('=', 1));
            p.setProcessEnvironment(e);
        }
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning().noquote() << program << args.join(' ') << "\n" << p.readAll();
            return false;
        }
        return true;
    }

    static QStringList Source(const QString& video, const QString& seconds) {
        return {"-v",
                "error",
                "-y",
                "-f",
                "lavfi",
                "-i",
                QStringLiteral("testsrc=size=%1:duration=%2").arg(video, seconds)};
    }
    static QStringList Sine(const QString& seconds) {
        return {"-f", "lavfi", "-i", QStringLiteral("sine=d=%1").arg(seconds)};
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"ffmpeg", "dvdauthor"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                if (TestEnv::UnderCi()) QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
                QSKIP("ffmpeg or dvdauthor is not installed");
            }
        QVERIFY(dir.isValid());
        const QString srt = Path("titles.srt");
        QFile s(srt);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("1\n00:00:00,000 --> 00:00:00,900\nAhoj\n");
        s.close();

        // Matroska: H.264, Czech AC-3 5.1, English AC-3 stereo, German subtitles.
        mkv = Path("film.mkv");
        QVERIFY(Run("ffmpeg", Source("160x120:rate=25", "1") + Sine("1") + Sine("1") +
                                  QStringList{"-i",
                                              srt,
                                              "-map",
                                              "0:v",
                                              "-map",
                                              "1:a",
                                              "-map",
                                              "2:a",
                                              "-map",
                                              "3",
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "ultrafast",
                                              "-c:a",
                                              "ac3",
                                              "-ac:a:0",
                                              "6",
                                              "-ac:a:1",
                                              "2",
                                              "-metadata:s:a:0",
                                              "language=cze",
                                              "-metadata:s:a:1",
                                              "language=eng",
                                              "-metadata:s:s:0",
                                              "language=ger",
                                              "-c:s",
                                              "srt",
                                              mkv}));
        mp4 = Path("film.mp4");
        QVERIFY(Run("ffmpeg",
                    Source("160x120:rate=25", "1") + Sine("1") +
                        QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-metadata:s:a:0", "language=eng", mp4}));
        // An upper-case extension and an accented name.
        avi = Path("Zkušební MOVIE.AVI");
        QVERIFY(Run("ffmpeg", Source("160x120:rate=25", "1") + Sine("1") +
                                  QStringList{"-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "mp3", avi}));
        // A Blu-ray stream folder: a transport stream of a little over a minute at one frame a second
        // (its duration comes back with a decimal fraction) and an empty stream beside it.
        bdmv = Path("DISC/BDMV/");
        QVERIFY(QDir().mkpath(bdmv + "STREAM"));
        m2ts = bdmv + "STREAM/00001.M2TS";
        QVERIFY(Run("ffmpeg", Source("64x48:rate=1", "65") + Sine("65") +
                                  QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3", "-ac",
                                              "6", "-b:a", "64k", "-f", "mpegts", m2ts}));
        QFile empty(bdmv + "STREAM/00002.M2TS");
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // A DVD folder: German AC-3 5.1 and a stereo track without a language.
        const QString mpg = Path("dvd.mpg");
        QVERIFY(Run("ffmpeg",
                    Source("720x576:rate=25", "1") + Sine("1") + Sine("1") +
                        QStringList{"-map", "0", "-map", "1", "-map", "2", "-target", "pal-dvd", "-ac:a:0",
                                    "6", "-ac:a:1", "2", "-aspect", "16:9", "-b:v", "1000k", mpg}));
        const QString out = Path("DVD");
        QVERIFY(Run("dvdauthor", {"-o", out, "-t", "--audio", "ac3+de,ac3", mpg}, {"VIDEO_FORMAT=PAL"}));
        QVERIFY(Run("dvdauthor", {"-o", out, "-T"}, {"VIDEO_FORMAT=PAL"}));
        dvd = out + "/VIDEO_TS/";
    }

    // Streams of every kind, with languages, read through the newer parameter names where the older
    // ones answer empty.
    void matroskaWithLanguagesAndSubtitle() {
        TMMMediaInfo mi;
        mi.CreateRecords();
        mi.ReadMediaFile(mkv);
        const TGeneral& g = mi.general;
        QCOMPARE(g.FileName, QStringLiteral("film"));
        QCOMPARE(g.FileExtension, QStringLiteral("mkv"));
        QCOMPARE(g.FileSize, QFileInfo(mkv).size());
        QCOMPARE(g.FileSizeText, QString::number(QFileInfo(mkv).size()));
        QCOMPARE(g.Format, QStringLiteral("Matroska"));
        QCOMPARE(g.VideoCount, 1);
        QCOMPARE(g.AudioCount, 2);
        QCOMPARE(g.TextCount, 1);
        QCOMPARE(mi.videos[0].Codec, QStringLiteral("AVC"));
        QCOMPARE(mi.videos[0].CodecFamily, QStringLiteral("AVC"));
        QCOMPARE(mi.videos[0].Width, 160);
        QCOMPARE(mi.videos[0].Height, 120);
        QCOMPARE(mi.videos[0].FrameRate, QStringLiteral("25.000"));
        QCOMPARE(mi.videos[0].Resolution, 8);
        QCOMPARE(mi.audios[0].Codec, QStringLiteral("AC-3"));
        QCOMPARE(mi.audios[0].Channels, QStringLiteral("6 channels"));
        QCOMPARE(mi.audios[0].Language, QStringLiteral("Czech"));
        QCOMPARE(mi.audios[0].BitRate, QStringLiteral("437,5"));
        QCOMPARE(mi.audios[1].Channels, QStringLiteral("2 channels"));
        QCOMPARE(mi.audios[1].Language, QStringLiteral("English"));
        QCOMPARE(mi.titles[0].Language, QStringLiteral("German"));
        mi.FreeRecords();
    }

    void otherContainers_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<int>("minutes");
        QTest::newRow("mp4") << mp4 << "MPEG-4"
                             << "mp4"
                             << "MPEG-4 Visual"
                             << "AAC LC" << 0;
        QTest::newRow("avi") << avi << "AVI"
                             << "AVI"
                             << "MPEG-4 Visual"
                             << "MPEG Audio" << 0;
        QTest::newRow("m2ts") << m2ts << "BDAV"
                              << "M2TS"
                              << "AVC"
                              << "AC-3" << 1;
    }

    void otherContainers() {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QFETCH(int, minutes);
        TMMMediaInfo mi;
        mi.CreateRecords();
        mi.ReadMediaFile(file);
        QCOMPARE(mi.general.Format, format);
        QCOMPARE(mi.general.FileExtension, extension);
        QCOMPARE(mi.general.VideoCount, 1);
        QCOMPARE(mi.general.AudioCount, 1);
        QCOMPARE(mi.general.DurationMinutes, minutes);
        QCOMPARE(mi.videos[0].Codec, videoCodec);
        QCOMPARE(mi.audios[0].Codec, audioCodec);
        mi.FreeRecords();
    }

    // The Blu-ray path of the disc analysis: the largest stream is found in an upper-case folder, and its
    // duration and codec are read from it.
    void blurayStream() {
        TMMMediaInfo mi;
        mi.CreateRecords();
        const QString stream = mi.FindBlurayMainStream(bdmv);
        QCOMPARE(stream, QStringLiteral("00001.M2TS"));
        QCOMPARE(mi.ReadDurationMinutes(FindPathIgnoringCase(bdmv + "stream/" + stream)), qint64(1));
        QCOMPARE(mi.general.VideoCodec, QStringLiteral("AVC"));
        mi.FreeRecords();
    }

    // The DVD path: the title set is found in upper-case names and read with Czech labels.
    void dvdTitle() {
        TMMMediaInfo mi;
        mi.CreateRecords();
        const QString title = mi.FindDvdMainTitle(dvd);
        QCOMPARE(title, QStringLiteral("VTS_01_0.IFO"));
        mi.ReadDiscTitle(dvd + title, true);
        const TGeneral& g = mi.general;
        QCOMPARE(g.Format, QStringLiteral("DVD Video"));
        QCOMPARE(g.VideoCodec, QStringLiteral("MPEG Video"));
        QCOMPARE(g.AspectRatio, QStringLiteral("16:9"));
        QCOMPARE(g.Standard, QStringLiteral("PAL"));
        QCOMPARE(g.Width, 720);
        QCOMPARE(g.Height, 576);
        QCOMPARE(g.FrameRate, QStringLiteral("25.000"));
        QCOMPARE(g.MenuCount, 1);
        QCOMPARE(g.AudioCount, 2);
        QCOMPARE(mi.discAudios[0].CzechLabel, QStringLiteral("5.1 německy"));
        QCOMPARE(mi.discAudios[0].CodeLabel, QStringLiteral("5.1 D"));
        QCOMPARE(mi.discAudios[1].CzechLabel, QStringLiteral("2.0 česky"));
        QCOMPARE(mi.discAudios[1].CodeLabel, QStringLiteral("2.0 CZ"));
        mi.FreeRecords();
    }

    // A file the library cannot read gives a record without streams, and no error.
    void unreadableFiles() {
        const QString text = Path("notes.avi");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a film\n");
        f.close();
        for (const QString& file : {Path("missing.avi"), text}) {
            TMMMediaInfo mi;
            mi.CreateRecords();
            mi.ReadMediaFile(file);
            QCOMPARE(mi.general.VideoCount, 0);
            QCOMPARE(mi.general.AudioCount, 0);
            QCOMPARE(mi.general.TextCount, 0);
            QCOMPARE(mi.general.DurationMinutes, 0);
            QCOMPARE(mi.general.Format, QString());
            QCOMPARE(mi.ReadDurationMinutes(file), qint64(0));
            mi.ReadDiscTitle(file, true);
            QCOMPARE(mi.general.AudioCount, 0);
            mi.FreeRecords();
        }
    }
};

TAVRINO_TEST(MediaFilesTest)
#include "MediaFilesTest.moc"
