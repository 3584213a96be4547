#include "backup/CopyRows.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace CopyRows {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

qsizetype SkipBlanks(const QByteArray& text, qsizetype at, qsizetype end) {
    while (at < end && IsBlank(text[at]))
        ++at;
    return at;
}

// The word at at (letters only, any case) equal to word, followed by a blank.
bool WordAt(const QByteArray& text, qsizetype at, qsizetype end, QByteArrayView word) {
    if (end - at <= word.size()) return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (std::toupper(uchar(text[at + k])) != word[k]) return false;
    return IsBlank(text[at + word.size()]);
}

// A number as "[-]digits[.digits][e[+|-]digits]", and whether its digits are all zeros; false for any other
// writing of it (a plus, blanks or a comment after the minus, a point without digits on a side).
bool PlainNumber(const char* s, qsizetype n, bool* whole, bool* zero) {
    qsizetype k = 0;
    if (k < n && s[k] == '-') ++k;
    const qsizetype digits = k;
    bool nonzero = false;
    while (k < n && IsDigit(s[k]))
        nonzero |= s[k++] != '0';
    if (k == digits) return false;
    *whole = k == n;
    if (k < n && s[k] == '.') {
        const qsizetype fraction = ++k;
        while (k < n && IsDigit(s[k]))
            nonzero |= s[k++] != '0';
        if (k == fraction) return false;
    }
    if (k < n && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        const qsizetype exponent = k;
        while (k < n && IsDigit(s[k]))
            ++k;
        if (k == exponent) return false;
    }
    *zero = !nonzero;
    return k == n;
}

// One byte of a text as COPY's text form writes it.
void AppendByte(QByteArray& out, char c) {
    switch (c) {
    case '\\':
        out += "\\\\";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += c;
    }
}

// A text literal ('…', or E'…' when escaped) from begin to end of the script.
bool AppendText(QByteArray& out, const char* s, qsizetype n, bool escaped) {
    const qsizetype open = escaped ? 1 : 0;
    if (n < open + 2 || s[open] != '\'' || s[n - 1] != '\'') return false;
    if (escaped && s[0] != 'E' && s[0] != 'e') return false;
    // Most of a text stands in a copy as it is: it goes in runs, not a byte at a time.
    const auto asItIs = [](char c) { return c != '\'' && c != '\\' && c != '\t' && c != '\n' && c != '\r'; };
    for (qsizetype k = open + 1; k < n - 1; ++k) {
        qsizetype run = k;
        while (run < n - 1 && asItIs(s[run]))
            ++run;
        out.append(s + k, run - k);
        if (run == n - 1) break;
        k = run;
        const char c = s[k];
        if (c == '\'') {
            // Only a doubled quote stands inside the literal.
            if (k + 1 >= n - 1 || s[k + 1] != '\'') return false;
            out += '\'';
            ++k;
            continue;
        }
        if (c != '\\' || !escaped) {
            AppendByte(out, c);
            continue;
        }
        if (k + 1 >= n - 1) return false;
        switch (s[++k]) {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += '\'';
            break;
        case 'n':
            out += "\\n";
            break;
        case 'r':
            out += "\\r";
            break;
        case 't':
            out += "\\t";
            break;
        default:
            // Octal, hexadecimal and Unicode escapes and the rest: the server reads them itself.
            return false;
        }
    }
    return true;
}

} // namespace

Target TargetOf(Connection& conn, const QByteArray& name) {
    // A table the statement names, of the kind a copy fills row by row as an INSERT does: an INSERT's rules
    // and row security apply to no copy, and a copy writes an identity column that an INSERT may not.
    bool ok = false;
    QSqlQuery q = conn.Select(
        QStringLiteral("select a.attname, a.atttypid::int8, a.attidentity <> '' or a.attgenerated <> '' or "
                       "c.relkind <> 'r' or c.relhasrules or c.relrowsecurity "
                       "from pg_catalog.pg_class c join pg_catalog.pg_attribute a on a.attrelid = c.oid "
                       "where c.oid = pg_catalog.to_regclass(?) and a.attnum > 0 and not a.attisdropped"),
        {QString::fromUtf8(name)}, &ok);
    Target target;
    if (!ok) return {};
    while (q.next()) {
        if (q.value(2).toBool()) return {};
        Column column = Column::Other;
        switch (q.value(1).toLongLong()) {
        case 20: // bigint
        case 21: // smallint
        case 23: // integer
            column = Column::Whole;
            break;
        case 1700: // numeric
            column = Column::Decimal;
            break;
        case 700: // real
        case 701: // double precision
            column = Column::Float;
            break;
        default:
            break;
        }
        target.insert(q.value(0).toString(), column);
    }
    return target;
}

