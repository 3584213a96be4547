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
        // Every film's director, actors, sound, subtitles and country are link rows that name existing
        // people and code-list rows, so editing a demo film rebuilds the same texts.
        for (const char* sql :
             {"select count(*) from film where id not in (select film_id from f_lide l join lide p on "
              "p.id=l.lide_id where l.profese=5)",
              "select count(*) from film where id not in (select film_id from f_herci h join lide p on "
              "p.id=h.lide_id)",
              "select count(*) from film where id not in (select film_id from f_zvuk z join c_zeme c on "
              "c.id=z.zvuk_id join c_kanal k on k.id=z.kanal_id)",
              "select count(*) from film where id not in (select film_id from f_tit t join c_zeme c on "
              "c.id=t.tit_id)",
              "select count(*) from film where id not in (select film_id from f_zeme z join c_zeme c on "
              "c.id=z.zeme_id)"})
            QVERIFY2(OldCatalogue::Read(conn, sql) == "0", sql);
        QCOMPARE(OldCatalogue::Read(conn, "select count(*) from lide where prijmeni='Menzel'"), "1");
        QCOMPARE(
            OldCatalogue::Read(conn, "select zvuky || '|' || titulky || '|' || zeme from film where id=2"),
            QString::fromUtf8("česky 2.0|české|Česká republika"));
        conn.Close();

        // A demo the user already has is never overwritten.
        QVERIFY(!DemoCatalogue::Create(path, &error));
    }
};

TAVRINO_TEST(DemoCatalogueTest)
#include "DemoCatalogueTest.moc"
