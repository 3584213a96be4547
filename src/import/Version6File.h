#pragma once
// A catalogue of the previous program generation (".kvl6", an SQLite file), opened read-only for its
// conversion. Its rows are read forward only, one at a time, so that a large catalogue is never held in
// memory whole. A required table or column that is missing, or a file that breaks while it is read, raises
// Version6::Error; the conversion names the step it was in.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace Version6 {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The rows of one statement on the old file, read forward. A column reads as the text of its stored value:
// a whole number in digits, a real number in its shortest form, no value as an empty text.
class OldRows {
public:
    OldRows() = default;
    ~OldRows();
    OldRows(OldRows&& other) noexcept;
    OldRows& operator=(OldRows&& other) noexcept;
    OldRows(const OldRows&) = delete;
    OldRows& operator=(const OldRows&) = delete;

    // Moves to the next row; false after the last. A read that fails on the way raises Error.
    bool Next();
    bool Has(const char* column) const;
    // A column as text; a column the statement does not return raises Error.
    QString Text(const char* column) const;
    QString Text(const QString& column) const;
    // An optional column: the fallback when the statement does not return it.
    QString Optional(const char* column, const QString& fallback) const;
    // A column that stores a whole number gives it without a detour through text; false for any other
    // value. A column the statement does not return raises Error.
    bool Whole(const char* column, qint64* value) const;
    // A column that stores a number gives it as the number its text reads as; false for any other value.
    // A column the statement does not return raises Error.
    bool Number(const char* column, double* value) const;
    // A column that stores well-formed text gives its UTF-8 bytes as they are, valid until the next row;
    // false for any other value, which then reads through Text. A column the statement does not return
    // raises Error.
    bool Utf8(const char* column, QByteArrayView* bytes) const;

private:
    friend class OldFile;
    explicit OldRows(sqlite3_stmt* stmt);
    int Index(const QByteArray& column) const { return columns_.value(column, -1); }
    // The index of a named column, -1 when there is none; a row reads its columns by the same names each
    // time, so the last names asked for are remembered by where they stand.
    int Lookup(const char* column) const;
    int Required(const char* column) const;
    QString TextAt(int index) const;
    sqlite3_stmt* stmt_ = nullptr;
    QHash<QByteArray, int> columns_; // looked up once: every row of a statement has the same columns
    QByteArrayList names_;           // by index
    struct Remembered {
        const char* column = nullptr;
        int index = -1;
    };
    mutable std::array<Remembered, 256> remembered_{};
};

class OldFile {
public:
    OldFile() = default;
    ~OldFile();
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    // Opens the file read-only. False with *error when it is no SQLite file or lacks the tables every
    // version-6 catalogue has (film, zaznam, info); *error then says in Czech what the file is, as a clause
    // that follows "Soubor … nelze převést: ".
    bool Open(const QString& path, QString* error);
    void Close();
    bool HasTable(const QString& table);

    // Runs a statement; false (and empty rows) when it fails.
    bool Select(const QString& sql, OldRows* rows, const QVariantList& values = {});
    // The same for a read the conversion cannot go on without: a failure raises Error.
    OldRows Required(const QString& sql);

private:
    // A prepared statement with its values bound; null with *error when it cannot be run.
    sqlite3_stmt* Prepare(const QString& sql, const QVariantList& values, QString* error);
    sqlite3* db_ = nullptr;
};

} // namespace Version6
