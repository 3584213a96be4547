#pragma once
// Reading and writing rows of a test database, and a database window opened on one.
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <limits>
#include <memory>

class DataSet;
class TFdb;

namespace TestDb {

using Row = QList<QPair<QString, QVariant>>;

// Inserts one row; values are written as quoted texts (a null QVariant as NULL).
bool Insert(Connection& conn, const QString& table, const Row& values);

// Inserts rows one after another; after the first failure it inserts no more and keeps what failed in
// *error, so that a fixture can list its rows and look at ok once.
class Inserter {
public:
    Inserter(Connection& conn, QString* error) : conn_(conn), error_(error) {}
    void operator()(const QString& table, const Row& values);
    bool ok = true;

private:
    Connection& conn_;
    QString* error_;
};

// Opens conn on the database (creating an SQLite file) and creates the real schema in it, without rows;
// false with *error on failure.
bool OpenWithSchema(Connection& conn, const TestEnv::TempDatabase& db, QString* error);

// Runs the statements in turn; false at the first that fails, with it and the error in *error.
bool Exec(Connection& conn, const QStringList& statements, QString* error);

// The text of the first column of the first row, "<none>" without a row, "<error>" on failure.
QString Value(Connection& conn, const QString& sql);
// The same on a connection of its own to the database.
QString Value(const TestEnv::TempDatabase& db, const QString& sql);
// The single-precision number of a float column in the first row of `from` ("medium where id=1") as the
// server holds it, exactly (the MariaDB driver would give it to six digits), as a double: QCOMPARE tells two
// floats apart only when they differ by more than a millionth. NaN without a row or on failure.
double StoredSingle(Connection& conn, const QString& column, const QString& from);
// A number column in the first row of `from` as the server holds it, as a text that tells every stored bit
// apart (read as StoredSingle reads it, without the cut to single precision); "NULL" for NULL, "<none>"
// without a row, "<error>" on failure.
QString StoredExact(Connection& conn, const QString& column, const QString& from);
// Test rows of each provider ("provider") and each number of every kind a float column of a catalogue may
// hold ("stored", an SQL literal): cents that single precision holds only nearly, more digits than it holds,
// whole numbers beyond 2^24 and 2^31, the edge of its range, a negative number, and NULL.
void AddEdgeNumberRows();
// Whether a number field of the range shows a stored edge number as near as it can: NULL as 0, a number
// beyond the range at its edge, others to the seventh digit (what single precision holds).
bool ShowsNearest(double shown, const QString& stored, double minimum = std::numeric_limits<double>::lowest(),
                  double maximum = std::numeric_limits<double>::max());
// Float numbers at the edges of single precision, on a catalogue with films 1 and 2: film 1's v_cislo2 2^31,
// film 2's -12345.67, every medium's price 12345.67 and rental fee 0.1. False with *error on failure.
bool SetFloatEdges(Connection& conn, QString* error);
// Value as a number (0 without a row or on failure).
int Count(Connection& conn, const QString& sql);
// The first column of every row (as far as it could be read).
QStringList Column(Connection& conn, const QString& sql);
// The first column of every row, joined by "|"; "<error>" on failure.
QString Rows(Connection& conn, const QString& sql);
// The smallest id of a table, as text.
QString FirstId(Connection& conn, const QString& table);

// The row of a loaded list that holds this id, -1 when none does.
int RowOfId(const DataSet& list, qint64 id);

// The ids of the rows the list shows now, sorted.
QList<int> Ids(const DataSet& list);

// Gives each code list a row 1 "N/A" at position 1, in use.
void SeedCodeLists(Inserter& ins, std::initializer_list<const char*> tables);

// Rows that were given their ids: PostgreSQL's id counters must move past them, or the next row the program
// adds would take id 1 again. Nothing to do on the other providers.
void MoveIdCounters(Connection& conn);

// From now on the table refuses every insert once it holds that many rows (a trigger on each provider; the
// database's message names the table). False with *error when the trigger could not be made.
bool RefuseInsertsAfter(Connection& conn, const QString& table, int rows, QString* error);
// From now on the table refuses every update, in the same way.
bool RefuseUpdates(Connection& conn, const QString& table, QString* error);

// A database window on the database with all its lists open; null with *error on failure.
std::unique_ptr<TFdb> OpenWindow(const TestEnv::TempDatabase& db, QString* error = nullptr);

// The same as a member, as the editors' openers have it.
struct Window {
    Window();
    ~Window();
    bool Open(const TestEnv::TempDatabase& tmp);
    std::unique_ptr<TFdb> db;
};

} // namespace TestDb

// Fresh empty database of the provider, opened on conn (an SQLite file is created).
#define TAVRINO_OPEN_DB(tmp, conn, provider)                                                                 \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    Connection conn;                                                                                         \
    QVERIFY2(conn.Open(tmp.Connection(), true), qPrintable(conn.LastError()))

// The same, filled by make(conn, &error), a fixture's function that returns false with the error.
#define TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, make)                                                    \
    TAVRINO_OPEN_DB(tmp, conn, provider);                                                                    \
    {                                                                                                        \
        QString fixtureError;                                                                                \
        QVERIFY2(make(conn, &fixtureError), qPrintable(fixtureError));                                       \
    }
