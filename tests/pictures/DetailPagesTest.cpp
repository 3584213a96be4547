#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "film/Addshlednuto.h"
#include "film/FilmDetailPage.h"
#include "film/FilmPart.h"
#include "media/CollectionDetailPage.h"
#include "media/MediaDetailPages.h"
#include "media/MediumDetailPage.h"
#include "pictures/DetailRules.h"
#include "pictures/PictureNavigator.h"
#include "pictures/SeenRules.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WebViews.h"
#include "settings/Appconfig.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Records what the detail pages ask their browser to show; loads nothing.
struct FakeBrowser : DetailBrowser {
    explicit FakeBrowser(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* Widget() override { return widget; }
    void ShowFile(const QString& path) override { shown << QStringLiteral("file:") + path; }
    void ShowAddress(const QString& address) override { shown << QStringLiteral("web:") + address; }
    QWidget* widget;
    QStringList shown;
};
FakeBrowser* lastBrowser = nullptr;
std::unique_ptr<DetailBrowser> MakeFakeBrowser(QWidget* parent) {
    auto b = std::make_unique<FakeBrowser>(parent);
    lastBrowser = b.get();
    return b;
}

// A database window on the pictures fixture with its lists open, settings of its own and a detail folder
// holding the shipped template.
struct Window {
    TestEnv::TempDatabase tmp;
    QTemporaryDir dir;
    TMyAppConfig config;
    std::unique_ptr<TFdb> db;
    explicit Window(const QString& provider) : tmp(provider) {}

    bool Open(QString* error) {
        const QString base = dir.path() + QStringLiteral("/pics");
        {
            Connection c;
            if (!c.Open(tmp.Connection(), true) || !FilmFixture::MakeRecord(c, base, error)) {
                if (error->isEmpty()) *error = c.LastError();
                return false;
            }
        }
        {
            // Every film and medium gets the code-list rows the lists join, so that all three films and both
            // media are listed; film 2 lies on medium 2, which is in no collection.
            Connection c;
            c.Open(tmp.Connection());
            c.Exec(QStringLiteral("insert into c_stav (id,nazev) values (1,'V pořádku')"));
            const QStringList fixes = {
                "update medium set menu_id=1,typ_id=1,lokace_id=1,medium_id=1,stav_id=1",
                "update film set edice_id=1,norma_id=1,format_id=1,typ_id=1,status_id=1",
                "update film set medium_id=2 where id=2",
                "insert into booklet (film_id) values (3)",
            };
            if (!TestDb::Exec(c, fixes, error)) return false;
        }
        config.DetailFolder = dir.path() + QStringLiteral("/detail/");
        QDir().mkpath(config.DetailFolder);
        config.DetailTempFile = config.DetailFolder + QStringLiteral("temp.html");
        config.DetailTemplateFile = config.DetailFolder + QStringLiteral("klapka.html");
        QFile::copy(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/klapka.html"),
                    config.DetailTemplateFile);
        config.ShowFilmPages.fill(true);
        config.ServiceHomeUrl = QStringLiteral("https://kvl.example/");
        db.reset(DbWindowAssembly::Make(&config, nullptr));
        db->Film->SetBrowserFactory(MakeFakeBrowser);
        db->DbConfig = std::make_unique<TDbConfig>();
        db->DbConfig->PictureBase = base;
        if (!db->UniDatabase->Open(tmp.Connection()) || !db->OpenAllTables(false)) {
            *error = db->UniDatabase->LastError();
            return false;
        }
        return true;
    }
    FilmDetailPage& Film() { return *db->Film->TSfilmdetail; }
    bool Go(int id) { return db->UQfilm->Locate(QStringLiteral("id"), QString::number(id)); }
    bool Exec(const QString& sql) { return db->UniDatabase->Exec(sql); }
    // The film's row as stored: "shlednuto|krat|datum".
    QString Seen(int id) {
        QSqlQuery q = db->UniDatabase->Select(
            QStringLiteral("select shlednuto,shlednuto_krat,shlednuto_datum from film where id=%1").arg(id));
        if (!q.next()) return QStringLiteral("<none>");
        return q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
               q.value(2).toDate().toString(Qt::ISODate);
    }
};

#define OPEN_WINDOW(w)                                                                                       \
    QFETCH(QString, provider);                                                                               \
    Window w(provider);                                                                                      \
    TAVRINO_REQUIRE_DB(w.tmp);                                                                               \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(w.Open(&error), qPrintable(error));                                                         \
    }

