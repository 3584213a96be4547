#pragma once
// The tables and indexes of a catalogue database in the current format (11.10), and their creation in an
// empty database on any of the three providers.
#include <QString>
#include <functional>
#include <vector>

class Connection;

namespace Schema {

// One step of the progress window: a non-empty text adds a line, the percent moves the bars.
using SplashProgress = std::function<void(const QString& text, int percent)>;

struct Column {
    const char* name;
    const char* type; // nullptr: the provider's picture type
};

struct Index {
    const char* name;
    const char* column;
    const char* order; // "", "ASC" or "DESC"
    bool stops;        // a failure ends the creation
};

struct Table {
    const char* name;
    int percent;                 // progress shown before the table is created; its name follows the
                                 // "creating table" text in the progress list
    bool stops;                  // a failure of its creation statement ends the creation
    std::vector<Column> columns; // after the id column
    std::vector<Index> indexes;  // created right after the table, in this order
};

// The 37 tables in creation order.
const std::vector<Table>& Tables();
const Table* FindTable(const QString& name);

// Type words of a provider. Every name other than "MySQL" and "PostgreSQL" gets the SQLite words.
QString IdType(const QString& provider);
QString IdSuffix(const QString& provider);
QString PictureType(const QString& provider);

QString CreateTableStatement(const Table& table, const QString& provider);
QString CreateIndexStatement(const Table& table, const Index& index);
// MySQL only: clears away whatever of the 37 tables a reused database still holds.
QString DropTablesStatement();

// Creates the 37 tables with their 42 indexes in the empty database the connection is open on; tableText
// is the progress text ("Vytvářím tabulku") that each table's name follows. Returns false at the first
// stopping statement that fails, with the statement and the database's answer in *error.
// On SQLite and PostgreSQL the creation runs in a transaction: the connection's own when the caller opened
// one (the caller then commits or rolls back), else one of its own that a failure rolls back. MySQL commits
// every table by itself, so there each table takes effect at once; call it outside a transaction there.
bool CreateSchema(Connection& conn, const QString& tableText, const SplashProgress& progress,
                  QString* error = nullptr);

} // namespace Schema
