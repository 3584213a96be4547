// Two users editing one film on one catalogue, each on a connection of its own: the second save never
// silently throws away what the first one saved.
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "film/FilmSave.h"
#include "platform/db/DataSet.h"
#include "support/ConcurrentEdit.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <limits>

using TestDb::Count;
using TestDb::Rows;

namespace {

// Ticks the item of the code-list row.
bool Tick(QListWidget* list, int id) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == id) {
            list->item(i)->setCheckState(Qt::Checked);
            return true;
        }
    return false;
}

} // namespace

class FilmConcurrentEditTest : public QObject {
    Q_OBJECT
private slots:
    // User B opens film 1; user A (the other connection) changes it and saves; B renames it, ticks a genre
    // and saves. B is asked: No keeps the editor open with nothing written, Yes writes B's film over A's.
    // A change only in what B's editor does not write (the flags) is kept without a question.
    void secondSaveAsks_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
            for (const auto& [change, asks] : std::initializer_list<std::pair<const char*, bool>>{
                     {"name", true}, {"genre", true}, {"medium", true}, {"flags", false}})
                QTest::addRow("%s-%s", provider, change) << QString(provider) << QString(change) << asks;
    }
    void secondSaveAsks() {
        QFETCH(QString, provider);
        QFETCH(QString, change);
        QFETCH(bool, asks);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        const QStringList genres =
            TestDb::Column(conn, "select id from c_zanr where id not in (select zanr_id "
                                 "from f_zanr where film_id=1) order by id");
        QVERIFY(genres.size() >= 2);
        const QString theirGenre = genres[0], ourGenre = genres[1];
        const QString genresBefore =
            Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 1));

        DialogScript script;
        script.AutoOkMessages();
        bool savedAfterNo = true, saved = false;
        QString afterNo;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // User A saves meanwhile.
            const QStringList theirs =
                change == "name" ? QStringList{"update film set nazev='Áčko' where id=1"}
                : change == "genre"
                    ? QStringList{"insert into f_zanr (film_id,zanr_id) values (1," + theirGenre + ")"}
                : change == "medium" ? QStringList{"update medium set nazev='Áčkovo médium' where id=(select "
                                                   "medium_id from film where id=1)"}
                                     : QStringList{"update film set vlajecky='10000000' where id=1"};
            QString error;
            [&] { QVERIFY2(TestDb::Exec(other, theirs, &error), qPrintable(error)); }();
            d.Enazev->setText(QStringLiteral("Béčko"));
            [&] { QVERIFY(Tick(d.LBzanr, ourGenre.toInt())); }();
            d.SBulozClick();
            savedAfterNo = d.Saved;
            afterNo = Rows(conn, "select nazev from film where id=1") + "/" +
                      Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
            if (!d.Saved) d.SBulozClick();
            saved = d.Saved;
            if (!d.Saved) d.SBstornoClick();
            return d.result();
        });
        if (asks) script.Button(QMessageBox::No).Button(QMessageBox::Yes);
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));

        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        QVERIFY(saved);
        QCOMPARE(Rows(conn, "select nazev from film where id=1"), QString("Béčko"));
        if (!asks) {
            QVERIFY(savedAfterNo);
            QCOMPARE(Rows(conn, "select vlajecky from film where id=1"), QString("10000000"));
            return;
        }
        const QStringList asked = script.MessageTexts();
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].startsWith("Film mezitím změnil jiný uživatel"), qPrintable(asked[0]));
        QCOMPARE(script.Asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
        // "No": nothing of B's was written, A's change stands.
        QVERIFY(!savedAfterNo);
        const QString theirName = change == "name" ? "Áčko" : "Kolja";
        QStringList theirGenres = genresBefore.split('|');
        if (change == "genre") theirGenres << theirGenre;
        std::sort(theirGenres.begin(), theirGenres.end(),
                  [](auto& a, auto& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(afterNo, theirName + "/" + theirGenres.join('|'));
        // "Yes": B's film as B's editor showed it, A's genre unticked there.
        QStringList ourGenres = genresBefore.split('|') << ourGenre;
        std::sort(ourGenres.begin(), ourGenres.end(), [](auto& a, auto& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id"),
                 ourGenres.join('|'));
    }

    // B only renames the film while A changes other fields, a genre and the medium's name. The question
    // names A's fields; Yes writes B's name and keeps A's values, and so does taking A's values in after
    // No (B's name stays in the editor) and saving again without a question.
    void otherUsersFieldsStay_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("take");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s-yes", provider) << QString(provider) << false;
            QTest::addRow("%s-take", provider) << QString(provider) << true;
        }
    }
    void otherUsersFieldsStay() {
        QFETCH(QString, provider);
        QFETCH(bool, take);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        const QString theirGenre = TestDb::Value(
            conn, "select min(id) from c_zanr where id not in (select zanr_id from f_zanr where film_id=1)");
        const QString genresBefore =
            Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 1));

        DialogScript script;
        script.AutoOkMessages();
        bool savedFirst = true, saved = false, offered = false;
        QString takenName, takenOriginal, takenMedium;
        int takenYear = 0;
        bool genreTicked = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            QString error;
            [&] {
                QVERIFY2(TestDb::Exec(other,
                                      {"update film set original_nazev='Kolya II', rok=1997 where id=1",
                                       "insert into f_zanr (film_id,zanr_id) values (1," + theirGenre + ")",
                                       "update medium set nazev='Áčkovo médium' where id=(select medium_id "
                                       "from film where id=1)"},
                                      &error),
                         qPrintable(error));
            }();
            d.Enazev->setText(QStringLiteral("Béčko"));
            [&] { QVERIFY(d.SBprevzit->isHidden()); }();
            d.SBulozClick();
            savedFirst = d.Saved;
            if (take && !d.Saved) {
                offered = !d.SBprevzit->isHidden();
                d.SBprevzit->click();
                takenName = d.Enazev->text();
                takenOriginal = d.Eoriginal_nazev->text();
                takenYear = d.SErok->value();
                takenMedium = d.EMnazev->text();
                for (int i = 0; i < d.LBzanr->count(); ++i)
                    if (d.LBzanr->item(i)->data(Qt::UserRole).toString() == theirGenre)
                        genreTicked = d.LBzanr->item(i)->checkState() == Qt::Checked;
                d.SBulozClick();
            }
            saved = d.Saved;
            if (!d.Saved) d.SBstornoClick();
            return d.result();
        });
        script.Button(take ? QMessageBox::No : QMessageBox::Yes);
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));

        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        QCOMPARE(savedFirst, !take);
        QVERIFY(saved);
        // One question only, naming what A changed and not what only B changed.
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString asked = script.MessageTexts()[0];
        QVERIFY2(asked.startsWith("Film mezitím změnil jiný uživatel"), qPrintable(asked));
        const QString named = asked.section('\n', 1, 1);
        QCOMPARE(named, QString("Změnil: Původní název, Rok, Žánr, Název média."));
        QVERIFY2(asked.contains("„Převzít uložené údaje“"), qPrintable(asked));
        if (take) {
            QVERIFY(offered);
            QCOMPARE(takenName, QString("Béčko"));
            QCOMPARE(takenOriginal, QString("Kolya II"));
            QCOMPARE(takenYear, 1997);
            QCOMPARE(takenMedium, QString("Áčkovo médium"));
            QVERIFY(genreTicked);
        }
        QCOMPARE(Rows(conn, "select nazev from film where id=1"), QString("Béčko"));
        QCOMPARE(Rows(conn, "select original_nazev from film where id=1"), QString("Kolya II"));
        QCOMPARE(Rows(conn, "select rok from film where id=1"), QString("1997"));
        QCOMPARE(Rows(conn, "select nazev from medium where id=(select medium_id from film where id=1)"),
                 QString("Áčkovo médium"));
        QStringList genres = genresBefore.split('|') << theirGenre;
        std::sort(genres.begin(), genres.end(), [](auto& a, auto& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id"), genres.join('|'));
        // The film's genre text follows its links.
        const QString theirGenreName = TestDb::Value(conn, "select nazev from c_zanr where id=" + theirGenre);
        QVERIFY2(Rows(conn, "select zanr from film where id=1").contains(theirGenreName) || !take,
                 qPrintable(Rows(conn, "select zanr from film where id=1")));
    }

    // Film 2 was never saved by the program: its row holds what an import writes (NULLs, another line
    // break, empty texts). User A saves it once, changing only the year, while user B has it open; B's
    // question names the year alone, though A's save stored many values in the editor's own forms.
    void firstSaveAfterImport_data() { TestEnv::AddProviderRows(); }
    void firstSaveAfterImport() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QStringList imported{
            "update film set info='První řádek\r\ndruhý', url='', hodnoceni=NULL, vhodnoceni=NULL, "
            "datum=NULL, oscar=2, jeobal=NULL, v_cislo2=NULL, kvl_id=NULL, n='O', d_nazev=NULL where id=2",
            "update medium set region='2 B', region1=0, region3=NULL, region4=0, region5=0, region6=0, "
            "velikost=NULL, datum=NULL, carovy_kod=NULL, nakupni_cena=249.99 where id=1"};
        // An SQLite file keeps the texts an old program put into number columns.
        if (provider == "SQLite")
            imported << "update film set kvalita='', delka='0.0', rok=' 1991' where id=2";
        QString error;
        QVERIFY2(TestDb::Exec(conn, imported, &error), qPrintable(error));
        FilmFixture::Window theirs;
        QVERIFY(theirs.Open(tmp));
        for (TFdb* db : {w.db.get(), theirs.db.get()})
            QVERIFY(db->UQfilm->Locate(QStringLiteral("id"), 2));

        DialogScript script;
        ConcurrentEdit edit;
        ScriptConcurrentEdit(script, theirs.db->Film, 1992, &edit);
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));

        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        QVERIFY(edit.theirsSaved);
        QVERIFY(edit.saved);
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString asked = script.MessageTexts()[0];
        QVERIFY2(asked.startsWith("Film mezitím změnil jiný uživatel"), qPrintable(asked));
        QCOMPARE(asked.section('\n', 1, 1), QString("Změnil: Rok."));
        QCOMPARE(Rows(conn, "select nazev from film where id=2"), QString("Béčko"));
        QCOMPARE(Rows(conn, "select rok from film where id=2"), QString("1992"));
    }

    // The people editor writes a film's people at once. A director another user added while this editor
    // was open is named in the film's director text after this editor's save, which says nothing of it.
    void peopleOfAnotherUserStay_data() { TestEnv::AddProviderRows(); }
    void peopleOfAnotherUserStay() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 1));
        DialogScript script;
        script.AutoOkMessages();
        bool saved = false;
        QString shown;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            shown = d.Erezie->text();
            QString error;
            [&] {
                QVERIFY2(
                    TestDb::Exec(other,
                                 {"insert into lide (id,jmeno,prijmeni,profese,kvl_id) values "
                                  "(900,'Petr','Vostrovský',5,-1)",
                                  "insert into f_lide (film_id,lide_id,profese,pozice) values (1,900,5,99)"},
                                 &error),
                    qPrintable(error));
            }();
            d.Enazev->setText(QStringLiteral("Béčko"));
            d.SBulozClick();
            saved = d.Saved;
            if (!d.Saved) d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        QVERIFY2(script.MessageTexts().isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QVERIFY(saved);
        QVERIFY(!shown.contains("Vostrovský"));
        const QString director = Rows(conn, "select rezie from film where id=1");
        QVERIFY2(director.contains("Vostrovský") && (shown.isEmpty() || director.contains(shown)),
                 qPrintable(director));
    }

    // A film another user deleted while the editor was open is told and neither written again nor linked.
    void deletedMeanwhile_data() { TestEnv::AddProviderRows(); }
    void deletedMeanwhile() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        const QString genre = TestDb::Value(conn, "select max(id) from c_zanr");
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 2));
        DialogScript script;
        script.AutoOkMessages();
        bool saved = true;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            QString error;
            [&] {
                QVERIFY2(TestDb::Exec(other,
                                      {"delete from film where id=2", "delete from booklet where film_id=2"},
                                      &error),
                         qPrintable(error));
                QVERIFY(Tick(d.LBzanr, genre.toInt()));
            }();
            d.Enazev->setText(QStringLiteral("Znovu"));
            d.SBulozClick();
            saved = d.Saved;
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        QVERIFY(!saved);
        const QStringList told = script.MessageTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("Film mezitím smazal jiný uživatel"), qPrintable(told[0]));
        QCOMPARE(Count(conn, "select count(*) from film where id=2"), 0);
        QCOMPARE(Count(conn, "select count(*) from booklet where film_id=2"), 0);
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=2"), 0);
    }

    // The rule alone: two saves of one film from the same read state; the second one stops unless it
    // overwrites, and its own earlier save is no change by someone else to it.
    void saveComparesWithRead_data() { TestEnv::AddProviderRows(); }
    void saveComparesWithRead() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        bool ok = false;
        const QString medium = TestDb::Value(conn, "select medium_id from film where id=2");
        const FilmSave::ReadState read = FilmSave::ReadStored(conn, "2", medium, &ok);
        QVERIFY(ok && !read.film.isEmpty() && !read.medium.isEmpty());
        auto input = [&](const QString& name) {
            FilmSave::Input in;
            in.filmId = "2";
            in.mediumId = medium;
            in.existingFilm = true;
            in.today = in.datum = in.mediumDatum = QDate(2026, 12, 14);
            in.nazev = in.mediumNazev = name;
            in.cislo = in.vlicislo = in.mediumCislo = in.mediumVlicislo = "2";
            in.distributorId = in.typeId = in.formatId = in.normId = in.statusId = in.editionId = "1";
            in.mediumTypeId = in.locationId = in.stateId = in.menuId = in.kindId = "1";
            in.read = read;
            return in;
        };
        FilmSave::Progress progress;
        QString error;
        FilmSave::Input a = input("Áčko");
        QVERIFY2(FilmSave::Save(other, &a, &progress, &error) == FilmSave::Outcome::Saved, qPrintable(error));
        FilmSave::Input b = input("Béčko");
        QCOMPARE(FilmSave::Save(conn, &b, &progress, &error), FilmSave::Outcome::Changed);
        QCOMPARE(Rows(conn, "select nazev from film where id=2"), QString("Áčko"));
        b = input("Béčko");
        b.overwrite = true;
        QVERIFY2(FilmSave::Save(conn, &b, &progress, &error) == FilmSave::Outcome::Saved, qPrintable(error));
        QCOMPARE(Rows(conn, "select nazev from film where id=2"), QString("Béčko"));
    }

    // A save while another copy of the program holds the film in its own save waits once, as long as the
    // server lets it, and says so in Czech; the editor stays open and the next save, once the other copy is
    // done, goes through.
    void heldFilmWaitsOnce_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void heldFilmWaitsOnce() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        // Long enough for the wait window to show during each wait.
        QVERIFY(conn.Exec(provider == "MySQL" ? "set session innodb_lock_wait_timeout = 3"
                                              : "set lock_timeout = '3s'"));
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        QVERIFY(w.db->UQfilm->Locate(QStringLiteral("id"), 1));

        DialogScript script;
        script.AutoOkMessages();
        int windows = 0;
        bool savedHeld = true, saved = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            [&] {
                QVERIFY(other.Begin());
                QVERIFY(other.Exec("update film set nazev='Kolja' where id=1"));
            }();
            d.Enazev->setText(QStringLiteral("Béčko"));
            {
                const WaitPress seen(std::numeric_limits<int>::max());
                d.SBulozClick();
                windows = seen.Shown();
            }
            savedHeld = d.Saved;
            other.Rollback();
            if (!d.Saved) d.SBulozClick();
            saved = d.Saved;
            if (!d.Saved) d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));

        QVERIFY(!savedHeld);
        QCOMPARE(windows, 1);
        QCOMPARE(script.MessageTexts(), QStringList{QString::fromUtf8(
                                            "Záznam má právě rozpracovaný jiný uživatel nebo jiná otevřená "
                                            "kopie programu. Zkuste to prosím znovu za chvíli.")});
        QVERIFY(saved);
        QCOMPARE(Rows(conn, "select nazev from film where id=1"), QString("Béčko"));
    }
};

TAVRINO_TEST(FilmConcurrentEditTest)
#include "FilmConcurrentEditTest.moc"