QString Visible(const std::array<QLabel*, 8>& flags) {
    QString out;
    for (QLabel* f : flags)
        out += f->isHidden() ? QStringLiteral("-") : QString::number(f->x());
    return out;
}

} // namespace

class DetailPagesTest : public QObject {
    Q_OBJECT
private slots:
    // The detail pages' browser is the web engine's, loaded from its module beside the program when the
    // program was built with it; without the module the page shows as rich text.
    // The OpenGL context the engine shares with the windows is made with the first page, not at start.
    void browserFromTheWebModule() {
        std::unique_ptr<TFdb> window{
            DbWindowAssembly::Make()}; // its film part was given no maker of browsers
        TFdb& db = *window;
        QWidget parent;
        QVERIFY(!QOpenGLContext::globalShareContext());
        const std::unique_ptr<DetailBrowser> browser = db.Film->MakeBrowser(&parent);
        QCOMPARE(browser->Widget()->objectName(), QStringLiteral("WB"));
#ifdef TAVRINO_WEB_MODULE
        QVERIFY(QOpenGLContext::globalShareContext());
        QVERIFY(WebViews::Available());
        QVERIFY(browser->Widget()->inherits("QWebEngineView"));
        // The page shows the pictures of its own folder (the booklet, the placeholder of a film without one);
        // a file outside the folder, or one a script asks for, stays closed to it.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("detail")));
        for (const char* copy : {"detail/noimage.jpg", "mimo.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/noimage.jpg"),
                                dir.filePath(copy)));
        QFile page(dir.filePath("detail/temp.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(
            "<html><head><script>var r={};function s(k,v){r[k]=v;document.title=JSON.stringify(r)}"
            "</script></head><body><img src=\"noimage.jpg\" onload=\"s('in',1)\" onerror=\"s('in',0)\">"
            "<img src=\"../mimo.jpg\" onload=\"s('out',1)\" onerror=\"s('out',0)\"><script>"
            "fetch('noimage.jpg').then(function(){s('xhr',1)},function(){s('xhr',0)});</script></body>"
            "</html>");
        page.close();
        parent.resize(300, 300);
        parent.show();
        browser->Widget()->resize(300, 300);
        browser->ShowFile(page.fileName());
        QTRY_COMPARE_WITH_TIMEOUT(browser->Widget()->property("title").toString().count(':'), 3, 30000);
        const QString seen = browser->Widget()->property("title").toString();
        for (const char* expected : {"\"in\":1", "\"out\":0", "\"xhr\":0"})
            QVERIFY2(seen.contains(QLatin1String(expected)), qPrintable(seen));
#else
        QVERIFY(browser->Widget()->inherits("QTextBrowser"));
#endif
    }

