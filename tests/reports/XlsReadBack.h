#pragma once
// Workbooks read back the way other programs read them: cell texts and sheet names through the C reader,
// formats through the Python reader.
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace XlsReadBack {

struct Book {
    QStringList names;
    QList<QList<QStringList>> sheets; // sheet -> row -> column -> text ("" for other cells)
};
Book ReadBook(const QString& path);

// Whether the cells (sheet, row, column from 0) are bold; empty when the Python reader is missing.
QJsonArray BoldCells(const QString& path, const QJsonArray& cells);

// Runs Python code with "book" (xlrd, formatting kept) and "json" at hand; the code sets "result", which is
// returned. A null value when the Python reader is missing or the code failed.
QJsonValue Xlrd(const QString& path, const QString& code);

} // namespace XlsReadBack
