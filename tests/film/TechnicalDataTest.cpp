// Technical data from outside into the editors: the rules of the disc dialog's texts and the size classes,
// the dialog's analysis of DVD and Blu-ray folders (prepared library answers on real folder trees), an
// accepted dialog taken into the film and medium editors on a catalogue, and a video file read into the
// "Avi/DivX" page.
#include "film/TechnicalData.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "film/Importzvuky.h"
#include "media/Addmedium.h"
#include "platform/Launcher.h"
#include "platform/mediainfo/FakeMediaInfo.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Kind = MediaStreamKind;

namespace {

bool WriteFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.resize(size);
}

// The (language, channel) pairs ticked in the audio list, as "language:channel".
QStringList TickedAudio(QListWidget* list) {
    QStringList pairs;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            pairs << QStringLiteral("%1:%2")
                         .arg(list->item(i)->data(Qt::UserRole).toInt())
                         .arg(list->item(i)->data(TFaddfilm::ChannelRole).toInt());
    pairs.sort();
    return pairs;
}

QStringList Ticked(QListWidget* list) {
    QStringList ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids << list->item(i)->data(Qt::UserRole).toString();
    return ids;
}

// What the dialog gives when the user accepted an analysed disc.
struct DiscAnswer {
    QString norm, format, size, length = QStringLiteral("95");
    bool menu = true;
    bool analysed = true;
};

DialogScript& AnswerDisc(DialogScript& script, const DiscAnswer& a) {
    return script.ModalOf<TFimportzvuky>([a](TFimportzvuky& d) {
        d.FormShow();
        d.Ecodec->setText("MPEG-2 Video");
        d.Eformat->setText(a.format);
        d.Enorma->setText(a.norm);
        d.Erozliseni->setText("720x576");
        d.Eframerate->setText("25.000");
        d.Evelikost->setText(a.size);
        d.Edelka->setText(a.length);
        d.CheckMenu->setChecked(a.menu);
        TMMMediaInfo& mi = *d.Analyser;
        mi.general.AudioCount = 4;
        mi.discAudios[0] = {"Testish", "5.1", {}, {}, {}};
        mi.discAudios[1] = {"otherish", "2.0", {}, {}, {}}; // letter case differs from the code list
        mi.discAudios[2] = {"", "2.0", {}, {}, {}};         // a track without a language names no row
        mi.discAudios[3] = {"Klingon", "5.1", {}, {}, {}};
        mi.general.TextCount = 1;
        mi.titles[0].Language = "Testish";
        d.Analysed = a.analysed;
        d.SBsaveClick();
        return d.result();
    });
}

} // namespace

class TechnicalDataTest : public QObject {
    Q_OBJECT

    static QString Id(Connection& conn, const QString& sql) { return TestDb::Rows(conn, sql); }

private slots:
    void rules() {
        using namespace TechnicalData;
        // Consecutive equal tracks show once; the same text after a different one shows again.
        QCOMPARE(AudioLines({"5.1 česky", "5.1 česky", "2.0 anglicky", "5.1 česky", "DTS", "2.0"}),
                 QStringList({"5.1 česky", "2.0 anglicky", "5.1 česky"}));
        QCOMPARE(SubtitleLines({"české", "ABC", "české"}), QStringList({"české", "české"}));
        QCOMPARE(AspectText("16/9"), QString("16:9"));
        QCOMPARE(AspectText("4/3"), QString("4:3"));
        QCOMPARE(AspectText("16/9 "), QString("16/9 "));
        QCOMPARE(MenuIndex(true, 3), 1);
        QCOMPARE(MenuIndex(false, 3), 2);
        QCOMPARE(MenuIndex(false, 2), 0);
        QCOMPARE(WholeKbps("125,5"), 125);
        QCOMPARE(WholeKbps("2000"), 2000);
        QCOMPARE(WholeKbps(""), 0);
        QCOMPARE(SizeInMB(1536LL * 1048576), 1536);
        QCOMPARE(SizeInMB(1536LL * 1048576 - 1), 1535);
        QCOMPARE(SizeInMB(5LL * 1024 * 1048576 + 7), 5120); // beyond 4 GB
    }

    // The size text round trip with the Czech decimal comma, and the class limits in MB of 1,048,576 bytes.
    void sizeClasses_data() {
        QTest::addColumn<double>("megabytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dvd");
        QTest::addColumn<int>("bluray");
        QTest::newRow("small") << 3.5 << "03,50" << 5 << 25;
        QTest::newRow("dvd below") << 4699.99 << "4699,99" << 5 << 25;
        QTest::newRow("dvd limit") << 4700.0 << "4700,00" << 9 << 25;
        QTest::newRow("bd below") << 24999.99 << "24999,99" << 9 << 25;
        QTest::newRow("bd limit") << 25000.0 << "25000,00" << 9 << 50;
    }
    void sizeClasses() {
        QFETCH(double, megabytes);
        QFETCH(QString, text);
        QFETCH(int, dvd);
        QFETCH(int, bluray);
        using namespace TechnicalData;
        const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
        QCOMPARE(SizeText(megabytes, czech), text);
        const float back = SizeFromText(text, czech);
        QCOMPARE(DvdSizeClass(back), dvd);
        QCOMPARE(BluraySizeClass(back), bluray);
        QCOMPARE(SizeFromText("nic", czech), 0.0f);
    }