    // A film without a booklet is shown with the placeholder picture the styles name; it is shipped beside
    // them and readable.
    void placeholderPictureIsShipped() {
        QImage placeholder(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/noimage.jpg"));
        QVERIFY(!placeholder.isNull());
    }
    void cleanup() {
        Ui::SetHandler({});
        Launcher::SetHandler({});
        Clock::SetFixed(QDateTime());
    }

    void rules() {
        using namespace DetailRules;
        for (auto [id, on] : {std::pair{"", false},
                              {"0", false},
                              {"-3", false},
                              {"2345", true},
                              {"00", false},
                              {"0.0", false},
                              {"abc", false},
                              {" 17 ", true}})
            QCOMPARE(OnlineLinksEnabled(QString::fromLatin1(id)), on);
        for (auto [rating, stars] :
             {std::pair{"0", 0}, {"3", 3}, {"5", 5}, {"6", 0}, {"x", 0}, {"", 0}, {"2.5", 0}})
            QCOMPARE(StarCount(QString::fromLatin1(rating)), stars);

        QCOMPARE(FlagPositions(QStringLiteral("10100001")),
                 (std::array<int, 8>{283, -1, 303, -1, -1, -1, -1, 323}));
        QCOMPARE(FlagPositions(QStringLiteral("1111111")),
                 (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));
        QCOMPARE(FlagPositions(QString()), (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));

        const Regions allAndB{true, true, true, true, true, true, false, true, false};
        const Regions twoFive{false, true, false, false, true, false, false, false, false};
        const Regions twoA{false, true, false, false, false, false, true, false, false};
        const Regions allAndA{true, true, true, true, true, true, true, false, false};
        const QString b = QStringLiteral("B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland");
        const QString two = QStringLiteral("2. Západní Evropa, Japonsko, Jižní Afrika ");
        const QString five = QStringLiteral("5. Východní Evropa, Rusko, Afrika ");
        const QString a = QStringLiteral(
            "A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní Ásie");
        QCOMPARE(FilmRegion(allAndB).text, QStringLiteral("Bez omezeníB "));
        QCOMPARE(FilmRegion(allAndB).hint, b + QLatin1Char(' '));
        QCOMPARE(FilmRegion(twoFive).text, QStringLiteral("2. 5. "));
        QCOMPARE(FilmRegion(twoFive).hint, two + five);
        QCOMPARE(FilmRegion(twoA).text, QStringLiteral("2. A "));
        QCOMPARE(MediumRegion(allAndA).text, QStringLiteral("Bez omezení"));
        QCOMPARE(MediumRegion(allAndA).hint, QString());
        QCOMPARE(MediumRegion(twoA).text, QStringLiteral("2. A. "));
        QCOMPARE(MediumRegion(twoA).hint, two + a);
        QCOMPARE(MediumRegion(twoFive).text, QStringLiteral("2. 5. "));

        QCOMPARE(IntOr(QString(), 100), 100);
        QCOMPARE(IntOr(QStringLiteral("199.5"), 0), 0);
        QCOMPARE(IntOr(QStringLiteral(" 7 "), 1), 7);
        // The tests run with the Czech locale: "," is the decimal separator.
        QCOMPARE(RealOf(QStringLiteral("2,5")), 2.5);
        QCOMPARE(RealOf(QStringLiteral("abc")), 0.0);

        QCOMPARE(SeenLabel(QStringLiteral("1"), 3).text, QStringLiteral("ANO 3x"));
        QCOMPARE(SeenLabel(QStringLiteral("1"), 0).dateVisible, false);
        QCOMPARE(SeenLabel(QStringLiteral("2"), 3).text, QStringLiteral("NE"));
        const auto unseen = SeenButtonOf(2, QString(), QStringLiteral("4"));
        QCOMPARE(unseen.caption, QStringLiteral("F5 Neshlédnuto"));
        QCOMPARE(unseen.imageIndex, 61);
        QCOMPARE(unseen.lines, QStringList{QStringLiteral("Dosud film nebyl shlédnut")});
        const auto seen = SeenButtonOf(1, QString(), QStringLiteral("1"));
        QCOMPARE(seen.caption, QStringLiteral("F5 Shlédnuto"));
        QCOMPARE(seen.lines,
                 (QStringList{QStringLiteral("Naposledy shlédnuto "), QStringLiteral("Shlédnuto již 1x")}));

        QCOMPARE(FilmFilePath(QStringLiteral("/filmy"), QStringLiteral("a.mkv")),
                 QStringLiteral("/filmy/a.mkv"));
        QCOMPARE(FilmFilePath(QString(), QStringLiteral("a.mkv")), QStringLiteral("a.mkv"));
        QCOMPARE(FilmFilePath(QStringLiteral("/filmy"), QString()), QString());

        const ServiceAccount account{QStringLiteral("https://kvl.example/prihlaseni"),
                                     QStringLiteral("Jan.Novak@Example.cz"), QStringLiteral("abc123"),
                                     QStringLiteral("513")};
        QCOMPARE(ServicePageAddress(account, QStringLiteral("12"), QStringLiteral("2345")),
                 QStringLiteral(
                     "https://kvl.example/prihlaseni.php?akce=3&email=jan.novak%40example.cz&hash=abc123"
                     "&verze=513&kam=12&id=2345"));
        QCOMPARE(FilmPageAddress(QStringLiteral("https://kvl.example/"), 2345),
                 QStringLiteral("https://kvl.example/film.php?id=2345"));
    }

    // Each picture navigator's picture, counter and buttons carry the window's names.
    void navigatorNames() {
        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};
        TFdb& db = *dbWindow;
        FilmDetailPage film(db);
        MediumDetailPage medium(db);
        CollectionDetailPage collection(db);
        const struct {
            QWidget* page;
            QString letter, what;
        } navigators[] = {{&film, "", "obal"},    {&film, "", "galerie"},   {&film, "", "potisk"},
                          {&medium, "M", "obal"}, {&medium, "M", "potisk"}, {&collection, "K", "obal"}};
        for (const auto& n : navigators) {
            QStringList names{"I" + n.letter + n.what, "L" + n.letter + "pocet" + n.what};
            for (const char* step : {"first", "prior", "next", "last", "slide"})
                names << "SB" + n.letter + step + n.what;
            for (const QString& name : names)
                QVERIFY2(n.page->findChild<QWidget*>(name), qPrintable(name));
        }
    }

