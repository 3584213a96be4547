/*
 * Drives the film, media, collection and contact lists of a real database window and checks the
 * result in the data sets, grids, cards, menu items, ini files and grabbed pixels. A test first
 * fills a temporary database, then opens a Window on it, which shows the database window and loads
 * its lists; the catalogue must be filled before that, because the lists are read on opening.
 * Tests with a provider column repeat for several database servers, the others use SQLite. The
 * clock stands still at a fixed day during a test, so rules that depend on a film's age give the
 * same answer on any date.
 */
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/GenreColours.h"
#include "catalogue/Lbdbg.h"
#include "catalogue/ViewBookletSource.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CardList.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/DataGrid.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/StallProxy.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using TestDb::Insert;

namespace {
// Film entry dates are counted back from this day and init() sets the clock to it, so the two must
// stay tied together: film 4 is dated 2026-12-04, nine days earlier, and the others 2026-09-04, a
// hundred days earlier.
const QDate kToday(2026, 12, 13);

// Films 1-6 on two media; film 1 has three genres coloured red, (none) and green and a booklet picture;
// film 2 is lent (1 of 2 pieces), film 3 was seen, film 4 was entered 9 days ago.
bool MakeCatalogue(const TestEnv::TempDatabase& db, QString* error) {
    Connection c;
    if (!TestDb::OpenWithSchema(c, db, error)) return false;
    // The single inserts below are not checked one by one; the inserter gathers their outcome in
    // ok, which is read once after the last row.
    TestDb::Inserter ins(c, error);
    TestDb::SeedCodeLists(ins, {"c_edice", "c_norma", "c_format", "c_menu", "c_medium", "c_distributor"});
    ins("c_typ", {{"id", 1}, {"nazev", "DVD"}, {"pozice", 1}, {"stav", 1}, {"barva", "clRed"}});
    ins("c_status", {{"id", 1}, {"nazev", "Vlastní"}, {"pozice", 1}, {"stav", 1}, {"barva", "nic"}});
    ins("c_lokace", {{"id", 1}, {"nazev", "Police"}, {"pozice", 1}, {"stav", 1}, {"barva", "$00FF0000"}});
    ins("c_stav", {{"id", 1}, {"nazev", "Dobrý"}, {"pozice", 1}, {"stav", 1}, {"barva", "clLime"}});
    ins("c_zanr", {{"id", 1}, {"nazev", "Drama"}, {"pozice", 1}, {"stav", 1}, {"barva", "clRed"}});
    ins("c_zanr", {{"id", 2}, {"nazev", "Komedie"}, {"pozice", 2}, {"stav", 1}, {"barva", ""}});
    ins("c_zanr", {{"id", 3}, {"nazev", "Western"}, {"pozice", 3}, {"stav", 1}, {"barva", "clGreen"}});
    ins("kolekce", {{"id", 1}, {"nazev", "Klasika"}, {"n", "K"}, {"kompletni", 1}});
    // Medium 1 has ks 1 and dks 2, medium 2 has 1 and 1. Film 2 is the one film on medium 1, and
    // this difference is what gives it the lent colour in cellColoursOfTheLists.
    for (int m = 1; m <= 2; ++m)
        ins("medium", {{"id", m},
                       {"kolekce_id", 1},
                       {"cislo", m},
                       {"nazev", QStringLiteral("Disk %1").arg(m)},
                       {"typ_id", 1},
                       {"lokace_id", 1},
                       {"medium_id", 1},
                       {"menu_id", 1},
                       {"stav_id", 1},
                       {"ks", m == 1 ? 1 : 1},
                       {"dks", m == 1 ? 2 : 1},
                       {"pujceno", 0},
                       {"reserve", 0},
                       {"nakupni_cena", 120},
                       {"pujcovne", 30}});
    // The names carry weight: two of the six begin with "Alien", which the filter test counts on,
    // and several hold Czech letters, so they are converted from UTF-8 explicitly.
    const char* const names[] = {"Alien", "Aliens", "Babovřesky", "Cesta domů", "Kolja", "Pelíšky"};
    for (int id = 1; id <= 6; ++id) {
        ins("film", {{"id", id},
                     {"medium_id", id == 2 ? 1 : 2},
                     {"cislo", id},
                     {"nazev", QString::fromUtf8(names[id - 1])},
                     {"zanr", id == 1 ? QStringLiteral("Drama, Komedie, Western") : QStringLiteral("Drama")},
                     {"typ_id", 1},
                     {"edice_id", 1},
                     {"norma_id", 1},
                     {"format_id", 1},
                     {"status_id", 1},
                     {"shlednuto", id == 3 ? 1 : 0},
                     {"datum", kToday.addDays(id == 4 ? -9 : -100).toString("yyyy-MM-dd")},
                     {"rok", 1990 + id}});
        // Every film gets a booklet row without a picture, so the picture writes, which pick their
        // row by film_id, have a row for any of the six films.
        ins("booklet", {{"film_id", id}});
    }
    // Only film 1 gets genre links. Films 2 to 6 have the text "Drama" in their own zanr field but
    // no row here, which is why the genre cache answers with an empty list for film 2.
    for (int genre = 1; genre <= 3; ++genre)
        ins("f_zanr", {{"film_id", 1}, {"zanr_id", genre}});
    ins("zakaznik", {{"jmeno", "Jan"}, {"prijmeni", QStringLiteral("Novák")}, {"n", "N"}, {"ok", 1}});
    bool ok = ins.ok;
    // The picture is written only when all rows went in; otherwise the connection's last error
    // could replace the message the inserter left in error.
    if (ok) {
        ok = c.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"), QStringLiteral("film_id=1"),
                            ImageBytes(40, 60, Qt::blue, "PNG"));
        if (!ok) *error = c.LastError();
    }
    if (ok) TestDb::MoveIdCounters(c);
    return ok;
}

