/*
 * Changes many film, medium and contact rows at once and checks by plain SQL what stayed in the
 * tables, and what the dialog offering these changes says and shows. The functions under test take
 * their rows from a data set, so a test first sets the filter or the order on it, then calls the
 * change, then reads the table through the connection rather than through the data set. A failed
 * call returns false and fills a Failure, which FailureText turns into the message. Tests with a
 * provider column run once for each provider row; the other database tests use SQLite.
 */
#include "reports/BulkChanges.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ProgressWindow.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

using BulkChanges::Failure;

class BulkChangesTest : public QObject {
    Q_OBJECT
private slots:
    // Two hundred draws check the form and the spread of a password: eight characters, each with a
    // code from 48 ('0') to 89 ('Y'). A few repeats are tolerated: 191 different values pass, 190
    // do not.
    void passwords() {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString p = BulkChanges::Password();
            QCOMPARE(p.size(), 8);
            for (QChar c : p)
                QVERIFY(c.unicode() >= 48 && c.unicode() <= 89);
            seen << p;
        }
        QVERIFY(seen.size() > 190);
    }

    // Every change on filtered and unfiltered lists: only the rows the list shows, in its order.
    void changes_data() { TestEnv::AddProviderRows(); }
    void changes() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        Connection& c = *db.UniDatabase;
        DataSet& films = *db.UQfilm;
        Failure f;
        QString error;
        // The types 700 to 702 give film 2 a type that film 1 does not have, and supply new values
        // for the type changes below. These statements go to the connection, past the data sets,
        // which is why both lists are refreshed before they are used.
        QVERIFY2(TestDb::Exec(c,
                              {"insert into zakaznik (id,jmeno,prijmeni,heslo) values (1,'Jan','Novák','x')",
                               "insert into zakaznik (id,jmeno,prijmeni,heslo) values (2,'Eva','Malá','x')",
                               "insert into c_typ (id,nazev,pozice) values (700,'Typ ''700''',700)",
                               "insert into c_typ (id,nazev,pozice) values (701,'Typ 701',701)",
                               "insert into c_typ (id,nazev,pozice) values (702,'Typ 702',702)",
                               "update film set typ_id=700 where id=2"},
                              &error),
                 qPrintable(error));
        QVERIFY(db.UQzakaznik->Refresh());
        QVERIFY(films.Refresh());

        // Unfiltered: one statement for the whole table.
        QVERIFY(BulkChanges::SetColumn(db, films, "film", "shlednuto", "1", &f));
        QCOMPARE(TestDb::Rows(c, "select shlednuto from film order by id"), QString("1|1"));
        // Filtered: the rows that pass, in a transaction.
        QVERIFY(films.SetFilter(QString::fromUtf8("nazev='Obecná škola'")) && films.SetFiltered(true));
        // The filter must leave film 2 alone, or the next results would prove nothing: 1|0 means
        // that film 1 kept the 1 given to it by the unfiltered change.
        QCOMPARE(films.RecordCount(), 1);
        QVERIFY(BulkChanges::SetColumn(db, films, "film", "shlednuto", "0", &f));
        QCOMPARE(TestDb::Rows(c, "select shlednuto from film order by id"), QString("1|0"));
        // Numbering starts at 10 and reaches the filtered film only, so film 1 keeps its number 1
        // and the table reads 1|10.
        QVERIFY(BulkChanges::Renumber(db, films, "film", 10, &f));
        QCOMPARE(TestDb::Rows(c, "select cislo from film order by id"), QString("1|10"));
        QVERIFY(films.SetFiltered(false));

        // Numbering within type: each type on its own, a type id of 700 too.
        QVERIFY(BulkChanges::NumberWithinType(db, films, "film", &f));
        // Both films get 1, since film 2 has type 700 and film 1 another. A counter that ran on
        // across the types would give 1|2.
        QCOMPARE(TestDb::Rows(c, "select vlicislo from film order by id"), QString("1|1"));

        // Code-list change: only rows holding the old value, unless the old value is ignored.
        const QString type = TestDb::Value(c, "select typ_id from film where id=1");
        // The old value is film 1's own type and is not ignored, so film 2, which holds 700, is
        // passed over although the list shows it.
        QVERIFY(BulkChanges::ChangeColumn(db, films, "film", "typ_id", "701", type, false, true, &f));
        QCOMPARE(TestDb::Rows(c, "select typ_id from film order by id"), QString("701|700"));
        QVERIFY(films.SetFilter("id=2") && films.SetFiltered(true));
        // Neither film holds the old value 1, but here it is ignored and the filter alone decides:
        // film 2 goes from 700 to 702, film 1 keeps 701.
        QVERIFY(BulkChanges::ChangeColumn(db, films, "film", "typ_id", "702", "1", true, true, &f));
        QCOMPARE(TestDb::Rows(c, "select typ_id from film order by id"), QString("701|702"));

        // A price keeps its cents.
        QVERIFY(BulkChanges::ChangeColumn(db, *db.UQmedium, "medium", "nakupni_cena",
                                          DbWindowData::FloatToSql(167772.55), "0", true, false, &f));
        QCOMPARE(DbWindowData::FloatToSql(167772.55), QString("167772.55"));
        // Applies only to the data row named MySQL. Continue lets the test go on after the
        // expected mismatch, so the password checks below still run there. If the comparison ever
        // succeeds on MySQL, Qt Test reports an unexpected pass as a failure.
        QEXPECT_FAIL("MySQL", "the schema's FLOAT price column is single precision on MySQL", Continue);
        // Compared in whole cents, because 167772.55 has no exact binary form: times 100 and
        // rounded, it must be 16777255.
        QCOMPARE(std::lround(TestDb::Value(c, "select nakupni_cena from medium where id=1").toDouble() * 100),
                 16777255L);

        // New passwords for every contact the list holds.
        QVERIFY(BulkChanges::NewPasswords(db, *db.UQzakaznik, &f));
        const QStringList passwords = TestDb::Column(c, "select heslo from zakaznik order by id");
        QCOMPARE(passwords.size(), 2);
        QVERIFY(passwords[0].size() == 8 && passwords[1].size() == 8 && passwords[0] != "x");
    }

    // A change failing half-way: in a transaction nothing stays and the message says so; without one the
    // rows before it stay changed and the message counts them.
    void failingHalfway_data() { TestEnv::AddProviderRows(); }
    void failingHalfway() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        Connection& c = *db.UniDatabase;
        DataSet& films = *db.UQfilm;
        // Ties row 0 to film 1, the film that the statement for row 0 updates.
        QVERIFY(films.SetIndexFieldNames("id asc;"));
        const QString before = TestDb::Rows(c, "select cislo from film order by id");
        int calls = 0;
        // Row 0 gets a valid update and any later row one for a table that does not exist, so the
        // pass breaks on the second film with exactly one row done.
        auto statement = [&](int row) {
            ++calls;
            return row == 0 ? QStringLiteral("update film set cislo='50' where id=1")
                            : QStringLiteral("update nothing set cislo='51'");
        };
        Failure f;
        QVERIFY(!BulkChanges::RowPass(db, films, statement, true, &f));
        QVERIFY(f.rolledBack);
        // Counts the rows that ran before the failure, even though the rollback has already undone
        // them.
        QCOMPARE(f.rowsDone, 1);
        QCOMPARE(TestDb::Rows(c, "select cislo from film order by id"), before);
        QVERIFY(BulkChanges::FailureText(f).contains(QString::fromUtf8("Nic nebylo změněno.")));
        QVERIFY(BulkChanges::FailureText(f).contains("update nothing"));

        // The same Failure is passed again, so the call must set rolledBack anew: it is still true
        // from the first pass. This time the 50 written to film 1 stays.
        QVERIFY(!BulkChanges::RowPass(db, films, statement, false, &f));
        QVERIFY(!f.rolledBack);
        QCOMPARE(TestDb::Value(c, "select cislo from film where id=1"), QString("50"));
        QVERIFY(BulkChanges::FailureText(f).contains(QString::fromUtf8("Změněno zůstalo 1 řádků")));
        // A failed pass must not leave a transaction open on the connection, whichever way it ran.
        QVERIFY(!c.InTransaction());
    }

    // Not a check: a flag change on 50 000 films, unfiltered and on a filtered list of 5 000
    // (TAVRINO_BENCH=1).
    void benchmark() {
        if (!qEnvironmentVariableIsSet("TAVRINO_BENCH")) QSKIP("TAVRINO_BENCH is not set");
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        QString error;
        // The recursive query counts from 100 to 50099, which adds 50,000 films to the two of the
        // fixture; hence the 50002 in the report. Each added film gets a booklet row too.
        QVERIFY2(
            TestDb::Exec(*db.UniDatabase,
                         {"with recursive n(i) as (select 100 union all select i+1 from n where i<50099) "
                          "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                          "distributor_id,nazev,cislo) select i,1," +
                              FilmFixture::FilmCodes(*db.UniDatabase) + ",'F'||i,i from n",
                          "insert into booklet (film_id) select id from film where id>=100"},
                         &error),
            qPrintable(error));
        QVERIFY(db.UQfilm->Refresh());
        Failure f;
        QElapsedTimer t;
        t.start();
        QVERIFY(BulkChanges::SetColumn(db, *db.UQfilm, "film", "shlednuto", "1", &f));
        const qint64 whole = t.restart();
        // Ids 100 to 5099 pass, and the fixture's films 1 and 2 with them. The clock is restarted
        // after this line, so the time taken by the filter is not counted as part of the change.
        QVERIFY(db.UQfilm->SetFilter("id<5100") && db.UQfilm->SetFiltered(true));
        t.restart();
        QVERIFY(BulkChanges::SetColumn(db, *db.UQfilm, "film", "shlednuto", "0", &f));
        qInfo("flag change: %d films unfiltered %lld ms, %d filtered %lld ms", 50002, whole,
              db.UQfilm->RecordCount(), t.elapsed());
    }

    // A row pass shows the progress window with the change's text from its start to its end, the bar
    // running to 100 %; a whole-table statement shows none.
    void progressWindow() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        QString error;
        QVERIFY2(TestDb::Exec(*db.UniDatabase,
                              {"with recursive n(i) as (select 100 union all select i+1 from n where i<399) "
                               "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                               "distributor_id,nazev,cislo) select i,1," +
                               FilmFixture::FilmCodes(*db.UniDatabase) + ",'F'||i,i from n"},
                              &error),
                 qPrintable(error));
        QVERIFY(db.UQfilm->Refresh());
        TFhromadnezmeny d(nullptr, db);
        d.show();
        struct Seen {
            QStringList lines;
            int progress;
        };
        QList<Seen> seen;
        // With an interval of 0 the timer fires whenever the event loop runs. It can sample the
        // window during a change only if the change itself processes events, so the samples also
        // show that the window gets its chance to repaint.
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (d.PB->isVisible()) seen << Seen{d.PB->Lines(), d.PB->Progress()};
        });
        watch.start();
        // Drops the old samples, scripts an OK for the question, and clicks. The click returns
        // when the change is over, so the window must be hidden again by then. A failing QVERIFY
        // in here leaves only the lambda; the test records the failure and runs on.
        auto press = [&](QPushButton* b) {
            seen.clear();
            DialogScript script;
            script.Button(QMessageBox::Ok).AutoOkMessages();
            b->click();
            QVERIFY(d.PB->isHidden());
            QVERIFY(!script.MessageTexts().isEmpty());
        };

        // Takes the 300 added films, ids 100 to 399, and leaves the fixture's two out. The filter
        // is what makes this change a row pass, and the count of 300 below shows that no other
        // film was touched.
        QVERIFY(db.UQfilm->SetFilter("id>=100") && db.UQfilm->SetFiltered(true));
        press(d.SBFshledle);
        QVERIFY(seen.size() > 10);
        for (const Seen& s : seen)
            QCOMPARE(s.lines, QStringList{QString::fromUtf8("<li>Čekejte prosím</li>")});
        QCOMPARE(seen.last().progress, 100);
        // A first sample below 50 and a last one at 100 show that the bar really moved; a window
        // that opened with a full bar would fail here.
        QVERIFY(seen.first().progress < 50);
        QCOMPARE(TestDb::Value(*db.UniDatabase, "select count(*) from film where shlednuto='1'"),
                 QString("300"));

        press(d.SBZhesla);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first().lines, QStringList{"<li>Generuji hesla</li>"});

        // Without a filter the flag change is one statement for the table, so the timer never
        // finds the window visible and the list stays empty.
        QVERIFY(db.UQfilm->SetFiltered(false));
        press(d.SBFneshledle);
        QVERIFY(seen.isEmpty());
    }

    // Every page's name shows whole beside the others at the dialog's own size: no scroll arrows, no "…".
    void pageNamesShowWhole() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFhromadnezmeny d(nullptr, *w.db);
        d.show();
        // The tab rectangles are worth reading only once the window is on screen and its layout
        // has been done.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QTabBar* bar = d.AdvOfficePager1->tabBar();
        QCOMPARE(bar->count(), 4);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // A tab reached only by scrolling lies at least partly outside the bar's rectangle.
            // The second check wants the tab wider than its text, since a narrower one would have
            // the name shortened.
            QVERIFY2(bar->rect().contains(tab), qPrintable(bar->tabText(i)));
            QVERIFY2(tab.width() > bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                     qPrintable(bar->tabText(i)));
        }
    }

    // The dialog: asks first, Cancel changes nothing; the film change with the pair of code-list values.
    void dialog() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        {
            TFhromadnezmeny d(nullptr, db);
            // The flag on the database object is up while the dialog object lives. The enclosing
            // block ends that life, so that the last line of the test can find the flag down
            // again.
            QVERIFY(db.BulkChangeRunning);
            QVERIFY(d.CBfp->count() > 1 && d.CBfp->count() == d.CBfn->count());
            {
                DialogScript script;
                script.Button(QMessageBox::Cancel);
                d.SBFshledle->click();
                QVERIFY(script.Unexpected.isEmpty());
            }
            QCOMPARE(TestDb::Rows(*db.UniDatabase, "select shlednuto from film order by id").count('1'), 0);
            {
                DialogScript script;
                script.Button(QMessageBox::Ok).AutoOkMessages();
                d.SBFshledle->click();
                QCOMPARE(script.MessageTexts().last(),
                         QString::fromUtf8("Všechny filmy nastaveny na shlédlé."));
            }
            QCOMPARE(TestDb::Rows(*db.UniDatabase, "select shlednuto from film order by id"), QString("1|1"));

            // CBfn holds the new value and CBfp the old one. The old one is looked up by the type
            // film 1 has now, so that the change has a row to hit.
            d.CBfn->setCurrentIndex(1);
            const QString type = TestDb::Value(*db.UniDatabase, "select typ_id from film where id=1");
            d.CBfp->setCurrentIndex(d.CBfp->findData(type.toLongLong()));
            {
                DialogScript script;
                // This change takes two OK answers before its closing message, one more than the
                // flag change above.
                script.Button(QMessageBox::Ok).Button(QMessageBox::Ok).AutoOkMessages();
                d.SBfzmenClick();
                QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Úspěšně změněno."));
            }
            QCOMPARE(TestDb::Value(*db.UniDatabase, "select typ_id from film where id=1"),
                     QString::number(d.CBfn->currentData().toLongLong()));
            d.CBtypm->setCurrentIndex(5);
            // The test never shows the dialog, so isVisible would be false for both fields.
            // isHidden tells them apart, as it reports whether the field itself was hidden.
            QVERIFY(!d.SEmn->isHidden() && d.CBmn->isHidden());
        }
        QVERIFY(!db.BulkChangeRunning);
    }
};

TAVRINO_TEST(BulkChangesTest)
#include "BulkChangesTest.moc"
