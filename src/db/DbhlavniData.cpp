// The database window's data-access operations: the rules live in DataAccess; these run them on the
// window's own connection.
#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/FilterExpression.h"

bool TFdb::ExecSql(const QString& sql) {
    return DataAccess::ExecSql(*UniDatabase, sql);
}

QString TFdb::EscapeSqlText(const QString& text) const {
    return DataAccess::EscapeSqlText(ProviderName(), text);
}

QString TFdb::EscapeFilterText(const QString& text) {
    return FilterExpression::EscapeText(text);
}

QString TFdb::EscapeBackslashes(const QString& text) const {
    return DataAccess::EscapeBackslashes(ProviderName(), text);
}

QString TFdb::DateToSql(const QDate& date) {
    return DataAccess::DateToSql(date);
}

QString TFdb::FloatToSql(double value) {
    return DataAccess::FloatToSql(value);
}

QString TFdb::LookupId(const QString& sql) {
    return DataAccess::LookupId(*UniDatabase, sql);
}

qint64 TFdb::NextNumber(const QString& table, const QString& column, const QString& condition) {
    return DataAccess::NextNumber(*UniDatabase, table, column, condition);
}

qint64 TFdb::NextId(const QString& table) {
    return DataAccess::NextId(*UniDatabase, table);
}

bool TFdb::BeginTransaction() {
    return DataAccess::BeginTransaction(*UniDatabase);
}

bool TFdb::CommitTransaction() {
    return DataAccess::CommitTransaction(*UniDatabase);
}

QString TFdb::AddTrailingBackslash(const QString& path) {
    return DataAccess::AddTrailingBackslash(path);
}

QString TFdb::IndexLetter(const QString& name) {
    return DataAccess::IndexLetter(name);
}

QString TFdb::FoldDiacritics(const QString& text) {
    return DataAccess::FoldDiacritics(text);
}
bool TFdb::RollbackTransaction() {
    return DataAccess::RollbackTransaction(*UniDatabase);
}
