#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "support/DialogScript.h"
#include "support/StallProxy.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

using LostCommit::Found;

Q_DECLARE_METATYPE(LostCommit::Found)

// What a save whose commit lost its answer finds at the next connection: the rows it made and the values it
// wrote, against what the server holds.
class LostCommitTest : public QObject {
    Q_OBJECT
private slots:
    void find_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("server"); // what the server did meanwhile
        QTest::addColumn<Found>("expected");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            const QString provider = QString::fromLatin1(p);
            const QString written = QStringLiteral(
                "update zakaznik set telefon='222', sleva='7', datum_editace='2026-12-16' where id=1");
            QTest::addRow("%s changed, holds what was written", p)
                << provider << false << written << Found::Saved;
            // A column written with the value it held says nothing either way.
            QTest::addRow("%s changed, holds what was there", p)
                << provider << false << QString() << Found::NotSaved;
            QTest::addRow("%s changed, another value since", p)
                << provider << false << QStringLiteral("update zakaznik set telefon='333' where id=1")
                << Found::Unknown;
            QTest::addRow("%s changed, half of it", p)
                << provider << false << QStringLiteral("update zakaznik set telefon='222' where id=1")
                << Found::Unknown;
            QTest::addRow("%s changed, deleted since", p)
                << provider << false << QStringLiteral("delete from zakaznik where id=1") << Found::Unknown;
            // Another user's save writes the edit date and the index letter as this one did: they tell
            // nothing, the fields this user changed do.
            QTest::addRow("%s changed, what every save writes since", p)
                << provider << false
                << QStringLiteral(
                       "update zakaznik set ulice='Nová', n='X', datum_editace='2026-12-16' where id=1")
                << Found::NotSaved;
            // The town this user left as read, written back over another user's change, tells nothing
            // either: changed once more since, it leaves the save found.
            QTest::addRow("%s changed, a field the user left as read changed since", p)
                << provider << false
                << QStringLiteral("update zakaznik set telefon='222', sleva='7', obec='Brno' where id=1")
                << Found::Saved;
            QTest::addRow("%s made, there", p)
                << provider << true
                << QStringLiteral("insert into zakaznik (id, prijmeni, telefon) values (2, 'Nový', '222')")
                << Found::Saved;
            QTest::addRow("%s made, not there", p) << provider << true << QString() << Found::NotSaved;
            // The id handed out again: the row there is another user's, not this save's.
            QTest::addRow("%s made, another row of that id", p)
                << provider << true
                << QStringLiteral("insert into zakaznik (id, prijmeni, telefon) values (2, 'Cizí', '222')")
                << Found::Unknown;
        }
    }
    void find() {
        QFETCH(QString, provider);
        QFETCH(bool, made);
        QFETCH(QString, server);
        QFETCH(Found, expected);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, db, &error), qPrintable(error));
        QVERIFY(TestDb::Insert(conn, QStringLiteral("zakaznik"),
                               {{"id", 1},
                                {"prijmeni", "Novák"},
                                {"n", "N"},
                                {"obec", "Praha"},
                                {"telefon", "111"},
                                {"sleva", 5},
                                {"datum_editace", "2020-01-02"}}));
        bool ok = false;
        const QVariantMap read = RowCheck::Read(conn, QStringLiteral("zakaznik"), QStringLiteral("1"), &ok);
        QVERIFY(ok && !read.isEmpty());
        // Another user changed the town after the editor read the row; the save writes it back.
        QVERIFY(conn.Exec(QString::fromUtf8("update zakaznik set obec='Plzeň' where id=1")));
        const QVariantMap before = RowCheck::Read(conn, QStringLiteral("zakaznik"), QStringLiteral("1"), &ok);
        QVERIFY(ok);
        const QStringList notTheUsers{QStringLiteral("n"), QStringLiteral("datum_editace")};
        QList<LostCommit::Row> rows;
        if (made) {
            rows.append(LostCommit::Made(QStringLiteral("zakaznik"), QStringLiteral("2")));
            LostCommit::AddChanged(conn, &rows, QStringLiteral("zakaznik"), QStringLiteral("2"),
                                   {{"prijmeni", QString::fromUtf8("Nový")}, {"telefon", "222"}, {"n", "N"}},
                                   {}, {}, notTheUsers);
        } else {
            LostCommit::AddChanged(conn, &rows, QStringLiteral("zakaznik"), QStringLiteral("1"),
                                   {{"obec", "Praha"},
                                    {"n", "X"},
                                    {"telefon", "222"},
                                    {"sleva", "7"},
                                    {"datum_editace", "2026-12-16"}},
                                   before, read, notTheUsers);
            // The save as the server holds it when stored: what it wrote, the town written back with it.
            if (expected == Found::Saved)
                QVERIFY(conn.Exec("update zakaznik set obec='Praha', n='X' where id=1"));
        }
        if (!server.isEmpty()) QVERIFY2(conn.Exec(server), qPrintable(conn.LastError()));
        QCOMPARE(LostCommit::Find(conn, Connection::Session(), &rows), expected);
        if (expected == Found::Saved && !made)
            QCOMPARE(rows.first().now.value(QStringLiteral("telefon")).toString(), QStringLiteral("222"));
    }

    // While the server keeps the session that sent the commit, the commit may still be done. The session is
    // ended at once, and when the save connects again; here every statement that would end it is lost too
    // (the network between still loses them, silently or breaking the connection that sends it). The next
    // save does not wait for an end of its own as long as for any statement: after the one wait it says
    // that nobody can tell yet, saves nothing and keeps what it is to find out. Once the network carries
    // again, the save after ends the session again and finds out within that wait: the commit done before
    // its answer was lost, or the commit that never reached the server; the session is gone.
    void sessionEndedAgain_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("silently");
        QTest::addColumn<bool>("done"); // the server did the commit
        for (const char* p : {"MySQL", "PostgreSQL"}) {
            QTest::addRow("%s, ends lost silently, commit done", p) << QString::fromLatin1(p) << true << true;
            QTest::addRow("%s, ends lost breaking the connection, commit lost", p)
                << QString::fromLatin1(p) << false << false;
        }
    }
    void sessionEndedAgain() {
        QFETCH(QString, provider);
        QFETCH(bool, silently);
        QFETCH(bool, done);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection setup;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(setup, db, &error), qPrintable(error));
        StallProxy proxy(db.Params().host, db.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection conn;
        QVERIFY2(proxy.Open(conn, db.Connection()), qPrintable(conn.LastError()));
        const bool mysql = provider == "MySQL";

        proxy.LoseEveryRequest(mysql ? "kill connection" : "pg_terminate_backend", silently);
        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec(QString::fromUtf8("insert into zakaznik (id, prijmeni) values (2, 'Nový')")));
        if (done)
            proxy.LoseAnswerTo("COMMIT");
        else
            proxy.LoseRequest("COMMIT");
        QVERIFY(!conn.Commit());
        QVERIFY(conn.CommitOutcomeUnknown());
        LostCommit::Pending pending =
            LostCommit::Keep(conn, {LostCommit::Made(QStringLiteral("zakaznik"), QStringLiteral("2"))});
        const QString session = QString::number(pending.session.id);
        QVERIFY(pending.session.id >= 0);
        const QString listed = mysql
                                   ? "select count(*) from information_schema.processlist where id=" + session
                                   : "select count(*) from pg_stat_activity where pid=" + session;

        DialogScript script;
        script.AutoOkMessages();
        QList<LostCommit::Row> stored;
        QTest::qWait(50); // the user's next click
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!LostCommit::Settle(nullptr, conn, &pending, QStringLiteral("Kontakt"), &stored));
        QCOMPARE(script.MessageTexts(), QStringList{LostCommit::Text(Found::NotYet)});
        // The one wait and the ends' opening, far from the limit of a statement.
        QVERIFY2(clock.elapsed() < Connection::kDefaultWaitLimitSeconds * 1000 / 4,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(TestDb::Count(setup, listed), 1);
        QCOMPARE(pending.rows.size(), 1);

        proxy.Carry();
        QTest::qWait(50);
        QVERIFY(LostCommit::Settle(nullptr, conn, &pending, QStringLiteral("Kontakt"), &stored));
        QCOMPARE(script.MessageTexts().mid(1),
                 QStringList{LostCommit::Text(done ? Found::Saved : Found::NotSaved)});
        QVERIFY(pending.rows.isEmpty());
        QCOMPARE(stored.size(), done ? 1 : 0);
        QCOMPARE(TestDb::Count(setup, listed), 0);
        QCOMPARE(TestDb::Count(setup, "select count(*) from zakaznik where id=2"), done ? 1 : 0);
    }
};

TAVRINO_TEST(LostCommitTest)
#include "LostCommitTest.moc"