    void plainPanel_data() {
        TestEnv::AddProviderRows();
    }
    void plainPanel() {
        OPEN_WINDOW(w);
        w.config.UseDetailStyle = false;
        FilmDetailPage& page = w.Film();
        QVERIFY(w.Go(1));
        page.ShowFilmDetail();
        QVERIFY(!page.Pbezstylu->isHidden());
        QVERIFY(!page.SBFDzmenitstyl->isEnabled());
        QCOMPARE(page.Lnazev->text(), QStringLiteral("Pelíšky"));
        QCOMPARE(page.Lshlednuto->text(), QStringLiteral("ANO 3x"));
        QVERIFY(!page.LFDsdatum->isHidden());
        QCOMPARE(page.Eregion->text(), QStringLiteral("2. B "));
        QCOMPARE(page.SEMnc->value(), 0); // a price with a decimal part
        QCOMPARE(page.SEdks->value(), 2);
        QCOMPARE(page.SEVf->value(), 0.0); // "3.5" is no number with the Czech separator
        QVERIFY(!page.Ekolekce->isHidden());
        QVERIFY(!page.IDoscar->isHidden());
        QVERIFY(page.IDclev->isHidden());
        QCOMPARE(page.Nobaly->Model().Count(), 2);
        QVERIFY(!page.Ibooklet->pixmap().isNull());
        QCOMPARE(page.UQbonus->IsOpen(), true);

        // Online id, flags and own rating of film 1, one after the other.
        struct Case {
            const char* kvl;
            const char* flags;
            const char* rating;
            bool links;
            const char* shown;
            int stars;
        };
        const Case cases[] = {{"", "10100001", "3", false, "283-303----323", 3},
                              {"0", "1010", "0", false, "--------", 0},
                              {"2345", "", "6", true, "--------", 0},
                              {"77", "01000000", "x", true, "-283------", 0}};
        for (const Case& c : cases) {
            // A rating that is no number can be stored only where columns take any text.
            if (QLatin1String(c.rating) == QLatin1String("x") && provider != QLatin1String("SQLite"))
                continue;
            const QString kvl =
                *c.kvl ? QStringLiteral("'%1'").arg(QLatin1String(c.kvl)) : QStringLiteral("NULL");
            QVERIFY(
                w.Exec(QStringLiteral("update film set kvl_id=%1, vlajecky='%2', vhodnoceni='%3' where id=1")
                           .arg(kvl, QLatin1String(c.flags), QLatin1String(c.rating))));
            w.db->UQfilm->RefreshRecord();
            page.ShowFilmDetail();
            QCOMPARE(page.Ldurl->isEnabled(), c.links);
            QCOMPARE(page.Ldhodadd->isEnabled(), c.links);
            QCOMPARE(Visible(page.Flags), QString::fromLatin1(c.shown));
            int stars = 0;
            for (QLabel* s : page.Stars)
                stars += s->isHidden() ? 0 : 1;
            QCOMPARE(stars, c.stars);
        }

        // Film 3: no booklet row (the previous booklet stays), no flags, not seen; a film without a medium's
        // collection hides the collection fields only when its medium has none.
        QVERIFY(w.Go(2));
        page.ShowFilmDetail();
        QCOMPARE(page.Lshlednuto->text(), QStringLiteral("NE"));
        QVERIFY(page.LFDsdatum->isHidden());
        QVERIFY(page.Ekolekce->isHidden());
        QCOMPARE(page.SEkvalita->value(), 100);
        QCOMPARE(page.SEMksmedii->value(), 1);
        QCOMPARE(page.Lnazev->text(), QStringLiteral("<script>alert('x')</script>"));
        QCOMPARE(page.Lnazev->textFormat() == Qt::RichText, false);
    }

