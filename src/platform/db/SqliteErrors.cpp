/*
 * Maps an SQLite result code and the library's message to Czech text. Reason picks the words by
 * the primary code and, for a missing table or column, takes the name out of the message. Explain
 * builds on it and adds the library's message only when SaysNothingMore finds that it holds
 * something the Czech words leave out.
 */
#include "platform/db/SqliteErrors.h"

#include <sqlite3.h>

namespace SqliteErrors {

namespace {

// The name after a prefix of the library's text ("no such table: lide"), empty when the text has another
// form.
QString NameAfter(const QString& text, QLatin1StringView prefix) {
    return text.startsWith(prefix) ? text.mid(prefix.size()).trimmed() : QString();
}

// The library's text of a code the words above cover in full.
bool SaysNothingMore(int code, const QString& text) {
    // The low byte of an extended code is its primary code: 266 (0x10A) gives 10, SQLITE_IOERR.
    const int primary = code & 0xFF;
    if (text.isEmpty() || text == QString::fromUtf8(sqlite3_errstr(code)) ||
        text == QString::fromUtf8(sqlite3_errstr(primary)))
        return true;
    // Only these two forms have their name carried into the Czech words by Reason, so a new form
    // handled there must be added here too, or its text would be shown twice.
    return primary == SQLITE_ERROR && (!NameAfter(text, QLatin1StringView("no such table:")).isEmpty() ||
                                       !NameAfter(text, QLatin1StringView("no such column:")).isEmpty());
}

} // namespace

QString Reason(int code, const QString& libraryText) {
    const QString text = libraryText.trimmed();
    switch (code & 0xFF) {
    case SQLITE_ERROR:
        // The message is matched by its English start, case included; any other wording falls
        // through to the general words below.
        if (const QString table = NameAfter(text, QLatin1StringView("no such table:")); !table.isEmpty())
            return QStringLiteral("chybí tabulka ") + table;
        if (const QString column = NameAfter(text, QLatin1StringView("no such column:")); !column.isEmpty())
            return QStringLiteral("chybí sloupec ") + column;
        return QStringLiteral("příkaz pro databázi selhal");
    case SQLITE_NOTADB:
        return QStringLiteral("není to databáze SQLite");
    case SQLITE_CORRUPT:
        return QStringLiteral("databáze v souboru je poškozená");
    case SQLITE_CANTOPEN:
        return QStringLiteral("soubor nelze otevřít");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("chybí oprávnění k souboru");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("databázi právě používá jiný program");
    case SQLITE_NOMEM:
        return QStringLiteral("nedostatek paměti");
    case SQLITE_READONLY:
        return QStringLiteral("do databáze nelze zapisovat");
    case SQLITE_INTERRUPT:
        return QStringLiteral("práce s databází byla přerušena");
    case SQLITE_IOERR:
        return QStringLiteral("čtení nebo zápis na disk selhal");
    case SQLITE_FULL:
        return QStringLiteral("disk je plný");
    case SQLITE_TOOBIG:
        return QStringLiteral("hodnota v databázi je příliš velká");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("řádek porušuje pravidlo databáze");
    default:
        // Shows the code as it was passed in, not cut to its primary one, so the extended detail
        // is kept.
        return QStringLiteral("databáze SQLite ohlásila chybu č. %1").arg(code);
    }
}

QString Explain(int code, const QString& libraryText) {
    const QString text = libraryText.trimmed();
    QString out = Reason(code, text);
    // "no such table: lide" adds no detail line, while a syntax error under the same SQLITE_ERROR
    // does.
    if (!SaysNothingMore(code, text)) out += QStringLiteral("\nPodrobnosti: ") + text;
    return out;
}

} // namespace SqliteErrors
