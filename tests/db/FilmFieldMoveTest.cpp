/*
 * Copies or moves the text of one film field into another on small test catalogues and reads the
 * tables back to see what changed. Each test builds its rows with MakeFilms, reads the source
 * values with Films, and passes them to FilmFieldMove::Run with a Finder that turns a name into a
 * code-list id. Fields are plain numbers; Edition and Location are special targets because they
 * are links to code-list rows and not texts. The database tests run once per provider, since
 * SQLite accepts over-long texts that the servers refuse.
 */
#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/Presun.h"
#include "db/Schema.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using TestDb::Value;

namespace {
// The order of the rows matters: the code lists come first because the medium and film 1 link to
// them as 1, then medium 7, then its three films. The code-list inserts give no id, so those links
// rely on a fresh schema handing out 1. The first refused statement ends the filling with false,
// after logging the text and the database's error.
bool MakeFilms(Connection& conn) {
    if (!Schema::CreateSchema(conn, QStringLiteral("Vytvářím tabulku"), {})) return false;
    const QStringList rows = {
        "insert into c_edice (nazev,vlastni_nazev,stav,pozice) values ('N/A','N/A',1,1)",
        "insert into c_lokace (nazev,vlastni_nazev,stav,pozice) values ('Police','Police',1,1)",
        "insert into medium (id,nazev,lokace_id) values (7,'Disk',1)",
        QString::fromUtf8(
            "insert into film (id,medium_id,nazev,d_nazev,n,original_nazev,vinfo,vinfo_text,svinfo,edice_id) "
            "values "
            "(1,7,'Obecná škola','Obecna skola','o','  Čtvrtá dimenze ','','','krátká',1)"),
        QString::fromUtf8("insert into film (id,medium_id,nazev,original_nazev,vinfo,svinfo) values "
                          "(2,7,'Kolja','Kolya','dlouhá poznámka','')"),
        "insert into film (id,medium_id,nazev,original_nazev,vinfo,svinfo) values (3,7,'Mimo "
        "filtr','Outside','x','y')",
    };
    for (const QString& r : rows)
        if (!DataAccess::ExecSql(conn, r)) {
            qWarning() << r << conn.LastError();
            return false;
        }
    return true;
}

std::vector<FilmFieldMove::Film> Films(Connection& conn, int source, const QList<int>& ids) {
    std::vector<FilmFieldMove::Film> out;
    const QString column = FilmFieldMove::SourceColumn(source);
    for (int id : ids) {
        QString value;
        if (column == "edice")
            value = Value(
                conn,
                QString(
                    "select c_edice.nazev from film,c_edice where film.edice_id=c_edice.id and film.id=%1")
                    .arg(id));
        else
            value = Value(conn, QString("select %1 from film where id=%2").arg(column).arg(id));
        out.push_back({QString::number(id), "7", value == "<none>" ? QString() : value});
    }
    return out;
}
} // namespace

class FilmFieldMoveTest : public QObject {
    Q_OBJECT
    static std::function<QString(int, const QString&)> Finder(Connection& conn) {
        // The lambda keeps a reference to the connection, so it must not outlive it. Every target
        // other than Edition is looked up in c_lokace.
        return [&conn](int target, const QString& name) {
            return CodeListRows::FindOrAddCodeListItem(
                conn, 1, target == FilmFieldMove::Edition ? "c_edice" : "c_lokace", name, false, false);
        };
    }

private slots:
    // Compares statement texts only; none is executed, so no schema is created.
    void statements() {
        TestEnv::TempDatabase tmp("SQLite");
        Connection conn;
        QVERIFY(conn.Open(tmp.Connection(), true));
        // The value is trimmed and its apostrophe doubled: " a'b " becomes 'a''b'.
        QCOMPARE(FilmFieldMove::TargetStatement(conn, 4, " a'b ", "5"),
                 QString("update film set url='a''b' where id=5"));
        // The note lives in two columns, so one target writes both.
        QCOMPARE(FilmFieldMove::TargetStatement(conn, 2, "text", "5"),
                 QString("update film set vinfo='text', vinfo_text='text' where id=5"));
        // A new name has to bring its derived columns along: "Čtvrtá" without accents is "Ctvrta",
        // and its first letter in lower case gives "c".
        QCOMPARE(FilmFieldMove::TargetStatement(conn, 0, QString::fromUtf8("Čtvrtá"), "5"),
                 QString::fromUtf8("update film set nazev='Čtvrtá', d_nazev='Ctvrta', n='c' where id=5"));
        QCOMPARE(FilmFieldMove::ClearStatement(2, "5"),
                 QString("update film set vinfo='',vinfo_text=''  where id=5"));
        // A field number with no clearing statement gives an empty text.
        QVERIFY(FilmFieldMove::ClearStatement(9, "5").isEmpty());
    }

