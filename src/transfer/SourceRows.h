#pragma once
// What the film card and the copying between catalogues share: reading one film or medium of a catalogue
// with the columns of its list, a value as text, and code-list names turned into the ids of another
// catalogue.
#include <QSqlRecord>
#include <QString>
#include <stdexcept>

class Connection;

namespace SourceRows {

// The film or medium row with the columns of the film or medium list (code-list names included); false when
// the statement failed or the row is not there (*error says which).
bool ReadFilm(Connection& conn, qint64 filmId, QSqlRecord* row, QString* error);
bool ReadMedium(Connection& conn, qint64 mediumId, QSqlRecord* row, QString* error);

// A column's value as text: NULL and a missing column as "", a date as year-month-day, a number with a dot
// and at most the digits a stored single-precision number holds.
QString Text(const QSqlRecord& row, const QString& column);

// The id of the code-list row named name (trimmed; "N/A" when empty), added when missing (countries are
// never added: "-1"). A failing lookup raises DataAccess::DbError.
QString CodeListId(Connection& conn, const QString& table, const QString& name);

// A whole number as read from outside ("12", " 7 ", "3.0"), else fallback.
QString WholeOr(const QString& text, const QString& fallback);

// A statement of a film's writing that failed: the whole film is rolled back.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};
// Runs the statement; raises Failure with the database's message when it fails.
void Exec(Connection& conn, const QString& sql);

// Literals by the connection's rules: a whole number (anything else as 0) and an escaped text.
QString Whole(const Connection& conn, const QString& value);
QString Quoted(const Connection& conn, const QString& value);

} // namespace SourceRows
