#pragma once
// The reader of a catalogue dump before a restore runs any of it. It reads the script token by token as the
// catalogue's server reads it in the session a restore fixes (MySQL without ANSI_QUOTES and
// NO_BACKSLASH_ESCAPES, PostgreSQL with standard_conforming_strings on), and passes only the statements a
// catalogue dump holds: the catalogue's tables dropped, made (with every column the program works with, each
// picture of the server's picture type), indexed, locked and filled with literal values, and the session
// settings that dump tools write with values that leave the reading of later statements as it is. The first
// statement of any other kind, and the first piece it cannot read unambiguously (a text or comment left open,
// a ";" or a comment inside a comment the server runs), refuses the whole dump. What passes is sent as read:
// its tokens, its comments left out. The script is read as the bytes it is: both servers' lexers take every
// byte of a character beyond ASCII as part of a name or a text in the character sets a dump may name, so each
// byte stands for one character here, and what is sent is those bytes.
// It knows nothing but the bytes and the catalogue described to it, so that any input can be tried on it.
#include "db/SqlStatements.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

namespace DumpReader {

// Whose dump it is: the server's dialect, and the catalogue's place and tables.
struct Catalogue {
    SqlStatements::Dialect dialect = SqlStatements::Dialect::MySQL;
    // The MySQL server's version as a number (10.11.19 as 101119) and whether it is MariaDB: they decide
    // which "/*!NNNNN …*/" comments the server runs as statements and which it passes over.
    int serverVersion = 0;
    bool mariadb = true;
    QString database; // the catalogue's database (MySQL), which a table may be qualified by
    QString schema;   // its schema (PostgreSQL), likewise
    // Its tables, all there when the dump begins: a CREATE TABLE of one the dump did not drop first makes
    // nothing ("IF NOT EXISTS") or fails.
    QStringList tables;
    // The columns of each table in their order, as the catalogue holds them: where the values of an
    // INSERT without a column list go, unless the dump dropped the table and made it anew.
    QHash<QString, QStringList> columns;
    // Each table's picture columns. On PostgreSQL such a column (and any "oid" column a dump makes) names a
    // large object, which belongs to the database, not to the schema: a value there is NULL or a new object
    // made from the dump's bytes, never a number that could name another catalogue's picture.
    QHash<QString, QStringList> pictures;
};

// A literal value of an INSERT, where the dump writes it. In 8 bytes, as a dump holds millions of values: its
// kind, and where it stands from its statement's begin, which the statement tells (Statement::Begin, End).
struct Value {
    enum class Kind : quint8 {
        Null,
        Number,      // with its sign
        Text,        // '…' (and "…" on MySQL): on MySQL bytes in the dump's character set, with escapes
        EscapedText, // PostgreSQL's E'…'
        Hex,         // MySQL's X'…'
        Picture,     // PostgreSQL's lo_from_bytea(0, decode('…', 'hex')): begin and end are the hex text's
    };
    // A value longer than the length holds (a picture of hundreds of megabytes), or standing further than the
    // offset reaches, has this length; its offset then counts its place among the statement's wide values.
    static constexpr quint32 kWide = (quint32(1) << 28) - 1;
    Kind kind : 3 = Kind::Null;
    // A text the reading saw hold neither an escape nor a doubled quote: its bytes are what it stands for.
    bool plain : 1 = false;
    quint32 length : 28 = 0;
    quint32 offset = 0;
    friend bool operator==(const Value&, const Value&) = default;
};

struct Statement {
    enum class Kind {
        Drop,    // DROP TABLE of a catalogue table
        Create,  // CREATE TABLE
        Index,   // CREATE INDEX on it
        Fill,    // INSERT of literal rows
        Counter, // PostgreSQL: its id counter set past its rows
        Lock,    // MySQL: LOCK or UNLOCK TABLES, ALTER TABLE … DISABLE or ENABLE KEYS
        Setting, // a session setting, USE of the catalogue's own database and its CREATE … IF NOT EXISTS
        Begins,  // begins or commits a transaction (on MySQL a rollback, too)
        Unsent,  // passed, but not sent: the dump tool's empty search path, which would leave the tables
                 // of the catalogue unnamed while the restore writes into its own schema anyway
    };
    Kind kind = Kind::Setting;
    // The statement as the dump writes it, from its first code (a run comment's mark where it begins there)
    // to its end, for messages.
    qsizetype begin = 0;
    qsizetype end = 0;
    // As the restore sends it: the bytes of its tokens, blanks between them as written where nothing else
    // stands there, else blanks and comments between them as one blank, the marks of the comments the server
    // runs left out. Where the script writes it so, it is those bytes of
    // the reading's script, not a copy: valid while a reading that holds the script lives.
    QByteArray code;
    QString table; // the catalogue table it is about, as the catalogue names it; empty for settings
    // Where that table's name stands in code (quoted or not, with its database where the dump qualifies it),
    // from nameAt up to nameEnd; -1 when it names none. A LOCK TABLES, which has no table of its own, tells
    // each table it names in otherNames. A restore that fills tables under other names puts those there.
    struct Name {
        qint32 at = -1;
        qint32 end = -1;
        QString table;
    };
    qint32 nameAt = -1;
    qint32 nameEnd = -1;
    QList<Name> otherNames;
    int rows = 0;         // the rows it inserts
    bool ifThere = false; // Drop: only if the table is there (IF EXISTS)
    // Fill: where its rows begin in code, just after its VALUES word; -1 where that cannot be told. Its code
    // before that (INSERT, its table and its columns) as a number, the same for statements written alike.
    qsizetype rowsAt = -1;
    int head = -1;
    // Fill: the columns its values go to, in order, and its rows; on MySQL the character set its texts are
    // written in (the session's character_set_client when it runs).
    QStringList columns;
    // Its rows' values one after another, columns.size() of them a row (Row), then the places of its wide
    // values, two for each (as the reading writes them: Begin and End read them). They stand in a block
    // shared by the statements read together, which valuesBlock keeps: a dump's hundreds of thousands of
    // INSERTs would otherwise cost as many allocations, made by several threads at once.
    std::span<const Value> values;
    std::shared_ptr<const void> valuesBlock;
    QString charset;

