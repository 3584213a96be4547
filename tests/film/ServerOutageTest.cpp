#include "db/Dbhlavni.h"
#include "db/LostCommit.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/LostCommitCases.h"
#include "support/StallProxy.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include "platform/ui/WaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <tuple>

// FILM_WINDOW with the window's connection made again through a relay (proxy) in front of its server, which
// the test makes hang, restart or lose an answer. The connections wait for an answer up to waitSeconds
// (0: the program's own limit) from the relayed connection on.
#define RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, waitSeconds)                                      \
    FILM_WINDOW(tmp, w, provider);                                                                           \
    StallProxy proxy(tmp.Params().host, tmp.Params().port);                                                  \
    QVERIFY(proxy.Port() > 0);                                                                               \
    const ScopedWaitLimit proxy##WaitLimit(waitSeconds);                                                     \
    Connection& conn = *w.db->UniDatabase;                                                                   \
    QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()))

// A catalogue window whose server stops answering, then restarts, while the user works in it.
class ServerOutageTest : public QObject {
    Q_OBJECT
private slots:
    void editorThroughOutage_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // F4 on a server that hangs gives a message naming the server within the wait limit, and the window
    // stays usable. Once the server answers again the next action connects again; a film typed in an editor
    // while the server restarts fails to save once, stays in the editor, and saves on the next try.
    void editorThroughOutage() {
        QFETCH(QString, provider);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 3);
        const QString server = proxy.Server();

        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.AutoOkMessages();
        proxy.Pause(30000);
        QElapsedTimer clock;
        clock.start();
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        const qint64 took = clock.elapsed();
        proxy.Resume();
        QTest::qWait(50);
        QVERIFY2(took < 20000, qPrintable(QString::number(took)));
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(script.MessageTexts().first().startsWith("Server " + server + " neodpověděl do 3 s"),
                 qPrintable(script.MessageTexts().first()));
        QVERIFY(script.MessageTexts().first().contains("Při další akci se program k serveru připojí znovu."));
        // The window goes on showing its films.
        QVERIFY(w.db->UQfilm->IsOpen());
        QVERIFY(w.db->UQfilm->RecordCount() > 0);

