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
        // A type only the driver converts is left to it.
        QVERIFY(conn.Exec(pg ? "create table s (id integer, at timestamp)"
                             : "create table s (id integer, at datetime)"));
        QVERIFY(conn.Exec("insert into s values (1, '2020-03-04 05:06:07'), (2, NULL)"));
        Table table;
        QVERIFY(!ServerRows::Load(&conn, "select id, at from s order by id", &table, &error));
        QVERIFY2(LoadTable(&conn, "select id, at from s order by id", &table, &error), qPrintable(error));
        QCOMPARE(table.rows, 2);
        QCOMPARE(table.columns[1].kind, FieldKind::DateTime);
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
};

TAVRINO_TEST(ServerRowsTest)
#include "ServerRowsTest.moc"
