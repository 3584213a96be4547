/*
 * Fills test databases and reads them back as text, so that a test can compare a result with a
 * plain string. Most readers go through Connection::Select and put markers such as "<error>" in
 * place of a value. The writers build SQL text for Connection::Exec, and those that report errors
 * stop at the first failure. Code that differs between SQLite, MySQL and PostgreSQL is kept in the
 * float selects, the id counters and the refusing triggers.
 */
#include "support/TestDb.h"

#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "platform/db/DataSet.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

namespace TestDb {

// Each value goes in as quoted text and the server converts it to the column's type. An apostrophe
// is doubled: O'Neil becomes 'O''Neil'.
bool Insert(Connection& conn, const QString& table, const Row& values) {
    QStringList names, texts;
    for (const auto& [name, value] : values) {
        names << name;
        texts << (value.isNull()
                      ? QStringLiteral("NULL")
                      : QLatin1Char('\'') + value.toString().replace('\'', "''") + QLatin1Char('\''));
    }
    // arg with three texts fills all places in one pass, so a value that itself holds "%1" is left
    // as it is.
    return conn.Exec(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), texts.join(',')));
}

// Once ok is false the later calls do nothing, so *error keeps the first failure, as "table:
// message".
void Inserter::operator()(const QString& table, const Row& values) {
    if (ok && !Insert(conn_, table, values)) {
        ok = false;
        *error_ = table + QStringLiteral(": ") + conn_.LastError();
    }
}

bool OpenWithSchema(Connection& conn, const TestEnv::TempDatabase& db, QString* error) {
    if (!conn.Open(db.Connection(), true)) {
        *error = conn.LastError();
        return false;
    }
    return Schema::CreateSchema(conn, QStringLiteral("Vytvářím tabulku"), {}, error);
}

// Opens no transaction of its own: outside one, the statements before the failing one stay done.
bool Exec(Connection& conn, const QStringList& statements, QString* error) {
    for (const QString& sql : statements)
        if (!conn.Exec(sql)) {
            *error = sql + QStringLiteral(": ") + conn.LastError();
            return false;
        }
    return true;
}

QString Value(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("<error>");
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

namespace {
// The select of a float column as a double on every provider (the MariaDB driver would give six digits).
QString ExactSelect(const Connection& conn, const QString& column, const QString& from) {
    const QString exact = conn.IsMySQL()        ? QStringLiteral("cast(%1 as double)").arg(column)
                          : conn.IsPostgreSQL() ? QStringLiteral("cast(%1 as double precision)").arg(column)
                                                : column;
    return QStringLiteral("select %1 from %2").arg(exact, from);
}
} // namespace

double StoredSingle(Connection& conn, const QString& column, const QString& from) {
    bool ok = false;
    const double v = Value(conn, ExactSelect(conn, column, from)).toDouble(&ok);
    return ok ? double(float(v)) : std::numeric_limits<double>::quiet_NaN();
}

QString StoredExact(Connection& conn, const QString& column, const QString& from) {
    bool ok = false;
    QSqlQuery q = conn.Select(ExactSelect(conn, column, from), &ok);
    if (!ok) return QStringLiteral("<error>");
    if (!q.next()) return QStringLiteral("<none>");
    if (q.value(0).isNull()) return QStringLiteral("NULL");
    // Seventeen significant digits tell any two doubles apart; a single-precision 0.1 shows as
    // 0.10000000149011612.
    return QString::number(q.value(0).toDouble(), 'g', 17);
}

// Three providers by eight numbers make 24 rows, tagged like "SQLite 0.1". The numbers stay texts
// so that NULL can go into a statement the same way.
void AddEdgeNumberRows() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("stored");
    for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
        for (const char* number :
             {"12345.67", "0.1", "16777217", "1234567.89", "2147483648", "3.4e38", "-12345.67", "NULL"})
            QTest::addRow("%s %s", provider, number)
                << QString::fromLatin1(provider) << QString::fromLatin1(number);
}

// NULL counts as 0 before the clamp, so with a minimum of 1 it is expected as 1. The tolerance is
// relative above 1 and absolute below: about 0.012 for 12345.67, but 0.000001 for 0.1. minimum
// must not exceed maximum.
bool ShowsNearest(double shown, const QString& stored, double minimum, double maximum) {
    const double nearest =
        std::clamp(stored == QLatin1String("NULL") ? 0.0 : stored.toDouble(), minimum, maximum);
    return std::fabs(shown - nearest) <= 1e-6 * std::max(1.0, std::fabs(nearest));
}