        const QString name = QString::fromUtf8("Psáno během výpadku");
        QStringList failures;
        bool saved = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText(name);
            proxy.Restart();
            const int before = int(script.MessageTexts().size());
            d.SBulozClick();
            failures = script.MessageTexts().mid(before);
            // A save that found the connection gone keeps the editor as it was, for the next try.
            if (!d.Saved && d.Enazev->text() == name) {
                QTest::qWait(50); // the user's next click
                d.SBulozClick();
            }
            saved = d.Saved;
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBpridatfilm");
        QVERIFY2(saved, qPrintable(failures.join('\n')));
        QVERIFY(failures.size() <= 1);
        for (const QString& failure : failures)
            QVERIFY2(failure.contains("Spojení se serverem " + server + " bylo přerušeno."),
                     qPrintable(failure));
        bool ok = false;
        QSqlQuery q = conn.Select("select count(*) from film where nazev=?", {name}, &ok);
        QVERIFY(ok && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // The first action of an open window after the server restarted reads through a new connection without
    // a word: F4 opens the film as on any other day.
    void firstActionAfterRestart_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void firstActionAfterRestart() {
        QFETCH(QString, provider);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 0);
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        QTest::qWait(50);

        DialogScript script;
        script.AutoOkMessages();
        QString shown;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            shown = d.Enazev->text();
            return int(QDialog::Rejected);
        });
        proxy.Restart();
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY2(script.MessageTexts().isEmpty(), qPrintable(script.MessageTexts().join('\n')));
        QVERIFY(!shown.isEmpty());
    }

    void cancelledSave_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // A save on a server that stopped answering shows the wait window after about a second; its "Zrušit"
    // gives the editor back at once, as the user left it, with one message that says what happened. Once
    // the server answers, the same save goes through.
    void cancelledSave() {
        QFETCH(QString, provider);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 10);
        const QString server = proxy.Server();

        DialogScript script;
        script.AutoOkMessages();
        const QString name = QString::fromUtf8("Psáno, když server mlčel");
        QStringList failures;
        bool kept = false, saved = false;
        qint64 took = -1;
        int pressed = 0;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText(name);
            WaitPress press(300);
            proxy.Pause(30000);
            QElapsedTimer clock;
            clock.start();
            d.SBulozClick();
            took = clock.elapsed();
            pressed = press.Pressed();
            proxy.Resume();
            failures = script.MessageTexts();
            kept = !d.Saved && d.Enazev->text() == name;
            if (kept) {
                QTest::qWait(50); // the user's next click
                d.SBulozClick();
            }
            saved = d.Saved;
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBpridatfilm");
        QCOMPARE(pressed, 1);
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
        QVERIFY(kept);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(QString::fromUtf8("Čekání na odpověď serveru ") + server +
                                           " bylo zrušeno"),
                 qPrintable(failures.first()));
        QVERIFY2(saved, qPrintable(script.MessageTexts().join('\n')));
        bool ok = false;
        QSqlQuery q = conn.Select("select count(*) from film where nazev=?", {name}, &ok);
        QVERIFY(ok && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // A save whose commit lost its answer is found out at the next save, once the server let its session go,
    // from the rows it made and the fields the user changed. A new film the server holds is saved again as
    // an update of its own rows: no question about its own duplicate, one film and one medium. An edited
    // film's own stored change is no other user's. A film the server does not hold is written once. Rows of
    // those ids that another copy wrote stay as they are. Another copy's save since changed the year and
    // wrote the medium's region text as this one did.
    void lostCommitFoundOut_data() { LostCommitCases::AddRows("film"); }
    void lostCommitFoundOut() {
        QFETCH(QString, provider);
        QFETCH(bool, existing);
        QFETCH(bool, stored);
        QFETCH(QString, others);
        QFETCH(LostCommit::Found, found);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 0);
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        // The region text is made from the region flags at every save, whoever saves.
        const QString medium = TestDb::Value(other, "select medium_id from film where id=1");
        QVERIFY(
            other.Exec("update medium set region='', regiona=1, regionb=1, regionc=1 where id=" + medium));
        const int films = TestDb::Count(other, "select count(*) from film");
        const int media = TestDb::Count(other, "select count(*) from medium");
        const QString name = QString::fromUtf8("Uloženo, odpověď se ztratila");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        const int year = TestDb::Count(other, "select rok from film where id=1");
        const int length = TestDb::Count(other, "select delka from film where id=1") + 7;

        DialogScript script;
        script.AutoOkMessages();
        QStringList first, after;
        bool saved = false, othersWrote = true;
        QList<LostCommit::Row> made;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            if (existing)
                d.SEdelka->setValue(length);
            else
                d.Enazev->setText(name);
            if (stored)
                proxy.LoseAnswerTo("COMMIT");
            else
                proxy.LoseRequest("COMMIT");
            d.SBulozClick();
            first = script.MessageTexts();
            for (const LostCommit::Row& row : std::as_const(d.SaveProgress.lost.rows))
                if (row.made) made << row;
            // Each waits until the lost session let its rows go.
            if (others == "id")
                for (const LostCommit::Row& row : std::as_const(made))
                    othersWrote =
                        othersWrote && other.Exec("insert into " + row.table + " (id, nazev) values (" +
                                                  row.id + QString::fromUtf8(", 'Cizí')"));
            if (others == "save") {
                othersWrote = other.Exec("update film set rok=rok+1 where id=1") &&
                              other.Exec("update medium set region='ABC' where id=" + medium);
                script.Button(QMessageBox::Yes); // save over the other user's change: his year stays
            }
            QTest::qWait(50); // the user's next click
            d.SBulozClick();
            after = script.MessageTexts().mid(first.size());
            saved = d.Saved;
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(existing ? "SBeditujfilm" : "SBpridatfilm");
        QVERIFY2(othersWrote, qPrintable(other.LastError()));
        QCOMPARE(first.size(), 1);
        QVERIFY2(first.first().contains(QString::fromUtf8("Nelze poznat, zda server změnu stihl uložit.")),
                 qPrintable(first.first()));
        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.Unexpected.value(0).text));
        QCOMPARE(after.value(0), LostCommit::Text(found));
        QCOMPARE(after.size(), others == "save" ? 2 : 1); // and the question whether to save over it
        QCOMPARE(saved, found != LostCommit::Found::Unknown);
        QCOMPARE(TestDb::Count(other, "select count(*) from film"), films + (existing ? 0 : 1));
        QCOMPARE(TestDb::Count(other, "select count(*) from medium"), media + (existing ? 0 : 1));
        if (others == "id") {
            QCOMPARE(made.size(), 2);
            for (const LostCommit::Row& row : std::as_const(made))
                QCOMPARE(TestDb::Value(other, "select nazev from " + row.table + " where id=" + row.id),
                         QString::fromUtf8("Cizí"));
        } else if (existing) {
            QCOMPARE(TestDb::Count(other, "select delka from film where id=1"), length);
            QCOMPARE(TestDb::Count(other, "select rok from film where id=1"),
                     year + (others == "save" ? 1 : 0));
        } else {
            QCOMPARE(TestDb::Count(other, "select count(*) from film where nazev='" + name + "'"), 1);
        }
    }

    void cancelledPageSwitch_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // A page whose list is read when it is first shown, on a server that stopped answering: "Zrušit" in the
    // wait window leaves the page empty, and the user is told why rather than shown an empty catalogue.
    void cancelledPageSwitch() {
        QFETCH(QString, provider);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 10);
        const QString server = proxy.Server();
        QVERIFY(w.db->UQmedium->LoadPending());

        DialogScript script;
        script.AutoOkMessages();
        WaitPress press(300);
        proxy.Pause(30000);
        w.db->PC->setCurrentWidget(w.db->TSmedia);
        proxy.Resume();
        QCOMPARE(press.Pressed(), 1);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(script.MessageTexts().first().contains(QString::fromUtf8("Čekání na odpověď serveru ") +
                                                        server + " bylo zrušeno"),
                 qPrintable(script.MessageTexts().first()));
    }

    // A page whose list has not been read yet, switched to while the server says nothing (its host hangs):
    // the connection is made again once and waited for once, the user is told once why and that the next
    // action connects again, and the page says that its list was not read rather than counting no media.
    // The connection was found closed by the switch, or given up by an earlier action.
    void silentServerPageSwitch_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("before"); // "closed" or "given up"
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* before : {"closed", "given up"})
                QTest::addRow("%s, %s", provider, before) << QString(provider) << QString(before);
    }
    void silentServerPageSwitch() {
        QFETCH(QString, provider);
        QFETCH(QString, before);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 10);
        QVERIFY(w.db->UQmedium->LoadPending());
        QStringList status;
        connect(w.db.get(), &TFdb::statusText, this, [&status](const QString& text) { status << text; });
        QTest::qWait(50); // what the window reads when idle is read
        if (before == "given up") {
            WaitPress press(300);
            proxy.Pause(30000);
            QVERIFY(!conn.Exec("update film set nazev=nazev where id=0"));
            QCOMPARE(press.Pressed(), 1);
            QCoreApplication::processEvents(); // the action has ended once its events ran: the next one
        } else {
            proxy.Restart();
            proxy.Pause(30000);
        }

        // A message box runs the thread's events while the user reads it, as the wait window does.
        QStringList messages;
        struct Handler {
            ~Handler() { Ui::SetHandler({}); }
        } handler;
        Ui::SetHandler([&messages](const Ui::Request& r) -> QVariant {
            if (r.kind == Ui::Request::Message) messages << r.text;
            QEventLoop reading;
            QTimer::singleShot(200, &reading, &QEventLoop::quit);
            reading.exec();
            return int(QMessageBox::Ok);
        });
        int windows = 0;
        bool shown = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            bool now = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                now = now || (top->isVisible() && top->objectName() == QLatin1String(Ui::WaitWindowName));
            if (now && !shown) ++windows;
            shown = now;
        });
        look.start();
        status.clear();
        QElapsedTimer clock;
        clock.start();
        w.db->PC->setCurrentWidget(w.db->TSmedia);
        const qint64 took = clock.elapsed();
        look.stop();
        proxy.Resume();

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QString::fromUtf8("Server ") + proxy.Server() +
                                           QString::fromUtf8(" neodpověděl do 5 s")),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().endsWith(
                     QString::fromUtf8("\nPři další akci se program k serveru připojí znovu.")),
                 qPrintable(messages.first()));
        QCOMPARE(windows, 1);
        QVERIFY2(took < 9000, qPrintable(QString::number(took)));
        QVERIFY(!status.isEmpty());
        QCOMPARE(status.last(), QString::fromUtf8("Seznam médií se nepodařilo načíst."));

        // The next action, once the events of this one ran, reads the list.
        QCoreApplication::processEvents();
        QVERIFY2(w.db->UQmedium->Open(), qPrintable(w.db->UQmedium->LastError()));
    }

    // A list whose read failed while the server said nothing is read again without a word once it answers:
    // the media or the collections when their page is shown again, the film list, which a command read
    // again, at the next action.
    void failedListReadAgain_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("page"); // the page and its list, by their names
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("table");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const auto& [page, list, table] :
                 {std::tuple{"TSfilmy", "UQfilm", "film"}, std::tuple{"TSmedia", "UQmedium", "medium"},
                  std::tuple{"TSkolekce", "UQkolekce", "kolekce"}})
                QTest::addRow("%s, %s", provider, table)
                    << QString(provider) << QString(page) << QString(list) << QString(table);
    }
    void failedListReadAgain() {
        QFETCH(QString, provider);
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, table);
        RELAYED_FILM_WINDOW(tmp, w, proxy, conn, provider, 10);
        QWidget* const shown = w.db->findChild<QWidget*>(page);
        DataSet* const rows = w.db->findChild<DataSet*>(list);
        QVERIFY(shown && rows);
        const bool films = rows == w.db->UQfilm;
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        // The catalogue has no collection; the list has not been read yet.
        if (table == "kolekce") QVERIFY(TestDb::Insert(other, table, {{"id", 1}, {"nazev", "Klasika"}}));
        const int stored = TestDb::Count(other, "select count(*) from " + table);
        QVERIFY(stored > 0);

        DialogScript script;
        script.AutoOkMessages();
        {
            WaitPress press(300);
            proxy.Pause(30000);
            if (films)
                QVERIFY(!w.db->OpenFilmQuery());
            else
                w.db->PC->setCurrentWidget(shown);
            proxy.Resume();
            QCOMPARE(press.Pressed(), 1);
        }
        const QStringList told = script.MessageTexts();
        QCOMPARE(told.size(), films ? 0 : 1);

        // The user's next click: the action that lost the connection has ended once its events ran.
        QCoreApplication::processEvents();
        w.db->PC->setCurrentWidget(films ? w.db->TSmedia : w.db->TSfilmy);
        w.db->PC->setCurrentWidget(shown);
        QCOMPARE(script.MessageTexts(), told);
        QVERIFY(!rows->LoadPending());
        QCOMPARE(rows->RecordCount(), stored);
    }
};

TAVRINO_TEST(ServerOutageTest)
#include "ServerOutageTest.moc"
