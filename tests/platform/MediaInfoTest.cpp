#include "platform/mediainfo/FakeMediaInfo.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

using Kind = MediaStreamKind;
const QString File = QStringLiteral("/films/a.mkv");

// An analyser on prepared answers, records created.
struct Fixture {
    FakeMediaInfo fake;
    TMMMediaInfo mi{fake.Factory()};
    Fixture() { mi.CreateRecords(); }
    void Set(Kind kind, int stream, const char* parameter, const QString& answer,
             const QString& file = File) {
        fake.Set(file, kind, stream, QLatin1String(parameter), answer);
    }
};

// One field of the records by name, as text, so that conversion cases fit one table.
QString Field(const TMMMediaInfo& mi, const QString& name) {
    const TGeneral& g = mi.general;
    if (name == "DurationMinutes") return QString::number(g.DurationMinutes);
    if (name == "FileSize") return QString::number(g.FileSize);
    if (name == "VideoCount") return QString::number(g.VideoCount);
    if (name == "FormatFamily") return g.FormatFamily;
    if (name == "video.Codec") return mi.videos[0].Codec;
    if (name == "video.CodecFamily") return mi.videos[0].CodecFamily;
    if (name == "video.BitRate") return mi.videos[0].BitRate;
    if (name == "video.Width") return QString::number(mi.videos[0].Width);
    if (name == "video.Resolution") return QString::number(mi.videos[0].Resolution);
    if (name == "audio.Codec") return mi.audios[0].Codec;
    if (name == "audio.BitRate") return mi.audios[0].BitRate;
    if (name == "audio.Resolution") return mi.audios[0].Resolution;
    qFatal("unknown field %s", qPrintable(name));
    return {};
}

Kind KindOf(const QString& name) {
    if (name.startsWith("video.")) return Kind::Video;
    if (name.startsWith("audio.")) return Kind::Audio;
    return Kind::General;
}

} // namespace

class MediaInfoTest : public QObject {
    Q_OBJECT
private slots:
    // ReadMediaFile asks the library once per field, in a fixed order, inside one open and close.
    void readMediaFileAsksInOrder() {
        Fixture f;
        const char* general[] = {"FileName",  "FileExtension", "FileSize",      "VideoCount",   "AudioCount",
                                 "TextCount", "MenuCount",     "Format/String", "Format/Family"};
        for (const char* p : general)
            f.Set(Kind::General, 0, p, QStringLiteral("1"));
        f.Set(Kind::General, 0, "Duration", QStringLiteral("5400000"));
        const char* video[] = {"Codec/String", "Codec/Family", "BitRate",     "Width",
                               "Height",       "FrameRate",    "AspectRatio", "Resolution"};
        for (const char* p : video)
            f.Set(Kind::Video, 0, p, QStringLiteral("2"));
        const char* audio[] = {"Codec/String",      "Codec/Family",        "BitRate",    "BitRate_Mode",
                               "Channel(s)/String", "SamplingRate/String", "Resolution", "Language/String"};
        for (const char* p : audio)
            f.Set(Kind::Audio, 0, p, QStringLiteral("3"));
        f.Set(Kind::Text, 0, "Language/String", QStringLiteral("Czech"));

        f.mi.ReadMediaFile(File);

        QStringList expected{"open " + File};
        const char* generalOrder[] = {"FileName",   "FileExtension", "FileSize",     "FileSize",
                                      "VideoCount", "AudioCount",    "TextCount",    "MenuCount",
                                      "Duration",   "Format/String", "Format/Family"};
        for (const char* p : generalOrder)
            expected << QStringLiteral("get 0 0 ") + p;
        for (const char* p : video)
            expected << QStringLiteral("get 1 0 ") + p;
        for (const char* p : audio)
            expected << QStringLiteral("get 2 0 ") + p;
        expected << "get 3 0 Language/String"
                 << "close";
        QCOMPARE(f.fake.Calls(), expected);

        QCOMPARE(f.mi.general.DurationMinutes, 90);
        QCOMPARE(f.mi.general.FileSizeText, QStringLiteral("1"));
        QCOMPARE(f.mi.videos[0].Width, 2);
        QCOMPARE(f.mi.audios[0].Channels, QStringLiteral("3"));
        QCOMPARE(f.mi.titles[0].Language, QStringLiteral("Czech"));
    }