    void styledPage_data() {
        TestEnv::AddProviderRows();
    }
    void styledPage() {
        OPEN_WINDOW(w);
        w.config.UseDetailStyle = true;
        FilmDetailPage& page = w.Film();
        QVERIFY(w.Go(2));
        w.db->Film->PCfilm->setCurrentWidget(&page);
        QVERIFY(page.Browser());
        QCOMPARE(lastBrowser->shown.value(0), QStringLiteral("file:") + w.config.DetailTempFile);
        QVERIFY(page.Pbezstylu->isHidden());
        QVERIFY(page.SBFDzmenitstyl->isEnabled());
        QFile out(w.config.DetailTempFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(out.readAll());
        QVERIFY(!html.contains(QStringLiteral("<script>alert")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;")));
        QCOMPARE(page.LFDpocet->text(), QStringLiteral("2 z 3"));
        QVERIFY(!page.Ldurl->isEnabled());

        // F8 switches to the plain look and back; F7 follows it.
        page.SBFDprepnoutvzhledClick();
        QVERIFY(!w.config.UseDetailStyle);
        QVERIFY(!page.SBFDzmenitstyl->isEnabled());
        QVERIFY(!page.Pbezstylu->isHidden());
        page.SBFDprepnoutvzhledClick();
        QVERIFY(page.SBFDzmenitstyl->isEnabled());
        QVERIFY(page.Pbezstylu->isHidden());

        // Moving with the keys; at the ends the buttons switch off.
        QTest::keyClick(&page, Qt::Key_End);
        QCOMPARE(page.LFDpocet->text(), QStringLiteral("3 z 3"));
        QVERIFY(!page.SBFDnext->isEnabled() && !page.SBFDlast->isEnabled() && page.SBFDprior->isEnabled());
        QTest::keyClick(&page, Qt::Key_Home);
        QCOMPARE(page.LFDpocet->text(), QStringLiteral("1 z 3"));
        QVERIFY(!page.SBFDfirst->isEnabled() && !page.SBFDprior->isEnabled() && page.SBFDnext->isEnabled());

        // The list emptied by a filter: "0 z 0" and no moving.
        w.db->UQfilm->SetFilter(QStringLiteral("nazev = 'nic'"));
        w.db->UQfilm->SetFiltered(true);
        QCOMPARE(page.LFDpocet->text(), QStringLiteral("0 z 0"));
        QVERIFY(!page.SBFDfirst->isEnabled() && !page.SBFDlast->isEnabled());
        QVERIFY(!w.db->Film->PCfilm->isTabEnabled(1));
    }

    // The shipped style on a film of the demo catalogue, which has no booklet, actors of no main role and no
    // loans counted yet: the page's pictures are in its folder, "Hrají:" names the actors and the counts
    // read 0.
    void shippedStyleOnDemoFilm() {
        QTemporaryDir dir;
        const QString demo = dir.filePath("demo.kvl7");
        QString error;
        QVERIFY2(DemoCatalogue::Create(demo, &error), qPrintable(error));
        TMyAppConfig config;
        config.DetailFolder = dir.filePath("detail/");
        QVERIFY(QDir().mkpath(config.DetailFolder));
        config.DetailTempFile = config.DetailFolder + "temp.html";
        config.DetailTemplateFile = config.DetailFolder + "klapka.html";
        for (const char* file : {"klapka.html", "noimage.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/detail/") + file,
                                config.DetailFolder + file));
        config.ShowFilmPages.fill(true);
        config.UseDetailStyle = true;
        std::unique_ptr<TFdb> db(DbWindowAssembly::Make(&config, nullptr));
        db->Film->SetBrowserFactory(MakeFakeBrowser);
        ConnectionParams params;
        params.provider = "SQLite";
        params.database = demo;
        QVERIFY(db->UniDatabase->Open(params) && db->OpenAllTables(false));
        QVERIFY(db->UQfilm->Locate("id", "1"));
        FilmDetailPage& page = *db->Film->TSfilmdetail;
        db->Film->PCfilm->setCurrentWidget(&page);
        QFile out(config.DetailTempFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(out.readAll());
        const QRegularExpression cast(QString::fromUtf8("<p>Hrají: ([^\r\n]*)</p>"));
        const QRegularExpressionMatch actors = cast.match(html);
        QVERIFY2(actors.hasMatch() && !actors.captured(1).trimmed().isEmpty(), qPrintable(html));
        QVERIFY2(html.contains(QString::fromUtf8("(0&times; půjčeno, celkem 0&times;)")), qPrintable(html));
        const QRegularExpression picture("<img src=\"([^\"]*)\"");
        int pictures = 0;
        for (auto m = picture.globalMatch(html); m.hasNext(); ++pictures) {
            const QString file = m.next().captured(1);
            QVERIFY2(QFileInfo(config.DetailFolder + file).isFile(), qPrintable(file));
        }
        QCOMPARE(pictures, 2); // the booklet and the cover
    }

    // Only a film with a positive online id has a page on the service: the styled page offers no link to
    // it for an empty id, 0 or -1, neither in the style nor on the link buttons.
    void styledServiceLinks_data() {
        TestEnv::AddProviderRows();
    }
    void styledServiceLinks() {
        OPEN_WINDOW(w);
        w.config.UseDetailStyle = true;
        FilmDetailPage& page = w.Film();
        QVERIFY(w.Go(1));
        w.db->Film->PCfilm->setCurrentWidget(&page);
        for (auto [kvl, links] : {std::pair{"NULL", false}, {"0", false}, {"-1", false}, {"2345", true}}) {
            QVERIFY(w.Exec(QStringLiteral("update film set kvl_id=%1 where id=1").arg(QLatin1String(kvl))));
            w.db->UQfilm->RefreshRecord();
            page.ShowFilmDetail();
            QFile out(w.config.DetailTempFile);
            QVERIFY(out.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(out.readAll());
            QCOMPARE(html.contains(QStringLiteral("film.php?id=")), links);
            QCOMPARE(html.contains(QStringLiteral("film_komentare.php?id=")), links);
            QCOMPARE(html.contains(QStringLiteral("film.php?id=2345")), links);
            // The shipped style leaves a link without an address out.
            QVERIFY(html.contains(QStringLiteral("a[href=\"\"] { display: none; }")));
            for (QToolButton* b : {page.Ldurl, page.Ldkurl, page.Ldkadd, page.Ldhodadd})
                QCOMPARE(b->isEnabled(), links);
        }
    }

    // A style whose tags the page refuses says so in the status line, once per page shown, as text.
    void styleProblemsAreShown_data() {
        TestEnv::AddProviderRows();
    }
    void styleProblemsAreShown() {
        OPEN_WINDOW(w);
        w.config.UseDetailStyle = true;
        QFile style(w.config.DetailTemplateFile);
        QVERIFY(style.open(QIODevice::WriteOnly | QIODevice::Truncate));
        style.write("<TAVR NAME=\"MKDIR\" TEXT=\"../<b>x</b>\">[<TAVR NAME=\"NAZEV\">]");
        style.close();
        QSignalSpy status(w.db.get(), &TFdb::statusText);
        FilmDetailPage& page = w.Film();
        QVERIFY(w.Go(2));
        w.db->Film->PCfilm->setCurrentWidget(&page);
        QStringList said;
        for (const QList<QVariant>& signal : status)
            if (signal.first().toString().startsWith(QStringLiteral("Šablona detailu: ")))
                said << signal.first().toString();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;"), Qt::CaseInsensitive),
                 qPrintable(said.first()));
    }

    void profile_data() {
        TestEnv::AddProviderRows();
    }
    void profile() {
        OPEN_WINDOW(w);
        QStringList opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url.toString(); });
        const DetailRules::ServiceAccount account{QStringLiteral("https://kvl.example/in"),
                                                  QStringLiteral("a@b.cz"), QStringLiteral("h"),
                                                  QStringLiteral("513")};
        w.db->Catalogue->SetServiceLogin([account](const QString& page, const QString& id) {
            return DetailRules::ServicePageAddress(account, page, id);
        });
        FilmProfilePage& profile = *w.db->Film->TSprofil;
        QVERIFY(w.Go(1));
        QVERIFY(w.db->Film->PCfilm->isTabEnabled(2));
        profile.ShowProfile();
        QCOMPARE(lastBrowser->shown.value(0),
                 QStringLiteral(
                     "web:https://kvl.example/in.php?akce=3&email=a%40b.cz&hash=h&verze=513&kam=2&id=2345"));
        profile.ShowProfile(); // the same film: no reload
        QCOMPARE(lastBrowser->shown.size(), 1);
        QVERIFY(w.Exec(QStringLiteral("update film set kvl_id=99 where id=1")));
        w.db->UQfilm->RefreshRecord();
        profile.ShowProfile();
        QCOMPARE(lastBrowser->shown.value(1), QStringLiteral("web:https://kvl.example/film.php?id=99"));

        // The external browser gets the address every time; a film without an online id does nothing.
        w.config.ExternalBrowser = true;
        profile.ShowProfile();
        QVERIFY(!profile.Pprofil->isHidden());
        QCOMPARE(opened,
                 QStringList{QStringLiteral("https://kvl.example/film.php?id=99")}); // never the login
        QVERIFY(w.Go(3));
        QVERIFY(!w.db->Film->PCfilm->isTabEnabled(2));
        profile.ShowProfile();
        QCOMPARE(opened.size(), 1);
    }

    void seen_data() {
        TestEnv::AddProviderRows();
    }
    void seen() {
        OPEN_WINDOW(w);
        Clock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(20, 0)));
        FilmDetailPage& page = w.Film();
        w.config.UseDetailStyle = false;

