/*
 * Builds the SQL text for reading column widths and for writing the single info row; nothing is
 * executed here. UpdateStatement and InsertStatement pass each owner value through OwnerLiteral,
 * which asks TextWidth for the column's width in the schema and shortens the value on the servers.
 * The picture path goes through PathLiteral instead, because it must not be trimmed.
 */
#include "db/InfoRow.h"

#include "db/DataAccess.h"
#include "db/Schema.h"
#include "platform/TextTrim.h"

#include <QRegularExpression>

namespace {
// A provider under another name counts as no server, and OwnerLiteral then leaves its values at
// full length.
bool IsServer(const QString& provider) {
    return provider == QLatin1String("MySQL") || provider == QLatin1String("PostgreSQL");
}

int Width(const QString& column) {
    return InfoRow::TextWidth(QStringLiteral("info"), column);
}
} // namespace

namespace InfoRow {

// The type must read exactly varchar(N): "varchar(50)" gives 50, while "integer" or a varchar
// followed by more words gives 0. An unknown table or column also gives 0, which OwnerLiteral
// takes as no limit.
int TextWidth(const QString& table, const QString& column) {
    static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"));
    if (const Schema::Table* t = Schema::FindTable(table))
        for (const Schema::Column& c : t->columns)
            if (column == QLatin1String(c.name) && c.type) {
                const auto m = varchar.match(QLatin1String(c.type));
                return m.hasMatch() ? m.captured(1).toInt() : 0;
            }
    return 0;
}

// TFinfodb::EditOf pairs these names with its edits by position, so a change of order here must be
// made there too.
const QStringList& OwnerColumns() {
    static const QStringList columns{"jmeno", "prijmeni", "ulice", "obec",    "psc",
                                     "email", "icq",      "www",   "poznamka"};
    return columns;
}

QString OwnerLiteral(const QString& provider, const QString& column, const QString& value,
                     const QString& prefix) {
    QString text = DataAccess::EscapeSqlText(provider, value); // trims; the prefix is added after
    if (IsServer(provider)) {
        const int width = Width(column);
        // Trimmed the same way as EscapeSqlText.
        const QString plain = TextTrim::Trimmed(value);
        // The plain text is cut first and escaped afterwards, so the cut can't split a doubled
        // apostrophe. With width 20, a one-character prefix and 25 characters of value, 1 + 25
        // exceeds 20 and 19 characters are kept.
        if (width > 0 && prefix.size() + plain.size() > width)
            text = DataAccess::EscapeSqlText(
                provider, DataAccess::LeftWhole(plain, qMax(0, width - int(prefix.size()))));
    }
    // The prefix is not escaped, so it must hold no apostrophe or backslash.
    return prefix + text;
}

QString PathLiteral(const QString& provider, const QString& path) {
    QString text = path;
    // MySQL reads a backslash in a literal as an escape: D:\a is written as D:\\a there and
    // unchanged elsewhere.
    if (provider == QLatin1String("MySQL")) text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return text;
}

QString UpdateStatement(const QString& provider, const QHash<QString, QString>& owner) {
    static const char* const order[] = {"jmeno", "prijmeni", "email",    "icq", "www",
                                        "ulice", "obec",     "poznamka", "psc"};
    QStringList parts;
    // A column missing from owner is written as an empty text, so the caller must pass all nine to
    // keep their values.
    for (const char* column : order) {
        const QString c = QLatin1String(column);
        parts << c + QStringLiteral("='") + OwnerLiteral(provider, c, owner.value(c)) + QLatin1Char('\'');
    }
    return QStringLiteral("update info set ") + parts.join(QLatin1Char(','));
}

QString InsertStatement(const QString& provider, const QDate& reset, const Versions& v,
                        const QHash<QString, QString>& owner, const QString& picturePath) {
    const QString blank = QStringLiteral(" ");
    auto o = [&](const char* column, const QString& prefix = QString()) {
        const QString c = QLatin1String(column);
        return OwnerLiteral(provider, c, owner.value(c), prefix);
    };
    // The values must follow the order of the column list; an empty surname, e-mail or ICQ ends up
    // as a single blank.
    return QStringLiteral(
               "insert into info (reset,dbmajorver,dbminorver, appmajorver,appminorver, jmeno, prijmeni, "
               "email, icq, www,picturepath,ulice,obec,psc,poznamka) values ('") +
           DataAccess::DateToSql(reset) + QStringLiteral("','") +
           DataAccess::EscapeSqlText(provider, v.dbMajor) + QStringLiteral("','") +
           DataAccess::EscapeSqlText(provider, v.dbMinor) + QStringLiteral("','") +
           DataAccess::EscapeSqlText(provider, v.appMajor) + QStringLiteral("','") +
           DataAccess::EscapeSqlText(provider, v.appMinor) + QStringLiteral("','") + o("jmeno") +
           QStringLiteral("','") + o("prijmeni", blank) + QStringLiteral("','") + o("email", blank) +
           QStringLiteral("','") + o("icq", blank) + QStringLiteral("','") + o("www") +
           QStringLiteral("','") + PathLiteral(provider, picturePath) + QStringLiteral("','") + o("ulice") +
           QStringLiteral("','") + o("obec") + QStringLiteral("','") + o("psc") + QStringLiteral("','") +
           o("poznamka") + QStringLiteral("')");
}

} // namespace InfoRow
