#pragma once
// The reading side of the import of a version-5 catalogue: a source connected to a file by its path, and
// the select statements the import runs on it, each giving its rows with columns read by name.
//
// The version-5 file format itself is not described anywhere available to us, so no reader of real
// version-5 files exists. SqliteV5Source reads an SQLite file that holds the version-5 tables and columns
// (info, customer, film, genre/f_genre, sound/f_sound, title/f_title, director, actors, other, citem); the
// tests build such files, and a converter of real files could write one.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

// A read of the version-5 file that failed: a file that cannot be opened, a statement that fails, a table
// or column that the file lacks, a value that is not of the kind asked for. what() is the Czech text.
class V5Error : public std::runtime_error {
public:
    explicit V5Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// The rows of one select, read forward from the first.
class V5Query {
public:
    virtual ~V5Query() = default;
    virtual int RowCount() const = 0;
    // False once past the last row.
    virtual bool Valid() const = 0;
    virtual void Next() = 0;
    // A column of the current row by name; each raises V5Error when the column is missing, and Int when
    // the value is no whole number. Texts come as stored (NULL as empty).
    virtual QString Text(const QString& column) const = 0;
    virtual qint64 Int(const QString& column) const = 0;
    virtual bool Bool(const QString& column) const = 0;
    virtual QByteArray Blob(const QString& column) const = 0;
};

class V5Source {
public:
    virtual ~V5Source() = default;
    // Raises V5Error when the file cannot be opened as a version-5 catalogue; its text names the file and
    // says what it is.
    virtual void Connect(const QString& path) = 0;
    // Raises V5Error when the statement fails.
    virtual std::unique_ptr<V5Query> Select(const QString& sql) = 0;
};

class SqliteV5Source : public V5Source {
public:
    SqliteV5Source();
    ~SqliteV5Source() override;
    void Connect(const QString& path) override;
    std::unique_ptr<V5Query> Select(const QString& sql) override;

private:
    QString connectionName_;
};

// What a message about a file that is no readable version-5 catalogue adds: which files the import reads,
// and why not the others.
QString Version5FileNote();
