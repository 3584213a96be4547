#include "pictures/TemplateEngine.h"
#include "pictures/Dataout.h"
#include "settings/Appconfig.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace TemplateEngine;

namespace {
// An evaluator that shows which tag text it was handed.
QString Echo(const QString& tag) {
    return QLatin1Char('[') + tag + QLatin1Char(']');
}
} // namespace

class TemplateEngineTest : public QObject {
    Q_OBJECT
private slots:
    void tagScanning_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "<p>bez značek</p>"
                                    << "<p>bez značek</p>";
        QTest::newRow("one tag") << "a<TAVR NAME=\"NAZEV\">b"
                                 << "a[TAVR NAME=\"NAZEV\">]b";
        QTest::newRow("'>' inside a value does not close") << "<TAVR NAME=\"X\" ODDELOVAC=\"<br>\">!"
                                                           << "[TAVR NAME=\"X\" ODDELOVAC=\"<br>\">]!";
        QTest::newRow("lower-case tavr is text") << "<tavr name=\"nazev\">"
                                                 << "<tavr name=\"nazev\">";
        QTest::newRow("never closed: only <T goes") << "x<TAVR NAME=\"A"
                                                    << "x[T]AVR NAME=\"A";
        QTest::newRow("broken then a good tag") << "<TAVR NAME=X> <TAVR NAME=\"B\">"
                                                << "[TAVR NAME=X> <TAVR NAME=\"B\">]";
    }
    void tagScanning() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceTags(text, Echo), expected);
    }

    // A page full of tags that never close is read in one pass, not once per tag.
    void unclosedTagsScanOnce() {
        const QString text = QString("<TAVR NAME=\"A").repeated(200000);
        QElapsedTimer timer;
        timer.start();
        const QString out = ReplaceTags(text, Echo);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(out, QString("[T]AVR NAME=\"A").repeated(200000));
    }

    void attributes() {
        TagAttributes a =
            ParseAttributes("TAVR name=\"herci\" hlavni=\"ano\" Role=\"Ano\" oddelovac=\"<br>\">");
        QVERIFY(a.hasName);
        QCOMPARE(a.name, "HERCI");
        QVERIFY(a.mainRolesOnly && a.withRoles && !a.asLinks);
        QCOMPARE(a.separator, "<BR>");
        QCOMPARE(a.text, ", "); // default
        QCOMPARE(a.folder, "");

        a = ParseAttributes("TAVR KVLODKAZ=\"ANOO\" ODDELOVAC=\"\" TEXT=\"Jan Novák\">");
        QVERIFY(!a.hasName);
        QVERIFY(!a.asLinks);
        QCOMPARE(a.separator, "");
        QCOMPARE(a.text, "JAN NOVáK"); // ASCII letters only
    }

    void parts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("footer");
        QTest::newRow("no markers") << "celé\r\n"
                                    << ""
                                    << "celé\r\n"
                                    << "";
        QTest::newRow("both markers")
            << "H\r\n<TAVR NAME=\"KONEC_HLAVICKY\">\r\nB\r\n<TAVR NAME=\"KONEC_TELA\">\r\nF"
            << "H\r\n"
            << "<TAVR NAME=\"KONEC_HLAVICKY\">\r\nB"
            << "F";
        QTest::newRow("markers in lower case")
            << "H<tavr name=\"konec_hlavicky\">B.<tavr name=\"konec_tela\">.F"
            << "H"
            << "<tavr name=\"konec_hlavicky\">B"
            << "F";
        QTest::newRow("body marker only") << "B.<TAVR NAME=\"KONEC_TELA\">.F"
                                          << ""
                                          << "B"
                                          << "F";
    }
    void parts() {
        QFETCH(QString, text);
        QFETCH(QString, header);
        QFETCH(QString, body);
        QFETCH(QString, footer);
        QCOMPARE(HeaderText(text), header);
        QCOMPARE(BodyText(text), body);
        QCOMPARE(FooterText(text), footer);
    }

    // Only the first navigation marker becomes the bar, also the one the LISTA tag gives.
    void navigationMarker() {
        const QString footer = NavigationMarker() + "|" + NavigationMarker();
        QCOMPARE(ReplaceNavigationMarker(footer, "<nav/>"), "<nav/>|<TAVR name=\"LISTA\">");
        QCOMPARE(ReplaceNavigationMarker("bez", "<nav/>"), "bez");
    }

    void templateFileEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("Žluťoučký kůň\nřádek\r\ndruhý\rtřetí");
        QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE), cp("windows-1250");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("UTF-8 without BOM") << text.toUtf8();
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + QByteArray(le(text));
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + QByteArray(be(text));
        QTest::newRow("windows-1250") << QByteArray(cp(text));
    }
    void templateFileEncodings() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.html");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        bool ok = false;
        QCOMPARE(ReadTemplateFile(path, &ok), QStringLiteral("Žluťoučký kůň\r\nřádek\r\ndruhý\r\ntřetí"));
        QVERIFY(ok);
        QCOMPARE(ReadTemplateFile(dir.filePath("missing.html"), &ok), QString());
        QVERIFY(!ok);

        const QString out = dir.filePath("out.html");
        QVERIFY(WriteUtf8WithBom(out, "čaj\r\n"));
        QFile o(out);
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("čaj\r\n").toUtf8());
    }

    void relativePaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "obrazky" << true << "obrazky";
        QTest::newRow("sub-folder") << "obrazky/male" << true << "obrazky/male";
        QTest::newRow("Windows separators") << "obrazky\\male" << true << "obrazky/male";
        QTest::newRow("trailing separator") << "obrazky/" << true << "obrazky";
        QTest::newRow("parent") << "../../x" << true << "";
        QTest::newRow("parent, Windows") << "..\\..\\x" << true << "";
        QTest::newRow("parent inside") << "a/../../x" << true << "";
        QTest::newRow("dot") << "." << true << "";
        QTest::newRow("absolute") << "/etc" << true << "";
        QTest::newRow("drive") << "C:\\x" << true << "";
        QTest::newRow("control character") << "a\nb" << true << "";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("bare name") << "000001_1.jpg" << false << "000001_1.jpg";
        QTest::newRow("separator in a bare name") << "a/000001_1.jpg" << false << "";
        QTest::newRow("backslash in a bare name") << "a\\000001_1.jpg" << false << "";
    }
    void relativePaths() {
        QFETCH(QString, path);
        QFETCH(bool, subfolders);
        QFETCH(QString, expected);
        QCOMPARE(SafeRelativePath(path, subfolders), expected);
    }

    // A separator goes before every entry but the first, also after a one-character entry; an empty one
    // means ", ".
    void listSeparators_data() {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty separator") << QStringList{"Drama", "Komedie"} << ""
                                         << "Drama, Komedie";
        QTest::newRow("one-character first entry") << QStringList{"X", "Komedie"} << ""
                                                   << "X, Komedie";
        QTest::newRow("given separator") << QStringList{"A", "B", "C"} << " / "
                                         << "A / B / C";
        QTest::newRow("none") << QStringList{} << ", "
                              << "";
    }
    void listSeparators() {
        QFETCH(QStringList, genres);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        TDataOut d;
        for (const QString& g : genres)
            d.zanry[size_t(d.pocet_zanru++)] = g;
        QCOMPARE(d.GenreList(separator), expected);
    }

    void listChoicesFollowSettings() {
        TMyAppConfig config;
        TDataOut d;
        d.Settings = &config;
        d.pocet_zemi = 1;
        d.zeme[0] = "Česko";
        d.zeme_vlastni_nazev[0] = "Česká republika";
        d.zeme_zkratka[0] = "CZ";
        d.pocet_titulku = 1;
        d.titulky[0] = "české";
        d.titulky_zkratky[0] = "CZ";
        d.pocet_zvuku = 1;
        d.zvuky[0] = "česky 5.1";
        d.zvuky_zkratky[0] = "CZ 5.1";
        QCOMPARE(d.CountryList(""), "Česko");
        config.CountryDisplay = 1;
        QCOMPARE(d.CountryList(""), "Česká republika");
        config.CountryDisplay = 2;
        QCOMPARE(d.CountryList(""), "CZ");
        QCOMPARE(d.SubtitleList("") + "|" + d.AudioList(""), "české|česky 5.1");
        config.SubtitlesAsAbbrev = config.AudioAsAbbrev = true;
        QCOMPARE(d.SubtitleList("") + "|" + d.AudioList(""), "CZ|CZ 5.1");
    }

    void castAndCrew() {
        TMyAppConfig config;
        config.ServiceHomeUrl = "http://kvl.test/";
        TDataOut d;
        d.Settings = &config;
        const struct {
            const char* id;
            const char* name;
            const char* role;
            bool main;
        } cast[] = {{"7", "Sean Connery", "Bond", true},
                    {"8", "Ursula Andress", "", true},
                    {"9", "Joseph Wiseman", "Dr. No", false}};
        for (const auto& c : cast) {
            d.herci_kvl_id[size_t(d.pocet_hercu)] = c.id;
            d.herci_jmeno[size_t(d.pocet_hercu)] = c.name;
            d.herci_role[size_t(d.pocet_hercu)] = c.role;
            d.herci_hlavni[size_t(d.pocet_hercu++)] = c.main;
        }
        QCOMPARE(d.CastList(true, true, true, " / "),
                 "<a href=\"http://kvl.test/herec.php?id=7\" target=\"_blank\">Sean Connery (Bond)</A> / "
                 "<a href=\"http://kvl.test/herec.php?id=8\" target=\"_blank\">Ursula Andress</A>");
        QCOMPARE(d.CastList(false, false, false, ""), "Sean Connery, Ursula Andress, Joseph Wiseman");

        // For a page the texts inside the link are escaped and the id is URL-encoded.
        d.herci_jmeno[0] = "A<b>";
        d.herci_role[0] = "\"x\" & y";
        d.herci_kvl_id[0] = "7\" onclick=\"x";
        QCOMPARE(d.CastList(true, true, true, "", TDataOut::TextForm::Html).section(", ", 0, 0),
                 "<a href=\"http://kvl.test/herec.php?id=7%22%20onclick%3D%22x\" target=\"_blank\">"
                 "A&lt;b&gt; (&quot;x&quot; &amp; y)</A>");

        d.pocet_lidi = 3;
        d.lide_jmeno[0] = "Terence Young";
        d.lide_profese[0] = 5;
        d.lide_jmeno[1] = "Ian Fleming";
        d.lide_profese[1] = 0;
        d.lide_jmeno[2] = "Guy Hamilton";
        d.lide_profese[2] = 5;
        QCOMPARE(d.CrewList(false, "", 5), "Terence Young, Guy Hamilton");
        QCOMPARE(d.CrewList(false, "", 7), "");
    }

    void ageRating_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "mládeži přístupný";
        QTest::newRow("12") << 12 << "od 12 let";
        QTest::newRow("14") << 14 << "mládeži přístupný";
        QTest::newRow("21") << 21 << "od 21 let";
    }
    void ageRating() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(AgeRatingText(value), text);
    }
};

TAVRINO_TEST(TemplateEngineTest)
#include "TemplateEngineTest.moc"
