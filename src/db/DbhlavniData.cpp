// The database window's data-access operations: the rules live in DataAccess; these run them on the
// window's own connection.
#include "db/DataAccess.h"
#include "db/DbwindowData.h"
#include "platform/db/Connection.h"
#include "platform/db/FilterExpression.h"

// Passes calls through to DataAccess and FilterExpression and returns their results unchanged. The
// methods that run statements or control transactions dereference UniDatabase without a test, so
// the window must hold a connection before the first of them is called. The static helpers use
// only their arguments and can be called without a window.
DbWindowData::DbWindowData() = default;

// Defined here because the header only forward-declares Connection, and unique_ptr needs the
// complete type to delete it.
DbWindowData::~DbWindowData() = default;

bool DbWindowData::ExecSql(const QString& sql) {
    return DataAccess::ExecSql(*UniDatabase, sql);
}

// Not static, unlike EscapeFilterText: the escaping depends on the provider of this window's
// connection.
QString DbWindowData::EscapeSqlText(const QString& text) const {
    return DataAccess::EscapeSqlText(ProviderName(), text);
}

QString DbWindowData::EscapeFilterText(const QString& text) {
    return FilterExpression::EscapeText(text);
}

QString DbWindowData::EscapeBackslashes(const QString& text) const {
    return DataAccess::EscapeBackslashes(ProviderName(), text);
}

QString DbWindowData::DateToSql(const QDate& date) {
    return DataAccess::DateToSql(date);
}

QString DbWindowData::FloatToSql(double value) {
    return DataAccess::FloatToSql(value);
}

QString DbWindowData::LookupId(const QString& sql) {
    return DataAccess::LookupId(*UniDatabase, sql);
}

qint64 DbWindowData::NextNumber(const QString& table, const QString& column, const QString& condition) {
    return DataAccess::NextNumber(*UniDatabase, table, column, condition);
}

qint64 DbWindowData::NextId(const QString& table) {
    return DataAccess::NextId(*UniDatabase, table);
}

// Begin, commit and rollback must all reach the connection that ExecSql uses, or the statements
// between them would fall outside the transaction.
bool DbWindowData::BeginTransaction() {
    return DataAccess::BeginTransaction(*UniDatabase);
}

bool DbWindowData::CommitTransaction() {
    return DataAccess::CommitTransaction(*UniDatabase);
}

QString DbWindowData::AddTrailingBackslash(const QString& path) {
    return DataAccess::AddTrailingBackslash(path);
}

QString DbWindowData::IndexLetter(const QString& name) {
    return DataAccess::IndexLetter(name);
}

QString DbWindowData::FoldDiacritics(const QString& text) {
    return DataAccess::FoldDiacritics(text);
}
bool DbWindowData::RollbackTransaction() {
    return DataAccess::RollbackTransaction(*UniDatabase);
}
