/*
 * Drives the medium editor's film list and its links menu on a seeded catalogue. Each test builds
 * a TFaddmedium on a window's TFdb and configuration, then reads results from the editor's widgets
 * and, where rows are deleted, also from the database. A DialogScript has to exist before the
 * click that raises a dialog, because it gives the answer and records the texts. The deletion test
 * runs once for each provider row, the colour and link test on SQLite alone.
 */
#include "MediumFixture.h"
#include "db/Dbhlavni.h"
#include "media/Addmedium.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "settings/Nastavodkazy.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

using MediumFixture::Window;

// Two more films on medium 1 (beside film 1 of 105 minutes) and two on medium 2, which is lent.
bool AddFilms(Connection& conn) {
    // The tuples are id, medium and length. With film 1 of the catalogue, medium 1 carries 105 +
    // 90 + 95 = 290 minutes, the sum checked below. Medium 2 needs two films so that the refusal
    // can be tried on one film and on several.
    const std::tuple<int, int, int> films[] = {{7, 1, 90}, {8, 1, 95}, {9, 2, 80}, {10, 2, 70}};
    for (auto [id, medium, length] : films) {
        // The && keeps the order: the genre row is written only once its film exists. These f_zanr
        // rows give the deletion dependent rows to take along; film 1 has none in the catalogue.
        const bool ok = MediumFixture::AddFilm(conn, id, medium, {{"cislo", id}, {"delka", length}}) &&
                        TestDb::Insert(conn, "f_zanr", {{"film_id", id}, {"zanr_id", 1}});
        if (!ok) return false;
    }
    return true;
}

