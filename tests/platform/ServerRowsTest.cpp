#include "platform/db/ServerRows.h"
#include "db/ListStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataTable.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <cstring>

namespace {

// Loads the statement twice, through the server's client library and through the Qt driver, and tells the
// first cell where the two differ (empty when every cell is the same). The driver reads a MariaDB float to
// six digits: the cells of the columns named in `singles` need only be the same single-precision number.
QString Differences(Connection& conn, const QString& sql, const QStringList& singles = {}) {
    Table direct, driver;
    QString error;
    const std::optional<bool> read = ServerRows::Load(&conn, sql, &direct, &error);
    if (!read) return QStringLiteral("the client library did not read it");
    if (!*read) return QStringLiteral("direct: ") + error;
    ServerRows::SetEnabled(false);
    const bool ok = LoadTable(&conn, sql, &driver, &error);
    ServerRows::SetEnabled(true);
    if (!ok) return QStringLiteral("driver: ") + error;
    if (direct.rows != driver.rows || direct.columns.size() != driver.columns.size())
        return QStringLiteral("%1 rows x %2 columns, the driver %3 x %4")
            .arg(direct.rows)
            .arg(direct.columns.size())
            .arg(driver.rows)
            .arg(driver.columns.size());
    if (direct.rows == 0) return QStringLiteral("no rows");
    for (size_t i = 0; i < direct.columns.size(); ++i) {
        const Column &a = direct.columns[i], &b = driver.columns[i];
        const QString where = QStringLiteral("column %1 (%2)").arg(i).arg(b.name);
        if (a.name != b.name || a.kind != b.kind || a.kindKnown != b.kindKnown)
            return where + QStringLiteral(": kind %1, the driver %2").arg(int(a.kind)).arg(int(b.kind));
        for (int r = 0; r < direct.rows; ++r) {
            const QString cell = where + QStringLiteral(", row %1: ").arg(r);
            if (a.state[size_t(r)] != b.state[size_t(r)])
                return cell + QStringLiteral("state %1, the driver %2")
                                  .arg(int(a.state[size_t(r)]))
                                  .arg(int(b.state[size_t(r)]));
            if (a.state[size_t(r)] == CellState::Null) continue;
            if (a.state[size_t(r)] == CellState::Value && a.UsesNum()) {
                const double x = a.num[size_t(r)], y = b.num[size_t(r)];
                if (singles.contains(a.name)
                        ? float(x) != float(y)
                        : std::memcmp(&x, &y, sizeof x) != 0 && !(std::isnan(x) && std::isnan(y)))
                    return cell + QStringLiteral("%1, the driver %2").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
            } else if (a.kind == FieldKind::Blob && a.state[size_t(r)] == CellState::Value) {
                if (a.blobs[size_t(r)] != b.blobs[size_t(r)])
                    return cell + QString::fromLatin1(a.blobs[size_t(r)].toHex()) +
                           QStringLiteral(", the driver ") + QString::fromLatin1(b.blobs[size_t(r)].toHex());
            } else if (a.TextOf(r) != b.TextOf(r)) {
                return cell + a.TextOf(r) + QStringLiteral(", the driver ") + b.TextOf(r);
            }
        }
    }
    return QString();
}

bool Run(Connection& conn, const QStringList& statements, QString* error) {
    for (const QString& sql : statements)
        if (!conn.Exec(sql)) {
            *error = sql + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    return true;
}

} // namespace

class ServerRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Every column type the catalogues use, and the odd values of each, land in the column store as the Qt
    // driver's values did: NULLs, negative and large numbers, fractions, dates (a zero date on MariaDB),
    // times, texts with diacritics and quotes, empty texts, bytes with zeros, expressions of the list
    // statements (counts, conditions, joined texts, a NULL literal).
    void sameCellsAsTheDriver_data() { TestEnv::AddProviderRows(); }
    void sameCellsAsTheDriver() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        if (conn.IsSQLite()) QSKIP("SQLite is read through its own handle either way");
        const bool pg = conn.IsPostgreSQL();
        const QString blob = pg ? QStringLiteral("bytea") : QStringLiteral("blob");
        QString error;
        QVERIFY2(
            Run(conn,
                {"create table t (id integer, i integer, f float, v varchar(40), tx text, d date, "
                 "tm time, b " +
                     blob + ", big " + (pg ? "bigint" : "bigint unsigned") + ", amount " + "numeric(10,2))",
                 "insert into t values (1, -2147483648, -0.1, 'Pelíšky', 'Žluťoučký kůň ''úpěl''', "
                 "'2011-08-05', '23:59:59', NULL, 9007199254740993, 12.50)",
                 "insert into t values (2, 2147483647, 1e30, '', '', '1900-01-01', '00:00:00', NULL, 0, "
                 "-0.01)",
                 "insert into t values (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                 "insert into t values (4, 0, 4.5, 'Ch', '" + QString(3000, QChar(u'ř')) +
                     "', '2024-02-29', '12:30:05', NULL, 1, 0)"},
                &error),
            qPrintable(error));
        const QString bytes = pg ? QStringLiteral("'\\x00ff0a27'::bytea") : QStringLiteral("x'00ff0a27'");
        QVERIFY(conn.Exec("update t set b = " + bytes + " where id = 1"));
        QVERIFY(conn.Exec("update t set b = " + QString(pg ? "''::bytea" : "''") + " where id = 2"));
        if (!pg) {
            // A zero date is none to the driver; the session allows it outside strict dates.
            QVERIFY(conn.Exec("insert into t (id, d, tm) values (5, '0000-00-00', '-838:59:59')"));
        }
        const QString sum = pg ? QStringLiteral("v || '/' || tx") : QStringLiteral("concat(v, '/', tx)");
        const QStringList statements = {
            "select * from t order by id",
            "select id, count(*) over () as n, case when i > 0 then 'kladné' else 'jiné' end as s, " + sum +
                " as joined, null as nic, id * 2 as twice, f / 3 as third, (id = 1) as yes from t order by "
                "id",
        };
        // Values at the edges of each way of reading: an oid past the signed range, dates and times the
        // driver reads itself (no date, a fraction of a second), numbers that are none.
        const QString edges =
            pg ? QStringLiteral(
                     "select 4000000000::oid as big, 7::oid as small, 'infinity'::date as never, "
                     "'12:30:05.5'::time as half, 'NaN'::float8 as nan, '-Infinity'::float8 as low, "
                     "true as yes, false as no, 9223372036854775807 as most, ''::bytea as none, "
                     "'5'::xid as x, '6'::cid as c, 'now'::regproc as r, 1::int2 as small2")
               : QStringLiteral(
                     "select 18446744073709551615 as huge, cast(-5 as signed) as neg, 1.5e300 as big, "
                     "cast('2020-02-30' as date) as wrong, cast('12:30:05.5' as time(1)) as half, "
                     "binary 'a\0b' as bytes");
        for (const QString& sql : statements + QStringList{edges}) {
            const QString diff =
                Differences(conn, sql, conn.IsMySQL() ? QStringList{QStringLiteral("f")} : QStringList());
            QVERIFY2(diff.isEmpty(), qPrintable(sql + QStringLiteral(": ") + diff));
        }
    }

