#include "db/DemoCatalogue.h"
#include "db/ListStatements.h"
#include "db/SchemaUpgrade.h"
#include "platform/db/Connection.h"
#include "support/OldCatalogue.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DemoCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    // The demo is a catalogue of the current format whose films all reach the film list (which joins
    // every film to its booklet, medium and code-list rows), with a collection, contacts and loans.
    void createsCurrentCatalogue() {
        QTemporaryDir dir;
        const QString path = dir.filePath("demo.kvl7");
        QString error;
        QVERIFY2(DemoCatalogue::Create(path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + ".part"));

        Connection conn;
        ConnectionParams p;
        p.provider = "SQLite";
        p.database = path;
        QVERIFY(conn.Open(p));
        QCOMPARE(int(SchemaUpgrade::CheckDatabaseVersion(conn, 11, 10).verdict),
                 int(SchemaUpgrade::Verdict::Current));
        QCOMPARE(OldCatalogue::Read(conn, "select dbmajorver, dbminorver, appmajorver from info"), "11|10|7");
        const QString films =
            OldCatalogue::Read(conn, "select count(*) from (" + ListSql::FilmSelect("SQLite") + " " +
                                         ListSql::FilmFrom() + ") f");
        QCOMPARE(films, "7");
        QCOMPARE(OldCatalogue::Read(conn, "select count(*) from medium where kolekce_id=1"), "3");
        QCOMPARE(OldCatalogue::Read(conn, "select count(*) from zakaznik"), "3");
        QCOMPARE(OldCatalogue::Read(conn, "select count(*) from z_item where reserve=0"), "2");
        QCOMPARE(OldCatalogue::Read(conn, "select ks from medium where id=2"), "0");
        conn.Close();

        // A demo the user already has is never overwritten.
        QVERIFY(!DemoCatalogue::Create(path, &error));
    }
};

TAVRINO_TEST(DemoCatalogueTest)
#include "DemoCatalogueTest.moc"