// Select adds to the selection instead of replacing it, so the rows pile up to the full list after
// the initial clear. The Rows flag widens the one index in column 1 to its whole row. An empty
// model leaves nothing selected.
void SelectAll(QTableView* grid) {
    grid->clearSelection();
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        grid->selectionModel()->select(grid->model()->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A macro, because QVERIFY returns from the function it stands in, and a helper function would not
// stop the test. It declares db and win in the test's own scope; db comes first, so it is
// destroyed after the window that is connected to it. The extra films go in through the window's
// connection, so it must be open by then.
#define OPEN_WINDOW(win, provider)                                                                           \
    MAKE_MEDIUM_CATALOGUE(db, provider, QString());                                                          \
    Window win;                                                                                              \
    QVERIFY(win.Open(db));                                                                                   \
    QVERIFY2(AddFilms(*win.w->UniDatabase), qPrintable(win.w->UniDatabase->LastError()))

} // namespace

class MediumFilmsTest : public QObject {
    Q_OBJECT
private slots:
    // The films of the edited medium: their lengths summed, all three deleted after one question while the
    // medium stays, the film buttons following the list; on a lent medium nothing is deleted, one film with
    // the refusal, several without a word.
    void deleteAndSum_data() { TestEnv::AddProviderRows(); }
    void deleteAndSum() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        TFaddmedium e(win.w.get(), *win.w, win.config);
        // The id has to be set before LoadMediumFilms, which loads the films of this medium: film
        // 1 and the added films 7 and 8.
        e.MediumId = QStringLiteral("1");
        QVERIFY(e.LoadMediumFilms());
        QCOMPARE(e.UQmediumfilm->RecordCount(), 3);
        QVERIFY(e.SBeditujfilm->isEnabled() && e.SBFsmaz->isEnabled() && e.SBpridatfilm->isEnabled());
        e.SBsectidelkuClick();
        QCOMPARE(e.SEdelka->value(), 290);

        {
            // The braces end this script before the next one is made, so each script counts only
            // its own dialogs. Three selected films must lead to a single entry in Asked.
            DialogScript script;
            script.Button(QMessageBox::Yes);
            SelectAll(e.DBGfmed);
            e.SBFsmazClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text, MessageText(127) + QStringLiteral(" více filmů zaráz? (3 filmů)"));
        }
        // Read from the tables and not from the grid, so a list that was merely emptied on screen
        // would fail here. The genre check names 7 and 8, the two films of this medium that had
        // genre rows.
        QCOMPARE(win.Value("select count(*) from film where medium_id=1").toInt(), 0);
        QCOMPARE(win.Value("select count(*) from f_zanr where film_id in (7,8)").toInt(), 0);
        QCOMPARE(win.Value("select count(*) from medium where id=1").toInt(), 1);
        QCOMPARE(e.UQmediumfilm->RecordCount(), 0);
        // The three buttons that need a film go off with the last one, while adding stays possible
        // on an empty medium.
        QVERIFY(!e.SBeditujfilm->isEnabled() && !e.SBduplikujfilm->isEnabled() && !e.SBFsmaz->isEnabled());
        QVERIFY(e.SBpridatfilm->isEnabled());
        // An empty list has to overwrite the earlier 290 with 0.
        e.SBsectidelkuClick();
        QCOMPARE(e.SEdelka->value(), 0);
        {
            // With no film left the click shows message 9 and asks nothing, so no button is
            // scripted.
            DialogScript script;
            script.AutoOkMessages();
            e.SBFsmazClick();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(9)});
        }

        // A second editor on the same window, now for medium 2, whose open loan is a row in
        // z_item.
        TFaddmedium lent(win.w.get(), *win.w, win.config);
        lent.MediumId = QStringLiteral("2");
        QVERIFY(lent.LoadMediumFilms());
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            // Without a selection the click takes the single-film way. Only the last message is
            // compared, so one shown before the refusal would not matter.
            lent.DBGfmed->clearSelection();
            lent.SBFsmazClick();
            QCOMPARE(script.MessageTexts().last(),
                     QStringLiteral("Tento film je půjčen nebo rezervován. Nejde smazat"));
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            SelectAll(lent.DBGfmed);
            // The question is answered with Yes and still nothing may go: both films of medium 2
            // are counted afterwards in the table and in the editor's dataset.
            lent.SBFsmazClick();
            QCOMPARE(script.Asked.size(), 1);
        }
        QCOMPARE(win.Value("select count(*) from film where medium_id=2").toInt(), 2);
        QCOMPARE(lent.UQmediumfilm->RecordCount(), 2);
    }

    // Text colours alternate by the settings, a selected row keeps the grid's; the link items show their
    // captions, or their addresses without one, and again after the links are edited.
    void coloursAndLinks() {
        MAKE_MEDIUM_CATALOGUE(db, QStringLiteral("SQLite"), QString());
        Window win;
        QVERIFY(win.Open(db));
        win.config.FilmList.UseColours = true;
        win.config.FilmList.TextColour = QStringLiteral("clRed");
        win.config.FilmList.AltTextColour = QStringLiteral("clBlack");
        // The two cases for an item's text: link 0 has no caption and shows its address, link 1
        // shows its caption.
        win.config.FavouriteLinks[0] = {QStringLiteral("https://a.example"), QString()};
        win.config.FavouriteLinks[1] = {QStringLiteral("https://b.example"), QStringLiteral("Bé")};
        TFaddmedium e(win.w.get(), *win.w, win.config);
        QColor c;
        // Counting starts at row 0, which gets AltTextColour (black); row 1 gets TextColour (red).
        // A false result means that no colour is set and the grid uses its own.
        QVERIFY(e.FilmRowTextColour(0, false, &c));
        QCOMPARE(c, QColor(Qt::black));
        QVERIFY(e.FilmRowTextColour(1, false, &c));
        QCOMPARE(c, QColor(Qt::red));
        QVERIFY(!e.FilmRowTextColour(1, true, &c));
        // Switched off after the editor was built and still effective, so the editor must look at
        // the live configuration and not at a copy taken at the start.
        win.config.FilmList.UseColours = false;
        QVERIFY(!e.FilmRowTextColour(0, false, &c));

        e.PC->setCurrentWidget(e.TSobaly);
        // There are eight items although only two links are set here.
        QCOMPARE(e.FavouriteLinkItems.size(), 8);
        QCOMPARE(e.FavouriteLinkItems[0]->text(), QStringLiteral("https://a.example"));
        QCOMPARE(e.FavouriteLinkItems[1]->text(), QStringLiteral("Bé"));
        // Both buttons open one shared menu, so a changed caption shows under either.
        QCOMPARE(e.SB2->menu(), e.AdvToolBarButton5->menu());
        DialogScript script;
        // Registered before the click, since the handler plays the user while the links dialog is
        // open. It shows the form, changes the first entry and saves.
        script.ModalOf<TFnastavodkazy>([](TFnastavodkazy& d) {
            d.FormShow();
            d.EP[0]->setText(QStringLiteral("Á"));
            d.SBulozClick();
            return int(QDialog::Accepted);
        });
        // The click returns only after the dialog has closed, so item 0 can be read at once: its
        // address has given way to the new text.
        e.SB2->click();
        QCOMPARE(e.FavouriteLinkItems[0]->text(), QStringLiteral("Á"));
    }
};

// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same unit.
TAVRINO_TEST(MediumFilmsTest)
#include "MediumFilmsTest.moc"
