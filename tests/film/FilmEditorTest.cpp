// The film editor opened from the database window: what each mode fills in, the lazy pages, the keys, and
// what "Storno" leaves in the database.
#include "db/Dbhlavni.h"
#include "film/Addbonus.h"
#include "film/Addceny.h"
#include "film/Addfilm.h"
#include "film/BonusPrizes.h"
#include "film/FilmPart.h"
#include "media/Addciselnik.h"
#include "media/Addciselnikzeme.h"
#include "platform/db/DataSet.h"
#include "support/CaptionCheck.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

using TestDb::Count;
using TestDb::Rows;

namespace {

// Gives the crew as one sorted text, such as "7:7:1" for person, profession and position, so that
// two states can be compared as strings. coalesce is needed because joining a NULL position with
// || would make the whole entry NULL. The mark for NULL differs, "-" on SQLite and -1 elsewhere,
// so compare texts of the same provider only.
QString Crew(Connection& conn, const QString& film) {
    return Rows(conn, QStringLiteral("select %1 from f_lide where film_id=%2 order by lide_id, profese")
                          .arg(conn.IsSQLite() ? "lide_id||':'||profese||':'||coalesce(pozice,'-')"
                                               : "concat(lide_id,':',profese,':',coalesce(pozice,-1))",
                               film));
}

// Works like Crew, but carries the role text and the main-role flag, so a role that came back with
// its quotes changed shows up as a difference.
QString Cast(Connection& conn, const QString& film) {
    return Rows(conn,
                QStringLiteral("select %1 from f_herci where film_id=%2 order by lide_id")
                    .arg(conn.IsSQLite() ? "lide_id||':'||role||':'||hlavni||':'||coalesce(pozice,'-')"
                                         : "concat(lide_id,':',role,':',hlavni,':',coalesce(pozice,-1))",
                         film));
}

QString Countries(Connection& conn, const QString& film) {
    return Rows(conn,
                QStringLiteral("select zeme_id from f_zeme where film_id=%1 order by zeme_id").arg(film));
}

// Returns the ids in list order, whatever order they were ticked in. Partially checked items do
// not count.
QStringList Ticked(QListWidget* list) {
    QStringList ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids << list->item(i)->data(Qt::UserRole).toString();
    return ids;
}

// Gives nullptr when no item has the id. The callers here use the result directly, so they must
// pass ids that the list holds.
QListWidgetItem* ItemOf(QListWidget* list, int id) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id) return list->item(i);
    return nullptr;
}

// Every row a film or a medium id may own.
int RowsOwnedBy(Connection& conn, const QString& film, const QString& medium) {
    // obaly is counted by film and by medium, as a cover may belong to either; a row naming both
    // would count twice. Loan history is left out because an undo has to keep it.
    int n = 0;
    for (const char* table : {"f_lide", "f_herci", "f_zeme", "f_zanr", "f_tit", "f_zvuk", "booklet", "obaly",
                              "galerie", "bonus", "ceny"})
        n += Count(conn, QStringLiteral("select count(*) from %1 where film_id=%2").arg(table, film));
    n += Count(conn, QStringLiteral("select count(*) from film where id=%1").arg(film));
    for (const char* table : {"obaly", "potisky", "z_item"})
        n += Count(conn, QStringLiteral("select count(*) from %1 where medium_id=%2").arg(table, medium));
    return n;
}

} // namespace

