// The output record and the templates on a fixture catalogue, on all three providers. The rendered pages
// are compared byte for byte with the expected files in golden/ (TAVRINO_UPDATE_GOLDEN=1 writes them
// anew; check every changed line by hand before committing).
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "pictures/Dataout.h"
#include "pictures/PicturesPart.h"
#include "settings/Appconfig.h"
#include "support/FilmFixture.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kGolden = QStringLiteral(TAVRINO_SOURCE_DIR "/tests/pictures/golden/");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the folder, relative to it.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size());
    files.sort();
    return files;
}

// A database window on the fixture catalogue, with settings whose folders lie in a temporary folder:
// templates/ (with styl.css), export/ (pictures and copies), detail/ (the default output file).
struct Catalogue {
    QTemporaryDir dir;
    TMyAppConfig config;
    std::unique_ptr<TestEnv::TempDatabase> db;
    std::unique_ptr<TFdb> window;

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    bool Open(const QString& provider, bool fill, QString* error) {
        db = std::make_unique<TestEnv::TempDatabase>(provider);
        if (!db->Available()) return false;
        for (const char* folder : {"templates", "export", "detail", "data"})
            QDir(dir.path()).mkdir(QString::fromLatin1(folder));
        QFile css(Path("templates/styl.css"));
        if (!css.open(QIODevice::WriteOnly) || css.write("body { color: black; }\n") < 0) return false;
        css.close();
        config.ServiceHomeUrl = QStringLiteral("http://kvl.test/");
        config.Currency = QStringLiteral("Kč");
        config.ReportFilmHtmlFolder = Path("templates/");
        config.HtmlExportFolder = Path("export");
        config.PictureExportFolder = Path("export/");
        config.DetailTempFile = Path("detail/temp.html");
        config.HtmlExportBookletWidth = 155;
        config.HtmlExportBookletHeight = 212;
        window.reset(DbWindowAssembly::Make());
        window->Config = &config;
        window->DbConfig = std::make_unique<TDbConfig>();
        window->DbConfig->PictureBase = Path("data/katalog");
        if (!window->UniDatabase->Open(db->Connection(), true)) {
            *error = window->UniDatabase->LastError();
            return false;
        }
        if (!fill)
            return Schema::CreateSchema(*window->UniDatabase, QStringLiteral("Vytvářím tabulku"), {}, error);
        return FilmFixture::MakeRecord(*window->UniDatabase, window->DbConfig->PictureBase, error);
    }

    // Renders a template of golden/ for a film as the detail page does; the page's bytes.
    QByteArray Render(const QString& templateName, const QString& filmId, bool resize = false) {
        window->Pictures->LoadFilmOutput(filmId);
        const QString out = Path("detail/page.html");
        window->Pictures->RenderDetailTemplate(kGolden + templateName, out, true, resize);
        return ReadAll(out);
    }
};

#define OPEN_CATALOGUE(c, provider, fill)                                                                    \
    Catalogue c;                                                                                             \
    {                                                                                                        \
        QString error;                                                                                       \
        const bool opened = c.Open(provider, fill, &error);                                                  \
        TAVRINO_REQUIRE_DB(*c.db);                                                                           \
        QVERIFY2(opened, qPrintable(error));                                                                 \
    }

} // namespace

