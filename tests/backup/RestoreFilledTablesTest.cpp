#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "platform/UnnamedFile.h"
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two media and the loans' history with three rows, each naming the first medium: the rows a data-only dump
// of the table holds.
bool WithHistory(Connection& conn, QString* error) {
    return TestDb::Exec(conn,
                        {"insert into medium (id, nazev) values (1, 'První'), (777, 'Druhé')",
                         "insert into z_historie (id, medium_id, zakaznik_id, datum, cas, pujcovne) values "
                         "(1, 1, 1, '2024-01-02', '10:00:00', 25), (2, 1, 2, '2024-02-03', '11:30:00', 30), "
                         "(3, 1, 1, '2024-03-04', '12:45:00', 40)"},
                        error);
}

// What the server's own dump tool writes of the table's rows alone, as it wrote it (PostgreSQL's with its
// rows as INSERTs and without its counter, which the restore's reader takes only as the program writes it).
bool ToolDump(const TestEnv::TempDatabase& tmp, const QString& table, QByteArray* dump, QString* error) {
    const TestEnv::DbParams& p = tmp.Params();
    const bool mysql = p.provider == "MySQL";
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(mysql ? "MYSQL_PWD" : "PGPASSWORD", p.password);
    tool.setProcessEnvironment(env);
    if (mysql)
        tool.start("mariadb-dump", {"--host=" + p.host, "--port=" + QString::number(p.port), "--protocol=TCP",
                                    "--user=" + p.user, "--no-create-info", p.database, table});
    else
        tool.start("pg_dump",
                   {"--host=" + p.host, "--port=" + QString::number(p.port), "--username=" + p.user,
                    "--no-password", "--data-only", "--inserts", "--table=public." + table,
                    "--exclude-table-data=public." + table + "_id_seq", p.database});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *error = QString::fromUtf8(tool.readAllStandardError());
        return false;
    }
    *dump = tool.readAllStandardOutput();
    return true;
}

// The dump restored as the dialog restores one: from a file of the program's own.
Backup::TableRestore Restore(Connection& conn, const QByteArray& bytes,
                             const Backup::Progress& progress = {}) {
    QTemporaryDir dir;
    UnnamedFile dump;
    QString error;
    if (!dump.Create(dir.path(), &error) || !dump.Append(bytes.constData(), bytes.size())) {
        Backup::TableRestore failed;
        failed.error = "not written " + error;
        return failed;
    }
    return Backup::RestoreTables(conn, dump, progress);
}

QStringList History(Connection& conn) {
    return TestDb::Column(conn,
                          "select concat(id, ' ', medium_id, ' ', zakaznik_id, ' ', datum) from z_historie "
                          "order by id");
}

// The tables a restore works with beside the catalogue's on MariaDB: none is left after it.
QStringList LeftBeside(Connection& conn) {
    if (!conn.IsMySQL()) return {};
    return TestDb::Column(conn, "select table_name from information_schema.tables where table_schema = "
                                "database() and table_name like '\\_%'");
}

} // namespace