// A main window in temporary folders and a database window on the catalogue, with its lists open.
struct Window {
    // Members are destroyed in reverse order: the database window first, then the main window
    // whose configuration it uses, then the folders. Changing the order of these three would let
    // the database window outlive its configuration.
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    std::unique_ptr<TFdb> db;
    // Usable only after Open(), which creates the main window. To change a setting before the
    // database window exists, pass a function to Open() instead.
    TMyAppConfig& config() { return *main->AppConfig; }
    // The settings function runs before the database window is made, so its values are in force
    // when the look is applied and the lists are loaded. The result is a chain that stops at the
    // first step that fails, with the connection opened before any list is asked for its rows.
    bool Open(const TestEnv::TempDatabase& database, std::function<void(TMyAppConfig&)> settings = {}) {
        main = std::make_unique<TFTAVR>(folders.Environment());
        if (settings) settings(*main->AppConfig);
        db.reset(DbWindowAssembly::Make());
        db->Config = main->AppConfig;
        db->Catalogue->ApplyLookSettings();
        db->resize(1000, 700);
        db->show();
        // Every list loaded, as when each page has been shown.
        return db->UniDatabase->Open(database.Connection()) && db->OpenAllTables(false) &&
               db->UQmedium->Use() && db->UQkolekce->Use() && db->UQzakaznik->Use();
    }
    QAction* Item(const char* name) const { return db->findChild<QAction*>(QLatin1String(name)); }
    // Turns a field name into the model's column number, so the tests need no fixed numbers for
    // named fields. The grid must hold a DataSetModel, since the result of the cast is used
    // directly.
    int Column(DataGrid* grid, const char* field) const {
        return qobject_cast<DataSetModel*>(grid->model())->ColumnOfField(QLatin1String(field));
    }
};