    // A DVD folder with upper-case names: the title set with the most parts is read; tracks, aspect, size
    // of the folder's files, length and menu are shown. A second analysis of a folder without a title
    // says so and leaves nothing of the first disc behind.
    void dvdAnalysis() {
        QTemporaryDir dir;
        const QString ts = dir.path() + "/VIDEO_TS/";
        QVERIFY(WriteFile(ts + "VIDEO_TS.IFO", 2048));
        QVERIFY(WriteFile(ts + "VTS_01_0.IFO", 2048));
        QVERIFY(WriteFile(ts + "VTS_01_1.VOB", 1024 * 1024 * 3 + 1023)); // counts as 3 MB
        QVERIFY(WriteFile(ts + "VTS_02_0.IFO", 2048));
        QVERIFY(WriteFile(ts + "VTS_02_1.VOB", 1024 * 1024));
        QVERIFY(WriteFile(ts + "VTS_02_2.VOB", 1024 * 1024));
        QDir().mkpath(dir.path() + "/empty");
        const QString title = ts + "VTS_02_0.IFO";
        FakeMediaInfo fake;
        auto set = [&](Kind k, int n, const char* p, const QString& v) { fake.Set(title, k, n, p, v); };
        set(Kind::General, 0, "VideoCount", "1");
        set(Kind::General, 0, "AudioCount", "3");
        set(Kind::General, 0, "TextCount", "2");
        set(Kind::General, 0, "MenuCount", "1");
        set(Kind::General, 0, "Duration", "5700000");
        set(Kind::Video, 0, "Format/String", "MPEG Video");
        set(Kind::Video, 0, "DisplayAspectRatio/String", "16/9");
        set(Kind::Video, 0, "Standard", "PAL");
        set(Kind::Video, 0, "Width", "720");
        set(Kind::Video, 0, "Height", "576");
        set(Kind::Video, 0, "FrameRate", "25.000");
        for (int i = 0; i < 3; ++i) {
            set(Kind::Audio, i, "Format", "AC-3");
            set(Kind::Audio, i, "Channel(s)/String", "6 channels");
            set(Kind::Audio, i, "Language/String", i < 2 ? "Czech" : "English");
        }
        set(Kind::Text, 0, "Language/String", "Czech");
        set(Kind::Text, 1, "Language/String", "English");

        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};

        TFdb& db = *dbWindow;
        TMyAppConfig config;
        TFimportzvuky d(nullptr, db, &config);
        TMMMediaInfo mi(fake.Factory());
        mi.CreateRecords();
        d.Analyser = &mi;
        d.FormShow();
        d.Edirectory->setText(dir.path() + "/VIDEO_TS");
        QCOMPARE(config.LastDvdFolder, dir.path() + "/VIDEO_TS");
        d.SBnacistClick();
        QVERIFY(d.Analysed);
        QCOMPARE(d.Memo1->toPlainText(), QString("5.1 česky\n5.1 anglicky"));
        QCOMPARE(d.Memo2->toPlainText(), QString("české\nanglické"));
        QCOMPARE(d.Ecodec->text(), QString("MPEG Video"));
        QCOMPARE(d.Eformat->text(), QString("16:9"));
        QCOMPARE(d.Enorma->text(), QString("PAL"));
        QCOMPARE(d.Erozliseni->text(), QString("720x576"));
        QCOMPARE(d.Edelka->text(), QString("95"));
        QVERIFY(d.CheckMenu->isChecked());
        QCOMPARE(d.Evelikost->text(), TechnicalData::SizeText(5 + 6.0 / 1024, QLocale()));
        const TechnicalData::DiscReading reading = d.Reading();
        QCOMPARE(reading.audio.size(), 3);
        QCOMPARE(reading.audio[2].language, QString("English"));
        QCOMPARE(reading.audio[2].channel, QString("5.1"));
        QCOMPARE(reading.subtitles, QStringList({"Czech", "English"}));

