/*
 * Reads an SQLite file through Qt's SQL classes and hands each result over as rows held in memory.
 * Connect must come first: it opens the file read-only under the source's own connection name and
 * probes for three tables. Select then runs a statement on that connection and copies its rows
 * into a query object, which no longer needs the connection. Failures on the way are raised as
 * V5Error with a Czech text.
 */
#include "import/V5Source.h"

#include "platform/db/SqliteErrors.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace {

class SqliteV5Query : public V5Query {
public:
    explicit SqliteV5Query(std::vector<QSqlRecord> rows) : rows_(std::move(rows)) {}
    int RowCount() const override { return int(rows_.size()); }
    bool Valid() const override { return at_ < rows_.size(); }
    void Next() override { ++at_; }

    QString Text(const QString& column) const override { return Value(column).toString(); }
    // Goes through the text form, so a number stored as text with blanks around it, such as " 12
    // ", still gives 12. NULL, an empty text, "12.5" and a number beyond 64 bits raise V5Error.
    qint64 Int(const QString& column) const override {
        const QVariant v = Value(column);
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) throw V5Error(QStringLiteral("Hodnota sloupce %1 není celé číslo.").arg(column));
        return n;
    }
    // NULL, empty, "0" and "false" in any case are false; every other text is true, so "2" and
    // "no" are too.
    bool Bool(const QString& column) const override {
        const QString t = Value(column).toString().trimmed().toLower();
        return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false");
    }
    QByteArray Blob(const QString& column) const override { return Value(column).toByteArray(); }

private:
    // The row check comes first because at_ may stand past the end, where indexing rows_ would be
    // undefined.
    QVariant Value(const QString& column) const {
        if (!Valid()) throw V5Error(QStringLiteral("Žádný další řádek."));
        const QSqlRecord& row = rows_[at_];
        const int index = row.indexOf(column);
        if (index < 0) throw V5Error(QStringLiteral("Sloupec %1 v databázi chybí.").arg(column));
        return row.value(index);
    }
    std::vector<QSqlRecord> rows_;
    // Starts on the first row, so a caller reads before its first Next(); an empty result is
    // invalid at once.
    size_t at_ = 0;
};

} // namespace

// Qt keeps connections in a registry by name, so the counter gives each source a name of its own
// (v5source-0, v5source-1) and two sources never share a file.
SqliteV5Source::SqliteV5Source() {
    static QAtomicInt counter;
    connectionName_ = QStringLiteral("v5source-%1").arg(counter.fetchAndAddRelaxed(1));
}

SqliteV5Source::~SqliteV5Source() {
    if (QSqlDatabase::contains(connectionName_)) {
        // The handle is a temporary that is gone before removeDatabase runs; one still alive there
        // would make Qt warn that the connection is in use. The false keeps Qt from opening a
        // closed connection again.
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

namespace {

// What the driver said, in Czech, with the library's text as the detail where it helps.
QString Explained(const QSqlError& error) {
    // The driver gives its code as text; when that is no number, -1 is passed instead.
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return SqliteErrors::Explain(known ? code : -1, error.databaseText());
}

} // namespace

void SqliteV5Source::Connect(const QString& path) {
    const QString cannot = QStringLiteral("Nemohu otevřít databázi ") + path + QStringLiteral(": ");
    if (!QFileInfo(path).isFile()) throw V5Error(cannot + QStringLiteral("soubor neexistuje"));
    // A second Connect reuses the registered connection, which is closed before the new path and
    // options are set, as they take effect only on opening.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.close();
    db.setDatabaseName(path);
    // The old file is only read.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) throw V5Error(cannot + Explained(db.lastError()));
    // A file that is no database opens, and fails at the first read. The import reads these tables before
    // anything else, so a file without them is no version-5 catalogue at all.
    for (const char* table : {"info", "customer", "film"}) {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1'")
                            .arg(QLatin1String(table)))) {
            // The reason is taken before the probe is reset, since the reset discards it; the
            // reset releases the statement before the connection closes.
            const QString why = Explained(probe.lastError());
            probe = QSqlQuery();
            db.close();
            throw V5Error(cannot + why);
        }
        // The count always comes as one row, so a missing table shows as 0. A view of the same
        // name does not count.
        if (!probe.next() || probe.value(0).toInt() == 0) {
            probe = QSqlQuery();
            db.close();
            throw V5Error(cannot + QStringLiteral("je to databáze SQLite, ale chybí v ní tabulka ") +
                          QLatin1String(table));
        }
    }
}

// Before Connect the name is unknown to Qt and the handle is not open, which ends in V5Error. All
// rows are copied, pictures included, so the row count is known at once and the memory used grows
// with the result.
std::unique_ptr<V5Query> SqliteV5Source::Select(const QString& sql) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db.isOpen() || !q.exec(sql))
        throw V5Error(QStringLiteral("Dotaz na databázi verze 5 selhal: %1").arg(Explained(q.lastError())));
    std::vector<QSqlRecord> rows;
    while (q.next())
        rows.push_back(q.record());
    return std::make_unique<SqliteV5Query>(std::move(rows));
}

QString Version5FileNote() {
    return QStringLiteral(
        "Katalog z verze 5.xx (soubor .kvl) v jejím vlastním formátu program číst neumí: ten formát není "
        "nikde popsán. Import z verze 5.xx čte databázi SQLite, která obsahuje tabulky a sloupce verze 5.xx "
        "(info, customer, film a další).");
}