class FilmOutputTest : public QObject {
    Q_OBJECT
private slots:
    // The bounded lists stop at their caps; every load starts from an empty record, so a film without code
    // lists, medium and links shows nothing of the film before; an unknown or malformed id loads nothing.
    void recordCapsAndReset_data() { TestEnv::AddProviderRows(); }
    void recordCapsAndReset() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, true);
        TDataOut& d = *c.window->Pictures->DataOut;
        c.window->Pictures->LoadFilmOutput("1");
        QCOMPARE(d.pocet_zanru, 6);
        QCOMPARE(d.zanry[5], "Muzikal");
        QCOMPARE(d.pocet_zvuku, 20);
        QCOMPARE(d.pocet_hercu, 100);
        QCOMPARE(d.herci_jmeno[99], "Herec Č100");
        QCOMPARE(d.pocet_titulku, 3);
        QCOMPARE(d.pocet_zemi, 2);
        QCOMPARE(d.pocet_lidi, 8); // the director also produces
        QCOMPARE(d.distributor, "Bontonfilm");
        QCOMPARE(d.kolekce, "Česká klasika");
        QVERIFY(d.region2 && d.regionb && !d.region1);

        d.stat_cf = "7"; // statistics describe the database and stay
        c.window->Pictures->LoadFilmOutput("2");
        QCOMPARE(d.nazev, "<script>alert('x')</script>");
        QCOMPARE(d.distributor, "");
        QCOMPARE(d.typ, "");
        QCOMPARE(d.kolekce, "");
        QCOMPARE(d.nazev_media, "");
        QCOMPARE(d.medium_id, "");
        QVERIFY(!d.region2 && !d.regionb);
        QCOMPARE(d.pocet_zanru + d.pocet_zvuku + d.pocet_hercu + d.pocet_lidi, 0);
        QCOMPARE(d.stat_cf, "7");

        for (const char* id : {"999", "1 or 1=1", ""}) {
            c.window->Pictures->LoadFilmOutput("1");
            c.window->Pictures->LoadFilmOutput(id);
            QCOMPARE(d.nazev, "");
            QCOMPARE(d.pocet_hercu, 0);
        }
    }

    void goldenPages_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("filmId");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("readAhead");
        const char* const cases[][3] = {{"tags.html", "1", "tags-1.expected.html"},
                                        {"tags.html", "2", "tags-2.expected.html"},
                                        {"tags.html", "3", "tags-3.expected.html"},
                                        {"lists.html", "1", "lists-1.expected.html"},
                                        {"broken.html", "1", "broken-1.expected.html"}};
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"})
            for (const auto& row : cases)
                for (bool ahead : {false, true})
                    QTest::addRow("%s %s film %s%s", p, row[0], row[1], ahead ? " read ahead" : "")
                        << p << row[0] << row[1] << row[2] << ahead;
    }
    // The records read ahead for a group of films (as the HTML export reads them) give the same pages as
    // records read one at a time.
    void goldenPages() {
        QFETCH(QString, provider);
        QFETCH(QString, templateName);
        QFETCH(QString, filmId);
        QFETCH(QString, expected);
        QFETCH(bool, readAhead);
        OPEN_CATALOGUE(c, provider, true);
        if (readAhead) c.window->Pictures->ReadFilmOutputAhead({"3", "999", "x", "2", "1", "2"});
        const QByteArray page = c.Render(templateName, filmId);
        QVERIFY(page.startsWith("\xEF\xBB\xBF"));
        if (qEnvironmentVariableIsSet("TAVRINO_UPDATE_GOLDEN") && provider == QLatin1String("SQLite") &&
            !readAhead) {
            QFile f(kGolden + expected);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(page);
        }
        QCOMPARE(QString::fromUtf8(page), QString::fromUtf8(ReadAll(kGolden + expected)));
    }

    // The picture tags write the booklet and the default cover where the template says; the copy tag takes
    // the style sheet along; with resize the booklet takes the export's size.
    void templatePictures_data() { TestEnv::AddProviderRows(); }
    void templatePictures() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, true);
        QFile::remove(c.Path("export/styl.css"));
        c.Render("tags.html", "1");
        QCOMPARE(FilesUnder(c.Path("export")),
                 QStringList({"/obrazky/b_1.jpg", "/obrazky/o_000001_2.jpg", "/styl.css"}));
        QCOMPARE(QImage(c.Path("export/obrazky/b_1.jpg")).size(), QSize(600, 800));
        QCOMPARE(ReadAll(c.Path("export/obrazky/o_000001_2.jpg")),
                 ReadAll(c.Path("data/katalog_obal/000001_2.jpg")));
        QVERIFY(c.window->Pictures->TemplateProblems.isEmpty());

        c.Render("tags.html", "1", true);
        QCOMPARE(QImage(c.Path("export/obrazky/b_1.jpg")).size(), QSize(155, 212));

        // A booklet file of an earlier run goes even when the film has no booklet row.
        QFile old(c.Path("export/obrazky/b_3.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        c.Render("tags.html", "3");
        QVERIFY(!QFile::exists(c.Path("export/obrazky/b_3.jpg")));
        // Film 3's cover names a file outside the cover folder: nothing is copied, the render says so.
        QCOMPARE(c.window->Pictures->TemplateProblems.size(), 1);
        QVERIFY(c.window->Pictures->TemplateProblems[0].contains("../tajne.jpg"));
        QVERIFY(!FilesUnder(c.Path("export")).join(' ').contains("tajne"));
    }

    // Names from template attributes that lead out of their folder do nothing; nothing is written outside
    // the export folder, and each refusal is reported.
    void templateCannotLeaveItsFolders_data() { TestEnv::AddProviderRows(); }
    void templateCannotLeaveItsFolders() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, true);
        QFile secret(c.Path("tajne.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("tajné");
        secret.close();
        QFile evil(c.Path("zle.html"));
        QVERIFY(evil.open(QIODevice::WriteOnly));
        evil.write("<TAVR NAME=\"MKDIR\" TEXT=\"../../x\">"
                   "<TAVR NAME=\"MKDIR\" TEXT=\"/tmp/tavrino-x\">"
                   "<TAVR NAME=\"COPY\" TEXT=\"..\\tajne.txt\">"
                   "[<TAVR NAME=\"BOOKLET\" ADRESAR=\"../..\">]"
                   "[<TAVR NAME=\"OBAL\" ADRESAR=\"../detail\">]");
        evil.close();
        const QStringList before = FilesUnder(c.dir.path());
        // Folders of those names that stood before (a shared temporary folder) are not the template's doing.
        const bool outsideBefore = QFile::exists(c.Path("../x")),
                   absoluteBefore = QFile::exists("/tmp/tavrino-x");
        c.window->Pictures->LoadFilmOutput("1");
        QCOMPARE(c.window->Pictures->RenderDetailTemplate(c.Path("zle.html"), c.Path("export/zle.html"), true,
                                                          false),
                 "[][]");
        QStringList after = FilesUnder(c.dir.path());
        after.removeAll("/export/zle.html");
        QCOMPARE(after, before);
        QCOMPARE(QFile::exists(c.Path("../x")), outsideBefore);
        QCOMPARE(QFile::exists("/tmp/tavrino-x"), absoluteBefore);
        QCOMPARE(c.window->Pictures->TemplateProblems.size(), 5);
    }

    // The address tags give only addresses a browser fetches; a script or data address gives nothing.
    void addressTagsOnlyWebAddresses_data() { TestEnv::AddProviderRows(); }
    void addressTagsOnlyWebAddresses() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, true);
        QFile page(c.Path("url.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<a href=\"<TAVR NAME=\"URL\">\">|<TAVR NAME=\"KVLURL\">");
        page.close();
        const std::pair<const char*, const char*> cases[] = {
            {"https://film.example/a?b=1&c=2", "https://film.example/a?b=1&amp;c=2"},
            {" FTP://film.example/x ", "FTP://film.example/x"},
            {"javascript:alert(1)", ""},
            {"JavaScript://%0aalert(1)", ""},
            {"data:text/html,<b>x</b>", ""},
            {"www.film.example", ""},
        };
        for (const auto& [stored, shown] : cases) {
            QVERIFY(c.window->UniDatabase->Exec(
                QStringLiteral("update film set url='%1' where id=1").arg(QLatin1String(stored))));
            c.window->Pictures->LoadFilmOutput("1");
            QCOMPARE(
                c.window->Pictures->RenderDetailTemplate(c.Path("url.html"), c.Path("export/url.html"), true,
                                                         false),
                QStringLiteral("<a href=\"%1\">|http://kvl.test/film.php?id=").arg(QLatin1String(shown)) +
                    c.window->Pictures->DataOut->kvl_id);
        }
        c.config.ServiceHomeUrl = QStringLiteral("javascript:x//");
        c.window->Pictures->LoadFilmOutput("1");
        QVERIFY(c.window->Pictures
                    ->RenderDetailTemplate(c.Path("url.html"), c.Path("export/url.html"), true, false)
                    .endsWith("|"));
    }

    // The paged export: header, body for the current film of the list, footer with the navigation bar in
    // place of the first LISTA; the list pass collects what an upload must transfer.
    void exportParts_data() { TestEnv::AddProviderRows(); }
    void exportParts() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, true);
        TFdb& w = *c.window;
        QVERIFY(w.OpenFilmQuery());
        QVERIFY(w.UQfilm->Locate("id", 1));
        w.Pictures->Mdecode =
            "<h1><TAVR NAME=\"STAT_CF\"> filmů</h1><TAVR NAME=\"MKDIR\" TEXT=\"Obrazky\">\r\n"
            "<tavr name=\"konec_hlavicky\">\r\n"
            "<p><TAVR NAME=\"NAZEV\"> <img src=\"<TAVR NAME=\"BOOKLET\" ADRESAR=\"obrazky\">\">"
            "<TAVR NAME=\"OBAL\" ADRESAR=\"obrazky\"><TAVR NAME=\"COPY\" TEXT=\"Styl.css\"></p>\r\n"
            "<TAVR NAME=\"KONEC_TELA\">\r\n"
            "<TAVR NAME=\"LISTA\">|<TAVR NAME=\"LISTA\">|<TAVR NAME=\"AUTORSTYLU\" TEXT=\"Jan\">";
        QCOMPARE(w.Pictures->RenderDetailPart(0, "nav"), "<h1>3 filmů</h1>\r\n");
        QCOMPARE(w.Pictures->RenderDetailPart(1, "nav"), "<tavr name=\"konec_hlavicky\">\r\n<p>Pelíšky <img "
                                                         "src=\"b_1.jpg\">o_000001_2.jpg</p>");
        QCOMPARE(w.Pictures->RenderDetailPart(2, "nav"), "nav|<TAVR name=\"LISTA\">|JAN");
        QCOMPARE(w.Pictures->RenderDetailPart(3, "nav"), "");
        QStringList upload;
        w.Pictures->RenderListTemplate(0, upload);
        w.Pictures->RenderListTemplate(1, upload);
        QCOMPARE(upload,
                 QStringList({"##MKDIRobrazky", "obrazky/b_1.jpg", "obrazky/o_000001_2.jpg", "styl.css"}));
        QVERIFY(QFile::exists(c.Path("export/styl.css")));
    }

    // The shipped detail template shows every tag group and leaves no tag behind.
    void shippedDetailTemplate() {
        OPEN_CATALOGUE(c, "SQLite", true);
        c.window->Pictures->LoadFilmOutput("1");
        const QString page = c.window->Pictures->RenderDetailTemplate(
            QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/klapka.html"), QString(), true, false);
        QVERIFY(!page.contains("<tavr", Qt::CaseInsensitive));
        QVERIFY(c.window->Pictures->TemplateProblems.isEmpty());
        for (const char* shown :
             {"<title>Pelíšky</title>", "src=\"b_1.jpg\"", "src=\"o_000001_2.jpg\"",
              ">Jiří Kodet (Kraus)</A>", "Akce / Drama", "Anglie / Česko", "Konec &amp; dost",
              "detail 1.html", "Pelíšky (Cosy Dens)<BR>Kolja ()", "Jan Malíř", "2. Západní Evropa",
              "Česká klasika", "http://kvl.test/film.php?id=2345"})
            QVERIFY2(page.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(QFile::exists(c.Path("export/b_1.jpg")));
        QCOMPARE(ReadAll(c.config.DetailTempFile).left(3), QByteArray("\xEF\xBB\xBF"));
    }

    // The statistics show 0 on an empty database, are computed once per render and afresh for the next.
    void statistics_data() { TestEnv::AddProviderRows(); }
    void statistics() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(c, provider, false);
        TFdb& w = *c.window;
        w.Pictures->LoadFilmOutput("1");
        QFile t(c.Path("stat.html"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("<TAVR NAME=\"STAT_CF\">|<TAVR NAME=\"STAT_CZ\">|<TAVR NAME=\"STAT_KM\">|<TAVR "
                "NAME=\"STAT_CCF\">|"
                "<TAVR NAME=\"STAT_PCF\">|<TAVR NAME=\"STAT_CDF\">|<TAVR NAME=\"STAT_PDF\">|<TAVR "
                "NAME=\"STAT_CF\">");
        t.close();
        QCOMPARE(w.Pictures->RenderDetailTemplate(c.Path("stat.html"), QString(), false, false),
                 "0|0|0|0 Kč|0 Kč|0 min.|0 min.|0");
        QVERIFY(!c.config.StatisticsStale);
        QVERIFY(w.UniDatabase->Exec("insert into film (id, nazev, delka) values (1, 'A', 90)"));
        QVERIFY(w.UniDatabase->Exec("insert into film (id, nazev, delka) values (2, 'B', 95)"));
        QVERIFY(w.UniDatabase->Exec("insert into medium (id, ksmedii, nakupni_cena) values (1, 2, 10.5)"));
        QCOMPARE(w.Pictures->RenderDetailTemplate(c.Path("stat.html"), QString(), false, false),
                 "2|1|2|10.5 Kč|10.5 Kč|185 min.|92.5 min.|2");
        QVERIFY(ReadAll(c.config.DetailTempFile).endsWith("92.5 min.|2"));
    }
};

TAVRINO_TEST(FilmOutputTest)
#include "FilmOutputTest.moc"
