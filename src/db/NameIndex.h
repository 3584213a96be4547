#pragma once
// The code-list rows and the people that an import run looks names up in, held in memory in the order of the
// comparison the lookup statements use ("collate NOCASE"), so that a name costs a few comparisons instead of
// one statement that compares every row of the table: an import of thousands of new names would otherwise
// take time that grows with the square of their number. A lookup gives the row the statement gives: the one
// of lowest id among those whose text compares equal. Only SQLite catalogues are indexed; a server compares
// on its own side, and Enabled() is false there.
//
// The index knows the rows that were there when a table was first asked about and those the import adds
// through it; whoever writes the tables otherwise, or rolls a transaction back, calls Forget().
#include <QCollator>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class Connection;

namespace CodeListRows {

class NameIndex {
public:
    explicit NameIndex(Connection& conn);
    ~NameIndex();
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    bool Enabled() const { return enabled_; }

    // The id of the row of table whose column (one of columns) equals the text, "-1" when none does. The
    // text is the value as the statement's literal holds it. A failing read of the table raises
    // DataAccess::DbError.
    QString Find(const QString& table, const QStringList& columns, const QString& text);
    // A row the import has just added to the table: its indexed columns are read back.
    void Added(const QString& table, const QString& id);

    // The id of the person with exactly this first name and surname (each compared as above), "-1" when
    // there is none.
    QString FindPerson(const QString& first, const QString& last);
    void AddedPerson(const QString& id, const QString& first, const QString& last);

    // Everything is read again on the next lookup.
    void Forget();

private:
    // A text in the comparison's order; an empty text comes before every other, as the comparison has it.
    struct Key {
        bool empty;
        QCollatorSortKey key;
    };
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };
    struct PairLess {
        bool operator()(const std::pair<Key, Key>& a, const std::pair<Key, Key>& b) const;
    };
    // A row: where the table's statement meets it, and its id.
    struct Hit {
        qint64 order;
        qint64 id;
    };
    using Column = std::map<Key, Hit, KeyLess>;
    struct Table {
        QHash<QString, Column> columns; // by column name
        qint64 next = 0;
    };

    Key KeyOf(const QString& text) const;
    Table& Load(const QString& table, const QStringList& columns);
    void Put(Column& column, const QString& text, Hit hit);

    Connection& conn_;
    bool enabled_ = false;
    QCollator collator_;
    QHash<QString, Table> tables_;
    bool peopleLoaded_ = false;
    std::map<std::pair<Key, Key>, Hit, PairLess> people_;
    qint64 peopleNext_ = 0;
};

} // namespace CodeListRows
