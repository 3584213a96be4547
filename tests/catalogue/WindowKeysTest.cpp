#include "FilterFixture.h"
#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/DetailLayouts.h"
#include "catalogue/Dpedit.h"
#include "catalogue/KeyMap.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "media/MediaPart.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using KeyMap::Key;
using KeyMap::Page;

namespace {
const QDate kToday(2011, 8, 10);

// Records where it was sent instead of loading pages.
class RecordingBrowser : public EmbeddedBrowser {
public:
    explicit RecordingBrowser(QWidget* parent, QStringList* log) : EmbeddedBrowser(parent), log_(log) {}
    void Navigate(const QUrl& address) override { *log_ << address.toString(); }

private:
    QStringList* log_;
};

// A database window on the filter fixture's catalogue, with settings of its own.
struct Window {
    FilterFixture::Catalogue cat;
    TMyAppConfig config;
    std::unique_ptr<TFdb> db;
    explicit Window(const QString& provider) : cat(provider) {}
    bool Open(QString* error) {
        if (!cat.Make(kToday, error)) return false;
        config.ServiceHomeUrl = QStringLiteral("https://kvl.example/");
        config.ShowPages.fill(true);
        db.reset(DbWindowAssembly::Make(&config, nullptr));
        db->resize(1000, 700);
        db->show();
        if (!db->UniDatabase->Open(cat.db.Connection()) || !db->OpenAllTables(false)) {
            *error = db->UniDatabase->LastError();
            return false;
        }
        return true;
    }
    QAction* Recorder(const char* name) {
        auto* a = new QAction(db.get());
        a->setObjectName(QLatin1String(name));
        db->addAction(a);
        return a;
    }
    QTabWidget* Lending() const { return db->findChild<QTabWidget*>(QStringLiteral("PCpujcovna")); }
};

#define OPEN_WINDOW(w, provider)                                                                             \
    Window w(provider);                                                                                      \
    TAVRINO_REQUIRE_DB(w.cat.db);                                                                            \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(w.Open(&error), qPrintable(error));                                                         \
    }
} // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // Every key on every page: the buttons it clicks, in order ("+" joins two).
    void keyMapTable() {
        // Columns: FO FD FP M K Z S PF PM Q KVL TV.
        const QList<QPair<Key, QStringList>> rows = {
            {Key::F1, {"", "", "", "", "", "", "", "", "", "", "", ""}},
            {Key::F2, {"SBduplikujfilm", "", "", "", "", "", "SBSdnes", "", "", "", "", ""}},
            {Key::F3, {"", "SBFDgalerie", "", "", "", "", "SBSvcera", "", "", "", "", ""}},
            {Key::F4,
             {"SBeditujfilm", "SBFDeditujfilm", "", "SBeditujmedium", "SBeditujkolekce", "SBeditujzakaznik",
              "SBtentomesic", "", "", "", "", ""}},
            {Key::F5,
             {"SBpridatfilm", "SBshlednuto", "", "SBpridatmedium", "SBpridatkolekce", "SBaddzakaznik",
              "SBminulymesic", "", "", "", "", ""}},
            {Key::F6,
             {"SBtiskfilm", "SBtiskfilm", "SBtiskfilm", "SBtiskmedium", "SBtiskkolekce", "SBtiskzakaznik",
              "SBtiskstat", "SBtiskppf", "SBtiskppz", "", "", ""}},
            {Key::F7, {"SBpridatfilmkvl", "SBFDzmenitstyl", "", "", "", "", "", "", "", "", "", ""}},
            {Key::F8,
             {"SBfilmxls", "SBFDprepnoutvzhled", "", "SBmediumxls", "SBkolekcexls", "SBzakxls", "SBstatxls",
              "SBxlsppf", "SBxlsppz", "", "", ""}},
            {Key::F9, {"SBFdalsifiltry", "", "", "", "", "", "", "", "", "SBprovedsql1", "", ""}},
            {Key::F10,
             {"SBhledejfilm+SBFdefiltr", "", "", "SBhledejmedium+SBMdefiltr", "SBhledejkolekce+SBKdefiltr",
              "SBhledejzakaznik+SBZdefiltr", "SBStentorok", "", "", "SBexecsql", "", ""}},
            {Key::F11, {"SBFmediacenter", "", "", "", "", "SBZpujcit", "SBSminulyrok", "", "", "", "", ""}},
            {Key::F12, {"SBFFvlastni", "", "", "", "", "SBZvratit", "SBaktualizujstat", "", "", "", "", ""}},
            {Key::CtrlF5,
             {"", "", "", "TBMprekopirujfimzjinehomedia", "SBKpridatmedium", "", "", "", "", "", "", ""}},
            {Key::CtrlF6, {"", "", "", "", "", "", "", "", "", "", "", ""}},
            {Key::CtrlF7,
             {"", "", "", "TBModebermediumfilm", "TBKpridejkolekcemedium", "", "", "", "", "", "", ""}},
            {Key::CtrlF8,
             {"", "", "", "TBMprekopirujfilmnajinemedium", "TBKodebermedium", "", "", "", "", "", "", ""}},
            {Key::CtrlF11, {"", "", "", "TBMpridejmediumfilm", "", "SBZprychle", "", "", "", "", "", ""}},
            {Key::CtrlF12, {"", "", "", "", "", "SBZvrychle", "", "", "", "", "", ""}},
        };
        QCOMPARE(int(rows.size()), KeyMap::KeyCount - 1);
        const Page pages[] = {Page::FilmOverview, Page::FilmDetail, Page::FilmProfile, Page::Media,
                              Page::Collections,  Page::Contacts,   Page::Statistics,  Page::FilmLoans,
                              Page::MediumLoans,  Page::Sql,        Page::Service,     Page::Tv};
        for (const auto& [key, cells] : rows)
            for (int p = 0; p < 12; ++p)
                QVERIFY2(KeyMap::Commands(key, pages[p]).join('+') == cells[p],
                         qPrintable(KeyMap::ItemName(key) + QStringLiteral(" page %1").arg(p)));
        QVERIFY(KeyMap::Commands(Key::CtrlAltP, Page::Media).isEmpty());

        // Key events to keys.
        QCOMPARE(KeyMap::KeyOf(QKeyCombination(Qt::Key_F4)), Key::F4);
        QCOMPARE(KeyMap::KeyOf(Qt::CTRL | Qt::Key_F8), Key::CtrlF8);
        QCOMPARE(KeyMap::KeyOf(Qt::CTRL | Qt::Key_F9), Key::None);
        QCOMPARE(KeyMap::KeyOf(Qt::SHIFT | Qt::Key_F4), Key::None);
        QCOMPARE(KeyMap::KeyOf(Qt::CTRL | Qt::ALT | Qt::Key_P), Key::CtrlAltP);
        QCOMPARE(KeyMap::ItemName(Key::F5), QStringLiteral("Zpridat1"));
        QCOMPARE(KeyMap::ItemName(Key::CtrlAltP), QStringLiteral("PMsql1"));
    }

    // A key clicks its button only while the button can act, once even where the button has the same key
    // of its own; keys without a cell on the page showing, and every key on the service pages, do nothing.
    void keysClickEnabledButtonsOnly_data() { TestEnv::AddProviderRows(); }
    void keysClickEnabledButtonsOnly() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        DialogScript script;
        db.PC->setCurrentWidget(db.TSmedia);
        QCOMPARE(db.Catalogue->KeyPage(), int(Page::Media));
        QVERIFY(db.UQmediumfilm->RecordCount() > 0);
        QSignalSpy copy(db.Media->TBMprekopirujfilmnajinemedium, &QAction::triggered);
        db.Media->TBMprekopirujfilmnajinemedium->setEnabled(false);
        QTest::keyClick(db.DBGmedium, Qt::Key_F8, Qt::ControlModifier);
        QCOMPARE(copy.count(), 0);
        db.Media->TBMprekopirujfilmnajinemedium->setEnabled(true);
        QTest::keyClick(db.DBGmedium, Qt::Key_F8, Qt::ControlModifier);
        QCOMPARE(copy.count(), 1);

        // F4 on the film list: the edit command has a key of its own on the page, and still runs once; on an
        // empty list it is disabled and the key does nothing.
        db.PC->setCurrentWidget(db.TSfilmy);
        QSignalSpy edit(db.Film->SBeditujfilm, &QAction::triggered);
        script.Cancel();
        QTest::keyClick(db.DBGfilm, Qt::Key_F4);
        QCOMPARE(edit.count(), 1);
        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("nazev = 'nic'")));
        QVERIFY(db.UQfilm->SetFiltered(true));
        QCOMPARE(db.UQfilm->RecordCount(), 0);
        QVERIFY(!db.Film->SBeditujfilm->isEnabled());
        QTest::keyClick(db.DBGfilm, Qt::Key_F4);
        QCOMPARE(edit.count(), 1);
        QVERIFY(db.UQfilm->SetFiltered(false));

        // The service page takes no key of the map.
        QStringList visits;
        EmbeddedBrowser::SetFactory(
            [&visits](QWidget* parent) { return new RecordingBrowser(parent, &visits); });
        db.PC->setCurrentWidget(db.Catalogue->TSkvl);
        for (int k = 0; k < KeyMap::KeyCount - 1; ++k)
            QVERIFY(!db.Catalogue->KeyActs(k));
        QVERIFY(!db.Catalogue->PressMappedKey(int(Key::F4)));
        QCOMPARE(edit.count(), 1);
        EmbeddedBrowser::SetFactory({});

        // Ctrl+Alt+P shows and hides the SQL page, hidden when the window opens.
        db.PC->setCurrentWidget(db.TSfilmy);
        auto* sql = db.PC->findChild<QWidget*>(QStringLiteral("TSsql"));
        QVERIFY(sql);
        const int index = db.PC->indexOf(sql);
        QVERIFY(!db.PC->isTabVisible(index));
        QTest::keyClick(db.DBGfilm, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(db.PC->isTabVisible(index));
        QCOMPARE(db.PC->currentWidget(), sql);
        QCOMPARE(db.Catalogue->KeyPage(), int(Page::Sql));
        db.Catalogue->PMsql1Click();
        QVERIFY(!db.PC->isTabVisible(index));
    }

    // F10 ends the quick search and switches the filters off, each while its button is enabled.
    void f10EndsTheSearch() {
        OPEN_WINDOW(w, "SQLite");
        TFdb& db = *w.db;
        db.PC->setCurrentWidget(db.TSfilmy);
        auto* edit = db.findChild<QLineEdit*>(QStringLiteral("Ehledejfilm"));
        QVERIFY(edit);
        const int all = db.UQfilm->RecordCount();
        edit->setText(QStringLiteral("Ali"));
        QVERIFY(db.UQfilm->RecordCount() < all);
        QTest::keyClick(db.DBGfilm, Qt::Key_F10);
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(db.UQfilm->RecordCount(), all);
        QTest::keyClick(db.DBGfilm, Qt::Key_F10); // nothing in force: nothing happens
        QCOMPARE(db.UQfilm->RecordCount(), all);
    }

    // A typed character jumps to the first row whose name begins with it, in any letter case; a character
    // that begins no name leaves the row. Both clear the selection. Home and End go to the ends.
    void gridJumpHomeEnd_data() { TestEnv::AddProviderRows(); }
    void gridJumpHomeEnd() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        db.PC->setCurrentWidget(db.TSmedia);
        db.DBGmedium->setFocus();
        QTest::keyClick(db.DBGmedium, 'D');
        QCOMPARE(db.UQmedium->Text("nazev"), QStringLiteral("Disk sedm"));
        QTest::keyClick(db.DBGmedium, 't');
        QCOMPARE(db.UQmedium->Text("nazev"), QString::fromUtf8("Třetí"));
        db.DBGmedium->selectAll();
        QTest::keyClick(db.DBGmedium, 'x');
        QCOMPARE(db.UQmedium->Text("nazev"), QString::fromUtf8("Třetí"));
        QVERIFY(!db.DBGmedium->selectionModel()->hasSelection());

        db.PC->setCurrentWidget(db.TSpujcovna);
        QTest::keyClick(db.DBGzakaznik, 's');
        QCOMPARE(db.UQzakaznik->Text("prijmeni"), QString::fromUtf8("Svobodová"));

        db.PC->setCurrentWidget(db.TSfilmy);
        QTest::keyClick(db.DBGfilm, Qt::Key_End);
        QCOMPARE(db.UQfilm->RecNo(), db.UQfilm->RecordCount() - 1);
        QTest::keyClick(db.DBGfilm, Qt::Key_Home);
        QCOMPARE(db.UQfilm->RecNo(), 0);
        // The first film whose name begins with "c" in the list's order.
        int expected = -1;
        const int name = db.UQfilm->FieldIndex(QStringLiteral("nazev"));
        for (int r = 0; r < db.UQfilm->RecordCount() && expected < 0; ++r)
            if (db.UQfilm->RowText(r, name).startsWith(QLatin1Char('c'), Qt::CaseInsensitive)) expected = r;
        QTest::keyClick(db.DBGfilm, 'c');
        QCOMPARE(db.UQfilm->RecNo(), expected);
    }

    // Each page writes its count into the status bar and clears its grid's selection; films and media follow
    // each other across the page change.
    void pageChanges_data() { TestEnv::AddProviderRows(); }
    void pageChanges() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        QSignalSpy status(&db, &TFdb::statusText);
        auto last = [&] { return status.isEmpty() ? QString() : status.last().at(0).toString(); };

        db.PC->setCurrentWidget(db.TSfilmy);
        QVERIFY(db.UQfilm->Locate(QStringLiteral("nazev"), QStringLiteral("Chobotnice")));
        db.DBGmedium->selectAll();
        db.PC->setCurrentWidget(db.TSmedia);
        QCOMPARE(last(), QString::fromUtf8("Počet zobrazených médií: <b>3</b>"));
        QVERIFY(!db.DBGmedium->selectionModel()->hasSelection());
        QCOMPARE(db.UQmedium->Int(QStringLiteral("id")), 2); // the medium of the film
        QVERIFY(db.UQmediumfilm->Locate(QStringLiteral("nazev"), QString::fromUtf8("Alíen")));
        db.PC->setCurrentWidget(db.TSfilmy);
        QCOMPARE(db.UQfilm->Text("nazev"), QString::fromUtf8("Alíen"));
        QCOMPARE(last(), QStringLiteral("Počet zobrazených filmů: <b>11</b>"));

        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("nazev like 'Ali%'")));
        QVERIFY(db.UQfilm->SetFiltered(true));
        const qint64 medium = db.UQmedium->Int(QStringLiteral("id"));
        db.PC->setCurrentWidget(db.TSkolekce); // films to collections locates nothing
        QCOMPARE(db.UQmedium->Int(QStringLiteral("id")), medium);
        QCOMPARE(last(), QString::fromUtf8("Počet zobrazených kolekcí: <b>2</b>"));
        db.PC->setCurrentWidget(db.TSfilmy);
        QCOMPARE(last(),
                 QString::fromUtf8("Počet zobrazených filmů: <b>%1</b>").arg(db.UQfilm->RecordCount()));

        w.Lending()->setCurrentIndex(0);
        db.PC->setCurrentWidget(db.TSpujcovna);
        QCOMPARE(last(), QString::fromUtf8("Počet zobrazených kontaktů: <b>2</b>"));
        db.PC->setCurrentWidget(db.TSfilmy);
        // On another lending sub-page the contacts' count is not shown.
        w.Lending()->setCurrentIndex(1);
        const int before = int(status.size());
        db.PC->setCurrentWidget(db.TSpujcovna);
        QCOMPARE(db.Catalogue->KeyPage(), int(Page::FilmLoans));
        QCOMPARE(int(status.size()), before);
    }

    // Left, Right, Home and End page through the film detail while it shows and the button is enabled.
    void arrowsOnTheFilmDetail() {
        OPEN_WINDOW(w, "SQLite");
        TFdb& db = *w.db;
        w.config.UseDetailStyle = false; // the plain panel: no page is loaded
        // The film page's sub-pages and the detail's own buttons.
        auto* sub = db.TSfilmy->findChild<QTabWidget*>(QStringLiteral("PCfilm"));
        QVERIFY(sub);
        QWidget* overview = sub->findChild<QWidget*>(QStringLiteral("TSfilmprehled"));
        QWidget* detail = sub->findChild<QWidget*>(QStringLiteral("TSfilmdetail"));
        QVERIFY(overview && detail);
        auto* prior = detail->findChild<QToolButton*>(QStringLiteral("SBFDprior"));
        auto* next = detail->findChild<QToolButton*>(QStringLiteral("SBFDnext"));
        auto* seen = detail->findChild<QToolButton*>(QStringLiteral("SBshlednuto"));
        QVERIFY(prior && next && seen);
        QSignalSpy priors(prior, &QToolButton::clicked), nexts(next, &QToolButton::clicked);
        QSignalSpy seens(seen, &QToolButton::clicked);
        db.UQfilm->First();
        db.PC->setCurrentWidget(db.TSfilmy);
        QTest::keyClick(db.DBGfilm, Qt::Key_Right); // the overview shows
        QCOMPARE(nexts.count(), 0);
        sub->setCurrentWidget(detail);
        QCOMPARE(db.Catalogue->KeyPage(), int(Page::FilmDetail));
        QLineEdit elsewhere; // a key meant for another window
        QTest::keyClick(&elsewhere, Qt::Key_Right);
        QCOMPARE(nexts.count(), 1);
        QTest::keyClick(&elsewhere, Qt::Key_Home); // back to the first film, where "prior" is off
        QVERIFY(!prior->isEnabled());
        elsewhere.setText(QStringLiteral("ab"));
        elsewhere.setCursorPosition(2);
        QTest::keyClick(&elsewhere, Qt::Key_Left); // disabled: the key stays with the edit
        QCOMPARE(priors.count(), 0);
        QCOMPARE(elsewhere.cursorPosition(), 1);
        QTest::keyClick(&elsewhere, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(nexts.count(), 1);
        // F5 on the detail records the film as seen; going to the films page shows the overview again.
        QTest::keyClick(db.DBGfilm, Qt::Key_F5);
        QCOMPARE(seens.count(), 1);
        db.PC->setCurrentWidget(db.TSmedia);
        db.PC->setCurrentWidget(db.TSfilmy);
        QCOMPARE(sub->currentWidget(), overview);
    }

    // The service page opens the logged-in address on its first visit in a window and the plain address
    // afterwards; the external browser only ever gets the plain address, and the login never reaches the
    // log.
    void servicePages() {
        OPEN_WINDOW(w, "SQLite");
        TFdb& db = *w.db;
        QStringList visits, launched, logged;
        EmbeddedBrowser::SetFactory(
            [&visits](QWidget* parent) { return new RecordingBrowser(parent, &visits); });
        Launcher::SetHandler([&launched](const QUrl& url) { launched << url.toString(); });
        const CataloguePart::ServiceLogin login = [](const QString& page, const QString& id) {
            return QStringLiteral("https://kvl.example/login?page=%1&id=%2&hash=SECRET").arg(page, id);
        };
        db.Catalogue->SetServiceLogin(login);
        static QStringList* log = nullptr;
        log = &logged;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { *log << text; });

        db.PC->setCurrentWidget(db.Catalogue->TSkvl);
        db.PC->setCurrentWidget(db.TSfilmy);
        db.PC->setCurrentWidget(db.Catalogue->TSkvl);
        db.PC->setCurrentWidget(db.Catalogue->TStv);
        db.PC->setCurrentWidget(db.Catalogue->TSkvl);
        db.PC->setCurrentWidget(db.Catalogue->TStv);
        QCOMPARE(visits,
                 QStringList({"https://kvl.example/login?page=0&id=-1&hash=SECRET", "https://kvl.example/",
                              "https://kvl.example/login?page=21&id=-1&hash=SECRET", "https://kvl.example/",
                              "https://kvl.example/tv/"}));
        QVERIFY(db.Catalogue->Pkvl->isHidden());
        {
            // Another window visits for the first time again.
            std::unique_ptr<TFdb> otherWindow{DbWindowAssembly::Make(&w.config, nullptr)};
            TFdb& other = *otherWindow;
            other.Catalogue->SetServiceLogin(login);
            other.PC->setCurrentWidget(other.Catalogue->TSkvl);
            QCOMPARE(visits.last(), QStringLiteral("https://kvl.example/login?page=0&id=-1&hash=SECRET"));
        }

        // The external browser: the panel shows, the outside program gets the plain address, every visit.
        visits.clear();
        w.config.ExternalBrowser = true;
        std::unique_ptr<TFdb> freshWindow{DbWindowAssembly::Make(&w.config, nullptr)};
        TFdb& fresh = *freshWindow;
        fresh.Catalogue->SetServiceLogin(login);
        fresh.show();
        fresh.PC->setCurrentWidget(fresh.Catalogue->TSkvl);
        fresh.PC->setCurrentWidget(fresh.TSfilmy);
        fresh.PC->setCurrentWidget(fresh.Catalogue->TSkvl);
        QCOMPARE(launched, QStringList({"https://kvl.example/", "https://kvl.example/"}));
        QVERIFY(visits.isEmpty());
        QVERIFY(fresh.Catalogue->Pkvl->isVisible());
        auto* label = fresh.Catalogue->Pkvl->findChild<QLabel*>(QStringLiteral("Pkvltext"));
        QCOMPARE(label->text(),
                 QString::fromUtf8("Máte nastaveno zobrazování v externím prohlížeči, pokud chcete "
                                   "zobrazování změnit zpět do tohoto okna klikněte prosím níže na "
                                   "\"Zobrazovat v okně programu\""));
        fresh.Catalogue->Pkvl->findChild<QPushButton*>(QStringLiteral("SBkvl"))->click();
        QVERIFY(!w.config.ExternalBrowser);
        QVERIFY(fresh.Catalogue->Pkvl->isHidden());
        QCOMPARE(visits, QStringList({"https://kvl.example/login?page=0&id=-1&hash=SECRET"}));
        fresh.PC->setCurrentWidget(fresh.Catalogue->TStv);
        QCOMPARE(launched.size(), 2);

        qInstallMessageHandler(previous);
        log = nullptr;
        for (const QString& line : logged)
            QVERIFY2(!line.contains(QLatin1String("SECRET")), qPrintable(line));
        for (const QString& url : launched)
            QVERIFY(!url.contains(QLatin1String("SECRET")));
        Launcher::SetHandler({});
        EmbeddedBrowser::SetFactory({});
    }

    // The film list applies its remembered layout on entering "Detailní"; "Nahrát vzhled detailního
    // přehledu" makes the chosen file the remembered one; the editor opens only outside "Normální".
    void filmListLayouts() {
        OPEN_WINDOW(w, "SQLite");
        TFdb& db = *w.db;
        QTemporaryDir dir;
        w.config.OverviewFilmFolder = dir.path() + QLatin1Char('/');
        w.config.OverviewLayouts.fill(QStringLiteral("default.pini"));
        QFile file(dir.filePath("default.pini.pini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[0]\nLeft=333\n[info]\nrows=140\n");
        file.close();
        QFile other(dir.filePath("jiny.pini"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[0]\nLeft=444\n");
        other.close();

        DialogScript script;
        db.Catalogue->EditDetailLayout(CataloguePart::LFilm); // "Normální": nothing
        QVERIFY(script.Asked.isEmpty());
        db.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewDetail);
        QCOMPARE(db.DBGfilm->ColumnAt(0).slide.bounds.left(), 333);
        QCOMPARE(db.DBGfilm->SlideSize(), 140);
        QCOMPARE(w.config.OverviewLayouts[0], QStringLiteral("default.pini")); // not stored

        script.File(dir.filePath("jiny.pini"));
        db.Catalogue->ListViewItems[CataloguePart::LFilm].loadDetail->trigger();
        QCOMPARE(db.DBGfilm->ColumnAt(0).slide.bounds.left(), 444);
        QCOMPARE(w.config.OverviewLayouts[0], QStringLiteral("jiny"));

        int rows = -1;
        script.ModalOf<TFdpedit>([&rows](TFdpedit& e) {
            rows = e.NCPGrid->rowCount();
            return int(QDialog::Rejected);
        });
        db.Catalogue->ListViewItems[CataloguePart::LFilm].editDetail->trigger();
        QCOMPARE(rows, db.DBGfilm->model()->columnCount());
    }
};
TAVRINO_TEST(WindowKeysTest)
#include "WindowKeysTest.moc"