    std::span<const Value> Row(qsizetype row) const {
        return values.subspan(size_t(row * columns.size()), size_t(columns.size()));
    }
    // Where a value of its rows stands in the script.
    qsizetype Begin(const Value& value) const { return begin + Place(value, 0); }
    qsizetype End(const Value& value) const {
        return begin + Place(value, 1) + (Wide(value) ? 0 : value.length);
    }

private:
    static bool Wide(const Value& value) { return value.length == Value::kWide; }
    qsizetype Place(const Value& value, int which) const {
        if (!Wide(value)) return value.offset;
        qint64 place = 0;
        std::memcpy(&place,
                    &values[size_t(qsizetype(rows) * columns.size() + 2 * qsizetype(value.offset) + which)],
                    sizeof place);
        return place;
    }
};
static_assert(sizeof(Value) == 8 && std::is_trivially_copyable_v<Value>);

} // namespace DumpReader

// A dump may hold a million statements: their list grows in place, without a copy of the whole beside it.
Q_DECLARE_TYPEINFO(DumpReader::Statement, Q_RELOCATABLE_TYPE);

namespace DumpReader {

struct Reading {
    QByteArray script;           // the script read (shared with the caller's, not copied)
    QList<Statement> statements; // those that passed, in order
    // The first piece that refused the dump (begin < 0 when none did): where it stands, as for a statement.
    qsizetype refusedBegin = -1;
    qsizetype refusedEnd = -1;
    // The refused statement would end or hand on a transaction (PostgreSQL, where the dump runs as one).
    bool refusedUndoes = false;
    // The refused statement names a database or schema other than the catalogue's own.
    bool refusedNamesElsewhere = false;
    // The refused statement makes a catalogue table (refusedTable) unlike the program's: without the
    // program's columns refusedColumns, or with refusedPictureType those picture columns of a type that holds
    // no picture on the server. Empty for any other refusal.
    QString refusedTable;
    QStringList refusedColumns;
    bool refusedPictureType = false;
    // PostgreSQL: the script holds bytes that are not UTF-8, the only encoding the server reads it in.
    bool notUtf8 = false;
    // The script's bytes stopped coming before its end (Read's waitFor): nothing of the reading counts.
    bool cut = false;
    bool Passed() const { return refusedBegin < 0 && !notUtf8 && !cut; }
};

// Reads the whole script (a byte-order mark at its start left out by the caller). Names in the catalogue are
// compared with the script's bytes in UTF-8. The script is looked at about partSize bytes at a time (tests
// make it small; the reading is the same); a script of a megabyte or more is read on several threads at once,
// in stretches of a quarter of that, a few of them at once.
// waitFor, when given, is asked before the reading looks at the script's bytes up to a place (exclusive) and
// waits until they are there: a script read while it is being written. False from it, when they will not
// come, ends the reading as cut.
Reading Read(const QByteArray& script, const Catalogue& catalogue, qsizetype partSize = qsizetype(4) << 20,
             const std::function<bool(qsizetype upTo)>& waitFor = {});

// The bytes a text or a number of an INSERT stands for: its escapes and doubled quotes read as the server
// reads them (on MySQL in the restore's modes, on PostgreSQL with standard_conforming_strings on). For a
// Hex or a Picture, its bytes; empty for NULL.
QByteArray Bytes(const QByteArray& script, const Statement& statement, const Value& value,
                 SqlStatements::Dialect dialect);
// The same, without a copy, for a text or a number whose bytes stand in the script as they are (no escape, no
// doubled quote, nothing between a sign and its digits): a view of the script; nullopt for any other value.
std::optional<QByteArrayView> AsWritten(const QByteArray& script, const Statement& statement,
                                        const Value& value, SqlStatements::Dialect dialect);
// The same for a literal of that kind from begin to end of the script.
QByteArray Bytes(const QByteArray& script, Value::Kind kind, qsizetype begin, qsizetype end,
                 SqlStatements::Dialect dialect);
// The MD5 digest of the bytes the value stands for (as Bytes gives them). A Hex or a Picture is decoded a
// piece at a time, so a large picture is never held twice.
QByteArray Md5(const QByteArray& script, const Statement& statement, const Value& value,
               SqlStatements::Dialect dialect);

} // namespace DumpReader