        // Film 3 never seen: the detail's toggle counts a viewing and leaves the date empty.
        QVERIFY(w.Go(3));
        page.ShowFilmDetail();
        QCOMPARE(page.SBshlednuto->text(), QStringLiteral("F5 Neshlédnuto"));
        QCOMPARE(page.SBshlednuto->property("ImageIndex").toInt(), 61);
        page.SBshlednutoClick();
        QCOMPARE(w.Seen(3), QStringLiteral("1|1|"));
        QCOMPARE(page.SBshlednuto->text(), QStringLiteral("F5 Shlédnuto"));
        QCOMPARE(page.SBshlednuto->property("HintLines").toStringList().value(0),
                 QStringLiteral("Naposledy shlédnuto "));
        QCOMPARE(w.db->UQfilm->Int(QStringLiteral("shlednuto")), 1); // the list's row follows
        // Back to unseen: count and date stay.
        page.SBshlednutoClick();
        QCOMPARE(w.Seen(3), QStringLiteral("0|1|"));

        // From the film list's menu: today's date too; the menu item sits among the editing commands.
        auto* toggle = w.db->findChild<QAction*>(QStringLiteral("Zmnitshldnuto1"));
        QVERIFY(toggle);
        toggle->trigger();
        QCOMPARE(w.Seen(3), QStringLiteral("1|2|2026-12-13"));