// A dump that only fills a catalogue table (it neither drops nor makes it), as the servers' dump tools write
// it with --no-create-info or --data-only.
class RestoreFilledTablesTest : public QObject {
    Q_OBJECT
private slots:
    // Into a table that holds no rows the dump's rows go, on both servers. Into one that holds rows the
    // restore is refused before anything runs, on both servers alike, with words that say the table holds
    // rows.
    void intoATableWithRowsOrWithout_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("rows");
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            QTest::newRow(qPrintable(QString(provider) + ", empty")) << provider << false;
            QTest::newRow(qPrintable(QString(provider) + ", with rows")) << provider << true;
        }
    }
    void intoATableWithRowsOrWithout() {
        QFETCH(QString, provider);
        QFETCH(bool, rows);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error) && WithHistory(conn, &error), qPrintable(error));
        const QStringList dumped = History(conn);
        QByteArray dump;
        QVERIFY2(ToolDump(tmp, "z_historie", &dump, &error), qPrintable(error));
        QVERIFY(dump.contains("INSERT INTO"));
        // Rows other than the dump's: each server's client would add the dump's beside them.
        QVERIFY(conn.Exec("delete from z_historie"));
        if (rows)
            QVERIFY(conn.Exec("insert into z_historie (id, medium_id, zakaznik_id, datum) values "
                              "(10, 1, 1, '2025-01-01'), (11, 1, 1, '2025-01-02')"));
        const QStringList before = History(conn);

        const Backup::TableRestore r = Restore(conn, dump);
        if (!rows) {
            QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
            QCOMPARE(History(conn), dumped);
        } else {
            QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
            QVERIFY2(
                r.error.startsWith("Záloha tabulku z_historie nevytváří, jen do ní přidává řádky, a tabulka "
                                   "už řádky obsahuje: obnova proto nezačala."),
                qPrintable(r.error));
            QCOMPARE(History(conn), before);
        }
        QCOMPARE(LeftBeside(conn), QStringList{});
    }

    // A trigger of the table and a foreign key from it. On PostgreSQL the dump fills the table in place, in
    // the restore's transaction: the trigger writes its row for each of the dump's rows, and the key refuses
    // a row naming a medium that is not there, the whole restore with it, as psql's would that row. On
    // MariaDB the table's stand-in could not carry them: the restore is refused before anything changes,
    // naming the trigger, then (the trigger gone) the key, and both stay the table's.
    void triggerAndKeyOfAFilledTable_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("missingMedium"); // a row of the dump names a medium that is not there
        QTest::newRow("MySQL") << "MySQL" << false;
        QTest::newRow("PostgreSQL") << "PostgreSQL" << false;
        QTest::newRow("PostgreSQL, missing medium") << "PostgreSQL" << true;
    }
    void triggerAndKeyOfAFilledTable() {
        QFETCH(QString, provider);
        QFETCH(bool, missingMedium);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error) && WithHistory(conn, &error), qPrintable(error));
        const bool mysql = conn.IsMySQL();
        QVERIFY(conn.Exec(
            QString("update z_historie set medium_id = %1 where id = 2").arg(missingMedium ? 999999 : 777)));
        const QStringList dumped = History(conn);
        QByteArray dump;
        QVERIFY2(ToolDump(tmp, "z_historie", &dump, &error), qPrintable(error));
        QVERIFY(conn.Exec("delete from z_historie"));
        // The user's own: an audit of the loans written by a trigger, and a key to the media.
        QVERIFY2(TestDb::Exec(conn,
                              {"create table zapis_historie (historie_id integer)",
                               "alter table z_historie add constraint z_historie_medium foreign key "
                               "(medium_id) references medium (id)"},
                              &error),
                 qPrintable(error));
        if (mysql)
            QVERIFY(
                conn.Exec("create trigger z_historie_zapis after insert on z_historie for each row insert "
                          "into zapis_historie values (new.id)"));
        else
            QVERIFY2(
                TestDb::Exec(conn,
                             {"create function z_historie_zapis() returns trigger language plpgsql as $$ "
                              "begin insert into zapis_historie values (new.id); return new; end $$",
                              "create trigger z_historie_zapis after insert on z_historie for each row "
                              "execute function z_historie_zapis()"},
                             &error),
                qPrintable(error));
        const QString audit = "select historie_id from zapis_historie order by historie_id";
        const QString trigger =
            mysql
                ? "select count(*) from information_schema.triggers where event_object_schema = database() "
                  "and trigger_name = 'z_historie_zapis'"
                : "select count(*) from information_schema.triggers where trigger_name = 'z_historie_zapis'";
        const QString key = QString("select count(*) from information_schema.referential_constraints where "
                                    "constraint_schema = %1 and constraint_name = 'z_historie_medium'")
                                .arg(mysql ? "database()" : "current_schema()");

        Backup::TableRestore r = Restore(conn, dump);
        if (mysql) {
            QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
            QVERIFY2(r.error.startsWith("Tabulka z_historie má spoušť z_historie_zapis."),
                     qPrintable(r.error));
            QVERIFY(conn.Exec("drop trigger z_historie_zapis"));
            r = Restore(conn, dump);
            QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
            QVERIFY2(r.error.startsWith(
                         "Tabulka z_historie odkazuje cizím klíčem z_historie_medium na tabulku medium."),
                     qPrintable(r.error));
            QCOMPARE(History(conn), QStringList{});
            QCOMPARE(TestDb::Column(conn, audit), QStringList{});
            QCOMPARE(LeftBeside(conn), QStringList{});
        } else if (missingMedium) {
            QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
            QVERIFY2(r.error.contains("z_historie_medium"), qPrintable(r.error));
            QCOMPARE(History(conn), QStringList{});
            QCOMPARE(TestDb::Column(conn, audit), QStringList{});
            QCOMPARE(TestDb::Count(conn, trigger), 1);
        } else {
            QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
            QCOMPARE(History(conn), dumped);
            QCOMPARE(TestDb::Column(conn, audit), (QStringList{"1", "2", "3"}));
            QCOMPARE(TestDb::Count(conn, trigger), 1);
        }
        QCOMPARE(TestDb::Count(conn, key), 1);
    }

    // A row another user saves during a MariaDB restore in a table the dump fills, with a key a row of the
    // dump has too: the restore is refused, in words that name the catalogue's table, the key and its
    // values, and speak of no table of the restore's own nor of a swap, which never began. The other user's
    // row stays, alone.
    void keyClashWithARowSavedMeanwhile() {
        TestEnv::TempDatabase tmp("MySQL");
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QString error;
        QVERIFY2(TestDb::OpenWithSchema(conn, tmp, &error) && WithHistory(conn, &error), qPrintable(error));
        QByteArray dump;
        QVERIFY2(ToolDump(tmp, "z_historie", &dump, &error), qPrintable(error));
        QVERIFY(conn.Exec("delete from z_historie"));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        bool saved = false;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (saved || title != "Ověřuji tabulky") return;
            saved = other.Exec("insert into z_historie (id, medium_id, zakaznik_id, datum) values "
                               "(2, 5, 5, '2025-05-05')");
        };
        const Backup::TableRestore r = Restore(conn, dump, progress);
        QVERIFY2(saved, qPrintable(other.LastError()));
        QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
        QCOMPARE(r.error, QString("Řádky ze zálohy nelze přidat do tabulky z_historie: řádek, který do ní "
                                  "mezitím uložil jiný uživatel, má stejný primární klíč (id = 2) jako řádek "
                                  "ze zálohy."));
        QCOMPARE(History(conn), QStringList{"2 5 5 2025-05-05"});
        QCOMPARE(LeftBeside(conn), QStringList{});
    }
};

TAVRINO_TEST(RestoreFilledTablesTest)
#include "RestoreFilledTablesTest.moc"