QByteArray TargetText(const QByteArray& insert, qsizetype rowsAt, QByteArray* name) {
    constexpr QByteArrayView kValues("VALUES");
    const qsizetype valuesAt = rowsAt - kValues.size();
    if (valuesAt <= 0 || rowsAt > insert.size()) return {};
    for (qsizetype k = 0; k < kValues.size(); ++k)
        if (std::toupper(uchar(insert[valuesAt + k])) != kValues[k]) return {};
    qsizetype at = SkipBlanks(insert, 0, valuesAt);
    if (!WordAt(insert, at, valuesAt, "INSERT")) return {};
    at = SkipBlanks(insert, at + 6, valuesAt);
    if (!WordAt(insert, at, valuesAt, "INTO")) return {};
    at = SkipBlanks(insert, at + 4, valuesAt);
    qsizetype end = valuesAt;
    while (end > at && IsBlank(insert[end - 1]))
        --end;
    // The name up to its column list, which ends the target.
    qsizetype open = -1;
    bool quoted = false;
    for (qsizetype k = at; k < end; ++k) {
        if (insert[k] == '"') quoted = !quoted;
        if (!quoted && insert[k] == '(') {
            open = k;
            break;
        }
    }
    if (open < 0 || insert[end - 1] != ')') return {};
    qsizetype nameEnd = open;
    while (nameEnd > at && IsBlank(insert[nameEnd - 1]))
        --nameEnd;
    if (nameEnd == at) return {};
    *name = insert.mid(at, nameEnd - at);
    return insert.mid(at, end - at);
}

QByteArray Statement(const QByteArray& targetText) {
    return "COPY " + targetText + " FROM STDIN";
}

bool AppendRows(QByteArray& out, const QByteArray& script, const DumpReader::Statement& statement,
                const QList<Column>& columns) {
    using Kind = DumpReader::Value::Kind;
    if (columns.size() != statement.columns.size()) return false;
    const char* const text = script.constData();
    for (qsizetype row = 0; row < statement.rows; ++row) {
        const std::span<const DumpReader::Value> values = statement.Row(row);
        for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
            if (i > 0) out += '\t';
            const DumpReader::Value& v = values[i];
            if (v.kind == Kind::Null) {
                out += "\\N";
                continue;
            }
            const qsizetype begin = statement.Begin(v);
            const qsizetype end = statement.End(v);
            if (begin < 0 || end > script.size() || end < begin) return false;
            const char* s = text + begin;
            const qsizetype n = end - begin;
            switch (v.kind) {
            case Kind::Text:
            case Kind::EscapedText:
                if (!AppendText(out, s, n, v.kind == Kind::EscapedText)) return false;
                continue;
            case Kind::Number: {
                // The literal's number reaches the column by a cast, a copy's text by the type's reading:
                // the same number only where the column is a number and the text one it reads whole.
                bool whole = false, zero = false;
                if (!PlainNumber(s, n, &whole, &zero)) return false;
                const Column column = columns[i];
                const bool same = column == Column::Whole     ? whole
                                  : column == Column::Decimal ? true
                                  : column == Column::Float   ? !(zero && s[0] == '-')
                                                              : false;
                if (!same) return false;
                out.append(s, n);
                continue;
            }
            case Kind::Null:
            case Kind::Hex:
            case Kind::Picture:
                break;
            }
            return false;
        }
        out += '\n';
    }
    return true;
}

} // namespace CopyRows
