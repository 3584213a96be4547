#pragma once
// The values of one statement of the version-6 conversion, as its steps hand them to its writing.
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "import/Version6File.h"
#include "platform/TextTrim.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <charconv>
#include <cmath>
#include <vector>

namespace Version6 {

// A text as it is bound on an SQLite file: what its literal stands for, in UTF-8. Trimmed like every text
// literal, and a lone half of a surrogate pair becomes U+FFFD as it does there.
inline QByteArray BoundText(QStringView v, bool trim) {
    if (trim) v = TextTrim::Trimmed(v);
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (!v.at(i).isSurrogate()) continue;
        if (v.at(i).isHighSurrogate() && i + 1 < v.size() && v.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        QString fixed = v.toString();
        for (qsizetype k = i; k < fixed.size(); ++k) {
            const QChar c = fixed.at(k);
            if (c.isHighSurrogate() && k + 1 < fixed.size() && fixed.at(k + 1).isLowSurrogate())
                ++k;
            else if (c.isSurrogate())
                fixed[k] = QChar::ReplacementCharacter;
        }
        return fixed.toUtf8();
    }
    return v.toUtf8();
}

// The values of one statement, each written by the one literal builder of the importers: ids and numbers
// parsed and written again as numbers, texts trimmed and escaped. On an SQLite file they are bound to a
// prepared statement instead, as what the literals stand for: whole numbers as numbers, which the column
// stores just as it stores their digits, everything else as text. Old texts go over as the bytes the old
// file holds wherever those are what the literal would stand for.
class Values {
public:
    struct Bound {
        qint64 whole = 0;
        bool isWhole = false;
        QByteArrayView text; // into owned, a fixed text or the current old row
        QByteArray owned;
    };

    Values(const QString& provider, bool bound) : provider_(provider), bound_(bound) {
        if (bound_) values_.reserve(96);
    }
    bool IsBound() const { return bound_; }

    Values& Whole(qint64 n) {
        if (n > -9000000000000000LL && n < 9000000000000000LL) {
            if (bound_) return AddWhole(n);
            char digits[24] = {'\''};
            char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, n).ptr;
            *end++ = '\'';
            return Add(QString::fromLatin1(digits, end - digits));
        }
        return Whole(QString::number(n));
    }
    Values& Whole(const QString& v) {
        // Most old values are plain whole numbers already; they need no parsing as decimals.
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok && n > -9000000000000000LL && n < 9000000000000000LL) return Whole(n);
        const QString literal = Import::Literal(provider_, Import::FieldKind::Whole, v);
        if (bound_) return AddWhole(QStringView(literal).sliced(1, literal.size() - 2).toLongLong());
        return Add(literal);
    }
    Values& Whole(const OldRows& rows, const char* column) {
        qint64 n = 0;
        if (bound_ && rows.Whole(column, &n)) return Whole(n);
        return Whole(rows.Text(column));
    }
    Values& Decimal(const QString& v) {
        const QString literal = Import::Literal(provider_, Import::FieldKind::Decimal, v);
        if (bound_) return AddOwned(QStringView(literal).sliced(1, literal.size() - 2).toLatin1());
        return Add(literal);
    }
    Values& Decimal(const OldRows& rows, const char* column) {
        double number = 0;
        if (!bound_ || !rows.Number(column, &number)) return Decimal(rows.Text(column));
        // The literal builder's amount, in whole cents with halves away from zero, without its text detour.
        if (!std::isfinite(number) || std::fabs(number) > 1.0e15) number = 0;
        const double cents = std::round(number * 100.0);
        if (std::fabs(cents) >= 9e15) return AddOwned(DataAccess::FloatToSql(number).toLatin1());
        const qint64 c = qint64(cents);
        const qint64 a = c < 0 ? -c : c;
        char text[32];
        char* end = text;
        if (c < 0) *end++ = '-';
        end = std::to_chars(end, text + 24, a / 100).ptr;
        *end++ = '.';
        *end++ = char('0' + a % 100 / 10);
        *end++ = char('0' + a % 10);
        return AddOwned(QByteArray(text, end - text));
    }
    Values& Text(const QString& v) {
        if (bound_) return AddOwned(BoundText(v, true));
        return Add(Import::Literal(provider_, Import::FieldKind::Text, v));
    }
    Values& Text(const OldRows& rows, const char* column) {
        QByteArrayView bytes;
        if (bound_ && rows.Utf8(column, &bytes)) {
            bytes = TextTrim::Trimmed(bytes);
            Bound b;
            b.text = bytes;
            values_.push_back(std::move(b));
            return *this;
        }
        return Text(rows.Text(column));
    }
    // The same text as DataAccess::DateToSql, written without formatting: every row has its dates.
    Values& Date(const QDate& d) {
        char text[32] = {'\''};
        char* end = std::to_chars(text + 1, text + 20, d.year()).ptr;
        for (const int part : {d.month(), d.day()}) {
            *end++ = '-';
            *end++ = char('0' + part / 10);
            *end++ = char('0' + part % 10);
        }
        if (bound_) return AddOwned(QByteArray(text + 1, end - text - 1));
        *end++ = '\'';
        return Add(QString::fromLatin1(text, end - text));
    }
    Values& Time(const QTime& t) {
        const QString text = t.toString(QStringLiteral("HH:mm:ss"));
        if (bound_) return AddOwned(text.toLatin1());
        return Add(Quoted(text));
    }
    // A fixed value of the program: a flag or a number, or an empty text.
    Values& Fixed(const char* v) {
        const QLatin1String text(v);
        if (bound_) {
            qint64 n = 0;
            const auto [end, error] = std::from_chars(v, v + text.size(), n);
            if (!text.isEmpty() && error == std::errc() && end == v + text.size() && *v != '-')
                return AddWhole(n);
            Bound b;
            b.text = QByteArrayView(v, text.size());
            values_.push_back(std::move(b));
            return *this;
        }
        QString quoted;
        quoted.reserve(text.size() + 2);
        return Add(quoted.append(QLatin1Char('\'')).append(text).append(QLatin1Char('\'')));
    }
    // An index letter keeps a leading blank, so it is escaped without trimming.
    Values& Letter(const QString& name) {
        if (bound_) return AddOwned(BoundText(DataAccess::IndexLetter(name), false));
        return Add(Quoted(DataAccess::EscapeSqlTextUntrimmed(provider_, DataAccess::IndexLetter(name))));
    }

    // Literals, each as it stands between apostrophes in a statement; only when not bound.
    const QStringList& Literals() const { return literals_; }
    const std::vector<Bound>& BoundValues() const { return values_; }
    qsizetype Count() const { return bound_ ? qsizetype(values_.size()) : literals_.size(); }

private:
    static QString Quoted(QStringView v) {
        QString quoted;
        quoted.reserve(v.size() + 2);
        return quoted.append(QLatin1Char('\'')).append(v).append(QLatin1Char('\''));
    }
    Values& Add(const QString& literal) {
        literals_ << literal;
        return *this;
    }
    Values& AddWhole(qint64 n) {
        Bound b;
        b.whole = n;
        b.isWhole = true;
        values_.push_back(std::move(b));
        return *this;
    }
    Values& AddOwned(QByteArray bytes) {
        Bound b;
        b.owned = std::move(bytes);
        b.text = b.owned;
        values_.push_back(std::move(b));
        return *this;
    }
    QString provider_;
    bool bound_ = false;
    QStringList literals_;
    std::vector<Bound> values_;
};

} // namespace Version6