// A macro and not a function for two reasons: the database is declared in the test's own scope and
// so lives until the test ends, and QVERIFY2 returns from the function it stands in, which has to
// be the test itself. The inner braces keep the name error free for the test.
#define MAKE_CATALOGUE(db, provider)                                                                         \
    TestEnv::TempDatabase db(provider);                                                                      \
    TAVRINO_REQUIRE_DB(db);                                                                                  \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(MakeCatalogue(db, &error), qPrintable(error));                                              \
    }
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without the ending, and init() and cleanup() run around every such
// row, not just once per test.
class ListViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Noon keeps the fixed time well away from a change of day. The reset in cleanup() also runs
    // after a failed check, so a fixed clock does not leak into the next test.
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(12, 0))); }
    void cleanup() { Clock::Reset(); }

    // The genre colours come from a cache read with the list: painting the genre column runs no statement,
    // so a command's open scratch query keeps its rows while the grid repaints.
    void genreColoursFromTheCache_data() { TestEnv::AddProviderRows(); }
    void genreColoursFromTheCache() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(database, provider);
        Window w;
        // The genre colours are switched on before the lists open, so the cache is filled together
        // with the film list and needs no separate call here.
        QVERIFY(w.Open(database, [](TMyAppConfig& c) { c.FilmColourByGenre = true; }));
        TFdb& db = *w.db;
        QCOMPARE(db.Catalogue->GenreCache->Colours(1), QStringList({"clRed", "", "clGreen"}));
        QVERIFY(db.Catalogue->GenreCache->Colours(2).isEmpty());

        // Leaves the scratch query open on the one collection and remembers its statement. If
        // painting borrowed this query, the statement, the row count or the name compared after
        // the grab would differ.
        QVERIFY(db.OpenQuery(db.UQdotaz, QStringLiteral("select id, nazev from kolekce")));
        const QString sql = db.UQdotaz->Sql();
        const int zanr = w.Column(db.DBGfilm, "zanr");
        // The genre column is shown and made 150 pixels wide so that three swatches fit, and film
        // 1 is scrolled into view, because a grab holds only what the viewport shows. The
        // selection is cleared so the pixels come from an unselected row.
        db.DBGfilm->setColumnHidden(zanr, false);
        db.DBGfilm->setColumnWidth(zanr, 150);
        QVERIFY(db.UQfilm->Locate("id", 1));
        db.DBGfilm->scrollTo(db.DBGfilm->model()->index(db.UQfilm->RecNo(), zanr));
        db.DBGfilm->clearSelection();
        const QImage shot = db.DBGfilm->viewport()->grab().toImage();
        QCOMPARE(db.UQdotaz->Sql(), sql);
        QCOMPARE(db.UQdotaz->RecordCount(), 1);
        QCOMPARE(db.UQdotaz->Text("nazev"), QStringLiteral("Klasika"));
        // Three swatches, red, white (no colour) and green, 10 pixels apart.
        const QRect cell = db.DBGfilm->visualRect(db.DBGfilm->model()->index(db.UQfilm->RecNo(), zanr));
        // Samples are taken at half the row's height. Offsets 5, 15 and 25 fall inside the first,
        // second and third swatch, while offset 2 falls on the frame of the first one.
        const int y = cell.center().y();
        QCOMPARE(shot.pixelColor(cell.left() + 5, y), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(cell.left() + 15, y), QColor(255, 255, 255));
        QCOMPARE(shot.pixelColor(cell.left() + 25, y), QColor(0, 128, 0));
        QCOMPARE(shot.pixelColor(cell.left() + 2, y), QColor(204, 0, 0)); // the frame

        // A film whose genres changed is read again with its row.
        QVERIFY(Insert(*db.UniDatabase, "f_zanr", {{"film_id", 2}, {"zanr_id", 3}}));
        // Film 2 had no genre links until the insert above, so its colours go from an empty list
        // to a single green one when the row is read again.
        QVERIFY(db.UQfilm->RefreshRow(2));
        QCOMPARE(db.Catalogue->GenreCache->Colours(2), QStringList({"clGreen"}));
        // A failed read leaves an empty cache, never stale colours.
        GenreColours cache;
        // The first load must succeed, so that the cache holds film 1's colours when the
        // connection closes. An empty answer after the second load then shows that the failure
        // cleared it, which a cache that was never filled could not show.
        QVERIFY(cache.Load(*db.UniDatabase));
        db.UniDatabase->Close();
        QVERIFY(!cache.Load(*db.UniDatabase));
        QVERIFY(cache.Colours(1).isEmpty());
    }

    // With the default settings the cache stays unloaded after the lists have opened. Switching
    // the setting on and calling ApplySwatchModes() fills it without reopening the film list and
    // gives the genre column its swatch drawing.
    void genreColoursOnlyWhileShown() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        QVERIFY(!w.db->Catalogue->GenreCache->IsLoaded());
        w.config().FilmColourByGenre = true;
        w.db->Catalogue->ApplySwatchModes();
        QCOMPARE(w.db->Catalogue->GenreCache->Colours(1).size(), 3);
        QCOMPARE(w.db->DBGfilm->ColumnAt(w.Column(w.db->DBGfilm, "zanr")).mode,
                 DataGrid::DrawMode::BackgroundOnly);
    }

    void threeViewsShowTheFilteredRows() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        // The filter leaves "Alien" and "Aliens", two of six rows. It stays in force through all
        // three views, so a view that read the table by itself would show a different count.
        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("nazev like 'Alien%'")));
        QVERIFY(db.UQfilm->SetFiltered(true));
        QCOMPARE(db.DBGfilm->model()->rowCount(), 2);
        // Searches the name column from the first row for an exact text and stops after one hit,
        // so the answer is 1 when the name is shown and 0 when it is not.
        auto shown = [&](const QString& name) {
            return db.DBGfilm->model()
                ->match(db.DBGfilm->model()->index(0, w.Column(db.DBGfilm, "nazev")), Qt::DisplayRole, name,
                        1, Qt::MatchExactly)
                .size();
        };
        QCOMPARE(shown("Aliens"), 1);
        QCOMPARE(shown("Kolja"), 0);

        db.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewDetail);
        QVERIFY(db.DBGfilm->IsSlides() && db.DBGfilm->isVisible());
        QVERIFY(db.DBGfilm->horizontalHeader()->isHidden());
        QCOMPARE(db.DBGfilm->rowHeight(0), 100); // the designed block
        // The designed block places the name and shows the booklet picture of film 1.
        const DataGrid::ColumnLook& name = db.DBGfilm->ColumnAt(w.Column(db.DBGfilm, "nazev"));
        QCOMPARE(name.slide.bounds, QRect(180, 21, 180, 16));
        QCOMPARE(name.slide.caption, QString::fromUtf8("Název"));
        QVERIFY(db.UQfilm->Locate("id", 1));
        // The first paint asks for the picture, which is decoded off the user-interface thread.
        db.DBGfilm->viewport()->grab();
        db.Catalogue->BookletPictures->WaitForPending();
        // The first grab is thrown away: it only starts the reading of the picture. This second
        // one, taken after the wait, is the image that can hold it.
        const QImage slides = db.DBGfilm->viewport()->grab().toImage();
        const int top = db.DBGfilm->rowViewportPosition(db.UQfilm->RecNo());
        QCOMPARE(slides.pixelColor(8 + 20, top + 2 + 30), QColor(Qt::blue));

        db.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewCards);
        QVERIFY(db.DBCLfilm->isVisible() && db.DBGfilm->isHidden());
        QCOMPARE(db.DBCLfilm->model()->rowCount(), 2);
        // The cards follow the list's current row.
        QVERIFY(db.UQfilm->Locate("nazev", "Aliens"));
        QCOMPARE(db.DBCLfilm->currentIndex().row(), db.UQfilm->RecNo());
        // The link works in the other direction too: choosing a card moves the list's current row.
        // The step is a real one, since the list stood on "Aliens" and goes to row 0.
        db.DBCLfilm->setCurrentIndex(db.DBCLfilm->model()->index(0, 0));
        QCOMPARE(db.UQfilm->RecNo(), 0);

        db.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewNormal);
        // Leaving the cards takes their model away, so they no longer follow the list. The grid
        // hides the booklet column again, and the filter still gives two rows.
        QVERIFY(!db.DBCLfilm->model());
        QVERIFY(db.DBGfilm->isColumnHidden(w.Column(db.DBGfilm, "bookletobr")));
        QCOMPARE(db.DBGfilm->model()->rowCount(), 2);
    }

    // The lists hold no booklet pictures: the views read one by film id when they show it, a changed booklet
    // is read again, and a film without one shows the placeholder.
    void bookletsReadWhenShown_data() { TestEnv::AddProviderRows(); }
    void bookletsReadWhenShown() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(database, provider);
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        // The column stays for the stored layouts, empty.
        const int flag = db.UQfilm->FieldIndex("bookletobr");
        QVERIFY(flag >= 0);
        // Finds the row that holds a film id by reading through the list, so the test does not
        // lean on the order of the rows. Returns -1 when the film is not in the list.
        auto rowOf = [&](int id) {
            for (int row = 0; row < db.UQfilm->RecordCount(); ++row)
                if (db.UQfilm->RowValue(row, db.UQfilm->FieldIndex("id")).toInt() == id) return row;
            return -1;
        };
        QVERIFY(db.UQfilm->RowValue(rowOf(1), flag).isNull());

        const QSize size(90, 96);
        const QImage placeholder = BookletCache::Placeholder(QSize(65, 96));
        // The first call only asks for the picture and its result is ignored; after the wait the
        // second call returns what was read. Without the wait the comparison would depend on the
        // speed of the decoding thread.
        auto shown = [&](int id) {
            db.DBGfilm->PictureForRow(rowOf(id), size);
            db.Catalogue->BookletPictures->WaitForPending();
            return db.DBGfilm->PictureForRow(rowOf(id), size);
        };
        // The picture of 40 by 60 has to fit into 90 by 96. The width would allow a factor of 2.25
        // and the height 1.6; the smaller one counts, which gives 64 by 96.
        QImage one = shown(1);
        QCOMPARE(one.pixelColor(one.width() / 2, one.height() / 2), QColor(Qt::blue));
        QCOMPARE(one.size(), QSize(64, 96)); // 40 x 60 scaled to fit, its shape kept
        QCOMPARE(shown(2), placeholder);
        // The cards ask through the same reader.
        QCOMPARE(db.DBCLfilm->PictureForRow(rowOf(1), size), one);

        // A new booklet: the row is read again and so is the picture.
        QImage red(30, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "JPEG");
        QVERIFY(db.UniDatabase->WritePicture("booklet", "booklet", "film_id=2", bytes));
        QVERIFY(db.UQfilm->RefreshRow(2));
        const QImage two = shown(2);
        // JPEG loses a little colour, so the red value may differ from 255 by up to 7. The blue
        // booklet of film 1 is a PNG, which keeps colours exactly, and is compared without
        // tolerance.
        QVERIFY(qAbs(two.pixelColor(two.width() / 2, two.height() / 2).red() - 255) < 8);
        // Writing empty bytes takes the booklet away. Film 1 was shown in blue before, so the
        // placeholder proves that refreshing the row also drops the picture already held for it.
        QVERIFY(db.UniDatabase->WritePicture("booklet", "booklet", "film_id=1", QByteArray()));
        QVERIFY(db.UQfilm->RefreshRow(1));
        QCOMPARE(shown(1), placeholder);

        // A picture whose bytes are no picture shows the placeholder too, and a reload forgets everything.
        QVERIFY(db.UniDatabase->WritePicture("booklet", "booklet", "film_id=3", "no picture"));
        QVERIFY(db.UQfilm->Open());
        QCOMPARE(shown(3), placeholder);
        // Film 2 still has its red booklet in the database, so it must come back after the reload.
        // This rules out a reload that leaves every film with the placeholder.
        QVERIFY(shown(2) != placeholder);
    }

    // A view painted while its catalogue's connection waits for a silent server reads no booklet then (the
    // connection refuses), and does not take the film for one without a booklet: it shows the picture once
    // the wait is over.
    void bookletsAfterAWait_data() {
        // Only providers with a server are listed: the proxy stands between the client and a host
        // and port, and SQLite has neither.
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void bookletsAfterAWait() {
        QFETCH(QString, provider);
        MAKE_CATALOGUE(database, provider);
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        // The window first opens its lists directly, then its own connection is opened again
        // through the proxy. From then on Pause() and Resume() decide whether the server seems to
        // answer.
        StallProxy proxy(database.Params().host, database.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit limit(10);
        Connection& conn = *db.UniDatabase;
        QVERIFY2(proxy.Open(conn, database.Connection()), qPrintable(conn.LastError()));
        int row = -1;
        for (int r = 0; r < db.UQfilm->RecordCount(); ++r)
            if (db.UQfilm->RowValue(r, db.UQfilm->FieldIndex("id")).toInt() == 1) row = r;
        QVERIFY(row >= 0);
        const QSize size(90, 96);
        const QImage placeholder = BookletCache::Placeholder(QSize(65, 96));

        // Counts only the ticks that arrive while the connection is waiting. A count above zero
        // later proves that both views really were asked for the picture during the wait, without
        // which the rest of the test would show nothing.
        int painted = 0;
        QTimer paint; // the views painting while the window with "Zrušit" shows
        QObject::connect(&paint, &QTimer::timeout, [&] {
            if (!conn.WaitsForServer()) return;
            db.DBGfilm->PictureForRow(row, size);
            db.DBCLfilm->PictureForRow(row, size);
            ++painted;
        });
        // The timer, the button press and the pause must all be set up before the statement,
        // because Exec() does not return until the wait ends. The ticks can arrive in the meantime
        // only if the waiting connection keeps handling events.
        paint.start(50);
        WaitPress press(300);
        proxy.Pause(30000);
        // Sets each name to itself, so the films would be unchanged even if the statement reached
        // the server. It has to fail here, ended by the one press that is checked below.
        QVERIFY(!conn.Exec("update film set nazev=nazev"));
        proxy.Resume();
        paint.stop();
        QCOMPARE(press.Pressed(), 1);
        QVERIFY(painted > 0);

        // Lets the event loop run for a moment after the wait, then asks for the picture twice
        // with a pause for decoding. A film wrongly remembered as having no booklet would still
        // give the placeholder here.
        QTest::qWait(50);
        db.DBGfilm->PictureForRow(row, size);
        db.Catalogue->BookletPictures->WaitForPending();
        const QImage one = db.DBGfilm->PictureForRow(row, size);
        QVERIFY(one != placeholder);
        QCOMPARE(one.pixelColor(one.width() / 2, one.height() / 2), QColor(Qt::blue));
    }

    // The grid and its list share the current row; walking the list keeps a selection of several rows.
    void currentRowAndSelection() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        DataGrid* grid = db.DBGfilm;
        // Goes both ways: choosing a cell in the grid moves the list to row 3, then moving the
        // list to row 1 takes the grid along and leaves a single row selected.
        grid->setCurrentIndex(grid->model()->index(3, 4));
        QCOMPARE(db.UQfilm->RecNo(), 3);
        QVERIFY(db.UQfilm->Locate("id", db.UQfilm->RowValue(1, db.UQfilm->FieldIndex("id"))));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        grid->selectionModel()->select(grid->model()->index(4, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A second row has just been added to the selection. The list is now walked from start to
        // end, so the current row finishes on the last of the six, row 5, while two rows must
        // still be selected.
        db.UQfilm->First();
        while (db.UQfilm->Next()) {
        }
        QCOMPARE(grid->currentIndex().row(), db.UQfilm->RecordCount() - 1);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    }

    // Gives twelve rows, four lists in three views. Columns and grid lines can be set in the
    // normal view only, and the detail items work in the detail view only.
    void menuStates_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("gridLines");
        QTest::addColumn<bool>("editDetail");
        QTest::addColumn<bool>("font");
        const char* const lists[] = {"films", "media", "collections", "contacts"};
        for (int list = 0; list < 4; ++list) {
            QTest::addRow("%s normal", lists[list]) << list << 0 << true << true << false << true;
            // Only the film list switches its font item; the others keep it enabled.
            QTest::addRow("%s detail", lists[list]) << list << 1 << false << false << true << (list != 0);
            // From "Detailní" the cards leave the film list's font item as it was.
            QTest::addRow("%s cards", lists[list]) << list << 2 << false << false << false << (list != 0);
        }
    }
    void menuStates() {
        QFETCH(int, list);
        QFETCH(int, view);
        QFETCH(bool, columns);
        QFETCH(bool, gridLines);
        QFETCH(bool, editDetail);
        QFETCH(bool, font);
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        // The list number from the data row is used directly as the enum value and also indexes
        // the two arrays below, so the enum, the names in menuStates_data and both arrays must
        // keep the same order.
        const auto l = CataloguePart::MainList(list);
        const CataloguePart::ViewItems& items = db.Catalogue->ListViewItems[l];
        // Every list starts in "Normální" with grid lines and without the detail items.
        QVERIFY(items.normal->isChecked() && items.gridLines->isChecked());
        QVERIFY(!items.editDetail->isEnabled());
        // Cards are reached by way of the detail view, because the film list's font item keeps the
        // state it had there. Starting from the normal view would test a different path.
        if (view == 2) db.Catalogue->SetListView(l, CataloguePart::ViewDetail);
        (view == 0 ? items.normal : view == 1 ? items.detail : items.cards)->trigger();
        QCOMPARE(db.Catalogue->ListViewOf(l), CataloguePart::ListView(view));
        QCOMPARE(items.columns->isEnabled(), columns);
        QCOMPARE(items.columnsButton->isEnabled(), columns);
        QCOMPARE(items.gridLines->isEnabled(), gridLines);
        QCOMPARE(items.editDetail->isEnabled(), editDetail);
        // The item for loading a detail may be null for a list; where there is one, it is enabled
        // together with the item for editing.
        if (items.loadDetail) QCOMPARE(items.loadDetail->isEnabled(), editDetail);
        QCOMPARE(items.font->isEnabled(), font);
        DataGrid* grids[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
        CardList* cards[] = {db.DBCLfilm, db.DBCLmedium, db.DBCLkolekce, db.DBCLzakaznik};
        QCOMPARE(grids[list]->isHidden(), view == 2);
        QCOMPARE(cards[list]->isHidden(), view != 2);
        // The grid behind the cards still counts as slides, since the cards were entered from the
        // detail view and the hidden grid keeps that mode.
        QCOMPARE(grids[list]->IsSlides(), view == 1 || view == 2);
    }

    void cycleButtonsAndGridLines() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        QAction* cycle = w.Item("AdvToolBarButton135");
        QCOMPARE(cycle->toolTip(), QString::fromUtf8("Změna vzhledu přehledu médií"));
        // Four presses make one full round and one step more, which shows that the cycle starts
        // again after the normal view.
        const CataloguePart::ListView expected[] = {CataloguePart::ViewDetail, CataloguePart::ViewCards,
                                                    CataloguePart::ViewNormal, CataloguePart::ViewDetail};
        for (CataloguePart::ListView v : expected) {
            cycle->trigger();
            QCOMPARE(db.Catalogue->ListViewOf(CataloguePart::LMedium), v);
        }
        // The lines follow the tick, and stay as chosen through a change of view.
        db.Catalogue->SetListView(CataloguePart::LMedium, CataloguePart::ViewNormal);
        w.Item("PMMzobrazitmrizku")->trigger();
        QVERIFY(!db.DBGmedium->showGrid());
        db.Catalogue->SetListView(CataloguePart::LMedium, CataloguePart::ViewDetail);
        db.Catalogue->SetListView(CataloguePart::LMedium, CataloguePart::ViewNormal);
        QVERIFY(!db.DBGmedium->showGrid());
        w.Item("PMMzobrazitmrizku")->trigger();
        QVERIFY(db.DBGmedium->showGrid());
    }

    void columnChooser() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        const QString grids = w.config().GridsIniFile;
        // Removing the file first makes the later check of its sections meaningful: whatever is
        // found there was written by the chooser.
        QFile::remove(grids);
        const int name = w.Column(db.DBGfilm, "nazev");
        QStringList rows;
        {
            // The answer to the dialog must be registered before the action is triggered, since
            // the action opens a modal dialog and comes back only after it has closed. The braces
            // end the script before the results are read.
            DialogScript script;
            script.ModalOf<TFlbdbg>([&](TFlbdbg& d) {
                for (int i = 0; i < d.LBdbg->count(); ++i)
                    rows << d.LBdbg->item(i)->text() + (d.Checked(i) ? "+" : "-");
                // The chooser has one entry per column in the order of the model, so a column
                // number also serves as the entry's number in the list and as the key in the ini
                // file.
                d.LBdbg->item(name)->setCheckState(Qt::Unchecked);
                d.LBdbg->item(76)->setCheckState(Qt::Checked); // a colour column cannot be chosen
                d.SBsave->click();
                return int(QDialog::Accepted);
            });
            w.Item("PMFnastavsloupce")->trigger();
        }
        QCOMPARE(rows.size(), 79);
        QCOMPARE(rows[name], QString::fromUtf8("Název+"));
        // The last character is the tick mark added above, so five dashes mean an entry with the
        // text "----" that is not ticked. This is how the chooser lists columns that cannot be
        // chosen.
        QCOMPARE(rows[76], QString("-----"));
        QCOMPARE(rows[78], QString("-----"));
        const IniFile ini(grids);
        QCOMPARE(ini.ReadSections(), QStringList({"DBGfilm_v"})); // only the chooser's keys
        QCOMPARE(ini.ReadSection("DBGfilm_v").size(), 79);
        // The value 0 stands for a hidden column. Column 76 is stored as 0 as well, although the
        // script ticked it, and both columns are hidden in the grid afterwards.
        QCOMPARE(ini.ReadString("DBGfilm_v", QString::number(name)), QString("0"));
        QCOMPARE(ini.ReadString("DBGfilm_v", "76"), QString("0"));
        QVERIFY(db.DBGfilm->isColumnHidden(name));
        QVERIFY(db.DBGfilm->isColumnHidden(76));
        QVERIFY(db.DBGfilm->isColumnHidden(w.Column(db.DBGfilm, "bookletobr")));
        QVERIFY(db.GridLayoutChanged[TFdb::GFilm]);

        // Cancelled: nothing written or changed, the layout flag set all the same.
        const QByteArray before = [&] {
            QFile f(grids);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        {
            DialogScript script;
            script.ModalOf<TFlbdbg>([](TFlbdbg& d) {
                // Ticks everything before cancelling, so that a chooser which saved regardless
                // would leave a visible difference in the file.
                for (int i = 0; i < d.LBdbg->count(); ++i)
                    d.LBdbg->item(i)->setCheckState(Qt::Checked);
                d.SBstorno->click();
                return int(QDialog::Rejected);
            });
            w.Item("AdvToolBarButton136")->trigger(); // the media list's button
            // No pending answer means the dialog really opened and was answered; otherwise an
            // unchanged file would prove nothing.
            QCOMPARE(script.PendingAnswers(), 0);
        }
        QVERIFY(db.GridLayoutChanged[TFdb::GMedium]);
        QFile f(grids);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        // Outside "Normální" the main lists' chooser does nothing.
        db.Catalogue->SetListView(CataloguePart::LKolekce, CataloguePart::ViewCards);
        // No answer is registered because no dialog is expected. Unlike after cancelling, the
        // layout flag stays unset here, since the action ends before the chooser opens.
        DialogScript script;
        w.Item("PMMKnastavsloupce")->trigger();
        QVERIFY(script.Asked.isEmpty());
        QVERIFY(!db.GridLayoutChanged[TFdb::GKolekce]);
    }

    // Back in "Normální" a list shows the layout stored in grids.ini, not the moves made since.
    void normalRestoresTheStoredLayout() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        const int name = w.Column(db.DBGkolekce, "nazev");
        {
            IniFile ini(w.config().GridsIniFile);
            // The stored width of 222 differs from the 50 set on the screen below, so the final
            // check can tell which of the two was applied. The file is written out before the view
            // changes, because that is when the layout is read back.
            ini.WriteInteger("DBGkolekce_w", QString::number(name), 222);
            QVERIFY(ini.UpdateFile());
        }
        db.DBGkolekce->setColumnWidth(name, 50);
        QVERIFY(db.GridLayoutChanged[TFdb::GKolekce]);
        db.Catalogue->SetListView(CataloguePart::LKolekce, CataloguePart::ViewDetail);
        // Every column shows in the slides, the number column left-aligned.
        QVERIFY(!db.DBGkolekce->isColumnHidden(w.Column(db.DBGkolekce, "id")));
        QCOMPARE(db.DBGkolekce->ColumnAt(w.Column(db.DBGkolekce, "cislo")).alignment, Qt::AlignLeft);
        db.Catalogue->SetListView(CataloguePart::LKolekce, CataloguePart::ViewNormal);
        QCOMPARE(db.DBGkolekce->columnWidth(name), 222);
        QVERIFY(db.DBGkolekce->isColumnHidden(w.Column(db.DBGkolekce, "id")));
        QVERIFY(db.GridLayoutChanged[TFdb::GKolekce]);
        // Leaving the slides must also undo what they change on the columns, as here the
        // highlighting and above the hidden id column, or the normal grid would keep parts of the
        // detail look.
        QVERIFY(!db.DBGkolekce->ColumnAt(name).dontHighlight);
    }

    void gridFontRoundTrip() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        const QString fonts = w.config().GridFontsIniFile;
        QFile::remove(fonts);
        // A list never given a font reads Tahoma 8 and its rows are 16 high.
        db.Catalogue->LoadGridFont(db.DBGmedium);
        QCOMPARE(db.DBGmedium->ColumnFont(4).family(), QString("Tahoma"));
        QCOMPARE(db.DBGmedium->ColumnFont(4).pointSize(), 8);
        // The row height follows the font as its size plus 8, so 8 gives 16 here and 12 gives 20
        // further down.
        QCOMPARE(db.DBGmedium->RowHeight(), 16);
        {
            DialogScript script;
            // A cancelled font dialog must not even create the file, which was removed at the
            // start of the test.
            script.ModalOf<QFontDialog>([](QFontDialog&) { return int(QDialog::Rejected); });
            w.Item("PMMnastavfont")->trigger();
        }
        QVERIFY(!QFile::exists(fonts));
        {
            DialogScript script;
            script.ModalOf<QFontDialog>([](QFontDialog& d) {
                QFont f("DejaVu Sans", 12);
                f.setUnderline(true);
                d.setCurrentFont(f);
                return int(QDialog::Accepted);
            });
            w.Item("PMMnastavfont")->trigger();
        }
        QCOMPARE(db.DBGmedium->RowHeight(), 20);
        const IniFile ini(fonts);
        QCOMPARE(ini.ReadSections(), QStringList({"DBGmedium_Bold", "DBGmedium_Italic", "DBGmedium_Underline",
                                                  "DBGmedium_font", "DBGmedium_size", "DBGmedium_color"}));
        QCOMPARE(ini.ReadString("DBGmedium_Underline", "0"), QString("1"));
        QCOMPARE(ini.ReadString("DBGmedium_size", "0"), QString("12"));
        QCOMPARE(ini.ReadString("DBGmedium_font", "0"), QString("DejaVu Sans"));
        QCOMPARE(ini.ReadString("DBGmedium_color", "0"), QString("clWindowText"));
        // The fifth column's font stands for the list; read back, every column takes it, rows 12 + 8 high.
        QFont chosen("DejaVu Sans", 12);
        chosen.setBold(true);
        chosen.setUnderline(true);
        db.DBGmedium->Column(4).font = chosen;
        db.Catalogue->SaveGridFont(db.DBGmedium);
        QCOMPARE(IniFile(fonts).ReadString("DBGmedium_Italic", "0"), QString("0"));
        // Puts another font into the column after saving, so the values checked below can only
        // have come from the file.
        db.DBGmedium->Column(4).font = QFont("Tahoma", 8);
        db.Catalogue->LoadGridFont(db.DBGmedium);
        // The chosen font was set on the fifth column alone; finding it on the first one shows
        // that loading spreads it over the list.
        QCOMPARE(db.DBGmedium->ColumnFont(0), db.DBGmedium->ColumnFont(4));
        QCOMPARE(db.DBGmedium->ColumnFont(4).pointSize(), 12);
        QVERIFY(db.DBGmedium->ColumnFont(4).bold() && db.DBGmedium->ColumnFont(4).underline());
        QVERIFY(!db.DBGmedium->ColumnFont(4).italic());
        QCOMPARE(db.DBGmedium->RowHeight(), 20);
    }

    void gridLook_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("styled");   // the header has a theme of its own
        QTest::addColumn<int>("fontStyle"); // 0 none, 1 bold, 2 italic, 3 underline
        QTest::addColumn<int>("header");    // Qt horizontal alignment, 0: unchanged
        // Alignment 0 means left, 1 centre and 2 right, while 3 leaves the header alone. Theme
        // names are compared with regard to case, so "vista" gives a header without a style of its
        // own.
        QTest::newRow("vista, underline, centre") << "Vista" << 3 << 1 << true << 3 << int(Qt::AlignHCenter);
        QTest::newRow("vista in lower case is standard")
            << "vista" << 1 << 2 << false << 1 << int(Qt::AlignRight);
        QTest::newRow("style above 3 is none") << "Office 2010" << 4 << 0 << true << 0 << int(Qt::AlignLeft);
        QTest::newRow("alignment 3 keeps the header") << "Outlook" << 2 << 3 << true << 2 << 0;
    }
    void gridLook() {
        QFETCH(QString, theme);
        QFETCH(int, style);
        QFETCH(int, alignment);
        QFETCH(bool, styled);
        QFETCH(int, fontStyle);
        QFETCH(int, header);
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        // Justified is a value that no alignment setting produces, so a header left unchanged can
        // be told from one that was set.
        db.DBGppf->horizontalHeader()->setDefaultAlignment(Qt::AlignJustify);
        TMyAppConfig& c = w.config();
        c.GridTheme = theme;
        c.GridFontStyle = style;
        c.GridAlignment = alignment;
        c.GridFont = "DejaVu Serif";
        c.GridFontSize = 11;
        c.GridRowHeight = 23;
        db.Catalogue->ApplyLookSettings();
        // Checks one of the main lists and one further grid, as the look settings are meant to
        // reach both.
        for (DataGrid* grid : {db.DBGfilm, db.DBGppf}) {
            // A header theme gives the header a style of its own.
            QCOMPARE(grid->horizontalHeader()->style() != QApplication::style(), styled);
            QCOMPARE(grid->RowHeight(), 23);
            QCOMPARE(grid->font().family(), QString("DejaVu Serif"));
            QCOMPARE(grid->font().pointSize(), 11);
            QCOMPARE(grid->font().bold(), fontStyle == 1);
            QCOMPARE(grid->font().italic(), fontStyle == 2);
            QCOMPARE(grid->font().underline(), fontStyle == 3);
        }
        // The header's alignment also holds vertical flags; the mask removes them so that only the
        // horizontal part is compared.
        const Qt::Alignment now =
            db.DBGppf->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask;
        QCOMPARE(int(now), header ? header : int(Qt::AlignJustify));
    }

    void pagesCurrencyAndCaptions() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database));
        TFdb& db = *w.db;
        TMyAppConfig& c = w.config();
        // The first entry stands for the films page and the second for the media page. With both
        // off the films page stays, so the window is not left without either; with media on, films
        // can be hidden.
        c.ShowPages = {false, false, true, true, true, true};
        c.Currency = "EUR";
        c.UserFieldNames[0] = QString::fromUtf8("Na disku");
        // The settings are changed after the window has opened, so each part has to be applied by
        // hand before its effect can be checked.
        db.Catalogue->ApplyCurrencyText();
        db.Catalogue->ApplyLookSettings();
        db.Catalogue->ApplyCustomFieldCaptions();
        // Neither films nor media: the films page shows all the same.
        QVERIFY(db.PC->isTabVisible(db.PC->indexOf(db.TSfilmy)));
        QVERIFY(!db.PC->isTabVisible(db.PC->indexOf(db.TSmedia)));
        c.ShowPages = {false, true, true, true, true, true};
        db.Catalogue->ApplyLookSettings();
        QVERIFY(!db.PC->isTabVisible(db.PC->indexOf(db.TSfilmy)));

        // The currency is added behind the two price columns with a space in front, and the name
        // column must stay without any such text.
        QCOMPARE(db.DBGmedium->ColumnAt(w.Column(db.DBGmedium, "nakupni_cena")).textAfter, QString(" EUR"));
        QCOMPARE(db.DBGmedium->ColumnAt(w.Column(db.DBGmedium, "pujcovne")).textAfter, QString(" EUR"));
        QCOMPARE(db.DBGmedium->ColumnAt(w.Column(db.DBGmedium, "nazev")).textAfter, QString());
        QCOMPARE(db.DBGfilm->model()->headerData(w.Column(db.DBGfilm, "v_check1"), Qt::Horizontal).toString(),
                 QString::fromUtf8("Na disku"));
    }

    void cellColoursOfTheLists() {
        MAKE_CATALOGUE(database, "SQLite");
        Window w;
        QVERIFY(w.Open(database, [](TMyAppConfig& c) {
            c.FilmList.UseColours = true;
            c.FilmList.UseStateColours = true;
            c.MediumList.UseColours = false;
        }));
        TFdb& db = *w.db;
        TMyAppConfig& c = w.config();
        // Sorting by id makes the row number equal to the film id less one, which the row numbers
        // in all the checks below rely on.
        QVERIFY(db.UQfilm->SetIndexFieldNames("id asc"));
        // Magenta marks a colour that was not touched: the grid passes a colour in by reference,
        // and if it is still magenta afterwards, the handler has left the grid's own colour in
        // place.
        QColor background = Qt::magenta, text = Qt::magenta;
        // Rows counted from 0 take the alternate background when even and the plain one when odd:
        // row 0 gets AltBackground and row 1 Background.
        db.DBGfilm->CellColoring(4, 0, false, background);
        QCOMPARE(background, ColorText::ToColor(c.FilmList.AltBackground));
        db.DBGfilm->CellColoring(4, 1, false, background);
        QCOMPARE(background, ColorText::ToColor(c.FilmList.Background));
        background = Qt::magenta;
        db.DBGfilm->CellColoring(4, 1, true, background); // selected
        QCOMPARE(background, QColor(Qt::magenta));
        // Film 2 (row 1) is lent, film 3 seen, film 4 new.
        db.DBGfilm->CellFormatting(4, 1, false, text);
        QCOMPARE(text, ColorText::ToColor(c.FilmLentColour));
        db.DBGfilm->CellFormatting(4, 2, false, text);
        QCOMPARE(text, ColorText::ToColor(c.FilmSeenColour));
        db.DBGfilm->CellFormatting(4, 3, false, text);
        QCOMPARE(text, ColorText::ToColor(c.FilmNewColour));
        // Row 4 is film 5, which is not lent, not seen and was entered 100 days ago. No state
        // colour applies, so it gets the text colour of an even row.
        db.DBGfilm->CellFormatting(4, 4, false, text);
        QCOMPARE(text, ColorText::ToColor(c.FilmList.AltTextColour));
        // The media list keeps the grid's colours.
        background = Qt::magenta;
        db.DBGmedium->CellColoring(4, 0, false, background);
        QCOMPARE(background, QColor(Qt::magenta));
        // The type column of films draws its swatch: red, framed in red 204, the text after it.
        const int typ = w.Column(db.DBGfilm, "typ");
        QCOMPARE(db.DBGfilm->ColumnAt(typ).mode, DataGrid::DrawMode::BackgroundOnly);
        db.DBGfilm->setColumnHidden(typ, false);
        // Moves the type column to the left edge so that it lies inside the grabbed area. This
        // changes only its place on the screen; the model's column number stays the same and can
        // still be used for the index below.
        db.DBGfilm->horizontalHeader()->moveSection(db.DBGfilm->horizontalHeader()->visualIndex(typ), 0);
        // Removes the current cell and the selection, so that neither is drawn over the swatch
        // being sampled.
        db.DBGfilm->setCurrentIndex(QModelIndex());
        db.DBGfilm->clearSelection();
        const QImage shot = db.DBGfilm->viewport()->grab().toImage();
        const QRect cell = db.DBGfilm->visualRect(db.DBGfilm->model()->index(0, typ));
        QCOMPARE(shot.pixelColor(cell.left() + 5, cell.center().y()), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(cell.left() + 2, cell.center().y()), QColor(204, 0, 0));
    }
};

// The moc output is included after this line because the class with Q_OBJECT is declared in a
// source file and not in a header.
TAVRINO_TEST(ListViewsTest)
#include "ListViewsTest.moc"
