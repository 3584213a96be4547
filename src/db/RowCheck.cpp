/*
 * Detects that a database row was changed or deleted between an editor's reading and its saving,
 * and words the messages shown then. Check rereads the row through Read, ReadRow and ReadRecord,
 * then ChangedColumns compares it with the editor's copy, either raw or in the forms that the
 * Shown functions give. A save that writes only its user's changes passes the columns found to
 * ColumnsToKeep, which asks UsersChange, and through it SameAsWritten, what this user altered.
 * Nothing is kept between calls: the row as first read comes from the caller each time.
 */
#include "db/RowCheck.h"

#include "db/DataAccess.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace RowCheck {

QSqlRecord ReadRecord(Connection& conn, const QString& sql, bool* ok) {
    QSqlRecord record;
    if (conn.IsMySQL()) {
        DataSet read;
        read.SetConnection(&conn);
        read.SetSql(sql);
        // A read that failed is not sent again: a locked read would wait for the held row a second time.
        // The connection tells why.
        const bool ran = read.Open();
        if (ok) *ok = ran;
        if (!ran || read.IsEmpty()) return record;
        for (int i = 0; i < read.FieldCount(); ++i) {
            const QVariant value = read.ValueAt(i);
            // The field takes its type from the value itself, because the comparisons below branch
            // on typeId().
            QSqlField field(read.FieldName(i), value.metaType());
            field.setValue(value);
            record.append(field);
        }
        return record;
    }
    bool ran = false;
    QSqlQuery q = conn.Select(sql, &ran);
    if (ok) *ok = ran;
    if (ran && q.next()) record = q.record();
    return record;
}

QVariantMap ReadRow(Connection& conn, const QString& sql, bool* ok) {
    const QSqlRecord record = ReadRecord(conn, sql, ok);
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toLower();
        // When a statement gives one name twice, or two names that differ only in case, the first
        // column wins.
        if (!row.contains(name)) row.insert(name, record.value(i));
    }
    return row;
}

QVariantMap Read(Connection& conn, const QString& table, const QString& id, bool* ok, bool lock) {
    // Both arguments go in with one arg call, so a "%1" inside the id is not taken for a
    // placeholder. Only the id is escaped; the table name enters the statement as given.
    QString sql =
        QStringLiteral("select * from %1 where id='%2'").arg(table, DataAccess::EscapeSqlText(conn, id));
    // SQLite has no "for update" clause and would reject the statement.
    if (lock && conn.ProviderName() != QLatin1String("SQLite")) sql += QStringLiteral(" for update");
    return ReadRow(conn, sql, ok);
}

// NULL equals only NULL here, so NULL and an empty text differ; the Shown forms are what make
// those two equal. Values of different types are compared as text: the number 5 equals "5" but not
// "5.00".
bool SameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId()) return a == b;
    // SQLite keeps each value's own type: a number written as text reads back as text.
    return a.toString() == b.toString();
}

namespace {
bool IsNumberType(int type) {
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

bool SameAsWritten(const Connection& conn, const QVariant& stored, const QString& written) {
    if (written == QLatin1String("NULL")) return stored.isNull();
    if (stored.isNull()) return false;
    if (IsNumberType(stored.typeId())) {
        bool isNumber = false;
        const double number = written.toDouble(&isNumber);
        // Stored 5 matches a written "5.00" by value. The second test also accepts a stored number
        // that differs slightly from the written one but is formatted by FloatToSql to the same
        // text.
        return isNumber &&
               (stored.toDouble() == number || DataAccess::FloatToSql(stored.toDouble()) == written);
    }
    switch (stored.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DataAccess::DateToSql(stored.toDate()) == written;
    default:
        // The written text is already escaped, so the stored one is escaped before comparing. It
        // is left untrimmed, so blanks stored at its ends count as a difference.
        return DataAccess::EscapeSqlTextUntrimmed(conn, stored.toString()) == written;
    }
}

namespace Shown {

QVariant Text(const QVariant& value) {
    if (value.isNull()) return QString();
    QString text = value.toString();
    // The pair has to go first: replacing the lone "\r" before it would turn one "\r\n" into two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The writers keep a text without what EscapeSqlText trims.
    return TextTrim::Trimmed(text);
}

QVariant Number(const QVariant& value) {
    if (value.isNull()) return qint64(0);
    double number = 0;
    if (IsNumberType(value.typeId())) {
        number = value.toDouble();
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return qint64(0);
        bool isNumber = false;
        number = text.toDouble(&isNumber);
        if (!isNumber) return text;
    }
    // Infinity and NaN have no integer form, and the limit keeps the product within qint64: 9e15
    // times 100 is 9e17. Such values stay doubles.
    if (!std::isfinite(number) || std::fabs(number) >= 9e15) return number;
    return qint64(std::llround(number * 100.0));
}

QVariant Flag(const QVariant& value) {
    if (value.isNull()) return false;
    if (IsNumberType(value.typeId())) return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    // "0.00" is unticked by its value; a text that is no number, such as "x", is ticked.
    return isNumber ? number != 0 : !text.isEmpty();
}

QVariant Date(const QVariant& value) {
    if (value.isNull()) return QDate(2000, 1, 1);
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) return value.toDate();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return QDate(2000, 1, 1);
    // A date a provider gives as text may carry a time after it.
    const QString day = text.section(QRegularExpression(QStringLiteral("[ T]")), 0, 0);
    // "2024-05-03 10:15:00" is cut to "2024-05-03" and fits the first form, "3.5.2024" the second.
    // "3. 5. 2024" is cut to "3.", fits neither and stays text.
    for (const QString& form : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(day, form);
        if (date.isValid()) return date;
    }
    return text;
}

} // namespace Shown

QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns,
                           const ShownValue& shown) {
    if (!shown) return ChangedColumns(read, now, columns);
    QStringList changed;
    for (const QString& column : columns) {
        const auto was = read.constFind(column);
        const auto is = now.constFind(column);
        if (was == read.constEnd() || is == now.constEnd()) continue;
        const QVariant before = shown(column, *was), after = shown(column, *is);
        // An invalid QVariant on both sides is how the shown function leaves a column out of the
        // comparison.
        if (!before.isValid() && !after.isValid()) continue;
        // Types are compared first, so a text kept because it is no number or date differs from a
        // converted value whatever QVariant's own comparison would say.
        if (before.typeId() != after.typeId() || before != after) changed << column;
    }
    return changed;
}

