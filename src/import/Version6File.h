#pragma once
// A catalogue of the previous program generation (".kvl6", an SQLite file), opened read-only for its
// conversion. Its rows are read forward only, one at a time, so that a large catalogue is never held in
// memory whole. A required table or column that is missing, or a file that breaks while it is read, raises
// Version6::Error; the conversion names the step it was in.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace Version6 {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The rows of one statement on the old file, read forward.
class OldRows {
public:
    OldRows() = default;
    explicit OldRows(QSqlQuery query);
    // Moves to the next row; false after the last. A read that fails on the way raises Error.
    bool Next();
    bool Has(const QString& column) const;
    // A column as text; a column the statement does not return raises Error.
    QString Text(const QString& column) const;
    // An optional column: the fallback when the statement does not return it.
    QString Optional(const QString& column, const QString& fallback) const;

private:
    int Index(const QString& column) const { return columns_.value(column, -1); }
    QSqlQuery query_;
    QHash<QString, int> columns_; // looked up once: every row of a statement has the same columns
};

class OldFile {
public:
    OldFile();
    ~OldFile();
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    // Opens the file read-only. False with *error when it is no SQLite file or lacks the tables every
    // version-6 catalogue has (film, zaznam, info).
    bool Open(const QString& path, QString* error);
    void Close();
    bool HasTable(const QString& table);

    // Runs a statement; false (and empty rows) when it fails.
    bool Select(const QString& sql, OldRows* rows, const QVariantList& values = {});
    // The same for a read the conversion cannot go on without: a failure raises Error.
    OldRows Required(const QString& sql);

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace Version6
