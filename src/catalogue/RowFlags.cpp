/*
 * Reads and changes row flags kept as a text of ones and zeros, and writes changed texts to a
 * table. The single-flag functions normalise the text first, so a text that is too short starts
 * from no flags. Write turns each changed row into an update statement and runs them all in one
 * transaction.
 */
#include "catalogue/RowFlags.h"

#include "platform/db/Connection.h"

namespace RowFlags {

QString NoFlags() {
    return QStringLiteral("00000000");
}

QString Normalised(const QString& flags) {
    return flags.size() < Count ? NoFlags() : flags;
}

// The length is tested as well as k, so a short text has no flag set even if it contains a one:
// "1" with k = 0 is false.
bool IsSet(const QString& flags, int k) {
    return k >= 0 && k < Count && flags.size() >= Count && flags.at(k) == QLatin1Char('1');
}

// Clearing flag 1 of "11000000x" gives "10000000x". With k out of range the normalised text comes
// back unchanged.
QString WithFlag(const QString& flags, int k, bool on) {
    QString out = Normalised(flags);
    if (k >= 0 && k < Count) out[k] = on ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Toggling flag 0 of "111" gives "10000000": the short text first becomes eight zeros.
QString Toggled(const QString& flags, int k) {
    return WithFlag(flags, k, !IsSet(Normalised(flags), k));
}

QStringList ToggleCaptions(const QString& flags) {
    const QString normalised = Normalised(flags);
    QStringList captions;
    for (int k = 0; k < Count; ++k)
        captions << (IsSet(normalised, k) ? QStringLiteral("Odebrat") : QStringLiteral("Přidat"));
    return captions;
}

namespace {
// Apostrophes doubled, and backslashes on MySQL, which reads them as escapes; nothing trimmed.
QString Quoted(const QString& provider, QString text) {
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    if (provider == QLatin1String("MySQL")) text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return text;
}
} // namespace

QString UpdateStatement(const QString& provider, const QString& table, const QString& flags,
                        const QString& id) {
    // Only the flags and the id are escaped; the table name goes in as given.
    return QLatin1String("update ") + table + QLatin1String(" set vlajecky='") + Quoted(provider, flags) +
           QLatin1String("' where id='") + Quoted(provider, id) + QLatin1Char('\'');
}

// An empty list still begins and commits, and returns true. The error pointer may be null.
bool Write(Connection& conn, const QString& table, const QList<RowChange>& rows, QString* error) {
    if (!conn.Begin()) {
        if (error) *error = conn.LastError();
        return false;
    }
    for (const RowChange& row : rows) {
        if (conn.Exec(UpdateStatement(conn.ProviderName(), table, row.flags, row.id))) continue;
        // The message is fetched before the rollback, which is itself a database call and could
        // replace it.
        if (error) *error = conn.LastError();
        conn.Rollback();
        return false;
    }
    if (conn.Commit()) return true;
    if (error) *error = conn.LastError();
    conn.Rollback();
    return false;
}

QString BulkQuestion(Bulk bulk, const QString& word, int count) {
    // For 3 and "filmů" this is " (3 filmů)".
    const QString tail =
        QLatin1String(" (") + QString::number(count) + QLatin1Char(' ') + word + QLatin1Char(')');
    switch (bulk) {
    case Bulk::Set:
        return QStringLiteral("Opravdu chcete u více ") + word +
               QStringLiteral(" současně přidat vlaječku?") + tail;
    case Bulk::Clear:
        return QStringLiteral("Opravdu chcete u více ") + word +
               QStringLiteral(" současně odebrat vlaječku?") + tail;
    case Bulk::ClearAll:
        break;
    }
    return QStringLiteral("Opravdu chcete u více ") + word + QStringLiteral(" odebrat všechny vlaječky?") +
           tail;
}

} // namespace RowFlags
