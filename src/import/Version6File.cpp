#include "import/Version6File.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace Version6 {

OldRows::OldRows(QSqlQuery query) : query_(std::move(query)) {
    const QSqlRecord record = query_.record();
    for (int i = 0; i < record.count(); ++i)
        columns_.insert(record.fieldName(i), i);
}

bool OldRows::Next() {
    if (!query_.isActive()) return false;
    if (query_.next()) return true;
    if (query_.lastError().isValid())
        throw Error(QStringLiteral("čtení starší databáze selhalo: ") + query_.lastError().text());
    return false;
}

bool OldRows::Has(const QString& column) const {
    return Index(column) >= 0;
}

QString OldRows::Text(const QString& column) const {
    const int index = Index(column);
    if (index < 0) throw Error(QStringLiteral("ve starší databázi chybí sloupec ") + column);
    return query_.value(index).toString();
}

QString OldRows::Optional(const QString& column, const QString& fallback) const {
    const int index = Index(column);
    return index < 0 ? fallback : query_.value(index).toString();
}

OldFile::OldFile()
    : name_(QStringLiteral("version6-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

OldFile::~OldFile() {
    Close();
}

bool OldFile::Open(const QString& path, QString* error) {
    Close();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Soubor neexistuje.");
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_.open()) {
        *error = db_.lastError().text();
        Close();
        return false;
    }
    // The old file is only read, from start to end: mapped into memory, its pages need no copy per read.
    QSqlQuery(db_).exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    // SQLite opens any file; only the first read shows whether it is a database at all.
    for (const char* table : {"film", "zaznam", "info"}) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1'")
                        .arg(QLatin1String(table)))) {
            *error = q.lastError().text();
            Close();
            return false;
        }
        if (!q.next() || q.value(0).toInt() == 0) {
            *error = QStringLiteral("Chybí tabulka ") + QLatin1String(table) + QLatin1Char('.');
            Close();
            return false;
        }
    }
    return true;
}

void OldFile::Close() {
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
}

bool OldFile::HasTable(const QString& table) {
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"));
    q.addBindValue(table);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

bool OldFile::Select(const QString& sql, OldRows* rows, const QVariantList& values) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    *rows = ok ? OldRows(std::move(q)) : OldRows();
    return ok;
}

OldRows OldFile::Required(const QString& sql) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw Error(QStringLiteral("ve starší databázi nelze číst: ") + q.lastError().text());
    return OldRows(std::move(q));
}

} // namespace Version6
