#pragma once
// The operations with which every part of the program builds statements as text and runs them on a
// database window's connection. The database window's members of the same names forward here, so that the
// rules live in one place and can be tried without a window.
//
// A statement built as text writes a text value as '<EscapeSqlText>', a date as '<DateToSql>', a number with
// decimals as <FloatToSql> and an id bare or between apostrophes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Connection;

namespace DataAccess {

// Raised by LookupId and NextNumber when their statement fails; what() is the database's message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Runs one statement that returns no rows. False on any failure, which is neither shown nor logged: callers
// that must know test the result (the connection's LastError() tells why). The connection stays usable.
bool ExecSql(Connection& conn, const QString& sql);

// Makes a text fit to stand between apostrophes in a statement: trims every leading and trailing character
// with a code of 32 or less, doubles apostrophes, and doubles backslashes on MySQL only (MySQL reads a
// backslash in a literal as an escape; SQLite and PostgreSQL take it literally, so doubling it there would
// store two). A NUL character is dropped and half a surrogate pair becomes U+FFFD, on every provider.
// Adds no apostrophes.
QString EscapeSqlText(const Connection& conn, const QString& text);
QString EscapeSqlText(const QString& provider, const QString& text);
// The same without the trimming, for a value whose blanks at either end are meant (a barcode).
QString EscapeSqlTextUntrimmed(const Connection& conn, const QString& text);
QString EscapeSqlTextUntrimmed(const QString& provider, const QString& text);

// On SQLite the text unchanged (not even trimmed); elsewhere trimmed as above, with backslashes doubled on
// MySQL only.
QString EscapeBackslashes(const Connection& conn, const QString& text);
QString EscapeBackslashes(const QString& provider, const QString& text);

// "year-MM-dd" with the year unpadded (999-12-31).
QString DateToSql(const QDate& date);

// Two decimals, rounded, with a dot whatever the locale, no thousands separator (1234.50, -0.50).
QString FloatToSql(double value);

// The text of column `id` of the statement's first row, "-1" when it returns no row. A failing statement, or
// one without an `id` column, raises DbError.
QString LookupId(Connection& conn, const QString& sql);

// One more than the greatest positive value of the column among the rows the condition selects, 1 when there
// is none. A failing statement raises DbError. The condition is empty or begins with " and "; it is appended
// unchanged. The number is not reserved: two calls without an insert between them give the same number.
qint64 NextNumber(Connection& conn, const QString& table, const QString& column, const QString& condition);
// NextNumber of the table's column `id` with no condition.
qint64 NextId(Connection& conn, const QString& table);
// The id for a new medium: above every medium id and every id that loans, loan history, covers, prints or
// films still name, so a new medium never inherits the rows of a deleted one. Raises DbError like NextId.
qint64 NextMediumId(Connection& conn);
// The tables whose rows belong to one film through their film_id: its links, booklet, bonus items, covers,
// gallery pictures and prizes.
const QStringList& FilmTables();
// The id for a new film: above every film id and every id the film's tables name, so a new film never takes
// the id an open film editor holds (through its booklet row) nor inherits rows of a deleted film. Raises
// DbError like NextId.
qint64 NextFilmId(Connection& conn);

// A real transaction on every provider. A change that spans several statements runs between Begin and
// Commit, and is rolled back when a statement it needs fails. Each returns whether the step succeeded; a
// failed commit leaves nothing of the change behind.
bool BeginTransaction(Connection& conn);
bool CommitTransaction(Connection& conn);
bool RollbackTransaction(Connection& conn);

// The path with the folder separator of the platform appended when it does not end in one (also when empty).
QString AddTrailingBackslash(const QString& path);

// The index letter of a name (column `n` and the A-Z bars): "" for an empty name or one starting with an
// apostrophe, "ch" for a name starting with "ch" in any case, otherwise the first character with its accent
// folded as FoldDiacritics folds it, in lower case.
QString IndexLetter(const QString& name);
// The first n UTF-16 units of text, one fewer where the cut would split a character in two (an emoji is
// two units): half a character is no text and must never reach a statement.
QString LeftWhole(const QString& text, qsizetype n);

// The text with Czech (and German umlaut) accented letters replaced by plain ones, case kept.
QString FoldDiacritics(const QString& text);

} // namespace DataAccess