    void conversions_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* p, const QString& a, const char* field,
                      const QString& e) { QTest::newRow(name) << QString(p) << a << QString(field) << e; };
        row("90 minutes", "Duration", "5400000", "DurationMinutes", "90");
        row("1 ms short of 90", "Duration", "5399999", "DurationMinutes", "89");
        row("duration with fraction", "Duration", "5400000.666667", "DurationMinutes", "90");
        row("empty duration", "Duration", "", "DurationMinutes", "0");
        row("duration with unit", "Duration", "90 min", "DurationMinutes", "0");
        row("size over 4 GB", "FileSize", "5000000000", "FileSize", "5000000000");
        row("size with fraction", "FileSize", "1234.5", "FileSize", "1234");
        row("count with fraction is no count", "VideoCount", "1.5", "VideoCount", "0");
        row("whole kilobits", "BitRate", QString::number(125 * 1024), "video.BitRate", "125");
        row("kilobits with fraction, comma", "BitRate", "1000000", "video.BitRate", "976,5625");
        row("bit rate with fraction", "BitRate", "1000000.9", "video.BitRate", "976,5625");
        row("small bit rate", "BitRate", "100", "video.BitRate", "0,09765625");
        row("empty bit rate", "BitRate", "", "video.BitRate", "0");
        row("bit rate as text", "BitRate", "136 kb/s", "video.BitRate", "0");
        row("audio bit rate", "BitRate", "448000", "audio.BitRate", "437,5");
        row("width", "Width", "1920", "video.Width", "1920");
        row("width with fraction", "Width", "1920.5", "video.Width", "0");
    }

    // Whole numbers, minutes and kilobit texts, whatever the locale of the process.
    void conversions() {
        QFETCH(QString, parameter);
        QFETCH(QString, answer);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Fixture f;
        f.Set(Kind::General, 0, "VideoCount", QStringLiteral("1"));
        f.Set(Kind::General, 0, "AudioCount", QStringLiteral("1"));
        f.fake.Set(File, KindOf(field), 0, parameter, answer);
        f.mi.ReadMediaFile(File);
        QLocale::setDefault(saved);
        QCOMPARE(Field(f.mi, field), expected);
    }

    void fallbacks_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("field");
        QTest::newRow("video codec") << "Codec/String"
                                     << "Format/String"
                                     << "video.Codec";
        QTest::newRow("video codec family") << "Codec/Family"
                                            << "Format"
                                            << "video.CodecFamily";
        QTest::newRow("video resolution") << "Resolution"
                                          << "BitDepth"
                                          << "video.Resolution";
        QTest::newRow("audio codec") << "Codec/String"
                                     << "Format/String"
                                     << "audio.Codec";
        QTest::newRow("audio resolution") << "Resolution"
                                          << "BitDepth"
                                          << "audio.Resolution";
        QTest::newRow("container family") << "Format/Family"
                                          << "Format"
                                          << "FormatFamily";
    }

    // A name the library leaves empty is answered by its newer name; a library that still answers the
    // older name is taken as it is.
    void fallbacks() {
        QFETCH(QString, parameter);
        QFETCH(QString, fallback);
        QFETCH(QString, field);
        const Kind kind = KindOf(field);
        {
            Fixture f;
            f.Set(Kind::General, 0, "VideoCount", "1");
            f.Set(Kind::General, 0, "AudioCount", "1");
            f.fake.Set(File, kind, 0, fallback, "24");
            f.mi.ReadMediaFile(File);
            QCOMPARE(Field(f.mi, field), QStringLiteral("24"));
        }
        {
            Fixture f;
            f.Set(Kind::General, 0, "VideoCount", "1");
            f.Set(Kind::General, 0, "AudioCount", "1");
            f.fake.Set(File, kind, 0, parameter, "16");
            f.fake.Set(File, kind, 0, fallback, "24");
            f.mi.ReadMediaFile(File);
            QCOMPARE(Field(f.mi, field), QStringLiteral("16"));
            QVERIFY(!f.fake.Calls().contains(QStringLiteral("get %1 0 %2").arg(int(kind)).arg(fallback)));
        }
    }

    // Counts above the record arrays are cut to them, so the last records are filled and none beyond.
    void countLimits() {
        Fixture f;
        f.Set(Kind::General, 0, "VideoCount", "25");
        f.Set(Kind::General, 0, "AudioCount", "60");
        f.Set(Kind::General, 0, "TextCount", "150");
        f.Set(Kind::Video, 19, "Width", "19");
        f.Set(Kind::Audio, 49, "Language/String", "Thai");
        f.Set(Kind::Text, 99, "Language/String", "Dutch");
        f.mi.ReadMediaFile(File);
        QCOMPARE(f.mi.general.VideoCount, 20);
        QCOMPARE(f.mi.general.AudioCount, 50);
        QCOMPARE(f.mi.general.TextCount, 100);
        QCOMPARE(f.mi.videos[19].Width, 19);
        QCOMPARE(f.mi.audios[49].Language, QStringLiteral("Thai"));
        QCOMPARE(f.mi.titles[99].Language, QStringLiteral("Dutch"));
        const QStringList calls = f.fake.Calls();
        QVERIFY(!calls.contains(QStringLiteral("get 1 20 Width")));
        QVERIFY(!calls.contains(QStringLiteral("get 2 50 Language/String")));
        QVERIFY(!calls.contains(QStringLiteral("get 3 100 Language/String")));

        f.Set(Kind::General, 0, "AudioCount", "60", "/disc/VTS_01_0.IFO");
        f.Set(Kind::Audio, 49, "Format", "DTS", "/disc/VTS_01_0.IFO");
        f.mi.ReadDiscTitle("/disc/VTS_01_0.IFO", true);
        QCOMPARE(f.mi.general.AudioCount, 50);
        QCOMPARE(f.mi.discAudios[49].Channel, QStringLiteral("DTS"));
    }

    // A read overwrites only what it reads: a second file with one audio stream leaves the first file's
    // second audio record as it was.
    void readsDoNotClear() {
        Fixture f;
        f.Set(Kind::General, 0, "AudioCount", "2");
        f.Set(Kind::Audio, 1, "Language/String", "German");
        f.Set(Kind::General, 0, "FileName", "a");
        f.Set(Kind::General, 0, "AudioCount", "1", "/films/b.mp4");
        f.mi.ReadMediaFile(File);
        f.mi.ReadMediaFile("/films/b.mp4");
        QCOMPARE(f.mi.general.AudioCount, 1);
        QCOMPARE(f.mi.audios[1].Language, QStringLiteral("German"));
        QCOMPARE(f.mi.general.FileName, QString()); // read again, and b.mp4 has none
    }

    // The playing time is returned, not stored; the codec is taken only while it is empty, through the
    // newer names when the older one is empty.
    void readDurationMinutes() {
        Fixture f;
        f.Set(Kind::General, 0, "Duration", "7260000");
        f.Set(Kind::Video, 0, "Format/Info", "Advanced Video Codec");
        f.Set(Kind::Video, 0, "Codec/String", "MPEG-4 Visual", "/films/b.mp4");
        QCOMPARE(f.mi.ReadDurationMinutes(File), qint64(121));
        QCOMPARE(f.mi.general.DurationMinutes, 0);
        QCOMPARE(f.mi.general.VideoCodec, QStringLiteral("Advanced Video Codec"));
        f.mi.ReadDurationMinutes("/films/b.mp4");
        QCOMPARE(f.mi.general.VideoCodec, QStringLiteral("Advanced Video Codec"));

        Fixture g;
        g.Set(Kind::Video, 0, "Format/String", "AVC");
        g.Set(Kind::Video, 0, "Format/Info", "Advanced Video Codec");
        g.Set(Kind::General, 0, "Duration", "60000.5");
        QCOMPARE(g.mi.ReadDurationMinutes(File), qint64(1));
        QCOMPARE(g.mi.general.VideoCodec, QStringLiteral("AVC"));
    }

    // The library object lives from CreateRecords to FreeRecords; without it every read finds nothing.
    void recordsLifecycle() {
        FakeMediaInfo fake;
        fake.Set(File, Kind::General, 0, "AudioCount", "1");
        fake.Set(File, Kind::Audio, 0, "Language/String", "Czech");
        TMMMediaInfo mi(fake.Factory());
        QCOMPARE(fake.LiveSources(), 0);
        mi.ReadMediaFile(File);
        QCOMPARE(mi.general.AudioCount, 0);
        mi.CreateRecords();
        QCOMPARE(fake.LiveSources(), 1);
        mi.ReadMediaFile(File);
        QCOMPARE(mi.audios[0].Language, QStringLiteral("Czech"));
        mi.FreeRecords();
        QCOMPARE(fake.LiveSources(), 0);
        QCOMPARE(mi.general.AudioCount, 0);
        QCOMPARE(mi.audios[0].Language, QString());
    }

    void channelLabels_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<bool>("dvd");
        QTest::addColumn<QString>("label");
        QTest::newRow("TrueHD") << "TrueHD"
                                << "8 channels" << false << "TrueHD";
        QTest::newRow("DTS with 6") << "DTS"
                                    << "6 channels" << true << "DTS";
        QTest::newRow("AC-3 stereo on DVD") << "AC-3"
                                            << "2 channels" << true << "2.0";
        QTest::newRow("AC-3 stereo on Blu-ray") << "AC-3"
                                                << "2 channels" << false << "5.1";
        QTest::newRow("AC3 stereo on Blu-ray") << "AC3"
                                               << "2 channels" << false << "5.1";
        QTest::newRow("AC-3 no channels on DVD") << "AC-3"
                                                 << "" << true << "5.1";
        QTest::newRow("9") << "PCM"
                           << "9 channels" << true << "8.1";
        QTest::newRow("8") << "PCM"
                           << "8 channels" << true << "7.1";
        QTest::newRow("7") << "PCM"
                           << "7 channels" << true << "5.1";
        QTest::newRow("5") << "PCM"
                           << "5 channels" << true << "5.1";
        QTest::newRow("4") << "PCM"
                           << "4 channels" << true << "2.1";
        QTest::newRow("3") << "PCM"
                           << "3 channels" << true << "2.1";
        QTest::newRow("1") << "MPEG Audio"
                           << "1 channel" << true << "mono";
        QTest::newRow("AAC no channels") << "AAC"
                                         << "" << false << "neznámý";
        QTest::newRow("not a digit") << "AAC"
                                     << "Object Based" << false << "neznámý";
    }

    void channelLabels() {
        QFETCH(QString, format);
        QFETCH(QString, channels);
        QFETCH(bool, dvd);
        QFETCH(QString, label);
        Fixture f;
        f.Set(Kind::General, 0, "AudioCount", "1");
        f.Set(Kind::Audio, 0, "Format", format);
        f.Set(Kind::Audio, 0, "Channel(s)/String", channels);
        f.Set(Kind::Audio, 0, "Language/String", "Czech");
        f.mi.ReadDiscTitle(File, dvd);
        QCOMPARE(f.mi.discAudios[0].Channel, label);
        QCOMPARE(f.mi.discAudios[0].Label, label + " Czech");
        QCOMPARE(f.mi.discAudios[0].CzechLabel, label + " česky");
        QCOMPARE(f.mi.discAudios[0].CodeLabel, label + " CZ");
    }

    // Disc title: labels in Czech and codes, a stereo track without language taken as Czech, subtitles
    // named, the video stream's duration used when the title has none, fields of other reads kept.
    void readDiscTitle() {
        Fixture f;
        f.Set(Kind::General, 0, "FileName", "Film", "/films/film.avi");
        f.Set(Kind::General, 0, "VideoCount", "1", "/films/film.avi");
        f.Set(Kind::Video, 0, "Width", "640", "/films/film.avi");
        f.mi.ReadMediaFile("/films/film.avi");

        f.Set(Kind::General, 0, "VideoCount", "1");
        f.Set(Kind::General, 0, "AudioCount", "3");
        f.Set(Kind::General, 0, "TextCount", "3");
        f.Set(Kind::General, 0, "MenuCount", "1");
        f.Set(Kind::General, 0, "Duration", "59999");
        f.Set(Kind::General, 0, "Format/String", "DVD Video");
        f.Set(Kind::Video, 0, "Format/String", "MPEG Video");
        f.Set(Kind::Video, 0, "DisplayAspectRatio/String", "16:9");
        f.Set(Kind::Video, 0, "Standard", "PAL");
        f.Set(Kind::Video, 0, "Width", "720");
        f.Set(Kind::Video, 0, "Height", "576");
        f.Set(Kind::Video, 0, "FrameRate", "25.000");
        f.Set(Kind::Video, 0, "BitRate/String", "5 000 kb/s");
        f.Set(Kind::Video, 0, "Duration", "6000000.000000");
        const char* audio[][3] = {
            {"AC-3", "6 channels", "English"}, {"AC-3", "6 channels", ""}, {"AC-3", "2 channels", ""}};
        for (int i = 0; i < 3; ++i) {
            f.Set(Kind::Audio, i, "Format", audio[i][0]);
            f.Set(Kind::Audio, i, "Channel(s)/String", audio[i][1]);
            f.Set(Kind::Audio, i, "Language/String", audio[i][2]);
        }
        f.Set(Kind::Text, 0, "Language/String", "Slovak");
        f.Set(Kind::Text, 1, "Language/String", "Klingon");
        f.mi.ReadDiscTitle(File, true);

        const TGeneral& g = f.mi.general;
        QCOMPARE(g.DurationMinutes, 100);
        QCOMPARE(g.VideoCodec, QStringLiteral("MPEG Video"));
        QCOMPARE(g.AspectRatio, QStringLiteral("16:9"));
        QCOMPARE(g.Standard, QStringLiteral("PAL"));
        QCOMPARE(g.Width, 720);
        QCOMPARE(g.Height, 576);
        QCOMPARE(g.FrameRate, QStringLiteral("25.000"));
        QCOMPARE(g.VideoBitRate, QStringLiteral("5 000 kb/s"));
        QCOMPARE(g.MenuCount, 1);
        QCOMPARE(g.Format, QStringLiteral("DVD Video"));
        QCOMPARE(g.FileName, QStringLiteral("Film"));
        QCOMPARE(f.mi.videos[0].Width, 640);

        const auto& d = f.mi.discAudios;
        QCOMPARE(d[0].CzechLabel, QStringLiteral("5.1 anglicky"));
        QCOMPARE(d[0].CodeLabel, QStringLiteral("5.1 ENG"));
        QCOMPARE(d[0].Language, QStringLiteral("English"));
        QCOMPARE(d[1].CzechLabel, QStringLiteral("5.1 "));
        QCOMPARE(d[1].CodeLabel, QStringLiteral("5.1 "));
        QCOMPARE(d[2].CzechLabel, QStringLiteral("2.0 česky"));
        QCOMPARE(d[2].CodeLabel, QStringLiteral("2.0 CZ"));
        QCOMPARE(d[2].Label, QStringLiteral("2.0 "));

        QCOMPARE(f.mi.titles[0].CzechName, QStringLiteral("slovenské"));
        QCOMPARE(f.mi.titles[0].Code, QStringLiteral("SK"));
        QCOMPARE(f.mi.titles[1].CzechName, QStringLiteral("Klingon"));
        QCOMPARE(f.mi.titles[2].Code, QString());
    }

    // A title without video leaves the earlier video fields alone and asks nothing of video streams.
    void readDiscTitleWithoutVideo() {
        Fixture f;
        f.mi.general.VideoCodec = QStringLiteral("AVC");
        f.mi.general.Width = 1920;
        f.Set(Kind::General, 0, "AudioCount", "1");
        f.mi.ReadDiscTitle(File, false);
        QCOMPARE(f.mi.general.VideoCodec, QStringLiteral("AVC"));
        QCOMPARE(f.mi.general.Width, 1920);
        QCOMPARE(f.mi.general.DurationMinutes, 0);
        for (const QString& call : f.fake.Calls())
            QVERIFY2(!call.startsWith("get 1 "), qPrintable(call));
    }

    void languages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adjective");
        QTest::addColumn<QString>("adverb");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << "English"
                                 << "anglické"
                                 << "anglicky"
                                 << "ENG";
        QTest::newRow("Finnish") << "Finnish"
                                 << "finské"
                                 << "finsky"
                                 << "F";
        QTest::newRow("French") << "French"
                                << "francouzské"
                                << "francouzsky"
                                << "FR";
        QTest::newRow("German") << "German"
                                << "německé"
                                << "německy"
                                << "D";
        QTest::newRow("Portuguese") << "Portuguese"
                                    << "purtugalské"
                                    << "purtugalsky"
                                    << "PT";
        QTest::newRow("Hebrew") << "Hebrew"
                                << "hebrejské"
                                << "hebrejsky"
                                << "HE";
        QTest::newRow("Thai") << "Thai"
                              << "thajské"
                              << "thajsky"
                              << "TH";
        QTest::newRow("lower case") << "czech"
                                    << "czech"
                                    << "czech"
                                    << "czech";
        QTest::newRow("trailing blank") << "Czech "
                                        << "Czech "
                                        << "Czech "
                                        << "Czech ";
        QTest::newRow("regional") << "English (GB)"
                                  << "English (GB)"
                                  << "English (GB)"
                                  << "English (GB)";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }

    void languages() {
        QFETCH(QString, name);
        QFETCH(QString, adjective);
        QFETCH(QString, adverb);
        QFETCH(QString, code);
        const TMMMediaInfo mi;
        QCOMPARE(mi.LanguageToCzechAdjective(name), adjective);
        QCOMPARE(mi.LanguageToCzechAdverb(name), adverb);
        QCOMPARE(mi.LanguageToCode(name), code);
    }
};

TAVRINO_TEST(MediaInfoTest)
#include "MediaInfoTest.moc"
