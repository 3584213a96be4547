#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "lending/LendingPart.h"
#include "media/MediaPart.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "support/CatalogueFixture.h"
#include "support/KeypadPress.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
const QDate kToday(2026, 12, 13);

// A main window in temporary folders and a database window on a catalogue.
struct Opened {
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    std::unique_ptr<TFdb> window;
    Opened() { main = std::make_unique<TFTAVR>(folders.Environment()); }
    bool Open(const TestEnv::TempDatabase& db) {
        window.reset(DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb));
        return window->UniDatabase->Open(db.Connection());
    }
};

bool At(DataSet* set, qint64 id) {
    return set->Locate(QStringLiteral("id"), id);
}

#define MAKE_CATALOGUE(db, provider)                                                                         \
    TestEnv::TempDatabase db(provider);                                                                      \
    TAVRINO_REQUIRE_DB(db);                                                                                  \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(CatalogueFixture::Make(db, kToday, &error), qPrintable(error));                             \
    }
} // namespace

class DbWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(12, 0))); }
    void cleanup() { Clock::Reset(); }

    void opensEveryList_data() { TestEnv::AddProviderRows(); }
    void opensEveryList() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(db, provider);
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        o.main->SplashNovadb->ClearLines();
        QVERIFY(w.OpenAllTables(true));
        // The loan overviews are loaded by the lending page, not with the other lists.
        QVERIFY(!w.UQppz->IsOpen() && !w.UQppf->IsOpen());
        QVERIFY(w.OpenMediumLoansQuery() && w.OpenFilmLoansQuery());

        QCOMPARE(o.main->SplashNovadb->Lines(), QStringList{"<li>Načítám tabulky</li>"});
        QCOMPARE(o.main->SplashNovadb->Progress(), 100);

        QCOMPARE(w.UQfilm->RecordCount(), 5); // the film without a booklet row is listed too
        QCOMPARE(w.UQmedium->RecordCount(), 3);
        QCOMPARE(w.UQkolekce->RecordCount(), 2);
        QCOMPARE(w.UQzakaznik->RecordCount(), 2);
        QCOMPARE(w.UQppz->RecordCount(), 3);
        QCOMPARE(w.UQppf->RecordCount(), 5); // one row per film of a lent or reserved medium
        QCOMPARE(w.UQlide->RecordCount(), 2);
        QCOMPARE(w.UQc_zvuk->RecordCount(), 3); // Czech with both active channels, and "nezjištěno"
        QCOMPARE(w.BarcodePartQueries[0]->RecordCount(), 2);
        QCOMPARE(w.BarcodePartQueries[2]->RecordCount(), 1);
        QCOMPARE(w.BarcodePartQueries[4]->RecordCount(), 0);
        for (int i = 0; i < ListSql::CodeListCount; ++i) {
            auto list = ListSql::CodeList(i);
            DataSet* q = w.CodeListQuery(list);
            QVERIFY2(q->IsOpen(), qPrintable(ListSql::CodeListTable(list)));
            if (list == ListSql::CodeList::Zeme || list == ListSql::CodeList::Kanal) continue;
            QCOMPARE(q->RecordCount(), 2);
            q->First();
            // Every code list is ordered by position, client-side or by its statement.
            QCOMPARE(q->Text("nazev"), QStringLiteral("Druhá"));
        }

        QVERIFY(At(w.UQfilm, 1));
        QCOMPARE(w.UQfilm->Text("kdispozici"), QStringLiteral("2 z 3"));
        QCOMPARE(w.UQfilm->Text("kolekce_nazev"), QStringLiteral("Klasika"));
        QVERIFY(At(w.UQfilm, 4));
        QCOMPARE(w.UQfilm->Text("kolekce_nazev"), QString()); // a medium outside any collection
        QVERIFY(At(w.UQmedium, 1));
        QCOMPARE(w.UQmedium->Text("kdispozici"), QStringLiteral("2 z 3"));
        QCOMPARE(w.UQmedium->Int("pocetfilmu"), 2);
        QVERIFY(At(w.UQkolekce, 1));
        QCOMPARE(w.UQkolekce->Int("pocetmedii"), 2);
        QVERIFY(At(w.UQzakaznik, 1));
        QCOMPARE(w.UQzakaznik->Text("jmenoprijmeni"), QStringLiteral("Jan Novák"));
        QCOMPARE(w.UQzakaznik->Int("aktpujc"), 1);
        QCOMPARE(w.UQzakaznik->Int("aktreserve"), 1);

        // The grids show their lists.
        QCOMPARE(w.DBGfilm->model()->rowCount(), 5);
        QCOMPARE(w.DBGfilm->model()->columnCount(), 79);            // the designed film columns
        QVERIFY(w.DBGfilm->horizontalHeader()->isSectionHidden(0)); // the key column
    }

    void detailListsFollowTheirMaster_data() { TestEnv::AddProviderRows(); }
    void detailListsFollowTheirMaster() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(db, provider);
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        QVERIFY(w.OpenAllTables(false));

        QVERIFY(At(w.UQkolekce, 1));
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 2);
        QVERIFY(At(w.UQkolekcemedium, 1));
        QCOMPARE(w.UQkolekcemedium->Text("kdispozici"), QStringLiteral("2 z 3"));
        QVERIFY(w.Media->TBKodebermedium->isEnabled() && w.Media->PModeberkolekcemedium->isEnabled() &&
                w.Media->PrecislujKolekcemedium->isEnabled());
        QVERIFY(At(w.UQkolekce, 2));
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 0);
        QVERIFY(!w.Media->TBKodebermedium->isEnabled() && !w.Media->PModeberkolekcemedium->isEnabled() &&
                !w.Media->PrecislujKolekcemedium->isEnabled());

        QVERIFY(At(w.UQmedium, 1));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 2);
        QVERIFY(w.Media->TBModebermediumfilm->isEnabled() &&
                w.Media->TBMprekopirujfilmnajinemedium->isEnabled());
        QVERIFY(At(w.UQmedium, 3));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 2); // its film without a booklet row too
        QVERIFY(w.UQmediumfilm->Locate("nazev", QStringLiteral("Vesničko má středisková")));
        // While films are moved between media the films of the medium stay as they are.
        w.ReloadMediumFilmsOnScroll = false;
        QVERIFY(At(w.UQmedium, 1));
        QVERIFY(w.UQmediumfilm->Locate("nazev", QStringLiteral("Bez bookletu")));
    }

    // A row chosen in the master grid, by mouse or by keys, is the list's current row: the detail list
    // follows it.
    void detailListsFollowTheGrid_data() { TestEnv::AddProviderRows(); }
    void detailListsFollowTheGrid() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(db, provider);
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        QVERIFY(w.OpenAllTables(false));
        w.resize(900, 700);
        w.show();
        auto rowOf = [](DataSet* set, qint64 id) {
            const int f = set->FieldIndex("id");
            for (int r = 0; r < set->RecordCount(); ++r)
                if (set->RowValue(r, f).toLongLong() == id) return r;
            return -1;
        };
        auto click = [](QTableView* grid, int row) {
            grid->scrollTo(grid->model()->index(row, 1));
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };

        w.PC->setCurrentWidget(w.TSmedia);
        QCOMPARE(w.DBGmedium->currentIndex().row(), w.UQmedium->RecNo()); // the grid shows the list's row
        click(w.DBGmedium, rowOf(w.UQmedium, 3));
        QCOMPARE(w.UQmedium->Int("id"), 3);
        QCOMPARE(w.UQmediumfilm->RecordCount(), 2);
        QVERIFY(w.UQmediumfilm->Locate("nazev", QStringLiteral("Vesničko má středisková")));
        click(w.DBGmedium, rowOf(w.UQmedium, 1));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 2);
        // By keys: the next row of the grid is the next medium.
        QTest::keyClick(w.DBGmedium,
                        rowOf(w.UQmedium, 1) + 1 < w.UQmedium->RecordCount() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(w.UQmedium->Int("id") != 1);
        QCOMPARE(w.UQmedium->RecNo(), w.DBGmedium->currentIndex().row());
        const int films = w.UQmedium->Int("pocetfilmu");
        QCOMPARE(w.UQmediumfilm->RecordCount(), films);
        // A list that moves by itself takes the grid along.
        QVERIFY(At(w.UQmedium, 3));
        QCOMPARE(w.DBGmedium->currentIndex().row(), rowOf(w.UQmedium, 3));

        w.PC->setCurrentWidget(w.TSkolekce);
        click(w.DBGkolekce, rowOf(w.UQkolekce, 2));
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 0);
        click(w.DBGkolekce, rowOf(w.UQkolekce, 1));
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 2);
        QTest::keyClick(w.DBGkolekce, rowOf(w.UQkolekce, 1) == 0 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(w.UQkolekce->Int("id"), 2);
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 0);
    }

    void emptyAndDamagedCatalogues_data() { TestEnv::AddProviderRows(); }
    void emptyAndDamagedCatalogues() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        {
            Connection c;
            QVERIFY(c.Open(db.Connection(), true));
            QString error;
            QVERIFY2(Schema::CreateSchema(c, "Vytvářím tabulku", {}, &error), qPrintable(error));
        }
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        QVERIFY(w.OpenAllTables(false));
        // The collection and medium lists load when first used, their detail lists with them; meanwhile the
        // detail lists' commands are off.
        QVERIFY(w.UQkolekce->LoadPending() && w.UQmedium->LoadPending() && !w.UQkolekcemedium->IsOpen());
        QVERIFY(!w.Media->TBKodebermedium->isEnabled() && !w.Media->TBModebermediumfilm->isEnabled());
        QVERIFY(w.UQkolekce->Use() && w.UQmedium->Use());
        QVERIFY(w.UQkolekcemedium->Sql().endsWith("kolekce_id=-1"));
        QVERIFY(w.UQmediumfilm->Sql().endsWith("medium_id=0"));
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 0);
        QVERIFY(!w.Media->TBKodebermedium->isEnabled() && !w.Media->TBModebermediumfilm->isEnabled());

        // A code list that cannot be read fails the opening; every other list is still opened and the
        // saved orders are not restored.
        QVERIFY(w.ExecSql("drop table c_soutez"));
        QVERIFY(o.Open(db));
        TFdb& broken = *o.window;
        broken.RestoreSortOnOpen = true;
        QVERIFY(!broken.OpenAllTables(false));
        QVERIFY(broken.UQzakaznik->IsOpen() && broken.UQc_zvuk->IsOpen());
        QVERIFY(broken.CodeListQuery(ListSql::CodeList::Zeme)->IsOpen());
        QVERIFY(broken.UQkolekce->Use() && broken.UQmedium->Use());
        QVERIFY(broken.UQkolekcemedium->IsOpen() && broken.UQmediumfilm->IsOpen());
        QVERIFY(!broken.CodeListQuery(ListSql::CodeList::Soutez)->IsOpen());
        QCOMPARE(broken.UQfilm->IndexFieldNames(), QString("id asc"));
    }

    // The overdue check runs on a connection of its own: the window's lists stay as they were, and no
    // connection is used from a thread that does not own it.
    void overdueCheck_data() { TestEnv::AddProviderRows(); }
    void overdueCheck() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(db, provider);
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        QVERIFY(w.OpenAllTables(false) && w.OpenFilmLoansQuery());
        const QString overview = w.UQppf->Sql();

        static QStringList crossThread;
        crossThread.clear();
        QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                if (m.contains("thread")) crossThread << m;
            });
        QSignalSpy found(&w, &TFdb::overdueLoansFound);
        w.Lending->ThreadTimer->start();
        const bool arrived = found.wait(10000);
        qInstallMessageHandler(previous);
        QVERIFY(arrived);
        QVERIFY2(crossThread.isEmpty(), qPrintable(crossThread.join('\n')));
        QVERIFY(!w.Lending->ThreadTimer->isActive()); // once per opening
        QVERIFY(w.Lending->TimerVypExe->isActive());
        // Half a second on, the find would show the overdue loans in a dialog no one here closes; a busy
        // machine can get there while the window opens again below.
        w.Lending->TimerVypExe->stop();
        QCOMPARE(w.UQppf->Sql(), overview);
        QCOMPARE(w.UQppf->RecordCount(), 5);

        // Switched off in the settings: nothing runs.
        o.main->AppConfig->WarnOverdueLoans = false;
        QVERIFY(o.Open(db));
        QSignalSpy none(o.window.get(), &TFdb::overdueLoansFound);
        o.window->Lending->ThreadTimerTimer();
        QVERIFY(!none.wait(300));
    }

    void closeQueryRemembersTheLastDatabase_data() { TestEnv::AddProviderRows(); }
    void closeQueryRemembersTheLastDatabase() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Opened o;
        o.window.reset(DbWindowAssembly::Make(o.main->AppConfig, o.main->SplashNovadb));
        QVERIFY(o.window->UniDatabase->Open(db.Connection(), true));
        TMyAppConfig& config = *o.main->AppConfig;
        config.AutoOpenType = 7;
        config.AutoOpenFile = "before";
        bool canClose = false;
        o.window->FormCloseQuery(canClose);
        QVERIFY(canClose);
        const auto& p = db.Params();
        if (provider == "SQLite") {
            QCOMPARE(config.AutoOpenType, 0);
            QCOMPARE(config.AutoOpenFile, p.database);
        } else if (provider == "MySQL") {
            QCOMPARE(config.AutoOpenType, 1);
            QCOMPARE(config.AutoOpenFile, p.database);
            QCOMPARE(config.AutoOpenServer, p.host);
            QCOMPARE(config.AutoOpenPort, p.port);
            QCOMPARE(config.AutoOpenUser, p.user);
            QCOMPARE(config.AutoOpenPassword, p.password);
        } else {
            QCOMPARE(config.AutoOpenType, 7);
            QCOMPARE(config.AutoOpenFile, QString("before"));
        }
    }

    // Closing saves the layouts of the grids the user changed, and only those; the next window reads them.
    void gridLayoutsOfChangedGrids() {
        MAKE_CATALOGUE(db, "SQLite");
        Opened o;
        QVERIFY(o.Open(db));
        QVERIFY(o.window->OpenAllTables(false));
        TFdb* w = o.window.release();
        TFTAVR* main = o.main.get();
        QMdiSubWindow* frame = main->AddChildWindow(
            w, [main](QWidget* win, CloseAction& action) { main->DbWindowClose(win, action); });
        w->Tag = TFdb::DbWindowTag;
        QCOMPARE(w->GridLayoutChangedList(), QVariantList(TFdb::GridCount, false));
        w->PC->setCurrentWidget(w->TSmedia); // the medium list loads, and its grid gets its columns
        QVERIFY(!w->UQmedium->LoadPending());
        QCOMPARE(w->GridLayoutChangedList(), QVariantList(TFdb::GridCount, false));
        w->DBGmedium->horizontalHeader()->resizeSection(2, 140);
        w->DBGmedium->horizontalHeader()->moveSection(3, 1);
        QVERIFY(w->GridLayoutChanged[TFdb::GMedium]);
        w->CloseWithoutAsking = true;
        QPointer<TFdb> gone(w);
        frame->close();
        QTRY_VERIFY(gone.isNull());

        const IniFile grids(main->AppConfig->GridsIniFile);
        QCOMPARE(grids.ReadInteger("DBGmedium_w", "2", 0), 140);
        QCOMPARE(grids.ReadInteger("DBGmedium_p", "3", 0), 1);
        for (const char* other : {"DBGfilm", "DBGmediumfilm", "DBGkolekce", "DBGkolekcemedium", "DBGzakaznik",
                                  "DBGppf", "DBGppz", "DBGzakpujc"})
            QVERIFY2(!grids.SectionExists(other), other);

        QVERIFY(o.Open(db));
        QVERIFY(o.window->OpenAllTables(false));
        QVERIFY(o.window->UQmedium->Use()); // its grid takes the saved layout as the list loads
        QCOMPARE(o.window->DBGmedium->horizontalHeader()->sectionSize(2), 140);
        QCOMPARE(o.window->DBGmedium->horizontalHeader()->visualIndex(3), 1);
        // A grid without a saved layout has its default widths: a column is wide enough for its caption.
        const QHeaderView* film = o.window->DBGfilm->horizontalHeader();
        QVERIFY(film->sectionSize(2) >=
                std::max(80, QFontMetrics(film->font()).horizontalAdvance("Datum vložení")));
        QVERIFY(!o.window->GridLayoutChanged[TFdb::GMedium]); // reading a layout is no change
        // Reloading, sorting and filtering a list keep its grid's layout.
        QVERIFY(o.window->OpenMediumQuery());
        QVERIFY(o.window->UQmedium->SetIndexFieldNames("nazev desc;"));
        QVERIFY(o.window->UQmedium->SetFilter("ks>0") && o.window->UQmedium->SetFiltered(true));
        QCOMPARE(o.window->DBGmedium->model()->rowCount(), 2);
        QCOMPARE(o.window->DBGmedium->horizontalHeader()->sectionSize(2), 140);
        QCOMPARE(o.window->DBGmedium->horizontalHeader()->visualIndex(3), 1);
        QVERIFY(o.window->DBGmedium->horizontalHeader()->isSectionHidden(0));
        QVERIFY(At(o.window->UQkolekce, 2) && At(o.window->UQkolekce, 1)); // the collection's media reload
        const auto* collectionMedia = qobject_cast<const DataSetModel*>(o.window->DBGkolekcemedium->model());
        QVERIFY(collectionMedia);
        int idColumn = -1;
        for (size_t c = 0; c < collectionMedia->Columns().size(); ++c)
            if (collectionMedia->Columns()[c].field == QLatin1String("id")) idColumn = int(c);
        QVERIFY(idColumn >= 0 && o.window->DBGkolekcemedium->horizontalHeader()->isSectionHidden(idColumn));
        QVERIFY(!o.window->GridLayoutChanged[TFdb::GMedium]);
    }

    // The saved start orders are applied after all lists are open; an order naming no field of the list
    // falls back to the key order.
    void savedOrders() {
        MAKE_CATALOGUE(db, "SQLite");
        Opened o;
        TMyAppConfig& config = *o.main->AppConfig;
        auto indexOf = [](const auto& columns, const char* field) {
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i].Field == QLatin1String(field)) return int(i);
            return -1;
        };
        config.FilmList.SortColumn = TMyAppConfig::FilmColumnCount - 1; // the empty row: no field
        config.FilmList.StartAtFirst = false;
        config.MediumList.SortColumn = indexOf(config.MediumColumns, "nazev");
        config.MediumList.SortDirection = 1;
        config.CollectionList.SortColumn = 999; // outside the table
        config.ContactList.SortColumn = indexOf(config.ContactColumns, "prijmeni");
        QVERIFY(config.MediumList.SortColumn >= 0 && config.ContactList.SortColumn >= 0);
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        w.RestoreSortOnOpen = true;
        QVERIFY(w.OpenAllTables(false));
        QCOMPARE(w.UQfilm->IndexFieldNames(), QString("id asc;"));
        QCOMPARE(w.UQfilm->Int("id"), 5); // the last row
        QCOMPARE(w.UQmedium->IndexFieldNames(), QString("nazev desc;"));
        QCOMPARE(w.UQmedium->Int("id"), 3);
        QCOMPARE(w.UQkolekce->IndexFieldNames(), QString("id asc;"));
        QCOMPARE(w.UQkolekce->Int("id"), 1);
        QCOMPARE(w.UQzakaznik->IndexFieldNames(), QString("prijmeni asc;"));
        QCOMPARE(w.UQzakaznik->Text("prijmeni"), QStringLiteral("Novák"));
        // The detail lists follow the rows that are current after the orders were set, by position.
        QCOMPARE(w.UQmediumfilm->IndexFieldNames(), QString("poradi asc;"));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 2); // medium 3
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 2);
        QCOMPARE(w.UQkolekcemedium->Int("id"), 2); // order within the collection
    }

    void startPage_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("page");
        QTest::newRow("media") << 1 << "TSmedia";
        QTest::newRow("lending") << 3 << "TSpujcovna";
        QTest::newRow("other value") << 7 << "TSfilmy";
    }
    void startPage() {
        QFETCH(int, setting);
        QFETCH(QString, page);
        Opened o;
        o.main->AppConfig->StartPage = setting;
        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make(o.main->AppConfig, o.main->SplashNovadb)};
        TFdb& w = *wWindow;
        QCOMPARE(w.PC->currentWidget()->objectName(), page);
    }

    // The list menus take their selection and flag commands from these named actions; each keypad key runs
    // the command of the list in use: the list whose grid has the focus, else the first list of the page.
    void listShortcuts() {
        Opened o;
        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make(o.main->AppConfig, o.main->SplashNovadb)};
        TFdb& w = *wWindow;
        w.resize(900, 700);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList ran;
        // The loan lists' selection commands are enabled only while their lists have rows; these are empty.
        for (const char* name : {"PMZAKPUJCzvse", "PMPPZivse"})
            w.findChild<QAction*>(name)->setEnabled(true);
        for (QAction* a : w.findChildren<QAction*>())
            if (a->objectName().startsWith("PM"))
                connect(a, &QAction::triggered, [&ran, a] { ran << a->objectName(); });
        struct Case {
            QWidget* page;
            QTableView* focus; // nullptr: the page's own focus
            Qt::KeyboardModifiers modifiers;
            Qt::Key key;
            const char* command;
        };
        const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
        const Qt::KeyboardModifiers ctrlPad = Qt::ControlModifier | Qt::KeypadModifier;
        const Case cases[] = {
            {w.TSfilmy, w.DBGfilm, pad, Qt::Key_Plus, "PMFvse"},
            {w.TSfilmy, w.DBGfilm, pad, Qt::Key_Minus, "PMFzvse"},
            {w.TSfilmy, w.DBGfilm, ctrlPad, Qt::Key_5, "PMFflags5"},
            {w.TSmedia, w.DBGmedium, pad, Qt::Key_Asterisk, "PMMivse"},
            {w.TSmedia, w.DBGmediumfilm, pad, Qt::Key_Plus, "PMMFvse"},
            {w.TSmedia, w.DBGmediumfilm, ctrlPad, Qt::Key_1, "PMMflags1"},
            {w.TSkolekce, w.DBGkolekcemedium, pad, Qt::Key_Asterisk, "PMMKivse"},
            {w.TSkolekce, w.DBGkolekce, ctrlPad, Qt::Key_8, "PMKflags8"},
            {w.TSpujcovna, w.DBGzakaznik, ctrlPad, Qt::Key_3, "PMZflags3"},
            {w.TSpujcovna, w.DBGzakpujc, pad, Qt::Key_Minus, "PMZAKPUJCzvse"},
        };
        for (const Case& c : cases) {
            w.PC->setCurrentWidget(c.page);
            c.focus->setFocus();
            ran.clear();
            QTest::keyClick(c.focus, c.key, c.modifiers);
            QCOMPARE(ran, QStringList{QString(c.command)});
            // On X11 no shortcut with the keypad modifier matches: the press reaches the grid itself.
            ran.clear();
            TestKeys::PressAsX11(c.focus, c.key, c.modifiers);
            QCOMPARE(ran, QStringList{QString(c.command)});
        }
        // The loan overviews are tabs of the lending page.
        auto* lending = w.findChild<QTabWidget*>("PCpujcovna");
        lending->setCurrentWidget(w.TSppz);
        w.DBGppz->setFocus();
        ran.clear();
        QTest::keyClick(w.DBGppz, Qt::Key_Asterisk, Qt::KeypadModifier);
        QCOMPARE(ran, QStringList{"PMPPZivse"});
        ran.clear();
        TestKeys::PressAsX11(w.DBGppz, Qt::Key_Asterisk, Qt::KeypadModifier);
        QCOMPARE(ran, QStringList{"PMPPZivse"});
        // The same key without the keypad is no list command.
        ran.clear();
        QTest::keyClick(w.DBGppz, Qt::Key_Plus);
        TestKeys::PressAsX11(w.DBGppz, Qt::Key_Plus, Qt::NoModifier);
        QVERIFY(ran.isEmpty());
    }

    // A text box with the focus takes the keypad's characters as typed ones, as X11 delivers them and as
    // Qt's own shortcut handling does elsewhere; no list command runs for them.
    void keypadTypesIntoTextBox() {
        Opened o;
        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make(o.main->AppConfig, o.main->SplashNovadb)};
        TFdb& w = *wWindow;
        w.resize(900, 700);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList ran;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->objectName().startsWith("PM"))
                connect(a, &QAction::triggered, [&ran, a] { ran << a->objectName(); });
        w.PC->setCurrentWidget(w.TSfilmy);
        auto* search = w.findChild<QLineEdit*>("Ehledejfilm");
        QVERIFY(search);
        for (bool x11 : {true, false}) {
            search->clear();
            search->setFocus();
            QCOMPARE(QApplication::focusWidget(), search);
            QTest::keyClicks(search, "ab");
            for (Qt::Key key : {Qt::Key_Minus, Qt::Key_Plus, Qt::Key_Asterisk}) {
                if (x11)
                    TestKeys::PressAsX11(search, key);
                else
                    QTest::keyClick(search, key, Qt::KeypadModifier);
            }
            QTest::keyClicks(search, "c");
            QCOMPARE(search->text(), QString("ab-+*c"));
            QVERIFY2(ran.isEmpty(), qPrintable(ran.join(',')));
        }
        // The grid beside it still takes the keys as the list's commands.
        w.DBGfilm->setFocus();
        TestKeys::PressAsX11(w.DBGfilm, Qt::Key_Minus);
        QCOMPARE(ran, QStringList{"PMFzvse"});
    }

    // Every grid shows its amounts in the user's number format with two decimals, as the statistics do,
    // and the currency after them where the list carries it.
    void amountsInNumberFormat() {
        MAKE_CATALOGUE(db, "SQLite");
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        Connection& conn = *w.UniDatabase;
        QVERIFY(conn.Exec("update medium set nakupni_cena=1234.56, pujcovne=12.5"));
        QVERIFY(conn.Exec("update z_item set pujcovne=7"));
        QVERIFY(w.OpenAllTables(false));
        const QString currency = QLatin1Char(' ') + o.main->AppConfig->Currency;
        w.resize(900, 700);
        w.show();
        struct Case {
            QWidget* page;
            DataGrid* grid;
            const char* field;
            QString shown;
        };
        const Case cases[] = {
            {w.TSmedia, w.DBGmedium, "nakupni_cena", "1 234,56" + currency},
            {w.TSmedia, w.DBGmedium, "pujcovne", "12,50" + currency},
            {w.TSkolekce, w.DBGkolekcemedium, "nakupni_cena", "1 234,56" + currency},
            {w.TSppf, w.DBGppf, "pujcovne", "7,00" + currency},
            {w.TSppz, w.DBGppz, "pujcovne", "7,00" + currency},
            {w.TSzakaznik, w.DBGzakpujc, "pujcovne", "7,00"},
        };
        for (const Case& c : cases) {
            if (w.PCpujcovna->indexOf(c.page) >= 0) {
                w.PC->setCurrentWidget(w.TSpujcovna);
                w.PCpujcovna->setCurrentWidget(c.page);
            } else {
                w.PC->setCurrentWidget(c.page);
            }
            QApplication::processEvents();
            const QString where = c.grid->objectName() + '.' + c.field;
            const auto* model = qobject_cast<const DataSetModel*>(c.grid->model());
            QVERIFY2(model && model->rowCount() > 0, qPrintable(where));
            const int column = model->ColumnOfField(c.field);
            QVERIFY2(column >= 0, qPrintable(where));
            const QString shown =
                model->index(0, column).data().toString() + c.grid->ColumnAt(column).textAfter;
            QVERIFY2(shown == c.shown, qPrintable(where + ": " + shown));
        }
    }

    void codeListCombo() {
        MAKE_CATALOGUE(db, "SQLite");
        Opened o;
        QVERIFY(o.Open(db));
        TFdb& w = *o.window;
        QVERIFY(w.OpenAllTables(false));
        DataSet* edice = w.CodeListQuery(ListSql::CodeList::Edice); // row 2 "Druhá" is inactive
        QComboBox combo;
        QCOMPARE(w.FillCodeListCombo(edice, &combo, 1, false), 1);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.currentText(), QString("N/A"));
        // The row to select is inactive: the first active row is selected and its id returned.
        QCOMPARE(w.FillCodeListCombo(edice, &combo, 2, true), 1);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.currentData().toInt(), 1);
        QCOMPARE(edice->RecordCount(), 2); // all rows again afterwards
        QVERIFY(!edice->Filtered());
    }

    void textHelpers() {
        QCOMPARE(TFdb::PadLeft("7", 6, "0"), QString("000007"));
        QCOMPARE(TFdb::PadLeft("1234567", 6, "0"), QString("1234567"));
        QCOMPARE(TFdb::AppendEan13CheckDigit("400638133393"), QString("4006381333931"));
        QCOMPARE(TFdb::AppendEan13CheckDigit("40063813339A"),
                 QString("40063813339A0")); // a letter counts as 0
        QCOMPARE(TFdb::AppendEan13CheckDigit("12345678901"), QString("12345678901"));
        QCOMPARE(TFdb::AppendEan13CheckDigit("1234567890123"), QString("1234567890123"));
    }
};

TAVRINO_TEST(DbWindowTest)
#include "DbWindowTest.moc"