    // The types whose values the driver converts itself (dates with times, a time with a zone, bit fields,
    // JSON, geometry) land as its values did too: the server's texts of every zone (an offset of whole
    // hours, of minutes, of seconds as before 1900), infinity, dates before the common era and past 9999,
    // a zero date, NULL. On MariaDB also beside a single-precision column, read in the binary form.
    void dateTimesAsTheDriver_data() { TestEnv::AddProviderRows(); }
    void dateTimesAsTheDriver() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        if (conn.IsSQLite()) QSKIP("SQLite is read through its own handle either way");
        QStringList statements;
        if (conn.IsPostgreSQL()) {
            const QString sql = QStringLiteral(
                "select timestamp '2026-12-16 11:25:24.123456' as ts, timestamptz '2026-12-16 11:25:24.5+02' "
                "as tz, timestamptz '1900-01-01 00:00:00+00' as lmt, timestamp '2026-12-16' as midnight, "
                "timestamp 'infinity' as inf, timestamptz '-infinity' as ninf, timestamp '0044-03-15 12:00 "
                "BC' "
                "as bc, timestamp '20000-01-01' as far, timestamp '0001-01-01' as first, timetz "
                "'11:25:24+02' "
                "as ttz, timetz '23:59:59.999999-11:30' as ttz2, null::timestamp as none, "
                "null::timestamptz as nonetz, null::timetz as nonettz");
            for (const char* zone : {"UTC", "Europe/Prague", "Asia/Kolkata", "America/St_Johns"})
                statements << QStringLiteral("set time zone '%1'").arg(QLatin1String(zone)) << sql;
        } else {
            QString error;
            QVERIFY2(
                Run(conn,
                    {"create table tt (f float, b1 bit(1), b10 bit(10), b64 bit(64), ts timestamp(3) null "
                     "default null, dt datetime, js json, g geometry)",
                     "insert into tt values (1.5, b'1', b'1000000001', "
                     "b'1111111111111111111111111111111111111"
                     "111111111111111111111111111', '2026-12-16 11:25:24.5', '2026-12-16 11:25:24', "
                     "'{\"x\": [1, \"ž\"]}', point(1, 2))",
                     "insert into tt values (2.5, b'0', b'0', b'0', '1970-01-01 00:00:01', "
                     "'0000-00-00 00:00:00', '[]', null)",
                     "insert into tt values (null, null, null, null, null, null, null, null)"},
                    &error),
                qPrintable(error));
            statements
                << "select b1, b10, b64, ts, dt, js, g from tt order by f"
                << "select f, b1, b10, b64, ts, dt, js, g from tt order by f"
                << "select cast('2026-12-16 11:25:24.123456' as datetime(6)) as a, cast('9999-12-31 "
                   "23:59:59' as datetime) as b, timestamp('2026-12-16 11:25:24.5') as c, b'101' as bits, "
                   "json_object('a', 1) as js, point(1, 2) as geo, cast(null as datetime) as nul";
        }
        for (const QString& sql : statements) {
            if (sql.startsWith(QLatin1String("set"))) {
                QVERIFY2(conn.Exec(sql), qPrintable(conn.LastError()));
                continue;
            }
            const QString diff = Differences(conn, sql, {QStringLiteral("f")});
            QVERIFY2(diff.isEmpty(), qPrintable(sql + QStringLiteral(": ") + diff));
        }
    }

    // A statement of any type of column reaches the server once when a list reads it: one whose rows the
    // client library reads is never sent again to the driver. A counter on the server (a sequence) counts
    // the runs of a read; a data-changing statement adds one row.
    void sentOnce_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("column"); // what the statement returns beside the counter
        QTest::addColumn<QString>("kind");   // the kind of that column in the list
        const QList<std::pair<const char*, const char*>> mysql = {{"dt", "DateTime"}, {"ts", "DateTime"},
                                                                  {"b", "Text"},      {"js", "Blob"},
                                                                  {"g", "Blob"},      {"f, dt", "DateTime"}};
        const QList<std::pair<const char*, const char*>> pg = {
            {"ts", "DateTime"}, {"tz", "DateTime"}, {"ttz", "Time"}, {"now()", "DateTime"}};
        for (const auto& [column, kind] : mysql)
            QTest::addRow("MySQL, %s", column) << "MySQL" << column << kind;
        for (const auto& [column, kind] : pg)
            QTest::addRow("PostgreSQL, %s", column) << "PostgreSQL" << column << kind;
        for (const char* p : {"MySQL", "PostgreSQL"})
            QTest::addRow("%s, insert returning", p) << p << "insert"
                                                     << "DateTime";
    }
    void sentOnce() {
        QFETCH(QString, provider);
        QFETCH(QString, column);
        QFETCH(QString, kind);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        const bool pg = conn.IsPostgreSQL();
        QString error;
        QVERIFY2(
            Run(conn,
                {"create sequence runs",
                 pg ? "create table c_typ (id serial primary key, nazev varchar(20))"
                    : "create table c_typ (id integer auto_increment primary key, nazev varchar(20))",
                 pg ? "create table typy (ts timestamp, tz timestamptz, ttz timetz)"
                    : "create table typy (f float, dt datetime, ts timestamp, b bit(10), js json, g "
                      "geometry)",
                 pg ? "insert into typy values ('2026-12-16 11:25:24', '2026-12-16 11:25:24+02', "
                      "'11:25:24')"
                    : "insert into typy values (1.5, '2026-12-16 11:25:24', '2026-12-16 11:25:24', b'101', "
                      "'{}', point(1, 2))"},
                &error),
            qPrintable(error));
        const QString next = pg ? QStringLiteral("nextval('runs')") : QStringLiteral("nextval(runs)");
        const bool insert = column == "insert";
        const QString sql =
            insert ? QStringLiteral("insert into c_typ (nazev) values ('twice') returning id, now() as kdy")
                   : QStringLiteral("select %1 as n, %2 from typy").arg(next, column);
        DataSet list;
        list.SetConnection(&conn);
        list.SetSql(sql);
        QVERIFY2(list.Open(), qPrintable(list.LastError()));
        QCOMPARE(list.RecordCount(), 1);
        const int typed = list.FieldCount() - 1;
        const FieldKind expected = kind == "DateTime" ? FieldKind::DateTime
                                   : kind == "Time"   ? FieldKind::Time
                                   : kind == "Blob"   ? FieldKind::Blob
                                                      : FieldKind::Text;
        QCOMPARE(int(list.Kind(typed)), int(expected));
        if (insert) {
            QCOMPARE(TestDb::Count(conn, "select count(*) from c_typ"), 1);
            QVERIFY(!list.RowIsNull(0, typed));
        } else {
            QCOMPARE(TestDb::Count(conn, "select " + next), 2);
        }
    }

    // A single-precision column (a MariaDB float, a PostgreSQL real; a double on SQLite) lists, reads and
    // filters as the number was typed, as the server compares it: 12345.67 rather than the driver's six
    // digits (12345.7) or its binary value (12345.669921875), and 2^31 as 2147483648 rather than 2147480000
    // or 2.1474836e+09, so that a filter finds what a condition on the server finds. In a statement with a
    // long text beside it (read in a second pass) and through a list's filter.
    void singlePrecisionAsStored_data() { TestEnv::AddProviderRows(); }
    void singlePrecisionAsStored() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        const QString real = conn.IsPostgreSQL() ? QStringLiteral("real") : QStringLiteral("float");
        QVERIFY(conn.Exec("create table t (id integer, v " + real + ", note text)"));
        const struct {
            const char* typed;
            double value;
            const char* shown;
        } cases[] = {{"12345.67", 12345.67, "12345.67"},
                     {"2147483648", 2147483648.0, "2147483648"},
                     {"0.1", 0.1, "0.1"},
                     {"-12345.67", -12345.67, "-12345.67"},
                     {"3000000000", 3000000000.0, "3000000000"},
                     {"-0.5", -0.5, "-0.5"},
                     {"16777216", 16777216.0, "16777216"},
                     {"249.99", 249.99, "249.99"}};
        const int n = int(std::size(cases));
        for (int i = 0; i < n; ++i)
            QVERIFY2(conn.Exec(QStringLiteral("insert into t values (%1, %2, '%3')")
                                   .arg(i)
                                   .arg(QLatin1String(cases[i].typed))
                                   .arg(QString(i == 3 ? 5000 : 3, QLatin1Char('x')))),
                     qPrintable(conn.LastError()));
        QVERIFY(conn.Exec(QStringLiteral("insert into t values (%1, NULL, NULL)").arg(n)));
        DataSet set;
        set.SetConnection(&conn);
        set.SetSql(QStringLiteral("select id, v, note from t order by id"));
        QVERIFY2(set.Open(), qPrintable(set.LastError()));
        QCOMPARE(set.RecordCount(), n + 1);
        const int v = set.FieldIndex(QStringLiteral("v"));
        for (int i = 0; i < n; ++i) {
            QCOMPARE(set.RowText(i, v), QString::fromLatin1(cases[i].shown));
            QCOMPARE(set.RowValue(i, v).toDouble(), cases[i].value);
        }
        QVERIFY(set.RowIsNull(n, v));
        QCOMPARE(set.RowText(3, set.FieldIndex(QStringLiteral("note"))).size(), 5000);
        // The server and the list's filter find the same rows.
        QSqlQuery q = conn.Select(QStringLiteral("select count(*) from t where v > 2147483647"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(set.SetFilter(QStringLiteral("v > 2147483647")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 2);
        QVERIFY(set.SetFilter(QStringLiteral("v = 12345.67 or v = 0.1 or v < -12345")));
        QCOMPARE(set.RecordCount(), 3);
    }

    // The film list as the database window reads it, on the film fixture.
    void filmListAsTheDriver_data() { TestEnv::AddProviderRows(); }
    void filmListAsTheDriver() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        if (conn.IsSQLite()) QSKIP("SQLite is read through its own handle either way");
        const QString sql =
            ListSql::MainListStatement(ListSql::FilmSelect(provider), ListSql::FilmFrom(), {});
        const QString diff = Differences(conn, sql, {QStringLiteral("v_cislo2")});
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A failing statement fails with the server's reason and leaves nothing loaded, and the connection
    // takes the next statement; inside a transaction the connection's own statements read the rows.
    void failureAndTransaction_data() { TestEnv::AddProviderRows(); }
    void failureAndTransaction() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table t (id integer, nazev varchar(20))"));
        QVERIFY(conn.Exec("insert into t values (1, 'Kolja'), (5, 'Pupendo'), (9, NULL)"));
        Table table;
        QString error;
        QVERIFY(!LoadTable(&conn, "select id, nic from t", &table, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(table.rows, 0);
        if (conn.IsPostgreSQL()) { // rows come before the error
            error.clear();
            QVERIFY(!LoadTable(&conn, "select id, 10 / (id - 5) as x from t order by id", &table, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(table.rows, 0);
        }
        QVERIFY2(LoadTable(&conn, "select nazev from t order by id", &table, &error), qPrintable(error));
        QCOMPARE(table.rows, 3);
        QCOMPARE(table.columns[0].TextOf(1), QStringLiteral("Pupendo"));
        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("insert into t values (12, 'Samotáři')"));
        QVERIFY(!LoadTable(&conn, "select nic from t", &table, &error));
        QVERIFY2(LoadTable(&conn, "select nazev from t order by id", &table, &error), qPrintable(error));
        QCOMPARE(table.rows, 4);
        QCOMPARE(table.columns[0].TextOf(3), QString::fromUtf8("Samotáři"));
        QVERIFY(conn.Commit());
    }

    // Rows read in the server's text come as the server sends them, inside a transaction too: a reader that
    // stops after a few leaves the connection (and its transaction) taking the next statement, and a
    // statement that fails after rows came (on PostgreSQL) fails with the server's reason.
    void textRowsAsTheServerSendsThem_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void textRowsAsTheServerSendsThem() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(conn.Exec("create table t (id integer, nazev varchar(20))"));
        QStringList rows;
        for (int id = 1; id <= 3000; ++id)
            rows << QString("(%1, 'film %1')").arg(id);
        QVERIFY(conn.Exec("insert into t values " + rows.join(',')));
        QString error;
        auto read = [&](const QString& sql, int stopAfter, QStringList* seen) {
            return ServerRows::ReadText(
                &conn, sql,
                [&](const char* const* values, const unsigned long* lengths) {
                    *seen << QString::fromUtf8(values[1], qsizetype(lengths[1]));
                    return seen->size() < stopAfter;
                },
                &error);
        };
        for (const bool inTransaction : {false, true}) {
            if (inTransaction) QVERIFY(conn.Begin());
            QStringList seen;
            std::optional<bool> ran = read("select id, nazev from t order by id", 3, &seen);
            QVERIFY(ran.has_value());
            QVERIFY2(*ran, qPrintable(error));
            QCOMPARE(seen, (QStringList{"film 1", "film 2", "film 3"}));
            QCOMPARE(TestDb::Count(conn, "select count(*) from t"), 3000);
            seen.clear();
            ran = read("select id, nazev from t order by id", 5000, &seen);
            QVERIFY(ran && *ran);
            QCOMPARE(seen.size(), 3000);
            QCOMPARE(seen.last(), "film 3000");
            if (inTransaction) {
                QVERIFY(conn.Exec("insert into t values (3001, 'film 3001')"));
                QVERIFY(conn.Commit());
                QCOMPARE(TestDb::Count(conn, "select count(*) from t"), 3001);
            }
        }
        // (MySQL makes a division by zero NULL in a query.)
        if (!conn.IsPostgreSQL()) return;
        QStringList seen;
        error.clear();
        const std::optional<bool> failed =
            read("select id, cast(100 / (2500 - id) as char(10)) from t order by id", 5000, &seen);
        QVERIFY(failed.has_value());
        QVERIFY(!*failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(seen.size() < 2500);
        QCOMPARE(TestDb::Count(conn, "select count(*) from t"), 3001);
    }

    // Rows read in the server's text by a statement that found its connection closed by the server (a
    // session it ended while idle) come from a new connection, read through that connection's own handle.
    void textReadAgainAfterLoss_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void textReadAgainAfterLoss() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, setup, provider);
        const bool pg = setup.IsPostgreSQL();
        QVERIFY(setup.Exec("create table t (id integer, nazev varchar(20))"));
        QVERIFY(setup.Exec("insert into t values (1, 'Kolja'), (5, 'Pupendo')"));
        Connection conn;
        QVERIFY2(conn.Open(tmp.Connection()), qPrintable(conn.LastError()));
        const QString session =
            TestDb::Value(conn, pg ? "select pg_backend_pid()" : "select connection_id()");
        QVERIFY(setup.Exec(pg ? "select pg_terminate_backend(" + session + ")" : "kill " + session));
        const QString gone = pg ? "select count(*) from pg_stat_activity where pid = " + session
                                : "select count(*) from information_schema.processlist where id = " + session;
        QTRY_COMPARE(TestDb::Count(setup, gone), 0);
        QStringList read;
        QString error;
        const std::optional<bool> ran = ServerRows::ReadText(
            &conn, "select nazev from t order by id",
            [&](const char* const* values, const unsigned long* lengths) {
                read << QString::fromUtf8(values[0], qsizetype(lengths[0]));
                return true;
            },
            &error);
        QVERIFY(ran.has_value());
        QVERIFY2(*ran, qPrintable(error));
        QCOMPARE(read, (QStringList{"Kolja", "Pupendo"}));
    }
};

TAVRINO_TEST(ServerRowsTest)
#include "ServerRowsTest.moc"
