/*
 * Turns the rows of a saved filter into a condition text, keeps both in an ini file and applies a
 * condition to a list. CheckRows reports rows that BuildFilterSql cannot express properly, so it
 * belongs before it. Load and Save carry the rows and the finished condition side by side, and
 * neither derives one from the other. Item and operator numbers are positions in the column list
 * and in the operator table, so reordering either changes what stored filters mean.
 */
#include "catalogue/SavedFilters.h"

#include "catalogue/ListFilterTexts.h"
#include "db/DataAccess.h"
#include "platform/DateText.h"
#include "platform/Ini.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"
#include "settings/Appconfig.h"

#include <QRegularExpression>

namespace SavedFilters {

namespace {
// Each field of a row has its own section, with the row number as the key: the operator of row 2
// is key 2 under "argument".
const QString kPopis = QStringLiteral("popis");
const QString kSql = QStringLiteral("sql");
const QString kGrid = QStringLiteral("grid");
const QString kPolozka = QStringLiteral("polozka");
const QString kArgument = QStringLiteral("argument");
const QString kText = QStringLiteral("text");
const QString kSpojeni = QStringLiteral("spojeni");
const QString kDalsi = QStringLiteral("dalsi");

// Brings a number into SQL form: "+3,5" becomes "3.5". A decimal comma would split the value in
// SQL.
QString NumberText(const QString& value) {
    QString s = value.trimmed();
    if (s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}
} // namespace

QString OperatorWord(int op) {
    // The position is the operator number. "like" stands here three times; the wildcards added in
    // BuildFilterSql tell those operators apart.
    static const char* const words[OperatorCount] = {
        "<", "<=", "=", ">=", ">", "like", "=1", "=0", "is null", "not null", "not like", "like", "like"};
    return op >= 0 && op < OperatorCount ? QString::fromLatin1(words[op]) : QString();
}

// The operators between the two ranges have a word that is complete without a value, such as "is
// null". The test depends on the numeric order of the operators.
bool TakesValue(int op) {
    return (op >= Less && op <= Contains) || (op >= NotContains && op <= StartsWith);
}

QString JoinWord(int join) {
    return join == 1 ? QStringLiteral("or") : QStringLiteral("and");
}

QStringList JoinCaptions() {
    return {QStringLiteral("A"), QStringLiteral("NEBO")};
}

// Accepts "12", "-3,5", "7." and ".5", with blanks around them; refuses an empty text, "1e3" and
// "1 000".
bool IsPlainNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

// One row with field rok, operator ">=" and value 1990 on a numeric column gives " ( ( rok >=
// 1990))". Rows are joined on one level without further brackets, so in SQL "and" binds tighter
// than "or": A or B and C means A or (B and C).
QString BuildFilterSql(const std::vector<TListColumn>& columns, const std::vector<Row>& rows) {
    QString sql = QStringLiteral(" (");
    for (const Row& row : rows) {
        // An unknown item gives an empty field name instead of an index beyond the columns;
        // CheckRows reports such a row.
        const bool known = row.item >= 0 && size_t(row.item) < columns.size();
        const QString field = known ? columns[size_t(row.item)].Field : QString();
        const int kind = known ? columns[size_t(row.item)].Kind : 0;
        sql += QStringLiteral(" ( ") + field + QLatin1Char(' ') + OperatorWord(row.op);
        if (kind == 3 && TakesValue(row.op)) {
            // Dates compare as 'YYYY-MM-DD'; wildcards do not apply to them.
            const QDate date = DateText::Parse(row.value);
            sql += QStringLiteral(" '") + (date.isValid() ? DataAccess::DateToSql(date) : QString()) + '\'';
        } else {
            sql += QLatin1Char(' ');
            if (TakesValue(row.op)) {
                // The like operators' wildcards.
                const bool before = row.op == Contains || row.op == NotContains || row.op == EndsWith;
                const bool after = row.op == Contains || row.op == NotContains || row.op == StartsWith;
                const QString head = before ? QStringLiteral("%") : QString();
                const QString tail = after ? QStringLiteral("%") : QString();
                // Only kind 0 is quoted text: Contains with the value abc gives '%abc%'. The value
                // is escaped before the quotes and wildcards go round it.
                if (kind == 0) {
                    const QString value =
                        ListFilterTexts::LowerAscii(FilterExpression::EscapeText(row.value));
                    sql += QLatin1Char('\'') + head + value + tail + QLatin1Char('\'');
                } else if (IsPlainNumber(row.value)) {
                    // CheckRows lets only plain numbers through; anything else is left out here rather
                    // than written into the condition.
                    sql += head + NumberText(row.value) + tail;
                }
            }
        }
        sql += QLatin1Char(')');
        // The join word belongs to the row before it and links it to the following one, so the
        // last row must have next unset.
        if (row.next) sql += QLatin1Char(' ') + JoinWord(row.join) + QLatin1Char(' ');
    }
    sql += QLatin1Char(')');
    return sql;
}

// Returns the message for the first bad row, counted from 1, or an empty text when no row is
// refused.
QString CheckRows(const std::vector<TListColumn>& columns, const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const QString where = QStringLiteral("Řádek %1: ").arg(i + 1);
        // This range test must come before the column is looked up below.
        if (row.item < 0 || size_t(row.item) >= columns.size())
            return where + QString::fromUtf8("neznámá položka filtru.");
        if (row.op < 0 || row.op >= OperatorCount)
            return where + QString::fromUtf8("neznámý argument filtru.");
        const int kind = columns[size_t(row.item)].Kind;
        // Operators without a value skip the number test, so "is null" passes on a numeric column
        // whatever its text.
        if ((kind == 1 || kind == 2) && TakesValue(row.op) && !IsPlainNumber(row.value))
            return where + QString::fromUtf8("položka „%1“ je číselná, zadejte prosím číslo.")
                               .arg(columns[size_t(row.item)].Caption);
    }
    return {};
}

File Load(const QString& fileName) {
    IniFile ini(fileName);
    File f;
    f.description = ini.ReadString(kPopis, QStringLiteral("text"));
    f.condition = ini.ReadString(kSql, QStringLiteral("filtr"));
    // A missing count reads as 1, so such a file still yields one row, with the defaults below for
    // absent keys. A count of 0 or less yields none.
    const int count = ini.ReadInteger(kGrid, QStringLiteral("count"), 1);
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        Row r;
        r.item = ini.ReadInteger(kPolozka, key, 0);
        r.op = ini.ReadInteger(kArgument, key, 0);
        r.value = ini.ReadString(kText, key, QStringLiteral("0"));
        r.join = ini.ReadInteger(kSpojeni, key, 0);
        r.next = ini.ReadBool(kDalsi, key, false);
        f.rows.push_back(r);
    }
    return f;
}

bool Save(const QString& fileName, const File& file) {
    IniFile ini(fileName);
    ini.WriteString(kPopis, QStringLiteral("text"), file.description);
    ini.WriteString(kSql, QStringLiteral("filtr"), file.condition);
    // Save deletes no keys. Load stops at this count, so keys left over from a longer filter are
    // not read.
    ini.WriteInteger(kGrid, QStringLiteral("count"), int(file.rows.size()));
    for (size_t i = 0; i < file.rows.size(); ++i) {
        const QString key = QString::number(i);
        const Row& r = file.rows[i];
        ini.WriteInteger(kPolozka, key, r.item);
        ini.WriteInteger(kArgument, key, r.op);
        ini.WriteString(kText, key, r.value);
        ini.WriteInteger(kSpojeni, key, r.join);
        ini.WriteBool(kDalsi, key, r.next);
    }
    return ini.UpdateFile();
}

// Filtering is turned on only if the condition was accepted. When either step fails the list is
// left unfiltered, so an earlier filter does not stay in force.
bool Apply(DataSet& list, const QString& condition) {
    list.SetFiltered(false);
    if (list.SetFilter(condition) && list.SetFiltered(true)) return true;
    list.SetFiltered(false);
    return false;
}

} // namespace SavedFilters