// An update that matches no row still succeeds, so the films and media must be there before the
// call.
bool SetFloatEdges(Connection& conn, QString* error) {
    return Exec(conn,
                {"update film set v_cislo2=2147483648 where id=1",
                 "update film set v_cislo2=-12345.67 where id=2",
                 "update medium set nakupni_cena=12345.67, pujcovne=0.1"},
                error);
}

QString Value(const TestEnv::TempDatabase& db, const QString& sql) {
    Connection conn;
    if (!conn.Open(db.Connection(), false)) return QStringLiteral("<error>");
    return Value(conn, sql);
}

int Count(Connection& conn, const QString& sql) {
    return Value(conn, sql).toInt();
}

// A failed select gives an empty list, just as one without rows does; Rows tells the two apart.
QStringList Column(Connection& conn, const QString& sql) {
    QStringList out;
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    while (ok && q.next())
        out << q.value(0).toString();
    return out;
}

// Ids 1, 2 and 5 give "1|2|5". No rows give an empty text, and so does a single NULL.
QString Rows(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("<error>");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows.join(QLatin1Char('|'));
}

QString FirstId(Connection& conn, const QString& table) {
    return Value(conn, QStringLiteral("select min(id) from ") + table);
}

int RowOfId(const DataSet& list, qint64 id) {
    const int field = list.FieldIndex(QStringLiteral("id"));
    for (int row = 0; row < list.RecordCount(); ++row)
        if (list.RowValue(row, field).toLongLong() == id) return row;
    return -1;
}

// Sorted so that a comparison does not depend on the order in which the list shows its rows.
QList<int> Ids(const DataSet& list) {
    QList<int> ids;
    const int id = list.FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < list.RecordCount(); ++r)
        ids << list.RowValue(r, id).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids are given outright, which does not advance PostgreSQL's counters: call MoveIdCounters
// before rows are added without an id.
void SeedCodeLists(Inserter& ins, std::initializer_list<const char*> tables) {
    for (const char* table : tables)
        ins(QLatin1String(table), {{"id", 1}, {"nazev", "N/A"}, {"pozice", 1}, {"stav", 1}});
}

void MoveIdCounters(Connection& conn) {
    if (!conn.IsPostgreSQL()) return;
    // The false makes the next id exactly the number set. With a largest id of 1 the counter is
    // set to 2 and the next row gets 2; an empty table gives 0 + 1, so its first row gets 1.
    for (const Schema::Table& t : Schema::Tables())
        conn.Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1','id'), coalesce((select max(id) "
                                 "from %1),0)+1, false)")
                      .arg(QLatin1String(t.name)));
}

namespace {
// A trigger that refuses the event on the table while the condition holds, with a message that names the
// table; on each provider in its own words.
bool RefuseWhen(Connection& conn, const QString& name, const QString& event, const QString& table,
                const QString& condition, QString* error) {
    // PostgreSQL needs two statements, as its trigger can only call a function; both share the
    // name. RETURN NEW lets the row through when the condition does not hold. SQLite tests the
    // condition in WHEN, MySQL inside the body.
    QStringList sql;
    if (conn.IsSQLite())
        sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %4 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, "
                              "'%2 refuses the row'); END")
                   .arg(name, table, condition, event);
    else if (conn.IsPostgreSQL())
        sql << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %3 THEN "
                              "RAISE EXCEPTION '%2 refuses the row'; END IF; RETURN NEW; END $$")
                   .arg(name, table, condition)
            << QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(name, table, event);
    else
        sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %4 ON %2 FOR EACH ROW BEGIN IF %3 THEN SIGNAL "
                              "SQLSTATE '45000' SET MESSAGE_TEXT = '%2 refuses the row'; END IF; END")
                   .arg(name, table, condition, event);
    return Exec(conn, sql, error);
}
} // namespace

// The trigger runs before the insert and counts the rows already there: with rows = 2 the third
// insert is refused, with 0 the first. The name comes from the table alone, so a second call for
// the same table fails on the name already taken.
bool RefuseInsertsAfter(Connection& conn, const QString& table, int rows, QString* error) {
    return RefuseWhen(conn, QStringLiteral("refuse_") + table, QStringLiteral("INSERT"), table,
                      QStringLiteral("(select count(*) from %1) >= %2").arg(table).arg(rows), error);
}

// The trigger runs for each row, so an update that matches no row is not refused. Its name differs
// from that of RefuseInsertsAfter, so a table can have both.
bool RefuseUpdates(Connection& conn, const QString& table, QString* error) {
    return RefuseWhen(conn, QStringLiteral("refuse_update_") + table, QStringLiteral("UPDATE"), table,
                      QStringLiteral("1=1"), error);
}

} // namespace TestDb
