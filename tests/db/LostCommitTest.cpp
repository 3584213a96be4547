#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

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
            QTest::addRow("%s made, there", p)
                << provider << true
                << QStringLiteral("insert into zakaznik (id, prijmeni) values (2, 'Nový')") << Found::Saved;
            QTest::addRow("%s made, not there", p) << provider << true << QString() << Found::NotSaved;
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
                                {"obec", "Praha"},
                                {"telefon", "111"},
                                {"sleva", 5},
                                {"datum_editace", "2020-01-02"}}));
        bool ok = false;
        const QVariantMap before = RowCheck::Read(conn, QStringLiteral("zakaznik"), QStringLiteral("1"), &ok);
        QVERIFY(ok && !before.isEmpty());
        QList<LostCommit::Row> rows;
        if (made)
            rows.append({QStringLiteral("zakaznik"), QStringLiteral("2"), true, {}, {}, {}});
        else
            LostCommit::AddChanged(
                conn, &rows, QStringLiteral("zakaznik"), QStringLiteral("1"),
                {{"obec", "Praha"}, {"telefon", "222"}, {"sleva", "7"}, {"datum_editace", "2026-12-16"}},
                before);
        if (!server.isEmpty()) QVERIFY2(conn.Exec(server), qPrintable(conn.LastError()));
        QCOMPARE(LostCommit::Find(conn, &rows), expected);
        if (expected == Found::Saved && !made)
            QCOMPARE(rows.first().now.value(QStringLiteral("telefon")).toString(), QStringLiteral("222"));
    }
};

TAVRINO_TEST(LostCommitTest)
#include "LostCommitTest.moc"
