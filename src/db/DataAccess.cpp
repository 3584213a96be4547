#include "db/DataAccess.h"

#include "platform/FileNames.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace DataAccess {

namespace {

const QLatin1String kSQLite("SQLite");
const QLatin1String kMySQL("MySQL");

} // namespace

bool ExecSql(Connection& conn, const QString& sql) {
    return conn.Exec(sql);
}

QString EscapeSqlText(const Connection& conn, const QString& text) {
    return EscapeSqlText(conn.ProviderName(), text);
}

namespace {
// A lone half of a surrogate pair becomes U+FFFD. Left in, it would pair with whatever follows: SQLite's
// UTF-16 reader takes the closing apostrophe as its second half, and the literal runs on into the statement.
// A NUL character is dropped: SQLite and PostgreSQL end the statement's text at it and refuse the rest, so
// one stray NUL in an imported or pasted text would fail the whole save; it means nothing in a text.
QString WithoutBrokenCharacters(QString s) {
    s.remove(QChar(u'\0'));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) s[i] = QChar::ReplacementCharacter;
    }
    return s;
}
} // namespace

QString EscapeSqlText(const QString& provider, const QString& text) {
    return EscapeSqlTextUntrimmed(provider, TextTrim::Trimmed(text));
}

QString EscapeSqlTextUntrimmed(const Connection& conn, const QString& text) {
    return EscapeSqlTextUntrimmed(conn.ProviderName(), text);
}

QString EscapeSqlTextUntrimmed(const QString& provider, const QString& text) {
    QString s = WithoutBrokenCharacters(text);
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    if (provider == kMySQL) s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return s;
}

QString EscapeBackslashes(const Connection& conn, const QString& text) {
    return EscapeBackslashes(conn.ProviderName(), text);
}

QString EscapeBackslashes(const QString& provider, const QString& text) {
    if (provider == kSQLite) return text;
    QString s = TextTrim::Trimmed(text);
    if (provider == kMySQL) s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return s;
}

QString DateToSql(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString FloatToSql(double value) {
    const double v = value;
    // Whole cents, halves away from zero, formatted by hand so that no locale can put in a comma or a
    // thousands separator.
    const double cents = std::round(v * 100.0);
    if (!std::isfinite(v) || std::fabs(cents) >= 9e15) return QString::number(v, 'f', 2);
    const qint64 c = static_cast<qint64>(cents);
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString LookupId(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) throw DbError(conn.LastError());
    const int col = q.record().indexOf(QStringLiteral("id"));
    if (col < 0) throw DbError(QStringLiteral("Dotaz nevrací sloupec id: ") + sql);
    if (!q.next()) return QStringLiteral("-1");
    return q.value(col).toString();
}

qint64 NextNumber(Connection& conn, const QString& table, const QString& column, const QString& condition) {
    // Each provider has its own word for a signed whole number in a cast; PostgreSQL refuses "signed".
    const QString type = conn.IsMySQL() ? QStringLiteral("signed") : QStringLiteral("integer");
    const QString sql = QStringLiteral("select max(cast(%1 as %2)) as max from %3 where %1 > 0 %4")
                            .arg(column, type, table, condition);
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) throw DbError(conn.LastError());
    if (!q.next()) return 1;
    const QString max = q.value(0).toString();
    if (max.isEmpty()) return 1;
    bool isNumber = false;
    const qint64 n = max.toLongLong(&isNumber);
    return isNumber ? n + 1 : 1;
}

qint64 NextId(Connection& conn, const QString& table) {
    return NextNumber(conn, table, QStringLiteral("id"), {});
}

namespace {
// The greatest value of the column, 0 when the table is empty. A plain max() so that the column's index
// answers it: the imports ask for a new id once per row.
qint64 MaxValue(Connection& conn, const QString& table, const QString& column) {
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select max(%1) from %2").arg(column, table), &ok);
    if (!ok) throw DbError(conn.LastError());
    return q.next() ? q.value(0).toLongLong() : 0;
}
} // namespace

qint64 NextMediumId(Connection& conn) {
    static const char* const sources[][2] = {
        {"medium", "id"},       {"z_item", "medium_id"},  {"z_historie", "medium_id"},
        {"obaly", "medium_id"}, {"potisky", "medium_id"}, {"film", "medium_id"}};
    qint64 top = 0;
    for (const auto& source : sources)
        top = std::max(top, MaxValue(conn, QLatin1String(source[0]), QLatin1String(source[1])));
    return top + 1;
}

const QStringList& FilmTables() {
    static const QStringList tables = {"f_lide",  "f_herci", "f_zeme", "f_zanr",  "f_tit", "f_zvuk",
                                       "booklet", "bonus",   "obaly",  "galerie", "ceny"};
    return tables;
}

qint64 NextFilmId(Connection& conn) {
    qint64 top = MaxValue(conn, QStringLiteral("film"), QStringLiteral("id"));
    for (const QString& table : FilmTables())
        top = std::max(top, MaxValue(conn, table, QStringLiteral("film_id")));
    return top + 1;
}

bool BeginTransaction(Connection& conn) {
    return conn.Begin();
}

bool CommitTransaction(Connection& conn) {
    return conn.Commit();
}

bool RollbackTransaction(Connection& conn) {
    return conn.Rollback();
}

QString AddTrailingBackslash(const QString& path) {
    return FileNames::AddTrailingBackslash(path);
}

QString IndexLetter(const QString& name) {
    if (name.isEmpty() || name.at(0) == QLatin1Char('\'')) return {};
    // "Ch" is one letter of the alphabet whatever its case, so that "Chobotnice" stands under CH.
    if (name.left(2).compare(QLatin1String("ch"), Qt::CaseInsensitive) == 0) return QStringLiteral("ch");
    // Accented letters stand under their plain letter (Éra under E), so that every name is under a button of
    // the A-Z bar; the letter is kept in lower case. A name may start with a character outside the basic
    // plane (an emoji): the letter is that whole character, both of its units.
    const bool pair = name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate();
    return FoldDiacritics(name.left(pair ? 2 : 1)).toLower();
}

QString LeftWhole(const QString& text, qsizetype n) {
    if (n <= 0) return QString();
    if (n >= text.size()) return text;
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) --n;
    return text.left(n);
}

QString FoldDiacritics(const QString& text) {
    static const QString from = QString::fromUtf8("ěĚéÉšŠčČřŘžŽýÝáÁíÍóÓúÚůŮďĎťŤňŇäÄëËöÖüÜ");
    static const QString to = QStringLiteral("eEeEsScCrRzZyYaAiIoOuUuUdDtTnNaAeEoOuU");
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype k = from.indexOf(s.at(i));
        if (k >= 0) s[i] = to.at(k);
    }
    return s;
}

} // namespace DataAccess
