#include "db/SqlStatements.h"

#include "platform/db/Connection.h"

#include <functional>

namespace SqlStatements {

Dialect DialectOf(const Connection& conn) {
    if (conn.IsMySQL()) return Dialect::MySQL;
    if (conn.IsPostgreSQL()) return Dialect::PostgreSQL;
    return Dialect::SQLite;
}

namespace {

bool IsIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// The delimiter of a PostgreSQL dollar-quoted text starting at i ("$$" or "$tag$"), or empty. A "$" inside a
// word belongs to the word, and "$1" is a parameter.
QString DollarTag(const QString& text, qsizetype i) {
    if (i > 0 && IsIdentifierChar(text.at(i - 1))) return {};
    qsizetype j = i + 1;
    const qsizetype n = text.size();
    if (j < n && (text.at(j).isDigit())) return {};
    while (j < n && text.at(j) != QLatin1Char('$') &&
           (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_') || text.at(j).unicode() >= 0x80))
        ++j;
    if (j >= n || text.at(j) != QLatin1Char('$')) return {};
    return text.mid(i, j - i + 1);
}

qsizetype LineOf(const QString& text, qsizetype at) {
    return text.left(at).count(QLatin1Char('\n')) + 1;
}

enum class Piece {
    Code,       // text outside quotes and comments
    Comment,    // a comment, marks included
    RunComment, // the text of a MySQL comment that the server runs, without its marks and version number
    Quoted,     // a quoted text or name, quotes included
    Separator,  // a ";" outside quotes and comments
};
// (kind, begin, end)
using Visit = std::function<void(Piece, qsizetype, qsizetype)>;
// (what was left open, where it starts)
using Unclosed = std::function<void(const QString&, qsizetype)>;

// The one reading of an SQL text: each piece of it in order, by the rules of the dialect.
void Lex(const QString& text, Dialect dialect, const Visit& visit, const Unclosed& unclosed) {
    const bool mysql = dialect == Dialect::MySQL;
    const bool postgres = dialect == Dialect::PostgreSQL;
    const bool sqlite = dialect == Dialect::SQLite;
    const qsizetype n = text.size();
    qsizetype code = 0; // where the code read since the last other piece starts
    auto flushCode = [&](qsizetype end) {
        if (end > code) visit(Piece::Code, code, end);
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        const bool lineComment =
            (c == QLatin1Char('-') && next == QLatin1Char('-') &&
             // MySQL takes "--" as a comment only before a blank or a control character ("5--1" is 6).
             (!mysql || i + 2 >= n || text.at(i + 2).isSpace() || text.at(i + 2).unicode() < 32)) ||
            (mysql && c == QLatin1Char('#'));
        if (lineComment) {
            flushCode(i);
            const qsizetype start = i;
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            visit(Piece::Comment, start, i);
            code = i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            flushCode(i);
            const qsizetype start = i;
            // MySQL runs "/*!12345 …*/" (and MariaDB "/*M!…*/") as code: a dump of its own tool writes
            // statements that way.
            qsizetype inner = -1;
            if (mysql) {
                qsizetype j = i + 2;
                if (j < n && text.at(j) == QLatin1Char('M')) ++j;
                if (j < n && text.at(j) == QLatin1Char('!')) {
                    inner = ++j;
                    while (inner < n && inner - j < 6 && text.at(inner).isDigit())
                        ++inner;
                }
            }
            if (inner >= 0) {
                const qsizetype end = text.indexOf(QLatin1String("*/"), inner);
                visit(Piece::RunComment, inner, end < 0 ? n : end);
                i = end < 0 ? n : end + 2;
                if (end < 0) unclosed(QStringLiteral("Komentář /*"), start);
                code = i;
                continue;
            }
            // PostgreSQL's block comments nest; the others end at the first "*/".
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (text.at(i) == QLatin1Char('*') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else if (postgres && text.at(i) == QLatin1Char('/') && i + 1 < n &&
                           text.at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            visit(Piece::Comment, start, i);
            if (depth > 0) unclosed(QStringLiteral("Komentář /*"), start);
            code = i;
            continue;
        }
        QString close; // the end of a quoted text starting here
        bool backslash = false;
        if (c == QLatin1Char('\'')) {
            close = c;
            // PostgreSQL takes backslash escapes only in E'...' texts.
            backslash =
                mysql || (postgres && i > 0 &&
                          (text.at(i - 1) == QLatin1Char('E') || text.at(i - 1) == QLatin1Char('e')) &&
                          (i < 2 || !IsIdentifierChar(text.at(i - 2))));
        } else if (c == QLatin1Char('"')) {
            close = c;
            backslash = mysql;
        } else if (c == QLatin1Char('`') && !postgres) {
            close = c;
        } else if (c == QLatin1Char('[') && sqlite) {
            close = QStringLiteral("]");
        } else if (c == QLatin1Char('$') && postgres) {
            close = DollarTag(text, i);
        }
        if (!close.isEmpty()) {
            flushCode(i);
            const qsizetype start = i;
            const bool dollar = close.size() > 1 || close == QLatin1String("$");
            i += dollar ? close.size() : 1;
            bool closed = false;
            while (i < n) {
                if (dollar) {
                    if (text.at(i) == QLatin1Char('$') && QStringView(text).mid(i).startsWith(close)) {
                        i += close.size();
                        closed = true;
                        break;
                    }
                    ++i;
                    continue;
                }
                const QChar q = text.at(i);
                if (backslash && q == QLatin1Char('\\')) {
                    i += 2;
                    continue;
                }
                ++i;
                if (q == close.at(0)) {
                    // A doubled quote stands for itself ("]" is not doubled).
                    if (close != QLatin1String("]") && i < n && text.at(i) == q) {
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
            }
            i = std::min(i, n);
            visit(Piece::Quoted, start, i);
            if (!closed)
                unclosed((c == QLatin1Char('[') ? QStringLiteral("Název v závorkách ")
                                                : QStringLiteral("Text v uvozovkách ")) +
                             (dollar ? close : QString(c)),
                         start);
            code = i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            flushCode(i);
            visit(Piece::Separator, i, i + 1);
            code = i + 1;
        }
        ++i;
    }
    flushCode(n);
}

} // namespace

Split SplitStatements(const QString& text, Dialect dialect) {
    Split out;
    qsizetype begin = 0;  // where the statement being read starts
    bool hasCode = false; // it holds more than blanks and comments
    auto finish = [&](qsizetype end) {
        const QString s = text.mid(begin, end - begin).trimmed();
        if (hasCode && !s.isEmpty()) out.statements << s;
        hasCode = false;
    };
    Lex(
        text, dialect,
        [&](Piece kind, qsizetype from, qsizetype to) {
            switch (kind) {
            case Piece::Code:
                for (qsizetype k = from; k < to && !hasCode; ++k)
                    hasCode = !text.at(k).isSpace();
                break;
            case Piece::Quoted:
            case Piece::RunComment:
                hasCode = true;
                break;
            case Piece::Comment:
                break;
            case Piece::Separator:
                out.separated = true;
                finish(from);
                begin = to;
                break;
            }
        },
        [&](const QString& what, qsizetype at) {
            out.unclosed = QStringLiteral("%1 začínající na řádku %2 není ukončen.")
                               .arg(what, QString::number(LineOf(text, at)));
        });
    finish(text.size());
    return out;
}

} // namespace SqlStatements