        // Film 2 with shlednuto 2 counts as not seen for the toggle (which writes 1) ...
        QVERIFY(w.Go(2));
        QCOMPARE(SeenRules::ToggledState(2), 1);
        // ... but as seen for the detailed entry, which opens on today for an empty date.
        QDate opened;
        Ui::SetHandler([&](const Ui::Request& r) -> QVariant {
            auto* d = qobject_cast<TFaddshlednuto*>(r.dialog);
            if (!d) return QDialog::Rejected;
            opened = d->Datum->date();
            d->Datum->setDate(QDate(2025, 1, 2));
            d->SEkrat->setValue(3);
            d->SBvytvorClick();
            return QDialog::Accepted;
        });
        page.PMshlednutozadatClick();
        QCOMPARE(opened, QDate(2026, 12, 13));
        QCOMPARE(w.Seen(2), QStringLiteral("2|3|2025-01-02"));

        // Count 3 on an unseen film makes it seen; count 0 on a seen film keeps it seen; cancel writes
        // nothing.
        QVERIFY(w.Exec(QStringLiteral("update film set shlednuto=0 where id=3")));
        w.db->UQfilm->Refresh();
        QVERIFY(w.Go(3));
        page.PMshlednutozadatClick();
        QCOMPARE(w.Seen(3), QStringLiteral("1|3|2025-01-02"));
        Ui::SetHandler([&](const Ui::Request& r) -> QVariant {
            auto* d = qobject_cast<TFaddshlednuto*>(r.dialog);
            opened = d->Datum->date();
            d->SEkrat->setValue(0);
            d->SBvytvorClick();
            return QDialog::Accepted;
        });
        page.PMshlednutozadatClick();
        QCOMPARE(opened, QDate(2025, 1, 2));
        QCOMPARE(w.Seen(3), QStringLiteral("1|0|2025-01-02"));
        Ui::SetHandler([](const Ui::Request&) -> QVariant { return QDialog::Rejected; });
        page.PMshlednutozadatClick();
        QCOMPARE(w.Seen(3), QStringLiteral("1|0|2025-01-02"));
    }

    void mediumAndCollection_data() {
        TestEnv::AddProviderRows();
    }
    void mediumAndCollection() {
        OPEN_WINDOW(w);
        MediumDetailPage& medium = *w.db->MediaDetails->TSmediumdetail;
        QVERIFY(w.db->UQmedium->Locate(QStringLiteral("id"), QStringLiteral("1")));
        w.db->MediaDetails->PCmedium->setCurrentWidget(&medium);
        QCOMPARE(medium.LMregion->text(), QStringLiteral("2. B. "));
        QCOMPARE(medium.LMvlicislo->text(), QStringLiteral("5/Film"));
        QCOMPARE(medium.CheckMcopyprotected->property("ImageIndex").toInt(), 1);
        QVERIFY(
            w.Exec(QStringLiteral("update medium set vlicislo=NULL, region1=1,region2=1,region3=1,region4=1,"
                                  "region5=1,region6=1,regiona=1 where id=1")));
        w.db->UQmedium->RefreshRecord();
        medium.FillMediumDetailPanel();
        QCOMPARE(medium.LMregion->text(), QStringLiteral("Bez omezení"));
        QCOMPARE(medium.LMregion->toolTip(), QString());
        QCOMPARE(medium.LMvlicislo->text(), QStringLiteral("/Film"));

        CollectionDetailPage& collection = *w.db->MediaDetails->TSkolekcedetail;
        QVERIFY(w.db->UQkolekce->Locate(QStringLiteral("id"), QStringLiteral("1")));
        w.db->MediaDetails->PCkolekce->setCurrentWidget(&collection);
        QVERIFY(!collection.LKnazev->text().isEmpty());
        QCOMPARE(collection.NKobaly->Model().Owner(), QStringLiteral("1"));
    }

    void playButton_data() {
        TestEnv::AddProviderRows();
    }
    void playButton() {
        OPEN_WINDOW(w);
        QTemporaryDir films;
        const QString video = films.path() + QStringLiteral("/pelisky.mkv");
        const QString script = films.path() + QStringLiteral("/pelisky.sh");
        for (const QString& path : {video, script}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile(script).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QStringList opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url.toLocalFile(); });
        Ui::SetHandler([](const Ui::Request&) -> QVariant { return QMessageBox::Ok; });
        w.config.UseDetailStyle = false;
        FilmDetailPage& page = w.Film();
        QVERIFY(w.Go(1));
        for (const QString& file : {QStringLiteral("pelisky.mkv"), QStringLiteral("pelisky.sh")}) {
            QVERIFY(w.Exec(QStringLiteral("update film set file='%1', file_path='%2' where id=1")
                               .arg(file, films.path())));
            w.db->UQfilm->RefreshRecord();
            page.ShowFilmDetail();
            QVERIFY(!page.SBplayavi->isHidden());
            page.SBplayavi->click();
        }
        QCOMPARE(opened, QStringList{video}); // the script was refused
    }
};

TAVRINO_TEST(DetailPagesTest)
#include "DetailPagesTest.moc"