    void copiesAndMoves_data() { TestEnv::AddProviderRows(); }
    void copiesAndMoves() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFilms(conn));
        QString error;
        // Copy the name into the note: vinfo_text keeps the first 251 characters; film 3 is outside the list.
        QVERIFY2(FilmFieldMove::Run(conn, Films(conn, 0, {1, 2}), 0, 2, false, Finder(conn), &error),
                 qPrintable(error));
        QCOMPARE(Value(conn, "select vinfo from film where id=1"), QString::fromUtf8("Obecná škola"));
        QCOMPARE(Value(conn, "select vinfo_text from film where id=2"), QString("Kolja"));
        // The list held only films 1 and 2, so film 3 keeps its note.
        QCOMPARE(Value(conn, "select vinfo from film where id=3"), QString("x"));
        // This was a copy (the flag is false), so the source name stays.
        QCOMPARE(Value(conn, "select nazev from film where id=1"), QString::fromUtf8("Obecná škola"));

        // Move the original name into the name: trimmed, folded and indexed; the source is emptied.
        QVERIFY2(FilmFieldMove::Run(conn, Films(conn, 1, {1}), 1, 0, true, Finder(conn), &error),
                 qPrintable(error));
        QCOMPARE(Value(conn, "select nazev from film where id=1"), QString::fromUtf8("Čtvrtá dimenze"));
        QCOMPARE(Value(conn, "select d_nazev from film where id=1"), QString("Ctvrta dimenze"));
        QCOMPARE(Value(conn, "select n from film where id=1"), QString("c"));
        QCOMPARE(Value(conn, "select original_nazev from film where id=1"), QString(""));
        // The index letter of the original name has to go with it, or the film would still be
        // sorted under a title it no longer has.
        QCOMPARE(Value(conn, "select o_n from film where id=1"), QString(""));

        // Moving the note (now the copied name) elsewhere empties both note columns.
        QVERIFY(FilmFieldMove::Run(conn, Films(conn, 2, {2}), 2, 3, true, Finder(conn), &error));
        // The steps build on each other: film 2's note was replaced by "Kolja" in the first copy,
        // and that is the text that arrives here.
        QCOMPARE(Value(conn, "select svinfo from film where id=2"), QString("Kolja"));
        QCOMPARE(Value(conn, "select vinfo from film where id=2"), QString(""));
        QCOMPARE(Value(conn, "select vinfo_text from film where id=2"), QString(""));

        // An empty value into the edition picks "N/A"; a new name is added; moving from it copies.
        QVERIFY(FilmFieldMove::Run(conn, Films(conn, 4, {2}), 4, FilmFieldMove::Edition, false, Finder(conn),
                                   &error));
        // MakeFilms gave film 2 neither a url nor an edition, so the link checked here was set by
        // this copy.
        QCOMPARE(Value(conn,
                       "select c_edice.nazev from film,c_edice where film.edice_id=c_edice.id and film.id=2"),
                 QString("N/A"));
        QVERIFY(FilmFieldMove::Run(conn, Films(conn, 3, {1}), 3, FilmFieldMove::Edition, false, Finder(conn),
                                   &error));
        QCOMPARE(Value(conn,
                       "select c_edice.nazev from film,c_edice where film.edice_id=c_edice.id and film.id=1"),
                 QString::fromUtf8("krátká"));
        QVERIFY(FilmFieldMove::Run(conn, Films(conn, FilmFieldMove::Edition, {1}), FilmFieldMove::Edition, 4,
                                   true, Finder(conn), &error));
        QCOMPARE(Value(conn, "select url from film where id=1"), QString::fromUtf8("krátká"));
        // The move flag was true, yet the edition link remains: an edition as source is copied,
        // not emptied.
        QCOMPARE(Value(conn,
                       "select c_edice.nazev from film,c_edice where film.edice_id=c_edice.id and film.id=1"),
                 QString::fromUtf8("krátká"));

        // The location goes to the film's medium.
        QVERIFY(FilmFieldMove::Run(conn, Films(conn, 0, {2}), 0, FilmFieldMove::Location, false, Finder(conn),
                                   &error));
        // The location belongs to medium 7, which all three films share, so changing it through
        // film 2 changes it for the others too.
        QCOMPARE(Value(conn, "select c_lokace.nazev from medium,c_lokace where medium.lokace_id=c_lokace.id "
                             "and medium.id=7"),
                 QString("Kolja"));

        // No films: nothing changes, and it still succeeds.
        QVERIFY(FilmFieldMove::Run(conn, {}, 0, 1, true, Finder(conn), &error));
    }

    void failedTargetKeepsSource_data() { TestEnv::AddProviderRows(); }
    void failedTargetKeepsSource() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFilms(conn));
        // 300 characters fit the note but not the name column of a server.
        const QString longText(300, QLatin1Char('x'));
        QVERIFY(DataAccess::ExecSql(conn, "update film set vinfo='" + longText + "' where id=2"));
        QString error;
        // Film 1's short note fits the name column, film 2's does not: on a server the whole move is undone.
        const bool ok = FilmFieldMove::Run(conn, Films(conn, 2, {1, 2}), 2, 0, true, Finder(conn), &error);
        if (provider == "SQLite") {
            QVERIFY(ok); // SQLite keeps texts of any length
            return;
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(Value(conn, "select vinfo from film where id=2"), longText);
        QCOMPARE(Value(conn, "select nazev from film where id=2"), QString("Kolja"));
        // Film 1's note is empty and would have blanked its name without any error. The old name
        // shows that the films which could be written are undone together with the one that
        // failed.
        QCOMPARE(Value(conn, "select nazev from film where id=1"), QString::fromUtf8("Obecná škola"));
        // The connection is usable afterwards.
        QVERIFY(DataAccess::ExecSql(conn, "update film set svinfo='ok' where id=3"));
    }

    // A value longer than the code list's 30 characters, moved into the edition or the location: a server
    // refuses the new row, and the move fails whole instead of linking "-1" and emptying the source.
    void refusedCodeListRowFailsTheMove_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("target");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s edition", p) << QString(p) << int(FilmFieldMove::Edition);
            QTest::addRow("%s location", p) << QString(p) << int(FilmFieldMove::Location);
        }
    }
    void refusedCodeListRowFailsTheMove() {
        QFETCH(QString, provider);
        QFETCH(int, target);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFilms(conn));
        const QString longText = QString::fromUtf8("Sběratelská edice s velmi dlouhým názvem");
        // Guards the test's own premise: the text has 40 characters, and one that fitted the
        // column would prove nothing.
        QVERIFY(longText.size() > 30);
        QVERIFY(DataAccess::ExecSql(conn, "update film set svinfo='" + longText + "' where id=2"));
        QString error;
        // Film 1's "krátká" fits the code list and film 2's text does not, so the failure comes
        // from one film of two.
        const bool ok =
            FilmFieldMove::Run(conn, Films(conn, 3, {1, 2}), 3, target, true, Finder(conn), &error);
        const QString linked =
            target == FilmFieldMove::Edition
                ? "select c_edice.nazev from film,c_edice where film.edice_id=c_edice.id and "
                  "film.id=2"
                : "select c_lokace.nazev from medium,c_lokace where "
                  "medium.lokace_id=c_lokace.id and medium.id=7";
        // For a location both films write to the same medium, and film 2, the later one in the
        // list, decides what remains.
        if (provider == "SQLite") { // SQLite keeps texts of any length
            QVERIFY2(ok, qPrintable(error));
            QCOMPARE(Value(conn, linked), longText);
            return;
        }
        QVERIFY(!ok);
        QVERIFY(error.contains(longText));
        QCOMPARE(Value(conn, "select svinfo from film where id=2"), longText);
        QCOMPARE(Value(conn, "select svinfo from film where id=1"), QString::fromUtf8("krátká"));
        QCOMPARE(Value(conn, "select count(*) from film where edice_id=-1"), QString("0"));
        QCOMPARE(Value(conn, "select lokace_id from medium where id=7"), QString("1"));
        // The row added for film 1 went with the rollback.
        const QString list = target == FilmFieldMove::Edition ? "c_edice" : "c_lokace";
        QCOMPARE(Value(conn, "select count(*) from " + list + " where nazev='" +
                                 DataAccess::EscapeSqlText(conn, QString::fromUtf8("krátká")) + "'"),
                 QString("0"));
    }
};

// A class with Q_OBJECT that is declared in a .cpp file needs its moc output included after the
// class, hence the last include.
TAVRINO_TEST(FilmFieldMoveTest)
#include "FilmFieldMoveTest.moc"
