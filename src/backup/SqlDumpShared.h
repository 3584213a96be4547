#pragma once
// What the parts of the SQL dump (its writer, its run, its check and its pictures) share among themselves and
// no caller needs.
#include "platform/db/Connection.h"

#include <QString>

namespace SqlDump {

// False, with the text in *error when one is asked for.
inline bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A name quoted in the server's way, a quote in it doubled.
inline QString QuotedName(const Connection& conn, const QString& name) {
    const QString q = conn.IsMySQL() ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
}

} // namespace SqlDump
