#include "transfer/SourceRows.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "db/ListStatements.h"
#include "db/RowCheck.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace SourceRows {

namespace {

// The row as stored: a film card or a copy takes the prices and numbers as they are.
bool ReadOne(Connection& conn, const QString& sql, QSqlRecord* row, QString* error, const QString& what) {
    bool ok = false;
    *row = RowCheck::ReadRecord(conn, sql, &ok);
    if (!ok) {
        *error = conn.LastError();
        return false;
    }
    if (row->isEmpty()) {
        *error = what;
        return false;
    }
    return true;
}

} // namespace

bool ReadFilm(Connection& conn, qint64 filmId, QSqlRecord* row, QString* error) {
    const QString sql = ListSql::FilmSelect(conn.ProviderName()) + QLatin1Char(' ') + ListSql::FilmFrom() +
                        QStringLiteral(" where film.id=") + QString::number(filmId);
    return ReadOne(conn, sql, row, error, QStringLiteral("Film %1 nebyl nalezen.").arg(filmId));
}

bool ReadMedium(Connection& conn, qint64 mediumId, QSqlRecord* row, QString* error) {
    const QString sql = ListSql::MediumSelect(conn.ProviderName()) + QLatin1Char(' ') +
                        ListSql::MediumFrom() + QStringLiteral(" where medium.id=") +
                        QString::number(mediumId);
    return ReadOne(conn, sql, row, error, QStringLiteral("Médium %1 nebylo nalezeno.").arg(mediumId));
}

QString Text(const QSqlRecord& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return DataAccess::DateToSql(v.toDate());
    case QMetaType::QDateTime:
        return DataAccess::DateToSql(v.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float: {
        // Prices are single-precision columns on the servers: 249.99 must not come back as 249.990005.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 7);
    }
    default:
        return v.toString();
    }
}

QString CodeListId(Connection& conn, const QString& table, const QString& name) {
    const int rows =
        DataAccess::LookupId(conn, QStringLiteral("select count(*) as id from %1").arg(table)).toInt();
    return CodeListRows::FindOrAddCodeListItem(conn, rows, table, name.trimmed(), false, false);
}

QString WholeOr(const QString& text, const QString& fallback) {
    bool ok = false;
    const double d = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15) return fallback;
    return QString::number(qint64(std::llround(d)));
}

void Exec(Connection& conn, const QString& sql) {
    if (!DataAccess::ExecSql(conn, sql)) throw Failure(conn.LastError());
}

QString Whole(const Connection& conn, const QString& value) {
    return Import::Literal(conn.ProviderName(), Import::FieldKind::Whole, value);
}

QString Quoted(const Connection& conn, const QString& value) {
    return Import::Literal(conn.ProviderName(), Import::FieldKind::Text, value);
}

} // namespace SourceRows
