/*
 * Composes and splits the location barcode text, and keeps the c_barcode rows that its pieces
 * refer to. Build and Decode work on strings alone and must agree on one layout: two characters
 * for each of the first three kinds, one for each of the last two, then four for the item's
 * number. SavePart and DeletePart make their checks inside the transaction that writes, and on a
 * database error they leave through Fail, which rolls back.
 */
#include "media/BarcodeRules.h"

#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace LocationBarcode {
namespace {
// Stricter than toInt, which would read "+4" or " 4" as 4. Empty text is refused too, so a missing
// piece does not pass for number 0.
bool AllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}
} // namespace

QString NumberPiece(const QString& number) {
    if (number.size() > NumberWidth) return number.left(NumberWidth);
    return TFdb::PadLeft(number, NumberWidth, QStringLiteral("0"));
}

bool NumberFits(const QString& number) {
    return number.size() <= NumberWidth;
}

// Parts 4, 12, 3, 1, 2 with number 57 give "04" "12" "03" "1" "2" "0057", twelve characters. An
// empty row or box adds no character at all, whereas an empty room still takes its two places.
QString Build(const std::array<QString, PartKinds>& partNumbers, const QString& number) {
    QString text;
    for (int kind = 0; kind < PartKinds; ++kind)
        text += kind < 3 ? TFdb::PadLeft(partNumbers[size_t(kind)], 2, QStringLiteral("0"))
                         : partNumbers[size_t(kind)];
    return TFdb::AppendEan13CheckDigit(text + NumberPiece(number));
}

Decoded Decode(const QString& code) {
    static const int start[PartKinds] = {0, 2, 4, 6, 7};
    static const int width[PartKinds] = {2, 2, 2, 1, 1};
    Decoded d;
    for (int kind = 0; kind < PartKinds; ++kind) {
        Piece& p = d.parts[size_t(kind)];
        // mid() past the end returns a shorter or empty string, so a code of any length can be
        // passed in.
        p.text = code.mid(start[kind], width[kind]);
        // A piece cut short by the end of the code is as unreadable as one with letters in it.
        p.valid = p.text.size() == width[kind] && AllDigits(p.text);
        p.number = p.valid ? p.text.toInt() : 0;
    }
    // Kept as text with its leading zeros, "0057" and not 57; unlike the parts it carries no valid
    // mark.
    d.number = code.mid(8, NumberWidth);
    return d;
}

} // namespace LocationBarcode

namespace BarcodeParts {
namespace {
// The ids are put into the SQL text with arg(), so they go through this conversion first; zero and
// negative values are refused.
bool ToId(const QString& text, qint64* id) {
    bool ok = false;
    *id = text.trimmed().toLongLong(&ok);
    return ok && *id > 0;
}

// The first column of the first row as an integer (0 for none or NULL); false when the statement failed.
bool ReadInt(Connection& conn, const QString& sql, qint64* value, bool* hasRow, QString* error) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    *hasRow = q.next();
    *value = *hasRow ? q.value(0).toString().toLongLong() : 0;
    return true;
}

// Reads the error text before the rollback, which could replace it, and keeps a text that is
// already there, so *error should arrive empty. Callers pair it with Outcome::Failed through the
// comma operator.
bool Fail(Connection& conn, QString* error) {
    if (error && error->isEmpty()) *error = conn.LastError();
    if (conn.InTransaction()) conn.Rollback();
    return false;
}
} // namespace

int MaxNumber(int type) {
    return type >= 3 ? 9 : 99;
}

// Gaps are not filled: numbers 1, 2 and 7 give 8. MaxNumber is not applied, so a type whose
// greatest number is 9 gets 10; comparing with the limit is left to the caller.
bool ProposeNumber(Connection& conn, int type, int* number, QString* error) {
    qint64 max = 0;
    bool hasRow = false;
    if (!ReadInt(conn, QStringLiteral("select max(cislo) as maximum from c_barcode where typ=%1").arg(type),
                 &max, &hasRow, error))
        return false;
    *number = int(max) + 1;
    return true;
}

Outcome SavePart(Connection& conn, int type, const QString& id, const QString& name, int number,
                 QString* newId, QString* error) {
    qint64 own = 0;
    const bool existing = !id.isEmpty();
    if (existing && !ToId(id, &own)) {
        if (error) *error = QStringLiteral("Neplatné id části: ") + id;
        return Outcome::Failed;
    }
    if (!conn.Begin()) return Fail(conn, error), Outcome::Failed;
    // Two parts with one number would make a scanned code name either of them.
    QString sql = QStringLiteral("select id from c_barcode where typ=%1 and cislo=%2").arg(type).arg(number);
    // Without this, saving a part under its own unchanged number would count as a duplicate of
    // itself.
    if (existing) sql += QStringLiteral(" and id<>%1").arg(own);
    qint64 other = 0;
    bool duplicate = false;
    if (!ReadInt(conn, sql, &other, &duplicate, error)) return Fail(conn, error), Outcome::Failed;
    if (duplicate) {
        conn.Rollback();
        return Outcome::Duplicate;
    }
    const QString text = name.trimmed();
    if (existing) {
        if (!conn.Exec(QStringLiteral("update c_barcode set nazev=?, cislo=? where id=%1").arg(own),
                       {text, number}))
            return Fail(conn, error), Outcome::Failed;
    } else {
        if (!conn.Exec(QStringLiteral("insert into c_barcode (nazev, cislo, typ) values (?, ?, ?)"),
                       {text, number, type}))
            return Fail(conn, error), Outcome::Failed;
        // *newId is filled before the commit, so use it only when the outcome is Done.
        const qint64 inserted = conn.LastInsertId();
        if (inserted <= 0) {
            if (error) *error = QStringLiteral("Nová část nedostala id.");
            return Fail(conn, error), Outcome::Failed;
        }
        if (newId) *newId = QString::number(inserted);
    }
    if (!conn.Commit()) return Fail(conn, error), Outcome::Failed;
    return Outcome::Done;
}

Outcome DeletePart(Connection& conn, int type, const QString& id, QString* error) {
    qint64 own = 0;
    if (!ToId(id, &own)) {
        if (error) *error = QStringLiteral("Neplatné id části: ") + id;
        return Outcome::Failed;
    }
    if (!conn.Begin()) return Fail(conn, error), Outcome::Failed;
    qint64 count = 0;
    bool hasRow = false;
    if (!ReadInt(conn, QStringLiteral("select count(*) from c_barcode where typ=%1").arg(type), &count,
                 &hasRow, error))
        return Fail(conn, error), Outcome::Failed;
    if (count <= 1) {
        conn.Rollback();
        return Outcome::LastPart;
    }
    // The typ condition ties the delete to the type that was just counted, so an id of another
    // type removes nothing. The commit runs only after a successful delete.
    if (!conn.Exec(QStringLiteral("delete from c_barcode where id=%1 and typ=%2").arg(own).arg(type)) ||
        !conn.Commit())
        return Fail(conn, error), Outcome::Failed;
    return Outcome::Done;
}

} // namespace BarcodeParts