// Each slot opens a film window, queues handlers with ModalOf and then calls the click that opens
// the editor. The click returns only after the modal dialog ends, so a handler must be queued
// before it and must finish the editor by saving or by "Storno". Handlers copy what they see into
// local variables, and the checks follow after the click: QCOMPARE and QVERIFY expand to a plain
// return, which does not fit in a lambda that returns the dialog's result.
class FilmEditorTest : public QObject {
    Q_OBJECT
private slots:
    // An edit shows the stored film: crew by profession, cast texts, ticks (one language in two channels),
    // the booklet, values outside the controls' choices kept, prices with their fraction.
    void openEdit_data() { TestEnv::AddProviderRows(); }
    void openEdit() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        // The edit click takes the current row of the film list, so the row has to be chosen
        // first.
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QStringList seen;
        bool booklet = false, existing = false, editedHidden = false;
        int ageIndex = -1, ageStored = -1, stars = -1, ratingStored = -1, audioTicked = 0, visibleTabs = 0;
        double price = 0;
        QString regions;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            // The controls are read only after FormShow, which the handler calls itself.
            d.FormShow();
            seen << d.Enazev->text() << d.Erezie->text() << d.Enamet->text() << d.Eproducent->text()
                 << d.Ehlavni_role->text() << d.CastText << Ticked(d.LEzeme).join(',')
                 << Ticked(d.LBtit).join(',');
            booklet = d.HasBooklet;
            existing = d.ExistingFilm;
            editedHidden = d.Leditovano->isHidden();
            ageIndex = d.CBpristupnost->currentIndex();
            ageStored = d.AgeToStore();
            stars = d.CurrentStars();
            ratingStored = d.RatingToStore();
            // Counts ticks and adds 100 for each tick in another language. The expected 2
            // therefore means two ticks, both in the fixture's language; one wrong language would
            // give 102.
            for (int i = 0; i < d.LBzvuky->count(); ++i)
                if (d.LBzvuky->item(i)->checkState() == Qt::Checked) {
                    ++audioTicked;
                    if (d.LBzvuky->item(i)->data(Qt::UserRole).toInt() != FilmFixture::Language)
                        audioTicked += 100;
                }
            price = d.SEnc->value();
            // Puts the indexes of the ticked items one after another, so items 0 and 8 read as
            // "08".
            for (int i = 0; i < d.LEregion->count(); ++i)
                if (d.LEregion->item(i)->checkState() == Qt::Checked) regions += QString::number(i);
            for (int i = 0; i < d.PCmain->count(); ++i)
                visibleTabs += d.PCmain->isTabVisible(i) ? 1 : 0;
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Unexpected.size(), 0);
        QCOMPARE(seen.value(0), QString("Kolja"));
        // Two directors, in the order the database returns them.
        QStringList directors = seen.value(1).split(", ");
        directors.sort();
        QCOMPARE(directors, QStringList({"Jan Sv", QString::fromUtf8("Jan Svěrák")}));
        QCOMPARE(seen.value(2), QString::fromUtf8("Zdeněk Svěrák"));
        QCOMPARE(seen.value(3), QString("Eric Abraham"));
        // The names are sorted before the comparison, as for the directors, because their order is
        // not part of what is checked.
        QStringList main = seen.value(4).split(", ");
        main.sort();
        QCOMPARE(main, QStringList({"Andrej Chalimon", QString::fromUtf8("Ondřej Vetchý")}));
        // Just the number of actors is checked here; the two in main roles are named above.
        QCOMPARE(seen.value(5).split(", ").size(), 3);
        QCOMPARE(seen.value(6), QString("20,40"));
        QCOMPARE(seen.value(7), QString("30"));
        QVERIFY(booklet);
        QVERIFY(existing);
        QVERIFY(editedHidden); // no edit date stored
        QCOMPARE(audioTicked, 2);
        // pristupnost 16 and vhodnoceni 7 show as item 0 and "N/A" but are stored unchanged.
        QCOMPARE(ageIndex, 0);
        QCOMPARE(ageStored, 16);
        QCOMPARE(stars, 0);
        QCOMPARE(ratingStored, 7);
        QCOMPARE(price, 249.99);
        QCOMPARE(regions, QString("08")); // all six regions -> item 0, plus B
        QCOMPARE(visibleTabs, 8);

        // The second film's booklet row holds no picture.
        QVERIFY(w.db->UQfilm->Locate("id", "2"));
        // booklet is still true from the first film, so the final check can pass only if this
        // handler ran and found no picture.
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            booklet = d.HasBooklet;
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY(!booklet);
    }

    // The first editor after a start does not load the medium list that has not been shown yet (the whole
    // list on that click); when the list loads, the film's medium is its current row, as the editor left it.
    void mediumListWaitsForItsFirstShow() {
        // The lazy loading is in the editor and the data sets, not in the provider, so one
        // provider is enough here.
        FILM_WINDOW(tmp, w, "SQLite");
        Connection& conn = *w.db->UniDatabase;
        // The second medium borrows its code list ids from the first, so it refers to entries that
        // exist. It gives the list a row other than the first to stand on.
        QVERIFY(conn.Exec("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo) "
                          "select 2,typ_id,menu_id,lokace_id,medium_id,stav_id,'Druhý',2 from medium "
                          "where id=1"));
        QVERIFY(conn.Exec("update film set medium_id=2 where id=2"));
        // The film list was read before the update and has to be read again to know the film's new
        // medium.
        QVERIFY(w.db->UQfilm->Refresh());
        // Closing the list and opening it with OpenWhenUsed brings back the state after a start:
        // the load is pending until the first use.
        w.db->UQmedium->Close();
        QVERIFY(w.db->UQmedium->OpenWhenUsed());
        QVERIFY(w.db->UQfilm->Locate("id", "2"));
        DialogScript script;
        int opened = 0;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            ++opened;
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // Shows that the editor really ran. Otherwise a load still pending would prove nothing.
        QCOMPARE(opened, 1);
        // The editor has come and gone and the list is still not loaded.
        QVERIFY(w.db->UQmedium->LoadPending());
        // The first use loads both rows, and the current one must be medium 2, remembered from the
        // editor, rather than the first row.
        QVERIFY(w.db->UQmedium->Use());
        QCOMPARE(w.db->UQmedium->RecordCount(), 2);
        QCOMPARE(w.db->UQmedium->Text("id"), QString("2"));
    }

    // "Storno" after crew, cast and countries changed puts back exactly the rows, roles and order of the
    // opening; a person deleted meanwhile is not linked again.
    void stornoRestoresEditedFilm_data() { TestEnv::AddProviderRows(); }
    void stornoRestoresEditedFilm() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        // Taken before the editor opens; after "Storno" the database must give these same texts
        // again, apart from the deleted person.
        const QString crew = Crew(conn, "1"), cast = Cast(conn, "1"), countries = Countries(conn, "1");
        // Makes sure that the cast really holds a role with an apostrophe, so that writing it back
        // tests the quoting.
        QVERIFY(cast.contains(QString::fromUtf8(FilmFixture::Apostrophe)));
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.AutoOkMessages();
        bool changedInEditor = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // The changes go straight to the database while the editor is open. They cover a
            // removed row, an added row, changed text and order, and a deleted person, whose crew
            // links are removed before the person is.
            for (const char* sql : {"delete from f_lide where film_id=1 and profese=5",
                                    "insert into f_lide (film_id,lide_id,profese) values (1,3,5)",
                                    "delete from f_herci where film_id=1 and lide_id=9",
                                    "update f_herci set role='x', pozice=7 where film_id=1",
                                    "delete from f_zeme where film_id=1 and zeme_id=20",
                                    "insert into f_zeme (film_id,zeme_id) values (1,30)",
                                    "delete from f_lide where lide_id=7", "delete from lide where id=7"})
                conn.Exec(sql);
            // The editor reads the three parts again after the direct changes. The Changed flags
            // must be set after this, as the undo writes back only the parts marked as changed.
            d.LoadCrew(false);
            d.LoadCast(false);
            d.LoadCountries(false);
            // Country 20 was removed and 30 added, so the ticks go from "20,40" to "30,40".
            // Without this check a "Storno" with nothing to undo would pass as well.
            changedInEditor = d.CrewChanged && d.CastChanged && d.CountriesChanged &&
                              Ticked(d.LEzeme).join(',') == QLatin1String("30,40");
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY(changedInEditor);
        QCOMPARE(script.MessageTexts(), QStringList());
        QString expectedCrew = crew;
        // Person 7 no longer exists, so the row "7:7:1" is taken out of the expected text together
        // with the separator before it, if there is one.
        expectedCrew.remove(QRegularExpression("\\|?7:7:1"));
        QCOMPARE(Crew(conn, "1"), expectedCrew);
        QCOMPARE(Cast(conn, "1"), cast);
        QCOMPARE(Countries(conn, "1"), countries);
    }

    // Numbers of every kind a float column may hold (beyond 2^31, fractions and digits that single precision
    // cannot hold exactly, beyond the fields' range, negative, NULL) are listed and filtered as stored, the
    // editor shows them as near as its fields can, and a save that changes only the film's name leaves
    // every stored bit of the film's own number and its medium's prices as it was.
    void unchangedNumbersStay_data() { TestDb::AddEdgeNumberRows(); }
    // Each row gives a provider and a number as SQL text. The number is placed in the statements
    // without quotes, so NULL works like any other value.
    void unchangedNumbersStay() {
        QFETCH(QString, provider);
        QFETCH(QString, stored);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        const QString mediumId = TestDb::Value(conn, "select medium_id from film where id=1");
        const QString medium = "medium where id=" + mediumId;
        QString error;
        QVERIFY2(TestDb::Exec(conn,
                              {QStringLiteral("update film set v_cislo2=%1 where id=1").arg(stored),
                               QStringLiteral("update medium set nakupni_cena=%1, pujcovne=%1 where id=%2")
                                   .arg(stored, mediumId)},
                              &error),
                 qPrintable(error));
        // The reference is what the column holds after the update, not the text in stored, because
        // a float column may already have rounded it.
        const QString number = TestDb::StoredExact(conn, "v_cislo2", "film where id=1");
        const QString price = TestDb::StoredExact(conn, "nakupni_cena", medium);
        const QString fee = TestDb::StoredExact(conn, "pujcovne", medium);
        DataSet* films = w.db->UQfilm;
        QVERIFY(films->Refresh());
        QVERIFY(films->Locate("id", "1"));
        const QString listed = films->Text("v_cislo2");
        QVERIFY2(TestDb::ShowsNearest(listed.toDouble(), stored), qPrintable(listed));
        // 2147483647 is the largest signed 32-bit integer. A filter that squeezed the column or
        // the limit into an int would lose the numbers above it.
        QVERIFY(films->SetFilter(QStringLiteral("v_cislo2 > 2147483647")));
        QVERIFY(films->SetFiltered(true));
        // Checked in two ways: against the database's own count and against the test value. A
        // number above the limit must leave one film, while a smaller one or NULL must leave none.
        QCOMPARE(films->RecordCount(), Count(conn, "select count(*) from film where v_cislo2 > 2147483647"));
        QCOMPARE(films->RecordCount(), stored != "NULL" && stored.toDouble() > 2147483647 ? 1 : 0);
        QVERIFY(films->SetFiltered(false));
        // The filter may have moved the current row, and the edit click opens whichever film is
        // current.
        QVERIFY(films->Locate("id", "1"));

        DialogScript script;
        script.AutoOkMessages();
        // The film in the editor, changed by edit and saved; false when it was not saved.
        const auto saved = [&](const std::function<void(TFaddfilm&)>& edit) {
            bool done = false;
            script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
                d.FormShow();
                edit(d);
                d.SBulozClick();
                done = d.Saved;
                // A refused save leaves the editor open, so "Storno" ends it and the test can go
                // on to report the messages.
                if (!d.Saved) d.SBstornoClick();
                return d.result();
            });
            w.db->Film->SBpridatfilmClick("SBeditujfilm");
            return done;
        };
        QStringList notNearest;
        QVERIFY2(
            saved([&](TFaddfilm& d) {
                // SEVf shows the film's own number, SEnc and SEpc the prices of its medium. The
                // limits of each field are passed along because a number outside them can only be
                // shown as the nearest one allowed.
                for (const QDoubleSpinBox* field : {d.SEVf, d.SEnc, d.SEpc})
                    if (!TestDb::ShowsNearest(field->value(), stored, field->minimum(), field->maximum()))
                        notNearest << field->objectName();
                // Only the name is touched, so anything different in the number columns afterwards
                // was caused by the save itself.
                d.Enazev->setText(QStringLiteral("Jen název"));
            }),
            qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(notNearest, QStringList());
        // Proves that the save reached the database before the numbers are compared. The stored
        // values must match even where the fields could show only a rounded or limited number.
        QCOMPARE(Rows(conn, "select nazev from film where id=1"), QStringLiteral("Jen název"));
        QCOMPARE(TestDb::StoredExact(conn, "v_cislo2", "film where id=1"), number);
        QCOMPARE(TestDb::StoredExact(conn, "nakupni_cena", medium), price);
        QCOMPARE(TestDb::StoredExact(conn, "pujcovne", medium), fee);

        // A number the user changes is written.
        QVERIFY2(saved([](TFaddfilm& d) { d.SEVf->setValue(-1234.5); }),
                 qPrintable(script.MessageTexts().join('|')));
        // -1234.5 has an exact binary form even in single precision, so it can be compared as text
        // without rounding.
        QCOMPARE(TestDb::StoredExact(conn, "v_cislo2", "film where id=1"), QStringLiteral("-1234.5"));
        // Changing the film's number must not make the save rewrite the medium's price, which the
        // field may show only approximately.
        QCOMPARE(TestDb::StoredExact(conn, "nakupni_cena", medium), price);
    }

    // A cancelled new film leaves no row with its id or its new medium's id, and the picture files copied
    // for them go too (a file another row still names stays).
    void stornoNewFilmLeavesNothing_data() { TestEnv::AddProviderRows(); }
    void stornoNewFilmLeavesNothing() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        const QString base = w.PictureBase();
        // Film 1 names this file too, so the picture must outlive the cancelled film that also
        // refers to it.
        QVERIFY(conn.Exec("insert into obaly (film_id,file) values (1,'shared.jpg')"));
        const QString film1Crew = Crew(conn, "1");
        DialogScript script;
        QString filmId, mediumId;
        int before = -1;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // The ids are given out when the editor opens, before anything is saved, so the rows
            // below can already use them.
            filmId = d.FilmId;
            mediumId = d.MediumId;
            // Counted before the inserts, to tell the rows made by opening the editor from those
            // added here.
            before = RowsOwnedBy(conn, filmId, mediumId);
            // %1 stands for the film's id and %2 for the medium's. Together the rows reach every
            // table that RowsOwnedBy counts apart from film itself, so a table missed by the undo
            // leaves a count above 0.
            const QStringList rows = {
                "insert into f_lide (film_id,lide_id,profese) values (%1,1,5)",
                "insert into f_herci (film_id,lide_id,role,hlavni) values (%1,9,'x',0)",
                "insert into f_zanr (film_id,zanr_id) values (%1,1)",
                "insert into f_zvuk (film_id,zvuk_id,kanal_id) values (%1,10,1)",
                "insert into f_tit (film_id,tit_id) values (%1,30)",
                "insert into f_zeme (film_id,zeme_id) values (%1,20)",
                "insert into booklet (film_id) values (%1)",
                "insert into obaly (film_id,file) values (%1,'c1.jpg')",
                "insert into obaly (film_id,file) values (%1,'shared.jpg')",
                "insert into galerie (film_id,file) values (%1,'g1.jpg')",
                "insert into bonus (film_id,cislo,nazev,zanr_id) values (%1,1,'b',1)",
                "insert into ceny (film_id,rok,soutez_id,kategorie_id) values (%1,2000,1,1)",
                "insert into obaly (medium_id,file) values (%2,'m1.jpg')",
                "insert into potisky (medium_id,file) values (%2,'p1.jpg')",
                "insert into z_item (medium_id,zakaznik_id) values (%2,1)"};
            // replace changes the string in place, so each statement is copied first. A failed
            // insert is only logged with its SQL and the error.
            for (const QString& sql : rows)
                if (!conn.Exec(QString(sql).replace("%1", filmId).replace("%2", mediumId)))
                    qWarning() << sql << conn.LastError();
            for (const char* file :
                 {"_obal/c1.jpg", "_obal/shared.jpg", "_galerie/g1.jpg", "_obal/m1.jpg", "_potisk/p1.jpg"}) {
                // Only the existence of the files is checked, so one byte is enough. The file is
                // closed when f goes out of scope at the end of each round, before "Storno"
                // removes it.
                QFile f(base + QLatin1String(file));
                f.open(QIODevice::WriteOnly);
                f.write("x");
            }
            d.LoadCrew(false);
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBpridatfilm");
        // The fixture has films 1 and 2 and one medium, so the next ids are 3 and 2.
        QCOMPARE(filmId, QString("3"));
        QCOMPARE(mediumId, QString("2"));
        QCOMPARE(before, 2); // the booklet row and the print row that hold the new film's and medium's ids
        // The zero includes the two rows that opening the editor had made.
        QCOMPARE(RowsOwnedBy(conn, filmId, mediumId), 0);
        // One file for each kind of row: film cover, gallery, medium cover and print. Each was
        // named only by a row of the cancelled film or medium.
        for (const char* file : {"_obal/c1.jpg", "_galerie/g1.jpg", "_obal/m1.jpg", "_potisk/p1.jpg"})
            QVERIFY2(!QFile::exists(base + QLatin1String(file)), file);
        QVERIFY(QFile::exists(base + "_obal/shared.jpg"));
        QCOMPARE(Crew(conn, "1"), film1Crew);
        // The new film had a cover row with the same file name. Its removal goes by id, so the row
        // of film 1 has to remain.
        QCOMPARE(Count(conn, "select count(*) from obaly where film_id=1"), 1);
    }

    // A new or duplicated film's new medium takes an id above the loan history a deleted medium left, and
    // "Storno" never deletes loan history.
    void newMediumIdAboveKeptHistory_data() {
        // Three providers with two senders give six rows, named for example "MySQL
        // SBduplikujfilm".
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("sender");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"})
            for (const char* sender : {"SBpridatfilm", "SBduplikujfilm"})
                QTest::addRow("%s %s", p, sender) << QString::fromLatin1(p) << QString::fromLatin1(sender);
    }
    void newMediumIdAboveKeptHistory() {
        QFETCH(QString, provider);
        QFETCH(QString, sender);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        // No medium 7 exists any more, only its history. An id taken from the medium table alone
        // would be 2 and could later climb to 7, giving a new medium the loans of the deleted one.
        QVERIFY(conn.Exec("insert into z_historie (medium_id,zakaznik_id) values (7,1)"));
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QString mediumId;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            mediumId = d.MediumId;
            d.FormShow();
            // A loan of the new medium returned while the editor was open.
            conn.Exec("insert into z_historie (medium_id,zakaznik_id) values (" + d.MediumId + ",1)");
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(sender);
        // The highest id in use is 7, and it appears only in the history, so the new medium gets
        // 8.
        QCOMPARE(mediumId, QString("8"));
        // Both rows must stay, even the one of medium 8, whose medium was cancelled.
        QCOMPARE(Rows(conn, "select medium_id from z_historie order by medium_id"), QString("7|8"));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // A duplicate has its links and booklet under the new id before the editor shows; "Storno" removes
    // them and leaves the original as it was.
    void duplicate_data() { TestEnv::AddProviderRows(); }
    void duplicate() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        const QString crew = Crew(conn, "1"), cast = Cast(conn, "1");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QString filmId, mediumId, links, role;
        QByteArray booklet;
        bool shown = false;
        int number = 0, pieces = 0;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            // Everything up to the booklet is read before FormShow, because the copied rows have
            // to be in the database by the time the editor appears.
            filmId = d.FilmId;
            mediumId = d.MediumId;
            // The six counts are joined in the order of the tables, so one text compares them all.
            // It stays readable as long as each count is a single digit.
            for (const char* table : {"f_zanr", "f_zvuk", "f_tit", "f_zeme", "f_lide", "f_herci"})
                links += QString::number(Count(
                    conn, QStringLiteral("select count(*) from %1 where film_id=%2").arg(table, filmId)));
            // This actor's role holds the apostrophe, so the copy has to carry it over with
            // nothing lost or doubled.
            role = Rows(
                conn, QStringLiteral("select role from f_herci where film_id=%1 and lide_id=10").arg(filmId));
            booklet = conn.ReadPicture("booklet", "booklet", "film_id=" + filmId);
            d.FormShow();
            // The duplicate shows the original's name and booklet, but it is not an existing film
            // and has no Oscar. Because ExistingFilm is false, "Storno" removes its rows instead
            // of restoring them.
            shown =
                d.HasBooklet && !d.ExistingFilm && !d.CheckOscar->isChecked() && d.Enazev->text() == "Kolja";
            number = d.SEcislo->value();
            // Two numbers in one: 11 means one piece in and one for loan. With 0 in and 1 for loan
            // it would be 1.
            pieces = d.MediumPiecesIn * 10 + d.MediumPiecesForLoan;
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBduplikujfilm");
        QCOMPARE(filmId, QString("3"));
        // 2 genres, 2 audio tracks, 1 subtitle, 2 countries, 9 crew rows, 3 actors
        QCOMPARE(links, QString("221293"));
        QCOMPARE(role, QString::fromUtf8(FilmFixture::Apostrophe));
        QCOMPARE(booklet, FilmFixture::BookletJpeg());
        QVERIFY(shown);
        QCOMPARE(number, 3);
        QCOMPARE(pieces, 11);
        // The copied links and the booklet go with the cancelled duplicate, and the two checks
        // after this one see that the original's crew and cast did not go with them.
        QCOMPARE(RowsOwnedBy(conn, filmId, mediumId), 0);
        QCOMPARE(Crew(conn, "1"), crew);
        QCOMPARE(Cast(conn, "1"), cast);
    }

    // Keys act only while their command can: edit and duplicate on an empty film list, the online update
    // without an online id, the bonus commands. Pages load their lists on the first visit.
    void keysAndLazyPages() {
        FILM_WINDOW(tmp, w, "SQLite");
        DialogScript script;
        script.AutoOkMessages();
        // No film has this id, so the list becomes empty without deleting anything.
        w.db->UQfilm->SetFilter("id=999");
        w.db->UQfilm->SetFiltered(true);
        QVERIFY(!w.db->Film->SBeditujfilm->isEnabled());
        QVERIFY(!w.db->Film->SBduplikujfilm->isEnabled());
        QVERIFY(w.db->Film->SBpridatfilm->isEnabled());
        // The click is called directly, past the disabled button. It has to notice the empty list
        // by itself, and the empty Asked shows that no dialog was opened.
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Asked.size(), 0);
        // The buttons follow the list: they must come back as soon as it has rows again.
        w.db->UQfilm->SetFiltered(false);
        QVERIFY(w.db->Film->SBeditujfilm->isEnabled());

        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        QList<bool> results;
        bool lazy = false, loaded = false, oscar = true, savedByKey = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // Before their pages are visited, the cast and bonus lists must not even be open.
            lazy = !d.UQherci->IsOpen() && !d.UQbonus->IsOpen();
            // All three return false on the first page, for different reasons: F6 belongs to the
            // online update, which this film cannot use without an online id, while F7 and F5 have
            // no command there.
            results << d.FunctionKey(Qt::Key_F6) << d.FunctionKey(Qt::Key_F7) << d.FunctionKey(Qt::Key_F5);
            // Making a page current is its first visit and loads its lists: three actors here, one
            // bonus item and one prize on the next page.
            d.PCmain->setCurrentWidget(d.TSobsazeni);
            d.PCmain->setCurrentWidget(d.TSceny);
            loaded = d.UQherci->RecordCount() == 3 && d.UQbonus->RecordCount() == 1 &&
                     d.UQceny->RecordCount() == 1;
            // On the prizes page F4 edits the bonus item and opens a second dialog inside the
            // editor. Its handler is queued below, still before the click that starts everything.
            results << d.FunctionKey(Qt::Key_F4);
            oscar = d.CheckOscar->isChecked();
            // F8 switches the Oscar box. oscar ends true only if the box was ticked before the key
            // and clear after it.
            results << d.FunctionKey(Qt::Key_F8);
            oscar = oscar && !d.CheckOscar->isChecked();
            results << d.FunctionKey(Qt::Key_F2); // saving is reached through its button
            savedByKey = d.Saved;
            if (!d.Saved) d.SBstornoClick();
            return d.result();
        });
        // Answers the bonus dialog that F4 opens; it is rejected, so the item stays as it was.
        script.ModalOf<TFaddbonus>([](TFaddbonus&) { return int(QDialog::Rejected); });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY(lazy);
        QVERIFY(loaded);
        QVERIFY(oscar);
        // In the order pressed: F6, F7 and F5 on the first page, then F4, F8 and F2 on the prizes
        // page.
        QCOMPARE(results, (QList<bool>{false, false, false, true, true, true}));
        QVERIFY(savedByKey);
    }

    // At its opening size on the smallest screen, and at its smallest size, the first page's right column
    // shows its lists, the booklet picture, both links and the picture's buttons whole, none over another.
    void rightColumnFitsOpeningSize() {
        FILM_WINDOW(tmp, w, "SQLite");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QStringList faults;
        QSize opened;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.show(); // as the modal run shows it, at the size it takes by itself
            if (!QTest::qWaitForWindowExposed(&d)) faults << "not shown";
            // Two thirds of 1366 is 910, the widest allowed below. Two thirds of 768 would be 512,
            // less than the lowest permitted height, so the height has to be 600.
            opened = d.size();
            // The order matters: placed is filled in the same order, so the same index gives a
            // widget here and its rectangle there.
            const QList<QWidget*> column = {d.LBzanr,
                                            d.LBzvuky,
                                            d.LBtit,
                                            d.Ibooklet,
                                            d.Losf,
                                            d.Lokf,
                                            d.AdvToolBarButton16,
                                            d.AdvToolBarButton17,
                                            d.AdvToolBarButton18,
                                            d.AdvToolBarButton19};
            for (const QSize size : {opened, d.minimumSize()}) {
                d.resize(size);
                // The layout is applied through events, so they have to run before any position is
                // read.
                QApplication::processEvents();
                const QString at = QStringLiteral("%1×%2: ").arg(size.width()).arg(size.height());
                const QRect page = d.TSfilm->rect();
                QList<QRect> placed;
                for (QWidget* c : column) {
                    // A widget's own position is relative to its parent, which need not be the
                    // page. Mapping all of them to the page makes the rectangles comparable.
                    const QRect r(c->mapTo(d.TSfilm, QPoint(0, 0)), c->size());
                    if (!c->isVisible() || !page.contains(r))
                        faults << at + c->objectName() + " off the page";
                    // A widget may lie inside the page and still be pressed below the least size
                    // its content needs.
                    if (r.height() < c->minimumSizeHint().height() ||
                        r.width() < c->minimumSizeHint().width())
                        faults << at + c->objectName() + " squeezed";
                    // Each widget is compared with those placed before it, so every pair is
                    // checked once.
                    for (int i = 0; i < placed.size(); ++i)
                        if (placed[i].intersects(r))
                            faults << at + c->objectName() + " over " + column[i]->objectName();
                    placed << r;
                }
                // Wrapped text needs more height the narrower the label is, so the height is asked
                // for the width the label really has.
                for (QLabel* link : {d.Losf, d.Lokf})
                    if (link->height() < link->heightForWidth(link->width()))
                        faults << at + link->objectName() + " cut";
                // The picture keeps its size at both window sizes; the lists around it have to
                // take up the difference.
                if (d.Ibooklet->size() != QSize(120, 170)) faults << at + "picture resized";
            }
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // At most two thirds of the 1366 × 768 screen, no lower than allowed.
        QVERIFY2(opened.width() >= 800 && opened.width() <= 910 && opened.height() == 600,
                 qPrintable(QStringLiteral("%1×%2").arg(opened.width()).arg(opened.height())));
        // The faults are collected and reported together, so one run shows them all with the
        // window size of each.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // At its opening size and at its minimum every page of the editor, the medium's pages included, shows
    // each caption whole and no control over another.
    void pagesWholeAtOpeningAndMinimumSize() {
        FILM_WINDOW(tmp, w, "SQLite");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QStringList faults;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) faults << "not shown";
            // As it opens, at two thirds of the tests' screen and at the least the user can make it.
            for (const QSize size : {d.size(), QSize(910, 600), d.minimumSize()}) {
                d.resize(size);
                QApplication::processEvents();
                // A resize below the permitted minimum is not carried out in full. Without this
                // check the pages would be judged at a size other than the one reported.
                if (d.size() != size)
                    faults << QStringLiteral("not resized to %1×%2").arg(size.width()).arg(size.height());
                // The callback runs while its page is shown, and both checks look at the whole
                // editor as it stands at that moment. The size and the page go into each message
                // because the same control may fail at only one of them.
                CaptionCheck::VisitPages(d, [&](const QString& page) {
                    const QString at =
                        QStringLiteral("%1×%2 %3: ").arg(size.width()).arg(size.height()).arg(page);
                    for (const QString& fault : CaptionCheck::CutCaptions(d) + CaptionCheck::Overlaps(d))
                        faults << at + fault;
                });
            }
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Editing a code list keeps what the user chose and has not saved yet: the country ticks, the format.
    void codeListEditorsKeepChoices() {
        FILM_WINDOW(tmp, w, "SQLite");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        QString ticks, chosen, kept;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // Three unsaved choices: country 20 off, country 30 on, subtitle 30 off. Opening the
            // country code list must not bring the stored ticks back.
            ItemOf(d.LEzeme, 20)->setCheckState(Qt::Unchecked);
            ItemOf(d.LEzeme, 30)->setCheckState(Qt::Checked);
            ItemOf(d.LBtit, 30)->setCheckState(Qt::Unchecked);
            d.SBzemeClick();
            // Countries, subtitles and the number of audio tracks, split by "/". The expected
            // "30,40//2" has an empty middle because the only subtitle was unticked.
            ticks = Ticked(d.LEzeme).join(',') + "/" + Ticked(d.LBtit).join(',') + "/" +
                    QString::number(Ticked(d.LBzvuky).size());
            // Takes the last entry, whichever it is, so the test does not depend on a certain
            // format id.
            d.CBformat->setCurrentIndex(d.CBformat->count() - 1);
            chosen = TFaddfilm::ComboId(d.CBformat);
            d.EditCodeListOf(d.CBformat);
            // The format is held in two places, the box and FormatId, and both have to keep the
            // choice after the list was edited.
            kept = TFaddfilm::ComboId(d.CBformat) + "/" + d.FormatId;
            d.SBstornoClick();
            return d.result();
        });
        script.ModalOf<TFaddciselnikzeme>([](TFaddciselnikzeme&) { return int(QDialog::Rejected); });
        script.ModalOf<TFaddciselnik>([](TFaddciselnik& e) {
            // Tells the editor that the code list was edited, the case in which an unsaved choice
            // could be lost.
            e.Changed = true;
            return int(QDialog::Accepted);
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(ticks, QString("30,40//2"));
        // An id of 0 here would mean that no real entry was picked, and keeping it would show
        // nothing.
        QVERIFY(chosen != "0");
        QCOMPARE(kept, chosen + "/" + chosen);
    }

    // Bonus items and prizes are added, edited and deleted at once, texts escaped.
    void bonusAndPrizes_data() { TestEnv::AddProviderRows(); }
    void bonusAndPrizes() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(w.db->UQfilm->Locate("id", "2"));
        DialogScript script;
        QString bonusRows, prizeRows;
        // The dialogs opened in this handler are answered by the queue below in the same order:
        // three bonus dialogs, a question, the prize dialog and a second question. Changing the
        // order of the calls here means changing it there.
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.PCmain->setCurrentWidget(d.TSceny);
            d.SBaddbonusClick(false);
            d.SBaddbonusClick(false);
            // The second item was added after this one, so the row to edit is chosen by name. The
            // name has an apostrophe and also tests the search.
            d.UQbonus->Locate("nazev", "Trailer's");
            d.SBaddbonusClick(true);
            // Read straight from the database while the editor is still open, which shows that the
            // items are written without waiting for the film to be saved.
            bonusRows = Rows(conn, "select nazev from bonus where film_id=2 order by nazev");
            // Both rows are selected, so the delete asks the question for several items, with
            // their number.
            d.DBGbonus->selectAll();
            d.SBsmazbonusClick();
            d.SBaddcenuClick(false);
            prizeRows = Rows(conn, "select info from ceny where film_id=2") + "/" +
                        Rows(conn, "select rok from ceny where film_id=2");
            d.SBsmazcenuClick();
            d.SBstornoClick();
            return d.result();
        });
        // Builds a handler that fills in one bonus dialog. The name is captured by value because
        // the handler runs long after this call has returned.
        auto bonus = [](const QString& name) {
            return [name](TFaddbonus& b) {
                b.FormShow();
                b.Enazev->setText(name);
                b.Minfo->setPlainText("Pozn'ámka");
                b.SBvytvorClick();
                return int(QDialog::Accepted);
            };
        };
        script.ModalOf<TFaddbonus>(bonus("Trailer's"));
        script.ModalOf<TFaddbonus>(bonus("Making of"));
        // Answers the edit, so "Trailer's" becomes "Upoutávka" and the rows read "Making
        // of|Upoutávka".
        script.ModalOf<TFaddbonus>(bonus("Upoutávka"));
        script.Button(QMessageBox::Yes);
        script.ModalOf<TFaddceny>([](TFaddceny& c) {
            c.FormShow();
            // Only the text is filled in; the year 2010 expected below is the one that the dialog
            // offers by itself.
            c.Minfo->setPlainText("Nejlepší film's");
            c.SBvytvorClick();
            return int(QDialog::Accepted);
        });
        script.Button(QMessageBox::Yes);
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(bonusRows, QString::fromUtf8("Making of|Upoutávka"));
        QCOMPARE(prizeRows, QString::fromUtf8("Nejlepší film's/2010"));
        QCOMPARE(Count(conn, "select count(*) from bonus where film_id=2"), 0);
        QCOMPARE(Count(conn, "select count(*) from ceny where film_id=2"), 0);
        // Asked holds the dialogs in the order they came: 0 is the editor, 1 to 3 are the bonus
        // dialogs and 4 is the delete question.
        QVERIFY(script.Asked[4].text.contains(
            QString::fromUtf8("Opravdu chcete smazat více bonusů zaráz? (2 bonusů)")));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // A bonus item's texts may hold "%" followed by digits; an edit stores them as typed.
    void bonusEditKeepsPercentTexts_data() { TestEnv::AddProviderRows(); }
    void bonusEditKeepsPercentTexts() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        QVERIFY(
            TestDb::Insert(conn, "bonus", {{"film_id", 2}, {"cislo", 1}, {"nazev", "b"}, {"zanr_id", 1}}));
        // The row was just inserted, so it has the highest id.
        const QString id = TestDb::Value(conn, "select max(id) from bonus");
        BonusPrizes::Bonus b;
        b.genreId = "1";
        b.cislo = 3;
        b.delka = 12;
        b.rating = 7;
        // If the statement were built with one arg call after another, a "%1" inside a text
        // already put in would be taken for a placeholder and filled with the next value. "50%1"
        // and "%10%11" would come back changed.
        for (const QString& text : {QString("Sleva 50%1 a 20%"), QString("%2%10%11 it's")}) {
            b.nazev = text;
            // The second text ends in a marker of its own, so a mix-up between name and info shows
            // as well.
            b.info = text + " %9";
            QVERIFY2(conn.Exec(BonusPrizes::BonusUpdateSql(conn, id, b)), qPrintable(conn.LastError()));
            QCOMPARE(Rows(conn, "select nazev from bonus where id=" + id), text);
            QCOMPARE(Rows(conn, "select info from bonus where id=" + id), text + " %9");
            // The rating is a number beside the two texts. It comes back as 7 only if no value
            // slipped into another's place.
            QCOMPARE(Rows(conn, "select vhodnoceni from bonus where id=" + id), QString("7"));
        }
    }
};

TAVRINO_TEST(FilmEditorTest)
#include "FilmEditorTest.moc"
