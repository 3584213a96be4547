/*
 * Tests how people are linked to a film, added, renamed, deleted and filtered, first through the
 * FilmPeople functions and then through the TFaddlide dialog on top of them. Each test opens its
 * own catalogue with MEDIA_CATALOGUE, so the expected counts start from the fixture's rows, and
 * later steps in a test build on the rows left by earlier ones. Dialog tests call the click
 * handlers directly and register their answers in a DialogScript before the click that opens a
 * modal window. Results are read back by SQL as well as from the dialog's own lists.
 */
#include "film/FilmPeople.h"
#include "MediaFixture.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "film/Addlide.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace FilmPeople;
using MediaFixture::EvaNovakova;
using MediaFixture::JanNovak;
using MediaFixture::PetrNovak;
using TestDb::Value;

namespace {
// Text that is not a number becomes 0 in toInt, so an expected 0 does not by itself prove that the
// query returned a row.
int Count(Connection& conn, const QString& sql) {
    return Value(conn, sql).toInt();
}
} // namespace

// Qt Test calls a slot's _data partner first and then runs the slot once per row it added. Tests
// with provider rows repeat on each provider; the others name SQLite themselves.
class FilmPeopleTest : public QObject {
    Q_OBJECT
private slots:
    // The people filter looks for what was typed: "%", "_" and "!" are no wildcards, apostrophes are text.
    void peopleFilterTakesTypedText_data() { TestEnv::AddProviderRows(); }
    void peopleFilterTakesTypedText() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        // The two people differ where a wildcard would blur them: as a pattern, "n_a" would also
        // match the "nxa" in Annxa, and "0%" would also match 1000. The doubled apostrophe is SQL
        // quoting and stores a single one.
        QVERIFY(conn.Exec(
            "insert into lide (jmeno,prijmeni,profese,kvl_id) values ('Ann_a','100% O''Hara!',1,-1)"));
        QVERIFY(
            conn.Exec("insert into lide (jmeno,prijmeni,profese,kvl_id) values ('Annxa','1000 Ohara',1,-1)"));
        DataSet people;
        people.SetConnection(&conn);
        // The fixed order matters for the case with two hits, which is compared as the joined text
        // "Ann_a|Annxa".
        people.SetSql("select jmeno, prijmeni from lide order by jmeno");
        QVERIFY2(people.Open(), qPrintable(people.LastError()));
        // The typed text may sit anywhere in either name and its case is ignored: "hara" finds
        // both O'Hara! and Ohara, while "0% O'h" needs the percent sign, blank and apostrophe
        // exactly as stored.
        const std::pair<const char*, const char*> cases[] = {
            {"n_a", "Ann_a"}, {"0%", "Ann_a"},         {"0% O'h", "Ann_a"}, {"a!", "Ann_a"},
            {"%", "Ann_a"},   {"hara", "Ann_a|Annxa"}, {"nxa", "Annxa"},
        };
        for (const auto& [typed, names] : cases) {
            // One open data set serves all the cases, so each filter has to replace the one before
            // it, not narrow it further.
            QVERIFY2(people.SetFilter(PeopleFilter(QString::fromUtf8(typed))),
                     qPrintable(people.LastError()));
            QVERIFY(people.SetFiltered(true));
            QStringList shown;
            for (int r = 0; r < people.RecordCount(); ++r)
                shown << people.RowText(r, people.FieldIndex("jmeno"));
            QCOMPARE(shown.join('|'), QString::fromUtf8(names));
        }
    }

    // Crew once per profession, cast once per film; unlinking keeps the person; a person named by a film is
    // not deleted.
    void linkRules_data() { TestEnv::AddProviderRows(); }
    void linkRules() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        QString error;
        // A crew link is identified by film, person and profession together. Petr is refused a
        // second time as 5 but accepted as 1, which leaves him two rows in f_lide.
        QCOMPARE(int(LinkCrew(conn, "1", PetrNovak, 5, &error)), int(Outcome::Done));
        QCOMPARE(int(LinkCrew(conn, "1", PetrNovak, 5, &error)), int(Outcome::AlreadyLinked));
        QCOMPARE(int(LinkCrew(conn, "1", PetrNovak, 1, &error)), int(Outcome::Done));
        QCOMPARE(Count(conn, QStringLiteral("select count(*) from f_lide where lide_id=%1").arg(PetrNovak)),
                 2);
        // An actor plays once in a film, whatever the role.
        QCOMPARE(int(LinkActor(conn, "1", JanNovak, "Jiná role", false, &error)),
                 int(Outcome::AlreadyLinked));
        // Being in the crew does not keep Petr out of the cast, as the two kinds of link live in
        // f_lide and f_herci.
        QCOMPARE(int(LinkActor(conn, "1", PetrNovak, "", true, &error)), int(Outcome::Done));
        QCOMPARE(Value(conn, QStringLiteral("select hlavni from f_herci where lide_id=%1").arg(PetrNovak)),
                 QString("1"));
        // A null QString equals an empty one, so this accepts a missing role as well as an empty
        // text.
        QCOMPARE(Value(conn, QStringLiteral("select role from f_herci where lide_id=%1").arg(PetrNovak)),
                 QString());

        DataSet cast;
        cast.SetConnection(&conn);
        cast.SetSql(FilmPeopleSql("1", Cast));
        QVERIFY2(cast.Open(), qPrintable(cast.LastError()));
        // Two actors from the fixture plus Petr.
        QCOMPARE(cast.RecordCount(), 3);
        QVERIFY(cast.Locate("role", QString::fromUtf8("Klára")));
        QCOMPARE(cast.Text("prijmeni"), QString::fromUtf8("Nováková"));
        DataSet directors;
        directors.SetConnection(&conn);
        // The second argument is either Cast or a profession number. Petr's other link, with
        // profession 1, must not appear here, so the result is Jan and Petr.
        directors.SetSql(FilmPeopleSql("1", 5));
        QVERIFY(directors.Open());
        QCOMPARE(directors.RecordCount(), 2);

        // A link id that is no number removes nothing.
        QVERIFY(Unlink(conn, Cast, "0 or 1=1", &error));
        // Pasted into a where clause, the text would match every row. Unlink still returns true,
        // so only the unchanged count shows that nothing was removed.
        QCOMPARE(Count(conn, "select count(*) from f_herci"), 3);

        // Eva is held by a single link, her role Klára. Once that is removed below, the same call
        // succeeds.
        QCOMPARE(int(DeletePerson(conn, EvaNovakova, &error)), int(Outcome::InUse));
        QVERIFY(cast.Locate("role", QString::fromUtf8("Klára")));
        // The id passed is that of the link row in f_herci, not the person's.
        QVERIFY(Unlink(conn, Cast, cast.Text("id"), &error));
        QCOMPARE(Count(conn, "select count(*) from f_herci"), 2);
        QCOMPARE(int(DeletePerson(conn, EvaNovakova, &error)), int(Outcome::Done));
        QCOMPARE(Count(conn, QStringLiteral("select count(*) from lide where id=%1").arg(EvaNovakova)), 0);
        QCOMPARE(int(DeletePerson(conn, JanNovak, &error)), int(Outcome::InUse)); // crew and cast

        QString id;
        // Empty names are accepted, and the new row's id comes back in id, which the following
        // queries append to their SQL. Adding a person creates no link to a film.
        QVERIFY(AddPerson(conn, "", "", 3, &id, &error));
        QCOMPARE(Value(conn, "select kvl_id from lide where id=" + id), QString("-1"));
        QCOMPARE(Value(conn, "select profese from lide where id=" + id), QString("3"));
        QCOMPARE(Count(conn, "select count(*) from f_lide where lide_id=" + id), 0);
        const QString odd = QString::fromUtf8("O'Brien \\ Čapek");
        // Blanks around a name are trimmed. The backslash is there because MySQL-type servers
        // treat it as an escape inside a quoted text by default, so careless quoting would lose
        // it.
        QVERIFY(RenamePerson(conn, id, " Seán ", odd, &error));
        QCOMPARE(Value(conn, "select jmeno from lide where id=" + id), QString::fromUtf8("Seán"));
        QCOMPARE(Value(conn, "select prijmeni from lide where id=" + id), odd);
    }

    void filterIgnoresCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("surnames");
        const QStringList all = {QString::fromUtf8("Novák"), QString::fromUtf8("Nováková"),
                                 QString::fromUtf8("NOVÁK")};
        QTest::newRow("part") << "nov" << all;
        // SQLite's built-in case folding covers ASCII letters only, so matching Á with á needs
        // more than its plain LIKE. Nováková is found too, because it contains the typed text.
        QTest::newRow("capitals with accent") << QString::fromUtf8("NOVÁK") << all;
        QTest::newRow("longer name") << QString::fromUtf8("nováková")
                                     << QStringList{QString::fromUtf8("Nováková")};
        QTest::newRow("first name") << "eva" << QStringList{QString::fromUtf8("Nováková")};
        QTest::newRow("blanks: no filter") << "   " << all;
        // Nobody in the fixture has such a name; the apostrophe must give an empty list and not
        // the unfiltered one.
        QTest::newRow("apostrophe") << "O'B" << QStringList{};
    }
    void filterIgnoresCase() {
        QFETCH(QString, typed);
        QFETCH(QStringList, surnames);
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        TFaddlide dialog(nullptr, conn, "1", 5);
        // The rows are read right after setText, so the dialog has to refilter during that call; a
        // delayed refresh would make this test fail.
        dialog.Filtr->setText(typed);
        QStringList shown;
        for (int row = 0; row < dialog.PeopleQuery->RecordCount(); ++row)
            shown << dialog.PeopleQuery->RowText(row, dialog.PeopleQuery->FieldIndex("prijmeni"));
        QCOMPARE(shown, surnames);
    }

    // The dialog on the cast: the role is asked once, a linked actor is refused silently, a rename shows in
    // the film's list, a used person is not deleted.
    void castDialog_data() { TestEnv::AddProviderRows(); }
    void castDialog() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        TFaddlide dialog(nullptr, conn, "1", Cast);
        QCOMPARE(dialog.FilmPeopleQuery->RecordCount(), 2);
        QVERIFY(dialog.SBout->isEnabled());
        dialog.Filtr->setText("petr");
        QCOMPARE(dialog.PeopleQuery->RecordCount(), 1);
        {
            // The block limits the script's life: its answers and its Asked list belong to this
            // one click.
            DialogScript script;
            script.ModalOf<TFradek>([](TFradek& role) {
                // On failure QCOMPARE executes a plain return, which would not compile in a lambda
                // that returns int, hence the inner lambda without a result.
                [&] { QCOMPARE(role.Label->text(), QString("Role:")); }();
                role.Check->setChecked(true);
                role.SBsaveClick(); // an empty role is allowed here
                return int(QDialog::Accepted);
            });
            dialog.SBinClick();
            QCOMPARE(script.Asked.size(), 1);
        }
        QVERIFY(dialog.LinksChanged);
        // Linking empties the filter, so the full list is back and the next steps can locate
        // people other than Petr.
        QVERIFY(dialog.Filtr->text().isEmpty());
        QCOMPARE(dialog.FilmPeopleQuery->RecordCount(), 3);
        QCOMPARE(Value(conn, QStringLiteral("select hlavni from f_herci where lide_id=%1").arg(PetrNovak)),
                 QString("1"));
        {
            DialogScript script; // nothing may be asked for an actor already in the cast
            // The fixture's ids are texts, while Locate is given a number for the id column.
            QVERIFY(dialog.PeopleQuery->Locate("id", QString(PetrNovak).toLongLong()));
            dialog.SBinClick();
            QVERIFY(script.Asked.isEmpty());
        }
        QCOMPARE(Count(conn, "select count(*) from f_herci"), 3);

        QVERIFY(dialog.PeopleQuery->Locate("id", QString(JanNovak).toLongLong()));
        {
            DialogScript script;
            script.ModalOf<TFaddclovicek1>([](TFaddclovicek1& person) {
                person.Eprijmeni->setText(QString::fromUtf8("Nový"));
                person.SBokClick();
                return int(QDialog::Accepted);
            });
            dialog.SBeditujClick();
        }
        QVERIFY(dialog.PeopleChanged);
        // Louka is Jan's role. The film's list must show the new surname without the dialog being
        // reopened.
        QVERIFY(dialog.FilmPeopleQuery->Locate("role", "Louka"));
        QCOMPARE(dialog.FilmPeopleQuery->Text("prijmeni"), QString::fromUtf8("Nový"));

        QVERIFY(dialog.PeopleQuery->Locate("id", QString(JanNovak).toLongLong()));
        {
            DialogScript script;
            // Yes answers the question, and the message that follows is acknowledged
            // automatically.
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.Smazat1Click();
            QCOMPARE(script.MessageTexts(), QStringList({"Opravdu chcete smazat Jan ?",
                                                         "Zaznam nejde smazat, protože je používán"}));
        }
        // Confirming is not enough: Jan is still linked to the film, so his row stays.
        QCOMPARE(Count(conn, QStringLiteral("select count(*) from lide where id=%1").arg(JanNovak)), 1);
    }

    // A person added while the filter holds a text is listed at once, as the current row, ready to be linked.
    // A filter that names the person stays; one that hides the person (a whole name matches neither column)
    // is emptied.
    void addedPersonIsListed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter"); // what the filter reads afterwards
        QTest::newRow("whole name") << QString::fromUtf8("Věra Chytilová") << QString();
        QTest::newRow("surname") << QString::fromUtf8("chytil") << QString::fromUtf8("chytil");
        QTest::newRow("no filter") << QString() << QString();
        QTest::newRow("someone else") << QString("Novák") << QString();
    }
    void addedPersonIsListed() {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        TFaddlide dialog(nullptr, conn, "1", 5);
        dialog.Filtr->setText(typed);
        DialogScript script;
        // Both names are overwritten, so the outcome does not depend on what the window held when
        // it opened.
        script.ModalOf<TFaddclovicek1>([](TFaddclovicek1& person) {
            person.Ejmeno->setText(QString::fromUtf8("Věra"));
            person.Eprijmeni->setText(QString::fromUtf8("Chytilová"));
            person.SBokClick();
            return int(QDialog::Accepted);
        });
        dialog.SBpridejClick();
        QVERIFY(dialog.PeopleChanged);
        QCOMPARE(dialog.Filtr->text(), filter);
        DataSet* people = dialog.PeopleQuery;
        QCOMPARE(people->Text("prijmeni"), QString::fromUtf8("Chytilová"));
        // The grid's selected row and the data set's current record must agree, or the user would
        // see one person selected and link another.
        QCOMPARE(dialog.DBGlide->currentIndex().row(), people->RecNo());
        if (!typed.isEmpty() && !filter.isEmpty()) QCOMPARE(people->RecordCount(), 1);
        // No Locate comes before this click: it links whoever is current, which has to be the
        // person just added.
        dialog.SBinClick();
        QCOMPARE(Count(conn, "select count(*) from f_lide, lide where f_lide.lide_id=lide.id and film_id=1 "
                             "and f_lide.profese=5 and lide.jmeno='Věra'"),
                 1);
    }

    // What the film editor's people buttons get: true only when links changed; deleted people leave the
    // window's people list.
    void pickerReportsLinkChanges() {
        MEDIA_CATALOGUE(tmp, conn, "SQLite");
        MediaFixture::Window w;
        QVERIFY(w.Open(tmp));
        {
            DialogScript script;
            // Accepting the dialog without touching a link must give false; the result does not
            // simply repeat Accepted.
            script.ModalOf<TFaddlide>([](TFaddlide&) { return int(QDialog::Accepted); });
            QVERIFY(!RunPeoplePicker(nullptr, *w.db, "1", 5));
        }
        const int people = w.db->UQlide->RecordCount();
        {
            DialogScript script;
            // The two handlers for TFaddlide answer the two RunPeoplePicker calls below in the
            // order they are registered.
            script.ModalOf<TFaddlide>([](TFaddlide& d) {
                d.SBoutClick(); // removes Jan as director ...
                d.PeopleQuery->Locate("id", QString(JanNovak).toLongLong());
                // The film ends with the same director as before, yet the picker reports true,
                // because links were changed on the way.
                d.SBinClick(); // ... and links him again
                d.PeopleQuery->Locate("id", QString(PetrNovak).toLongLong());
                return int(QDialog::Accepted);
            });
            // Petr is deleted from inside the dialog.
            script.ModalOf<TFaddlide>([](TFaddlide& d) {
                // Petr has no link in this catalogue, so unlike Jan in castDialog he can be
                // deleted.
                d.PeopleQuery->Locate("id", QString(PetrNovak).toLongLong());
                d.Smazat1Click();
                return int(QDialog::Accepted);
            });
            script.Button(QMessageBox::Yes).AutoOkMessages();
            QVERIFY(RunPeoplePicker(nullptr, *w.db, "1", 5));
            // Deleting a person is not a link change, so this run returns false although the
            // people list became shorter.
            QVERIFY(!RunPeoplePicker(nullptr, *w.db, "1", 5));
            QVERIFY(script.MessageTexts().contains(QString::fromUtf8("Záznam úspěšně smazán")));
        }
        // Removing Jan and linking him again cancel out, leaving one row and no duplicate.
        QCOMPARE(Count(*w.db->UniDatabase, "select count(*) from f_lide where profese=5"), 1);
        QCOMPARE(w.db->UQlide->RecordCount(), people - 1);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it for its slots to be found.
TAVRINO_TEST(FilmPeopleTest)
#include "FilmPeopleTest.moc"