// The lookup is case-sensitive and ReadRow's keys are lower case, so a column listed with a
// capital letter would be skipped without notice.
QStringList ChangedColumns(const QVariantMap& read, const QVariantMap& now, const QStringList& columns) {
    QStringList changed;
    for (const QString& column : columns) {
        const auto was = read.constFind(column);
        const auto is = now.constFind(column);
        // A column missing on either side is no value someone changed (the write itself will say what is
        // wrong with the table).
        if (was == read.constEnd() || is == now.constEnd()) continue;
        if (!SameValue(*was, *is)) changed << column;
    }
    return changed;
}

// A column missing from the row read counts as changed, so ColumnsToKeep does not hold back a
// value that cannot be compared.
bool UsersChange(const Connection& conn, const QVariantMap& read, const QString& column,
                 const QString& written) {
    const auto was = read.constFind(column);
    if (was == read.constEnd()) return true;
    // An empty column shows as an empty text or a zero: left so, it is no change of the user's.
    if (was->isNull()) {
        bool isNumber = false;
        const double number = written.toDouble(&isNumber);
        // With NULL read from a numeric column, a written "0" or "0.00" is no change, while "5"
        // is. In a text column a written "0" is a change, since the editor showed an empty text
        // there.
        if (written.isEmpty() || (IsNumberType(was->typeId()) && isNumber && number == 0)) return false;
    }
    return !SameAsWritten(conn, *was, written);
}

// Example: the group is a and b, with b derived from a, and another user changed b. If this user
// changed a, neither is kept and the save writes both; if not, both are kept. Deciding by group
// stops one user's field from being stored beside the other user's derived value.
QStringList ColumnsToKeep(const Connection& conn, const QList<std::pair<QString, QString>>& written,
                          const QVariantMap& read, const QStringList& othersChanged,
                          const QList<QStringList>& groups, const QStringList& derived) {
    auto groupOf = [&](const QString& column) {
        for (const QStringList& group : groups)
            if (group.contains(column)) return group;
        return QStringList{column};
    };
    auto ours = [&](const QString& column) {
        if (derived.contains(column)) return false;
        const auto value =
            std::find_if(written.cbegin(), written.cend(), [&](const auto& c) { return c.first == column; });
        // A column the save does not write cannot be this user's change.
        return value != written.cend() && UsersChange(conn, read, column, value->second);
    };
    QStringList keep;
    for (const QString& column : othersChanged) {
        const QStringList group = groupOf(column);
        if (std::none_of(group.cbegin(), group.cend(), ours))
            for (const QString& member : group)
                if (!keep.contains(member)) keep << member;
    }
    return keep;
}

Result Check(Connection& conn, const QString& table, const QString& id, const QVariantMap& read,
             const QStringList& columns, QString* error, QVariantMap* now, const ShownValue& shown) {
    bool ok = false;
    const QVariantMap stored = Read(conn, table, id, &ok, true);
    if (now) *now = stored;
    // This has to come before the isEmpty test: a failed read also gives an empty map and would be
    // reported as Deleted. By now *now is already filled, so after a failure it is empty too.
    if (!ok) {
        if (error) *error = conn.LastError();
        return Result::Failed;
    }
    if (stored.isEmpty()) return Result::Deleted;
    return ChangedColumns(read, stored, columns, shown).isEmpty() ? Result::Unchanged : Result::Changed;
}

QString ChangedQuestion(const QString& what) {
    return what + QStringLiteral(" mezitím změnil jiný uživatel. Uložením přepíšete jeho změny.\n\n"
                                 "Ano: uložit a změny druhého uživatele přepsat.\n"
                                 "Ne: neukládat, editor zůstane otevřený.");
}

// Without field captions the "Změnil:" line is left out. The button caption is passed bare,
// because the text puts the quotation marks around it.
QString MergeQuestion(const QString& what, const QStringList& fields, const QString& takeButton) {
    QString text = what + QStringLiteral(" mezitím změnil jiný uživatel.");
    if (!fields.isEmpty())
        text += QStringLiteral("\nZměnil: ") + fields.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text +
           QStringLiteral("\n\nAno: uložit. Kde jste údaj změnili i vy, platí váš; ostatní jeho "
                          "změny zůstanou.\n"
                          "Ne: neukládat, editor zůstane otevřený. Uložené údaje do něj převezmete "
                          "tlačítkem „") +
           takeButton + QStringLiteral("“.");
}

QString DeletedText(const QString& what) {
    return what + QStringLiteral(" mezitím smazal jiný uživatel, změny už nelze uložit. Editor zůstane "
                                 "otevřený, své údaje si z něj můžete opsat.");
}

} // namespace RowCheck
