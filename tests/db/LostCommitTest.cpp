#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <memory>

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

    // While the server keeps the session that sent the commit, the commit may still be done: the next save
    // says that nobody can tell yet, saves nothing and keeps what it is to find out; once the session is
    // gone, it finds out.
    void settleWaitsForTheSession_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void settleWaitsForTheSession() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, db, &error), qPrintable(error));
        auto sender = std::make_unique<Connection>();
        QVERIFY(sender->Open(db.Connection()));
        QVERIFY(sender->ServerSession().id >= 0);
        LostCommit::Pending pending{sender->ServerSession(),
                                    {LostCommit::Made(QStringLiteral("zakaznik"), QStringLiteral("2"))}};
        DialogScript script;
        script.AutoOkMessages();
        QList<LostCommit::Row> stored;
        QVERIFY(!LostCommit::Settle(nullptr, conn, &pending, QStringLiteral("Kontakt"), &stored));
        QCOMPARE(script.MessageTexts(), QStringList{LostCommit::Text(Found::NotYet)});
        QCOMPARE(pending.rows.size(), 1);

        sender.reset();
        QVERIFY(LostCommit::Settle(nullptr, conn, &pending, QStringLiteral("Kontakt"), &stored));
        QCOMPARE(script.MessageTexts().mid(1), QStringList{LostCommit::Text(Found::NotSaved)});
        QVERIFY(pending.rows.isEmpty());
        QVERIFY(stored.isEmpty());
    }
};

TAVRINO_TEST(LostCommitTest)
#include "LostCommitTest.moc"