        DialogScript script;
        script.AutoOkMessages();
        d.Edirectory->setText(dir.path() + "/empty");
        d.SBnacistClick();
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(!d.Analysed);
        QVERIFY(d.Evelikost->text().isEmpty() && d.Edelka->text().isEmpty());
        QVERIFY(d.Memo1->toPlainText().isEmpty() && d.Ecodec->text().isEmpty());
        QVERIFY(d.Reading().audio.isEmpty());
        QCOMPARE(mi.general.AudioCount, 0); // the records of the first disc are gone
    }

    // Blu-ray: the largest stream names the clip; a clip without a running time takes its playlist's;
    // the size is that of the stream folder; the norm, menu and MB label are hidden.
    void blurayAnalysis() {
        QTemporaryDir dir;
        const QString bd = dir.path() + "/BDMV/";
        QVERIFY(WriteFile(bd + "STREAM/00001.M2TS", 1024 * 1024));
        QVERIFY(WriteFile(bd + "STREAM/00002.M2TS", 2 * 1024 * 1024));
        QVERIFY(WriteFile(bd + "CLIPINF/00002.CLPI", 100));
        QVERIFY(WriteFile(bd + "PLAYLIST/00002.MPLS", 100));
        FakeMediaInfo fake;
        const QString clip = bd + "CLIPINF/00002.CLPI";
        fake.Set(clip, Kind::General, 0, "VideoCount", "1");
        fake.Set(clip, Kind::General, 0, "AudioCount", "1");
        fake.Set(clip, Kind::Video, 0, "Width", "1920");
        fake.Set(clip, Kind::Video, 0, "Height", "1080");
        fake.Set(clip, Kind::Audio, 0, "Format", "DTS");
        fake.Set(clip, Kind::Audio, 0, "Language/String", "German");
        fake.Set(bd + "PLAYLIST/00002.MPLS", Kind::General, 0, "Duration", "7260000");
        fake.Set(bd + "STREAM/00002.M2TS", Kind::Video, 0, "Format/String", "AVC");

        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};

        TFdb& db = *dbWindow;
        TMyAppConfig config;
        TFimportzvuky d(nullptr, db, &config);
        TMMMediaInfo mi(fake.Factory());
        mi.CreateRecords();
        d.Analyser = &mi;
        d.BlurayMode = true;
        d.show();
        d.Edirectory->setText(dir.path() + "/bdmv");
        QCOMPARE(config.LastBlurayFolder, dir.path() + "/bdmv");
        QVERIFY(!d.Enorma->isVisible() && !d.CheckMenu->isVisible() && !d.Label4->isVisible());
        d.SBnacistClick();
        QVERIFY(d.Analysed);
        QCOMPARE(d.Edelka->text(), QString("121"));
        QCOMPARE(d.Ecodec->text(), QString("AVC"));
        QCOMPARE(d.Erozliseni->text(), QString("1920x1080"));
        QCOMPARE(d.Memo1->toPlainText(), QString("DTS německy"));
        QCOMPARE(d.Evelikost->text(), TechnicalData::SizeText(3, QLocale()));
    }

    // An accepted DVD reading in the film editor: languages ticked by language and channel id (letter case
    // ignored on SQLite, by the server's collation elsewhere), norm and format by "contains", video texts,
    // size class with the Czech decimal comma, menu item and length. A reading without an analysis, and
    // LIKE wildcards in the texts, take nothing.
    void filmEditorTakesDisc_data() { TestEnv::AddProviderRows(); }
    void filmEditorTakesDisc() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(conn.Exec("update c_zeme set dvd_nazev='Testish' where id=10"));
        QVERIFY(conn.Exec("update c_zeme set dvd_nazev='Otherish' where id=20"));
        const QString ch51 = Id(conn, "select id from c_kanal where nazev='5.1'");
        const QString ch20 = Id(conn, "select id from c_kanal where nazev='2.0'");
        const QString pal = Id(conn, "select id from c_norma where nazev='Pal'");
        const QString wide = Id(conn, "select id from c_format where nazev like '16:9%'");
        const bool foldsCase = !conn.IsPostgreSQL();
        TMyAppConfig config;
        config.ShowFilmPages.fill(true);
        w.db->Config = &config;
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

        DialogScript script;
        QStringList audio, subtitles, after;
        QString norm, format, codec, normAfter;
        int sizeClass = 0, menu = -1, length = 0;
        bool fromDisc = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.SEdelka->setValue(7);
            d.SBnacistzdvd->click(); // not analysed: nothing taken
            after << QString::number(d.SEdelka->value()) << QString::number(d.MediumFromDisc);
            d.SBnacistzdvd->click();
            audio = TickedAudio(d.LBzvuky);
            subtitles = Ticked(d.LBtit);
            norm = d.CBnorma->currentData().toString();
            format = d.CBformat->currentData().toString();
            codec = d.Eformat_videa->text();
            sizeClass = d.SEvelikostmedia->value();
            menu = d.CBmenu->currentIndex();
            length = d.SEdelka->value();
            fromDisc = d.MediumFromDisc;
            // Blu-ray with wildcards in the norm: nothing matches, the combo stays; 50 from 25000 MB.
            d.CBnorma->setCurrentIndex(0);
            d.AdvToolBarButton20->click();
            normAfter = d.CBnorma->currentData().toString();
            after << QString::number(d.SEvelikostmedia->value());
            d.SBstornoClick();
            return d.result();
        });
        DiscAnswer unread{"Pal", "16:9", "4700,00"};
        unread.analysed = false;
        AnswerDisc(script, unread);
        AnswerDisc(script, {"Pal", "16:9", "4700,00"});
        AnswerDisc(script, {"P_l", "%", "25000,00"});
        w.db->Film->SBpridatfilmClick("SBpridatfilm");
        QCOMPARE(script.Unexpected.size(), 0);
        QCOMPARE(after.value(0), QString("7"));
        QCOMPARE(after.value(1), QString("0"));
        QStringList expected = {QStringLiteral("10:%1").arg(ch51)};
        if (foldsCase) expected << QStringLiteral("20:%1").arg(ch20);
        expected.sort();
        QCOMPARE(audio, expected);
        QCOMPARE(subtitles, QStringList({"10"}));
        QCOMPARE(norm, pal);
        QCOMPARE(format, wide);
        QCOMPARE(codec, QString("MPEG-2 Video"));
        QCOMPARE(sizeClass, 9);
        QCOMPARE(menu, 1);
        QCOMPARE(length, 95);
        QVERIFY(fromDisc);
        QVERIFY(normAfter != pal);
        QCOMPARE(after.value(2), QString("50"));
    }

    // The medium editor takes only the size class, the menu (DVD) and the length.
    void mediumEditorTakesDisc() {
        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};
        TFdb& db = *dbWindow;
        TMyAppConfig config;
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        TFaddmedium e(nullptr, db, config);
        e.CBmenu->addItems({"N/A", "s menu", "bez menu"});
        DialogScript script;
        DiscAnswer dvd{"", "", "4699,99", "88"};
        dvd.menu = false;
        AnswerDisc(script, dvd);
        e.SBnacistzdvd->click();
        QCOMPARE(e.SEvelikostmedia->value(), 5);
        QCOMPARE(e.CBmenu->currentIndex(), 2);
        QCOMPARE(e.SEdelka->value(), 88);
        e.CBmenu->setCurrentIndex(0);
        AnswerDisc(script, {"", "", "24999,99", "120"});
        e.SBnacistzblueray->click();
        QCOMPARE(e.SEvelikostmedia->value(), 25);
        QCOMPARE(e.SEdelka->value(), 120);
        QCOMPARE(e.CBmenu->currentIndex(), 0); // the menu is not taken from a Blu-ray
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // "F8 Načíst informace ze souboru" on a generated file without sound: the video fields, size, file and
    // folder change, the audio fields keep their texts; "F9 Přehrát" opens the file through the launcher.
    void videoFileIntoEditor() {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            if (TestEnv::UnderCi()) QFAIL("ffmpeg is not installed");
            QSKIP("ffmpeg is not installed");
        }
        QTemporaryDir dir;
        const QString file = dir.path() + "/Film bez zvuku.MKV";
        QProcess p;
        p.start("ffmpeg",
                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", file});
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};
        TFdb& db = *dbWindow;
        TMyAppConfig config;
        db.Config = &config;
        TFaddfilm d(nullptr, db, config);
        d.Eformat_audia->setText("MP3");
        d.Eakb->setText("128");
        DialogScript script;
        script.File(file);
        d.SBinfofrom->click();
        QCOMPARE(script.Asked.value(0).filter.left(20), QString("Videosoubory (*.avi "));
        QCOMPARE(d.Esoubor->text(), QString("Film bez zvuku.MKV"));
        QCOMPARE(d.Ecesta->text(), dir.path() + "/");
        QCOMPARE(config.LastVideoFolder, dir.path() + "/");
        QCOMPARE(d.Erozliseni->text(), QString("160x120"));
        QVERIFY(!d.Eformat_videa->text().isEmpty());
        QCOMPARE(d.SEvelikost->value(), 0);
        QCOMPARE(d.Eformat_audia->text(), QString("MP3"));
        QCOMPARE(d.Eakb->text(), QString("128"));

        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        const auto restore = qScopeGuard([] { Launcher::SetHandler({}); });
        d.Ecesta->setText(dir.path()); // without the trailing separator
        d.SBprehrat->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toLocalFile(), file);
        d.Esoubor->setText("chybi.mkv");
        d.SBprehrat->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(script.Unexpected.size(), 0);
    }
};

TAVRINO_TEST(TechnicalDataTest)
#include "TechnicalDataTest.moc"
