#include "backup/DumpReader.h"

#include "platform/Heap.h"
#include "platform/MappedFile.h"

#include <QCryptographicHash>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DumpReader {

namespace {

using Dialect = SqlStatements::Dialect;

// The script's bytes as the lexer and the checks read them: each byte one character, as both servers read
// the character sets a dump may name. They are looked at where they stand, never widened or copied.
using Text = QLatin1StringView;

enum class Kind : unsigned char {
    Word,           // a name or key word without quotes
    Name,           // a quoted name: `x` (MySQL), "x" (PostgreSQL)
    Text,           // 'x', and "x" on MySQL
    EscapedText,    // PostgreSQL's E'x'
    Hex,            // MySQL's X'0A'
    Number,         // 12, 1.5, .5, 1e3
    UserVariable,   // MySQL's @name
    ServerVariable, // MySQL's @@name, @@session.name
    Symbol,         // any other one character, or a PostgreSQL text in dollar quotes
};

struct Token {
    Kind kind;
    bool spaced; // blanks or a comment stood before it
    qsizetype begin;
    qsizetype end;
    // A text or a name whose quotes hold neither an escape nor a doubled quote: its bytes are what it stands
    // for.
    bool plain = false;
};

struct Piece {
    std::vector<Token> tokens;
    qsizetype begin = -1;
    qsizetype end = 0;
    bool unreadable = false;
};

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The value of a hexadecimal digit, -1 for any other byte.
constexpr std::array<signed char, 256> kNibbles = [] {
    std::array<signed char, 256> nibbles{};
    for (int c = 0; c < 256; ++c)
        nibbles[size_t(c)] = c >= '0' && c <= '9'   ? char(c - '0')
                             : c >= 'a' && c <= 'f' ? char(c - 'a' + 10)
                             : c >= 'A' && c <= 'F' ? char(c - 'A' + 10)
                                                    : -1;
    return nibbles;
}();

bool IsHexDigit(QChar c) {
    return c.unicode() < 256 && kNibbles[c.unicode()] >= 0;
}

// The bytes of hex digits the reading has seen are digits, two a byte: a picture's hundreds of kilobytes
// are decoded many times faster than a general decoder's way, which looks at each digit for what it is.
QByteArray FromDigits(QByteArrayView digits) {
    QByteArray out(digits.size() / 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(digits.data());
    char* to = out.data();
    for (qsizetype k = 0; k < out.size(); ++k, in += 2)
        to[k] = char(kNibbles[in[0]] << 4 | kNibbles[in[1]]);
    return out;
}

// A character of a name without quotes: both servers take every character beyond ASCII as one.
bool IsNameChar(QChar c) {
    return IsLetter(c) || IsDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// Letters compared as the servers compare key words: ASCII letters in either case, nothing else folded.
template <typename View> bool SameWord(const View& a, const char* b) {
    qsizetype i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size()) return false;
        const char16_t c = QChar(a[i]).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        const char want = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (lower != char16_t(want)) return false;
    }
    return i == a.size();
}

template <typename View, typename Words> bool OneOf(const View& a, const Words& words) {
    return std::any_of(std::begin(words), std::end(words), [&a](const char* w) { return SameWord(a, w); });
}
template <typename View> bool OneOf(const View& a, std::initializer_list<const char*> words) {
    return OneOf<View, std::initializer_list<const char*>>(a, words);
}

// PostgreSQL folds the ASCII letters of a name without quotes to small ones.
QString Folded(QString out) {
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}
QString Folded(Text word) {
    return Folded(word.toString());
}

// The first place from `from` on where a quoted text or name stops to be looked at: its quote, a NUL, or
// (where it escapes) a backslash; n when none. Sixteen bytes at a time: a dump's texts are long.
qsizetype QuoteStop(const char* text, qsizetype from, qsizetype n, char quote, bool backslash) {
    qsizetype k = from;
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8(quote);
    const __m128i backslashes = _mm_set1_epi8(backslash ? '\\' : '\0');
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, quotes), _mm_cmpeq_epi8(chars, zero)),
                         _mm_cmpeq_epi8(chars, backslashes));
        if (const int mask = _mm_movemask_epi8(stops)) return k + std::countr_zero(unsigned(mask));
    }
#endif
    for (; k < n; ++k)
        if (text[k] == quote || text[k] == 0 || (backslash && text[k] == '\\')) return k;
    return n;
}

// Cuts the script into pieces at each ";" that stands outside texts and comments, and each piece into
// tokens, by the rules of the server.
class Lexer {
public:
    // Reads from `from` on, a place where a statement may begin.
    Lexer(Text script, const Catalogue& catalogue, qsizetype from = 0)
        : s_(script), n_(script.size()), mysql_(catalogue.dialect == Dialect::MySQL),
          version_(catalogue.serverVersion), mariadb_(catalogue.mariadb), i_(from) {}

    // Where the next piece is looked for.
    qsizetype Position() const { return i_; }

    // The next piece; false when only blanks and comments were left. An unreadable piece ends the reading.
    bool Next(Piece* piece) {
        piece->tokens.clear();
        piece->begin = -1;
        piece->unreadable = false;
        spaced_ = true;
        inRun_ = false;
        while (i_ < n_) {
            const QChar c = s_.at(i_);
            const QChar next = At(i_ + 1);
            if (IsBlank(c)) {
                spaced_ = true;
                ++i_;
                continue;
            }
            if (inRun_ && c == QLatin1Char('*') && next == QLatin1Char('/')) {
                inRun_ = false;
                spaced_ = true;
                i_ += 2;
                continue;
            }
            if (StartsLineComment(c, next)) {
                // A comment inside a comment the server runs would end where the two readings disagree.
                if (inRun_) return Unreadable(piece, i_);
                qsizetype stop = i_;
                while (stop < n_ && s_.at(stop) != QLatin1Char('\n') &&
                       (mysql_ || s_.at(stop) != QLatin1Char('\r')))
                    ++stop;
                i_ = stop;
                spaced_ = true;
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                if (inRun_ || !BlockComment()) return Unreadable(piece, i_);
                continue;
            }
            if (!mysql_ && c == QLatin1Char('\\') && AtLineStart(i_)) {
                if (!ClientCommand()) return Unreadable(piece, i_);
                spaced_ = true;
                continue;
            }
            if (c == QLatin1Char(';')) {
                // Two statements in one run comment: one call would run both.
                if (inRun_) return Unreadable(piece, i_);
                piece->end = i_++;
                return true;
            }
            if (!ReadToken(piece)) return Unreadable(piece, i_);
        }
        if (inRun_) return Unreadable(piece, runOpen_);
        piece->end = n_;
        return !piece->tokens.empty();
    }

private:
    QChar At(qsizetype i) const { return i < n_ ? QChar(s_.at(i)) : QChar(); }
    // The end of the run of hexadecimal digits that starts at i (a picture's thousands of them).
    qsizetype HexEnd(qsizetype i) const {
        const char* text = s_.data();
        while (i < n_ && kNibbles[uchar(text[i])] >= 0)
            ++i;
        return i;
    }

    bool IsBlank(QChar c) const {
        // MySQL takes the vertical tab for a blank as well; PostgreSQL 15 does not.
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\f') || (mysql_ && c == QLatin1Char('\v'));
    }

    bool StartsLineComment(QChar c, QChar next) const {
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            if (!mysql_) return true;
            // MySQL: only before a blank or a control character, or at the end ("5--1" is 6).
            const QChar after = At(i_ + 2);
            return i_ + 2 >= n_ || IsBlank(after) || after.unicode() < 32 || after.unicode() == 127;
        }
        return mysql_ && c == QLatin1Char('#');
    }

    // At i_ "/*": a MySQL comment the server runs opens (its text is read as code until "*/"), or a comment
    // is passed over. False when it does not end, or ends where the readings could differ.
    bool BlockComment() {
        const qsizetype open = i_;
        if (mysql_) {
            qsizetype k = open + 2;
            const bool maria = At(k) == QLatin1Char('M') && At(k + 1) == QLatin1Char('!');
            // A MySQL server takes "/*M!…*/" for a plain comment.
            if (At(k) == QLatin1Char('!') || (maria && mariadb_)) {
                k += maria ? 2 : 1;
                int digits = 0;
                while (digits < 6 && IsDigit(At(k + digits)))
                    ++digits;
                bool runs = true;
                if (digits >= 5) {
                    const int version = s_.mid(k, digits).toInt();
                    k += digits;
                    // MariaDB passes over the MySQL 5.7 and 8 versions unless the comment is its own.
                    runs = version <= version_ && (!mariadb_ || maria || version < 50700 || version > 99999);
                }
                if (runs) {
                    inRun_ = true;
                    runOpen_ = open;
                    spaced_ = true;
                    i_ = k;
                    return true;
                }
                // Passed over, the server lets one comment stand inside: read as sure only without one.
                const qsizetype end = s_.indexOf(QLatin1String("*/"), k);
                if (end < 0 || s_.mid(k, end - k).contains(QLatin1String("/*"))) return false;
                i_ = end + 2;
                spaced_ = true;
                return true;
            }
            const qsizetype end = s_.indexOf(QLatin1String("*/"), open + 2);
            if (end < 0) return false;
            i_ = end + 2;
            spaced_ = true;
            return true;
        }
        // PostgreSQL's comments nest.
        int depth = 0;
        qsizetype k = open;
        while (k < n_) {
            if (s_.at(k) == QLatin1Char('/') && At(k + 1) == QLatin1Char('*')) {
                ++depth;
                k += 2;
            } else if (s_.at(k) == QLatin1Char('*') && At(k + 1) == QLatin1Char('/')) {
                k += 2;
                if (--depth == 0) {
                    i_ = k;
                    spaced_ = true;
                    return true;
                }
            } else {
                ++k;
            }
        }
        return false;
    }

    bool AtLineStart(qsizetype at) const {
        for (qsizetype k = at - 1; k >= 0; --k) {
            const QChar c = s_.at(k);
            if (c == QLatin1Char('\n')) return true;
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return false;
        }
        return true;
    }

    // A line of PostgreSQL's dump tool for its own client: "\restrict key" before the statements and
    // "\unrestrict key" after them, which keep that client from taking other such lines. No server reads
    // them; any other client command is refused.
    bool ClientCommand() {
        qsizetype k = i_ + 1;
        const qsizetype word = k;
        while (k < n_ && IsLetter(s_.at(k)))
            ++k;
        if (!OneOf(s_.mid(word, k - word), {"restrict", "unrestrict"})) return false;
        const qsizetype blanks = k;
        while (k < n_ && (s_.at(k) == QLatin1Char(' ') || s_.at(k) == QLatin1Char('\t')))
            ++k;
        const qsizetype key = k;
        while (k < n_ && (IsLetter(s_.at(k)) || IsDigit(s_.at(k))))
            ++k;
        if (k == blanks || k == key) return false;
        while (k < n_ && (s_.at(k) == QLatin1Char(' ') || s_.at(k) == QLatin1Char('\t') ||
                          s_.at(k) == QLatin1Char('\r')))
            ++k;
        if (k < n_ && s_.at(k) != QLatin1Char('\n')) return false;
        i_ = k;
        return true;
    }

    // The end of the quoted text or name that opens at `at`, after its closing quote; -1 when it does not
    // close. A doubled quote stands for itself; with backslash, a backslash takes the next character.
    qsizetype QuotedEnd(qsizetype at, bool backslash, bool* plain = nullptr) const {
        const char quote = s_.at(at).toLatin1();
        const char* text = s_.data();
        bool escaped = false;
        for (qsizetype k = at + 1;;) {
            k = QuoteStop(text, k, n_, quote, backslash);
            if (k >= n_ || text[k] == 0) return -1;
            if (text[k] != quote) { // a backslash, and the character it escapes
                escaped = true;
                if (++k >= n_ || text[k] == 0) return -1;
                ++k;
                continue;
            }
            if (k + 1 >= n_ || text[k + 1] != quote) {
                if (plain) *plain = !escaped;
                return k + 1;
            }
            escaped = true; // a doubled quote
            k += 2;
        }
    }

    // The delimiter of a PostgreSQL text in dollar quotes at i_ ("$$" or "$tag$"), or empty.
    Text DollarTag() const {
        qsizetype k = i_ + 1;
        if (IsDigit(At(k))) return {};
        while (k < n_ && s_.at(k) != QLatin1Char('$') && IsNameChar(s_.at(k)))
            ++k;
        if (At(k) != QLatin1Char('$')) return {};
        return s_.mid(i_, k - i_ + 1);
    }

    void Push(Piece* piece, Kind kind, qsizetype end, bool plain = false) {
        if (piece->tokens.empty()) piece->begin = inRun_ ? runOpen_ : i_;
        piece->tokens.push_back({kind, spaced_, i_, end, plain});
        spaced_ = false;
        i_ = end;
    }

    // Reads the token at i_; false when the server could read it otherwise than here.
    bool ReadToken(Piece* piece) {
        const QChar c = s_.at(i_);
        const QChar next = At(i_ + 1);
        if (c.unicode() == 0) return false;
        if (IsDigit(c) || (c == QLatin1Char('.') && IsDigit(next))) {
            qsizetype k = i_;
            while (IsDigit(At(k)))
                ++k;
            if (At(k) == QLatin1Char('.'))
                for (++k; IsDigit(At(k));)
                    ++k;
            if (At(k) == QLatin1Char('e') || At(k) == QLatin1Char('E')) {
                const qsizetype digits =
                    At(k + 1) == QLatin1Char('+') || At(k + 1) == QLatin1Char('-') ? k + 2 : k + 1;
                if (IsDigit(At(digits)))
                    for (k = digits; IsDigit(At(k));)
                        ++k;
            }
            // "1abc" is a name on MySQL and two tokens on PostgreSQL 15.
            if (k < n_ && IsNameChar(s_.at(k))) return false;
            Push(piece, Kind::Number, k);
            return true;
        }
        if (IsLetter(c) || c == QLatin1Char('_') || c.unicode() >= 0x80 ||
            (mysql_ && c == QLatin1Char('$'))) {
            qsizetype k = i_ + 1;
            while (k < n_ && IsNameChar(s_.at(k)))
                ++k;
            const bool single = k == i_ + 1;
            if (single && At(k) == QLatin1Char('\'')) {
                if (mysql_ && (c == QLatin1Char('X') || c == QLatin1Char('x'))) {
                    const qsizetype h = HexEnd(k + 1);
                    if (At(h) != QLatin1Char('\'')) return false;
                    Push(piece, Kind::Hex, h + 1);
                    return true;
                }
                if (!mysql_ && (c == QLatin1Char('E') || c == QLatin1Char('e'))) {
                    bool plain = false;
                    const qsizetype end = QuotedEnd(k, true, &plain);
                    if (end < 0) return false;
                    Push(piece, Kind::EscapedText, end, plain);
                    return true;
                }
            }
            Push(piece, Kind::Word, k);
            return true;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || (mysql_ && c == QLatin1Char('`'))) {
            // Texts: a backslash escapes on MySQL; names: only a doubled quote.
            const bool text = c == QLatin1Char('\'') || (mysql_ && c == QLatin1Char('"'));
            bool plain = false;
            const qsizetype end = QuotedEnd(i_, mysql_ && text, &plain);
            if (end < 0) return false;
            Push(piece, text ? Kind::Text : Kind::Name, end, plain);
            return true;
        }
        if (!mysql_ && c == QLatin1Char('$')) {
            const Text tag = DollarTag();
            if (!tag.isEmpty()) {
                const qsizetype close = s_.indexOf(tag, i_ + tag.size());
                if (close < 0) return false;
                Push(piece, Kind::Symbol, close + tag.size());
                return true;
            }
        }
        if (mysql_ && c == QLatin1Char('@')) {
            const bool server = next == QLatin1Char('@');
            qsizetype k = i_ + (server ? 2 : 1);
            const qsizetype name = k;
            while (k < n_ && IsNameChar(s_.at(k)))
                ++k;
            if (server && k > name && At(k) == QLatin1Char('.') && IsNameChar(At(k + 1)))
                for (++k; k < n_ && IsNameChar(s_.at(k));)
                    ++k;
            if (k > name) {
                Push(piece, server ? Kind::ServerVariable : Kind::UserVariable, k);
                return true;
            }
        }
        Push(piece, Kind::Symbol, i_ + 1);
        return true;
    }

    bool Unreadable(Piece* piece, qsizetype at) {
        piece->unreadable = true;
        if (piece->begin < 0) piece->begin = at;
        piece->end = n_;
        i_ = n_;
        return true;
    }

    const Text s_;
    const qsizetype n_;
    const bool mysql_;
    const int version_;
    const bool mariadb_;
    qsizetype i_ = 0;
    bool spaced_ = true;
    bool inRun_ = false;
    qsizetype runOpen_ = 0;
};

// The shapes of a catalogue dump's statements, read off a piece's tokens.
class Shapes {
public:
    Shapes(Text script, const Catalogue& catalogue)
        : s_(script), c_(catalogue), mysql_(catalogue.dialect == Dialect::MySQL),
          exists_(catalogue.tables.begin(), catalogue.tables.end()) {
        // The names each statement is given are this reading's own: their counts of users are then counted
        // by this thread alone, not by every thread that reads beside it.
        for (const QString& table : c_.tables)
            tables_ << QString(table.constData(), table.size());
        for (const QString& table : c_.tables)
            tableBytes_ << (std::all_of(table.begin(), table.end(),
                                        [](QChar c) { return c.unicode() < 0x80; })
                                ? table.toLatin1()
                                : QByteArray());
        for (auto it = c_.columns.begin(); it != c_.columns.end(); ++it)
            order_.insert(it.key(), it.value());
        if (!mysql_)
            for (auto it = c_.pictures.begin(); it != c_.pictures.end(); ++it)
                oids_.insert(it.key(), QSet<QString>(it.value().begin(), it.value().end()));
    }

    // Whether the piece names a database or schema other than the catalogue's own: a name qualified by
    // one, a database or schema named after its key word or USE, or one put on the search path.
    bool NamesElsewhere(const Piece& piece) {
        t_ = &piece.tokens;
        const QString own = mysql_ ? c_.database : c_.schema;
        const auto& ts = piece.tokens;
        auto other = [&](const Token& t, const QString& own) {
            QString name;
            if (t.kind == Kind::Text) {
                bool plain = true;
                name = Unquoted(t, &plain);
                if (!plain) return false;
                for (QString part : name.split(QLatin1Char(','))) {
                    part = part.trimmed();
                    if (part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')) &&
                        part.size() > 1)
                        part = part.mid(1, part.size() - 2);
                    else if (!mysql_)
                        part = Folded(part);
                    if (!part.isEmpty() && part != own) return true;
                }
                return false;
            }
            return NameOf(t, &name) && name != own;
        };
        for (size_t i = 0; i < ts.size(); ++i) {
            const Token& t = ts[i];
            const bool name = t.kind == Kind::Word || t.kind == Kind::Name;
            if (name && i + 2 < ts.size() && ts[i + 1].kind == Kind::Symbol && Source(ts[i + 1]) == u"." &&
                (ts[i + 2].kind == Kind::Word || ts[i + 2].kind == Kind::Name || Source(ts[i + 2]) == u"*")) {
                // A table's or a row's own name qualifies its columns, not a place.
                QString first;
                NameOf(t, &first);
                if (!c_.tables.contains(first) && !OneOf(first, {"new", "old"}) &&
                    !(!mysql_ && first == QLatin1String("pg_catalog")) && first != own)
                    return true;
            }
            if (t.kind != Kind::Word && !(t.kind == Kind::Name || t.kind == Kind::Text)) continue;
            const Text word = Source(t);
            const bool searchPath = (t.kind == Kind::Word && SameWord(word, "search_path")) ||
                                    ((t.kind == Kind::Name || t.kind == Kind::Text) &&
                                     Unquoted(t) == QLatin1String("search_path"));
            const bool place =
                t.kind == Kind::Word && (OneOf(word, {"database", "schema", "databases", "schemas"}) ||
                                         (mysql_ && SameWord(word, "use")));
            if (!searchPath && !place) continue;
            // PostgreSQL's database is not its schema.
            const QString& ownPlace = place && OneOf(word, {"database", "databases"}) ? c_.database : own;
            size_t k = i + 1;
            while (k < ts.size() &&
                   ((ts[k].kind == Kind::Word &&
                     OneOf(Source(ts[k]), {"if", "not", "exists", "to", "session"})) ||
                    (ts[k].kind == Kind::Symbol && (Source(ts[k]) == u"=" || Source(ts[k]) == u","))))
                ++k;
            // A place, or on the search path every one up to where the list ends.
            for (; k < ts.size(); ++k) {
                const Token& n = ts[k];
                if (n.kind == Kind::Symbol && Source(n) == u",") continue;
                if (n.kind != Kind::Word && n.kind != Kind::Name && n.kind != Kind::Text) break;
                if (n.kind == Kind::Word && OneOf(Source(n), {"false", "true", "default"})) break;
                if (other(n, ownPlace)) return true;
                if (!searchPath) break;
            }
        }
        return false;
    }

    // A CREATE TABLE refused as it would make a catalogue table unlike the program's: that table, and the
    // columns it lacks or (picture) the picture columns it gives another type. Empty for other refusals.
    struct Unlike {
        QString table;
        QStringList columns;
        bool picture = false;
    };
    const Unlike& Unlikeness() const { return unlike_; }

    // The tables the last piece checked names, each by its tokens from first up to end.
    // The table is the catalogue's own name, which outlives the reading: a counted copy for each statement
    // would have every reader thread count the users of the same few names.
    struct NameTokens {
        size_t first;
        size_t end;
        const QString* table;
    };
    const std::vector<NameTokens>& Names() const { return names_; }

    // The tokens of the pieces checked from now on stand in this text.
    void Over(Text script) { s_ = script; }
    // What the statements checked so far leave behind, taken from another's checks; the texts both check
    // are read by the same catalogue.
    void TakeStateOf(const Shapes& other) {
        saved_ = other.saved_;
        charset_ = QString(other.charset_.constData(), other.charset_.size());
        savedCharset_ = other.savedCharset_;
        exists_ = other.exists_;
        order_ = other.order_;
        oids_ = other.oids_;
        named_ = other.named_;
    }
    // Whether the last INSERT checked named its columns.
    bool Listed() const { return listed_; }
    // An INSERT's check reads no more of what came before than the columns its values go to where it
    // names none, the columns that name large objects, and the character set: another's check of it
    // stands here when these are the same.
    bool ReadsFillAlike(const Statement& fill, bool listed, const QSet<QString>& oids) {
        const auto checked = oids_.constFind(fill.table);
        if (fill.charset != charset_ || (checked == oids_.constEnd() ? !oids.isEmpty() : oids != *checked))
            return false;
        if (listed) return true;
        const auto known = order_.constFind(fill.table);
        return known != order_.constEnd() && *known == fill.columns;
    }
    // The columns that name large objects an INSERT into the table checks its values by.
    QSet<QString> Oids(const QString& table) const { return oids_.value(table); }

    // Whether the piece is one of the shapes; then *out holds what it is.
    bool Check(const Piece& piece, Statement* out, bool* undoes) {
        t_ = &piece.tokens;
        at_ = 0;
        begin_ = piece.begin;
        out->table.clear();
        out->rows = 0;
        *undoes = false;
        unlike_ = {};
        names_.clear();
        using K = Statement::Kind;
        if (Word("DROP")) {
            if (!Word("TABLE")) return false;
            out->ifThere = Word("IF");
            if ((out->ifThere && !Word("EXISTS")) || !Table(out) || !End()) return false;
            exists_.remove(out->table);
            return As(out, K::Drop);
        }
        if (Word("CREATE")) {
            if (Word("TABLE")) {
                const bool ifNotExists = Word("IF");
                if ((ifNotExists && !(Word("NOT") && Word("EXISTS"))) || !Table(out) ||
                    !TableBody(out->table))
                    return false;
                // A table that is there stays as it is: the server passes over "IF NOT EXISTS", so its
                // columns stay those known, and without it refuses the statement, as it is refused here.
                if (exists_.contains(out->table)) return ifNotExists && As(out, K::Create);
                if (!MadeAsTheProgramWorksWithIt(out->table)) return false;
                // The values of its INSERTs without a column list go to these columns from now on.
                exists_.insert(out->table);
                order_.insert(out->table, made_);
                oids_[out->table] = madeOids_;
                return As(out, K::Create);
            }
            if (mysql_ && Word("DATABASE"))
                return Word("IF") && Word("NOT") && Word("EXISTS") && OwnDatabase() && DatabaseOptions() &&
                       As(out, K::Setting);
            (void)Word("UNIQUE");
            return Word("INDEX") && NameToken() && Word("ON") && Table(out) && KeyList() && End() &&
                   As(out, K::Index);
        }
        if (Word("INSERT")) {
            out->charset = charset_;
            return Insert(out) && As(out, K::Fill);
        }
        if (mysql_ && Word("ALTER"))
            return Word("TABLE") && Table(out) && (Word("DISABLE") || Word("ENABLE")) && Word("KEYS") &&
                   End() && As(out, K::Lock);
        if (mysql_ && Word("LOCK")) {
            if (!Word("TABLES")) return false;
            do {
                if (!Table(out) || !Word("WRITE")) return false;
            } while (Symbol(','));
            out->table.clear();
            return End() && As(out, K::Lock);
        }
        if (mysql_ && Word("UNLOCK")) return Word("TABLES") && End() && As(out, K::Lock);
        if (mysql_ && Word("USE")) return OwnDatabase() && End() && As(out, K::Setting);
        if (Word("SET")) return (mysql_ ? MysqlSettings() : PostgresSetting()) && As(out, K::Setting);
        if (!mysql_ && Word("SELECT")) {
            if (Counter(out)) return As(out, K::Counter);
            at_ = 1;
            out->table.clear();
            return EmptySearchPath() && As(out, K::Unsent);
        }
        if (Word("BEGIN") || Word("COMMIT") || (!mysql_ && Word("END")))
            return TransactionEnd() && As(out, K::Begins);
        if (Word("START")) return Word("TRANSACTION") && End() && As(out, K::Begins);
        if (Word("ROLLBACK") || (!mysql_ && Word("ABORT"))) {
            if (!TransactionEnd()) return false;
            // The dump runs as one transaction on PostgreSQL: this would undo it part way.
            *undoes = !mysql_;
            return mysql_ && As(out, K::Begins);
        }
        if (!mysql_ && Word("PREPARE") && Word("TRANSACTION") && Is(Kind::Text) && End()) *undoes = true;
        return false;
    }

private:
    static bool As(Statement* out, Statement::Kind kind) {
        out->kind = kind;
        return true;
    }

    const Token* Peek(size_t ahead = 0) const {
        return at_ + ahead < t_->size() ? &(*t_)[at_ + ahead] : nullptr;
    }
    Text Source(const Token& t) const { return s_.mid(t.begin, t.end - t.begin); }
    bool End() const { return at_ == t_->size(); }

    // The next token is of that kind: taken.
    bool Is(Kind kind, Text* source = nullptr) {
        const auto* t = Peek();
        if (!t || t->kind != kind) return false;
        if (source) *source = Source(*t);
        ++at_;
        return true;
    }
    bool Word(const char* word) {
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word || !SameWord(Source(*t), word)) return false;
        ++at_;
        return true;
    }
    // A word written just so (the functions of the program's own dump).
    bool Exactly(const char* word) {
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word || Source(*t) != QLatin1String(word)) return false;
        ++at_;
        return true;
    }
    bool Symbol(char c) {
        const auto* t = Peek();
        if (!t || t->kind != Kind::Symbol || t->end != t->begin + 1 || s_.at(t->begin) != QLatin1Char(c))
            return false;
        ++at_;
        return true;
    }

    // The letters of a quoted text or name; empty with *plain false when the text holds an escape, which no
    // value compared here has.
    QString Unquoted(const Token& t, bool* plain = nullptr) const {
        const Text inner = s_.mid(t.begin + 1, t.end - t.begin - 2);
        const QChar quote = s_.at(t.begin);
        QString out;
        out.reserve(inner.size());
        bool clean = !(mysql_ && t.kind == Kind::Text && inner.contains(QLatin1Char('\\')));
        for (qsizetype k = 0; clean && k < inner.size(); ++k) {
            out += inner[k];
            if (inner[k] == quote) ++k;
        }
        if (plain) *plain = clean;
        return clean ? out : QString();
    }

    // A name as the server compares it: quoted as written, without quotes on PostgreSQL in small letters.
    bool NameOf(const Token& t, QString* name) const {
        if (t.kind == Kind::Name) {
            *name = Unquoted(t);
            return true;
        }
        if (t.kind != Kind::Word) return false;
        *name = mysql_ ? Source(t).toString() : Folded(Source(t));
        return true;
    }

    // The name as NameOf gives it, as a view of the text where the text writes it so (no doubled quote in
    // it, and on PostgreSQL no capital letter in a name without quotes); false where it does not.
    bool NameView(const Token& t, Text* view) const {
        if (t.kind == Kind::Name) {
            *view = s_.mid(t.begin + 1, t.end - t.begin - 2);
            // A doubled quote inside would have to be read as one.
            return t.plain;
        }
        if (t.kind != Kind::Word) return false;
        *view = Source(t);
        return mysql_ || std::none_of(view->begin(), view->end(),
                                      [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); });
    }

    // One name (of an index or a column): any word or quoted name.
    bool NameToken() {
        const auto* t = Peek();
        if (!t || (t->kind != Kind::Word && t->kind != Kind::Name)) return false;
        ++at_;
        return true;
    }

    // A table of the catalogue: bare, quoted, or qualified by the catalogue's own database (MySQL) or schema.
    bool Table(Statement* out) {
        const size_t from = at_;
        // Most name a catalogue table as it is named, without their database: found without a copy.
        Text view;
        if (Peek() && NameView(*Peek(), &view) &&
            !(Peek(1) && Peek(1)->kind == Kind::Symbol && Source(*Peek(1)) == u".")) {
            // Mostly the table the statement before named.
            const qsizetype count = c_.tables.size();
            for (qsizetype k = 0; k < count; ++k) {
                const qsizetype at = (lastTable_ + k) % count;
                const QString& table = tables_.at(at);
                const QByteArray& bytes = tableBytes_.at(at);
                if (bytes.isEmpty() ? view != table : view != QLatin1StringView(bytes)) continue;
                lastTable_ = at;
                ++at_;
                if (out->table.isEmpty()) out->table = table;
                names_.push_back({from, at_, &table});
                return true;
            }
        }
        QString first;
        if (!Peek() || !NameOf(*Peek(), &first)) return false;
        ++at_;
        if (Symbol('.')) {
            QString second;
            if (first != (mysql_ ? c_.database : c_.schema) || first.isEmpty() || !Peek() ||
                !NameOf(*Peek(), &second))
                return false;
            ++at_;
            first = second;
        }
        const qsizetype known = c_.tables.indexOf(first);
        if (known < 0) return false;
        // LOCK TABLES names several; each must be one of the catalogue's. The catalogue's name is shared.
        if (out->table.isEmpty()) out->table = tables_.at(known);
        names_.push_back({from, at_, &tables_.at(known)});
        return true;
    }

    bool OwnDatabase() {
        QString name;
        if (!Peek() || !NameOf(*Peek(), &name) || name != c_.database || name.isEmpty()) return false;
        ++at_;
        return true;
    }

    // MySQL's [DEFAULT] CHARACTER SET / CHARSET / COLLATE [=] name, of a database or a table.
    bool StorageOption() {
        (void)Word("DEFAULT");
        if (Word("CHARACTER")) {
            if (!Word("SET")) return false;
        } else if (!Word("CHARSET") && !Word("COLLATE")) {
            return false;
        }
        (void)Symbol('=');
        return Is(Kind::Word) || Is(Kind::Text);
    }

    bool DatabaseOptions() {
        while (!End())
            if (!StorageOption()) return false;
        return true;
    }

    // "(" column definitions and keys ")", on MySQL with the table options after it.
    bool TableBody(const QString& table) {
        if (!Symbol('(')) return false;
        made_.clear();
        madePictures_.clear();
        const QStringList pictures = mysql_ ? QStringList() : c_.pictures.value(table);
        madeOids_ = QSet<QString>(pictures.begin(), pictures.end());
        do {
            if (!TableElement()) return false;
        } while (Symbol(','));
        if (!Symbol(')')) return false;
        if (!mysql_) return End();
        while (!End()) {
            const size_t option = at_;
            if (StorageOption()) continue;
            at_ = option;
            const bool known =
                (Word("ENGINE") && Equals() && Choice({"InnoDB", "MyISAM", "Aria"})) ||
                (Rewind(option) && Word("AUTO_INCREMENT") && Equals() && Is(Kind::Number)) ||
                (Rewind(option) && Word("COMMENT") && Equals() && Is(Kind::Text)) ||
                (Rewind(option) && Word("ROW_FORMAT") && Equals() &&
                 Choice({"DEFAULT", "DYNAMIC", "FIXED", "COMPRESSED", "REDUNDANT", "COMPACT", "PAGE"})) ||
                (Rewind(option) && (Word("PAGE_CHECKSUM") || Word("TRANSACTIONAL")) && Equals() &&
                 Is(Kind::Number));
            if (!known) return false;
        }
        return true;
    }
    // A catalogue table the dump makes has every column the program works with (id too; more may follow),
    // and each picture column of the type that holds a picture on the server: otherwise the program could
    // neither show nor back up that table any more, long after the restore was told done.
    bool MadeAsTheProgramWorksWithIt(const QString& table) {
        // MySQL compares column names in either case; the program's are small letters.
        auto key = [this](const QString& column) { return mysql_ ? Folded(column) : column; };
        QSet<QString> made;
        for (const QString& column : std::as_const(made_))
            made.insert(key(column));
        Unlike unlike{table, {}, false};
        for (const QString& column : c_.columns.value(table))
            if (!made.contains(key(column))) unlike.columns << column;
        if (unlike.columns.isEmpty()) {
            unlike.picture = true;
            for (const QString& column : c_.pictures.value(table))
                if (!madePictures_.contains(key(column))) unlike.columns << column;
        }
        if (unlike.columns.isEmpty()) return true;
        unlike_ = unlike;
        return false;
    }

    bool Rewind(size_t to) {
        at_ = to;
        return true;
    }
    bool Equals() {
        (void)Symbol('=');
        return true;
    }
    bool Choice(std::initializer_list<const char*> words) {
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word || !OneOf(Source(*t), words)) return false;
        ++at_;
        return true;
    }

    bool TableElement() {
        if (Word("PRIMARY")) return Word("KEY") && KeyList();
        const bool unique = Word("UNIQUE");
        if (unique && !Word("KEY")) (void)Word("INDEX");
        if (unique || (mysql_ && (Word("KEY") || Word("INDEX")))) {
            if (!Symbol('(')) {
                if (!NameToken()) return false;
            } else {
                --at_;
            }
            return KeyList();
        }
        const auto* named = Peek();
        QString column;
        if (!named || !NameOf(*named, &column) || !NameToken() || !ColumnType()) return false;
        made_ << column;
        if (!mysql_ && SameWord(type_, "oid")) madeOids_.insert(column);
        // The program's pictures: a large object's number on PostgreSQL, the bytes themselves on MySQL.
        if (mysql_ ? OneOf(type_, {"tinyblob", "blob", "mediumblob", "longblob"}) : SameWord(type_, "oid"))
            madePictures_.insert(mysql_ ? Folded(column) : column);
        // A picture's default would be a number naming a large object.
        picture_ = !mysql_ && madeOids_.contains(column);
        for (;;) {
            const auto* t = Peek();
            if (!t || (t->kind == Kind::Symbol &&
                       (Source(*t) == QLatin1String(",") || Source(*t) == QLatin1String(")"))))
                return true;
            if (!ColumnAttribute()) return false;
        }
    }

    bool ColumnType() {
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word) return false;
        const Text type = Source(*t);
        type_ = type;
        if (!OneOf(type,
                   {"int",      "integer",  "smallint",   "tinyint",  "mediumint", "bigint",     "serial",
                    "varchar",  "char",     "character",  "text",     "tinytext",  "mediumtext", "longtext",
                    "blob",     "tinyblob", "mediumblob", "longblob", "bytea",     "oid",        "date",
                    "datetime", "time",     "timestamp",  "float",    "double",    "real",       "decimal",
                    "numeric",  "bool",     "boolean"}))
            return false;
        ++at_;
        if (SameWord(type, "character")) (void)Word("varying");
        if (SameWord(type, "double")) (void)Word("precision");
        if (Symbol('(')) {
            if (!Is(Kind::Number)) return false;
            if (Symbol(',') && !Is(Kind::Number)) return false;
            if (!Symbol(')')) return false;
        }
        if (mysql_)
            while (Word("UNSIGNED") || Word("SIGNED") || Word("ZEROFILL")) {
            }
        return true;
    }

    bool ColumnAttribute() {
        if (Word("NOT")) return Word("NULL");
        if (Word("NULL")) return true;
        if (Word("DEFAULT"))
            return Word("NULL") ||
                   (!picture_ && (Number() || Is(Kind::Text) || (!mysql_ && Is(Kind::EscapedText))));
        if (Word("PRIMARY")) return Word("KEY");
        if (Word("UNIQUE")) {
            if (mysql_) (void)Word("KEY");
            return true;
        }
        if (Word("COLLATE")) return Is(Kind::Word) || Is(Kind::Name) || (mysql_ && Is(Kind::Text));
        if (!mysql_) return false;
        if (Word("AUTO_INCREMENT") || Word("KEY")) return true;
        if (Word("COMMENT")) return Is(Kind::Text);
        if (Word("CHARSET") || (Word("CHARACTER") && Word("SET"))) return Is(Kind::Word) || Is(Kind::Text);
        return false;
    }

    // "(" columns, each with its ordering (and on MySQL the length of its prefix) ")".
    bool KeyList() {
        if (!Symbol('(')) return false;
        do {
            if (!NameToken()) return false;
            if (mysql_ && Symbol('(') && !(Is(Kind::Number) && Symbol(')'))) return false;
            if (!Word("ASC")) (void)Word("DESC");
        } while (Symbol(','));
        return Symbol(')');
    }

    // A number, with its sign.
    bool Number() {
        const size_t start = at_;
        (void)Symbol('-');
        if (Is(Kind::Number)) return true;
        at_ = start;
        return false;
    }

    // INSERT INTO t [(columns)] VALUES (literals), …
    bool Insert(Statement* out) {
        if (!Word("INTO") || !Table(out)) return false;
        listed_ = Peek() && Peek()->kind == Kind::Symbol && Source(*Peek()) == u"(";
        if (Symbol('(')) {
            // A dump names the same columns for row after row of a table: the list is kept once, and told
            // without a copy of each name where it is the list the last INSERT named.
            Named& named = named_[out->table];
            const size_t first = at_;
            qsizetype same = 0;
            bool closed = false;
            for (Text view; same < named.size() && Peek() && NameView(*Peek(), &view) &&
                            view == QLatin1StringView(named.bytes.at(same));) {
                ++at_;
                ++same;
                if (Symbol(',')) continue;
                closed = Symbol(')');
                break;
            }
            if (closed && same == named.size()) {
                out->columns = named.columns;
            } else {
                at_ = first;
                do {
                    QString column;
                    if (!Peek() || !NameOf(*Peek(), &column) || !NameToken()) return false;
                    out->columns << column;
                } while (Symbol(','));
                if (!Symbol(')')) return false;
                named.columns = out->columns;
                named.bytes.clear();
                // Each name's characters are the script's bytes.
                for (const QString& column : std::as_const(out->columns))
                    named.bytes << column.toLatin1();
            }
        } else {
            // Where the values go must be known: else a number could land in a picture.
            const auto made = order_.constFind(out->table);
            if (made == order_.constEnd()) return false;
            out->columns = *made;
        }
        // Only a table with picture columns on PostgreSQL has any.
        const auto oidsFound = oids_.constFind(out->table);
        const QSet<QString>* oids =
            oidsFound == oids_.constEnd() || oidsFound->isEmpty() ? nullptr : &*oidsFound;
        if (!Word("VALUES")) return false;
        const qsizetype width = out->columns.size();
        values_.clear();
        wide_.clear();
        do {
            if (!Symbol('(')) return false;
            qsizetype given = 0;
            do {
                DumpReader::Value::Kind kind;
                qsizetype begin = 0, end = 0;
                const auto* token = Peek();
                if (given >= width || !Literal(&kind, &begin, &end)) return false;
                const bool plain =
                    (kind == DumpReader::Value::Kind::Text || kind == DumpReader::Value::Kind::EscapedText) &&
                    token->plain;
                // A number or a text would name a large object, perhaps another catalogue's picture.
                if (oids && oids->contains(out->columns.at(given)) && kind != DumpReader::Value::Kind::Null &&
                    kind != DumpReader::Value::Kind::Picture)
                    return false;
                Add(out, kind, begin - begin_, end - begin_, plain);
                ++given;
            } while (Symbol(','));
            if (!Symbol(')') || given != width) return false;
            ++out->rows;
        } while (Symbol(','));
        for (const qint64 place : std::as_const(wide_)) {
            DumpReader::Value slot;
            std::memcpy(static_cast<void*>(&slot), &place, sizeof slot);
            values_.push_back(slot);
        }
        if (!End()) return false;
        Keep(out);
        return true;
    }

    // The statement's values into the block under way, or a new one where they do not fit.
    void Keep(Statement* out) {
        constexpr size_t kBlock = 8192;
        if (!block_ || block_->capacity() - block_->size() < values_.size()) {
            block_ = std::make_shared<std::vector<DumpReader::Value>>();
            block_->reserve(std::max(kBlock, values_.size()));
        }
        const size_t at = block_->size();
        block_->insert(block_->end(), values_.begin(), values_.end());
        out->values = std::span<const DumpReader::Value>(block_->data() + at, values_.size());
        out->valuesBlock = block_;
    }

    // A value of the statement, from begin to end of it; one that does not fit the value's 8 bytes has its
    // place written after the rows.
    void Add(Statement* out, DumpReader::Value::Kind kind, qsizetype begin, qsizetype end, bool plain) {
        DumpReader::Value v;
        v.kind = kind;
        v.plain = plain;
        if (begin <= qsizetype(UINT32_MAX) && end - begin < qsizetype(DumpReader::Value::kWide)) {
            v.offset = quint32(begin);
            v.length = quint32(end - begin);
        } else {
            v.offset = quint32(wide_.size() / 2);
            v.length = DumpReader::Value::kWide;
            wide_ << begin << end;
        }
        values_.push_back(v);
    }

    bool Literal(DumpReader::Value::Kind* kind, qsizetype* begin, qsizetype* end) {
        const auto* t = Peek();
        if (!t) return false;
        *begin = t->begin;
        auto as = [&](DumpReader::Value::Kind k) {
            *kind = k;
            *end = (*t_)[at_ - 1].end;
            return true;
        };
        if (Word("NULL")) return as(DumpReader::Value::Kind::Null);
        if (Number()) return as(DumpReader::Value::Kind::Number);
        if (Is(Kind::Text)) return as(DumpReader::Value::Kind::Text);
        Text bytes;
        if (mysql_)
            return Is(Kind::Hex, &bytes) && (bytes.size() - 3) % 2 == 0 && as(DumpReader::Value::Kind::Hex);
        if (Is(Kind::EscapedText)) return as(DumpReader::Value::Kind::EscapedText);
        // A picture as the program writes it: lo_from_bytea(0, decode('…', 'hex')).
        Text zero;
        if (!Exactly("lo_from_bytea") || !Symbol('(') || !Is(Kind::Number, &zero) ||
            zero != QLatin1String("0") || !Symbol(',') || !Exactly("decode") || !Symbol('('))
            return false;
        const auto* hex = Peek();
        if (!hex || !Is(Kind::Text)) return false;
        const Text digits = Source(*hex).mid(1, hex->end - hex->begin - 2);
        if (digits.size() % 2 != 0 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) return false;
        Text how;
        if (!Symbol(',') || !Is(Kind::Text, &how) || how != QLatin1String("'hex'") || !Symbol(')') ||
            !Symbol(')'))
            return false;
        *kind = DumpReader::Value::Kind::Picture;
        *begin = hex->begin;
        *end = hex->end;
        return true;
    }

    // SELECT setval(pg_get_serial_sequence('t', 'id'), (SELECT MAX(id) FROM t)), as the program writes it.
    bool Counter(Statement* out) {
        Text id;
        const auto* named = Peek(4);
        if (!Exactly("setval") || !Symbol('(') || !Exactly("pg_get_serial_sequence") || !Symbol('(') ||
            !Is(Kind::Text) || !Symbol(',') || !Is(Kind::Text, &id) || id != QLatin1String("'id'") ||
            !Symbol(')') || !Symbol(',') || !Symbol('(') || !Word("SELECT") || !Word("MAX") || !Symbol('(') ||
            !Exactly("id") || !Symbol(')') || !Word("FROM") || !Table(out) || !Symbol(')') || !Symbol(')') ||
            !End())
            return false;
        return Source(*named).mid(1, named->end - named->begin - 2) == out->table;
    }

    // The dump tool's SELECT pg_catalog.set_config('search_path', '', false).
    bool EmptySearchPath() {
        if (Exactly("pg_catalog") && !Symbol('.')) return false;
        Text name, value;
        return Exactly("set_config") && Symbol('(') && Is(Kind::Text, &name) &&
               name == QLatin1String("'search_path'") && Symbol(',') && Is(Kind::Text, &value) &&
               value == QLatin1String("''") && Symbol(',') && Exactly("false") && Symbol(')') && End();
    }

    bool TransactionEnd() {
        if (!Word("WORK") && !mysql_) (void)Word("TRANSACTION");
        return End();
    }

    // A value that is a word, a text or a number, as its letters.
    bool Value(QString* value, Kind* kind = nullptr) {
        const auto* t = Peek();
        if (!t) return false;
        bool plain = true;
        if (t->kind == Kind::Word || t->kind == Kind::Number)
            *value = Source(*t).toString();
        else if (t->kind == Kind::Text)
            *value = Unquoted(*t, &plain);
        else
            return false;
        if (!plain) return false;
        if (kind) *kind = t->kind;
        ++at_;
        return true;
    }

    static bool Charset(const QString& v) { return OneOf(v, {"utf8", "utf8mb3", "utf8mb4", "latin1"}); }
    // A collation of those character sets: the servers name theirs in ASCII letters, digits and "_" alone
    // (utf8mb4_uca1400_ai_ci), and refuse any other name.
    static bool Collation(const QString& v) {
        for (const char* set : {"utf8_", "utf8mb3_", "utf8mb4_", "latin1_"}) {
            const qsizetype len = qsizetype(qstrlen(set));
            if (v.size() > len && SameWord(QStringView(v).left(len), set) &&
                std::all_of(v.begin(), v.end(),
                            [](QChar ch) { return IsLetter(ch) || IsDigit(ch) || ch == QLatin1Char('_'); }))
                return true;
        }
        return false;
    }

    static constexpr const char* kMysqlSettings[] = {"character_set_client",
                                                     "character_set_results",
                                                     "character_set_connection",
                                                     "collation_connection",
                                                     "foreign_key_checks",
                                                     "unique_checks",
                                                     "sql_notes",
                                                     "autocommit",
                                                     "time_zone",
                                                     "sql_mode"};

    // The MySQL settings a dump may set, and whether a value is one it may give them: the character sets
    // and modes that read a statement as the restore's session does, the checks the tools turn off, the
    // time zone, autocommit.
    static bool MysqlValue(const QString& setting, const QString& v, Kind kind) {
        if (OneOf(setting, {"character_set_client", "character_set_results", "character_set_connection"}))
            return Charset(v);
        if (SameWord(setting, "collation_connection")) return Collation(v);
        if (OneOf(setting, {"foreign_key_checks", "unique_checks", "sql_notes", "autocommit"}))
            return OneOf(v, {"0", "1", "on", "off"});
        if (SameWord(setting, "time_zone"))
            return kind == Kind::Text && !v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar ch) {
                       return IsLetter(ch) || IsDigit(ch) || QStringView(u"+-:/_").contains(ch);
                   });
        if (SameWord(setting, "sql_mode")) {
            if (kind == Kind::Number) return false;
            for (const QString& mode : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!OneOf(mode, {"NO_AUTO_VALUE_ON_ZERO", "STRICT_TRANS_TABLES", "STRICT_ALL_TABLES",
                                  "ERROR_FOR_DIVISION_BY_ZERO", "NO_ENGINE_SUBSTITUTION", "NO_ZERO_DATE",
                                  "NO_ZERO_IN_DATE", "NO_AUTO_CREATE_USER", "ONLY_FULL_GROUP_BY",
                                  "TRADITIONAL", "NO_DIR_IN_CREATE", "NO_UNSIGNED_SUBTRACTION",
                                  "REAL_AS_FLOAT", "PAD_CHAR_TO_FULL_LENGTH", "ALLOW_INVALID_DATES",
                                  "NO_FIELD_OPTIONS", "NO_KEY_OPTIONS", "NO_TABLE_OPTIONS"}))
                    return false;
            return true;
        }
        return false;
    }

    // A setting named on the left of "=": SESSION x, @@x, @@session.x; never one of the whole server.
    bool MysqlSettingName(QString* name) {
        Text variable;
        if (Is(Kind::ServerVariable, &variable)) {
            variable = variable.mid(2);
            for (const char* scope : {"session.", "local."})
                if (variable.size() > qsizetype(qstrlen(scope)) &&
                    SameWord(variable.left(qsizetype(qstrlen(scope))), scope))
                    variable = variable.mid(qsizetype(qstrlen(scope)));
            if (variable.contains(QLatin1Char('.'))) return false;
            *name = variable.toString().toLower();
            return true;
        }
        if (!Word("SESSION")) (void)Word("LOCAL");
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word) return false;
        *name = Source(*t).toString().toLower();
        ++at_;
        return true;
    }

    bool MysqlSettings() {
        do {
            if (Word("NAMES")) {
                QString set, collation;
                if (!Value(&set) || !Charset(set)) return false;
                charset_ = set.toLower();
                if (Word("COLLATE") && !(Value(&collation) && Collation(collation) &&
                                         collation.startsWith(set + QLatin1Char('_'), Qt::CaseInsensitive)))
                    return false;
                continue;
            }
            Text user;
            if (Is(Kind::UserVariable, &user)) {
                // A tool's dump keeps a setting's value aside to give it back at its end.
                QString setting;
                if (!Symbol('=') || !MysqlSettingNameOnly(&setting)) return false;
                saved_.insert(user.toString().toLower(), setting);
                if (setting == QLatin1String("character_set_client"))
                    savedCharset_.insert(user.toString().toLower(), charset_);
                continue;
            }
            QString setting;
            if (!MysqlSettingName(&setting) || !Symbol('=')) return false;
            QString value;
            Kind kind;
            if (Is(Kind::UserVariable, &user)) {
                // What was kept aside of this setting: a value it had in this session, which was one of
                // these.
                if (saved_.value(user.toString().toLower()) != setting) return false;
                if (setting == QLatin1String("character_set_client"))
                    charset_ = savedCharset_.value(user.toString().toLower());
                continue;
            }
            if (!Value(&value, &kind) || !MysqlValue(setting, value, kind)) return false;
            if (setting == QLatin1String("character_set_client")) charset_ = value.toLower();
        } while (Symbol(','));
        return End();
    }

    // @@x or @@session.x of a setting a dump may set, as kept aside.
    bool MysqlSettingNameOnly(QString* setting) {
        const auto* t = Peek();
        return t && t->kind == Kind::ServerVariable && MysqlSettingName(setting) &&
               OneOf(*setting, kMysqlSettings);
    }

    // PostgreSQL: SET [SESSION] name {= | TO} value, for the settings its dump tool writes.
    bool PostgresSetting() {
        (void)Word("SESSION");
        const auto* t = Peek();
        if (!t || t->kind != Kind::Word) return false;
        const QString setting = Folded(Source(*t));
        ++at_;
        if (!Symbol('=') && !Word("TO")) return false;
        QString v;
        Kind kind;
        if (SameWord(setting, "search_path")) {
            // The catalogue's own schema alone, as USE of its own database on MySQL.
            const auto* value = Peek();
            if (!value) return false;
            QString schema;
            if (value->kind == Kind::Text) {
                bool plain = true;
                schema = Unquoted(*value, &plain);
                if (!plain || schema != Folded(schema) ||
                    !std::all_of(schema.begin(), schema.end(), [](QChar ch) { return IsNameChar(ch); }))
                    return false;
            } else if (!NameOf(*value, &schema)) {
                return false;
            }
            ++at_;
            return schema == c_.schema && !schema.isEmpty() && End();
        }
        if (!Value(&v, &kind) || !End()) return false;
        const bool onOff = OneOf(v, {"on", "off", "true", "false", "yes", "no", "1", "0"});
        if (OneOf(setting, {"statement_timeout", "lock_timeout", "idle_in_transaction_session_timeout"})) {
            qsizetype k = 0;
            while (k < v.size() && IsDigit(v.at(k)))
                ++k;
            return k > 0 &&
                   (k == v.size() || (kind == Kind::Text && OneOf(QStringView(v).mid(k).trimmed(),
                                                                  {"us", "ms", "s", "min", "h", "d"})));
        }
        if (setting == QLatin1String("client_encoding")) return OneOf(v, {"UTF8", "UTF-8", "unicode"});
        if (setting == QLatin1String("standard_conforming_strings")) return OneOf(v, {"on", "true"});
        if (setting == QLatin1String("check_function_bodies") || setting == QLatin1String("row_security"))
            return onOff;
        if (setting == QLatin1String("client_min_messages"))
            return OneOf(v, {"debug5", "debug4", "debug3", "debug2", "debug1", "debug", "log", "notice",
                             "warning", "error", "info"});
        if (setting == QLatin1String("default_tablespace")) return kind == Kind::Text && v.isEmpty();
        if (setting == QLatin1String("default_table_access_method")) return SameWord(v, "heap");
        if (setting == QLatin1String("xmloption")) return OneOf(v, {"content", "document"});
        return false;
    }

    Text s_; // the text the tokens stand in
    const Catalogue& c_;
    const bool mysql_;
    const std::vector<Token>* t_ = nullptr;
    size_t at_ = 0;
    // Where the piece being checked begins, and the places of its values too wide for a value, begin and end.
    qsizetype begin_ = 0;
    QList<qint64> wide_;
    qsizetype lastTable_ = 0; // the catalogue table the last statement named, looked at first
    // An INSERT's values as its check reads them, and the block they are kept in once it passes: this
    // check's own, never another's (TakeStateOf leaves it), as each is under way on a thread of its own.
    std::vector<DumpReader::Value> values_;
    std::shared_ptr<std::vector<DumpReader::Value>> block_;
    // MySQL user variables holding a setting's value kept aside: variable -> setting, both in small letters.
    QHash<QString, QString> saved_;
    // The character set the session reads texts in (the restore's session begins in utf8mb4), and the one
    // a variable kept aside.
    QString charset_ = QStringLiteral("utf8mb4");
    QStringList tables_; // the catalogue's tables, as c_ names them
    QHash<QString, QString> savedCharset_;
    // The tables there as the statements so far leave them: the catalogue's, less those the dump dropped,
    // and those it made again.
    QSet<QString> exists_;
    // Each table's columns in order, and its columns that name large objects (PostgreSQL): the catalogue's,
    // and those of a table the dump makes once it made it.
    QHash<QString, QStringList> order_;
    QHash<QString, QSet<QString>> oids_;
    // The columns the last INSERT into each table named, and their bytes, as compared with the next's.
    struct Named {
        QStringList columns;
        QList<QByteArray> bytes;
        qsizetype size() const { return columns.size(); }
    };
    QHash<QString, Named> named_;
    // The catalogue's table names as the script's bytes write them, where they are ASCII (all the program's
    // are); empty for any other, which is compared as text.
    QList<QByteArray> tableBytes_;
    // The table being made: its columns, those that name large objects, the type and kind of its last.
    QStringList made_;
    QSet<QString> madeOids_;
    // Its columns of a picture type, as compared with the program's (in small letters on MySQL).
    QSet<QString> madePictures_;
    Unlike unlike_;
    std::vector<NameTokens> names_;
    Text type_;
    bool picture_ = false;
    bool listed_ = false;
};

// The piece as it is sent, its tokens one blank apart where anything stood between them. A piece whose tokens
// stand apart by blanks alone (most do) is its own bytes in the script: those are used, not copied. part
// holds the script's bytes from base on.
QByteArray Code(const QByteArray& script, Text part, qsizetype base, const Piece& piece, bool* asWritten) {
    const auto& ts = piece.tokens;
    // Blanks alone between its tokens (a dump tool's rows each on a line of its own) stay as written: both
    // servers read any run of them as one.
    const auto blanks = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            const char c = part.data()[k];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return false;
        }
        return to > from;
    };
    bool own = !ts.empty();
    for (size_t k = 1; own && k < ts.size(); ++k)
        own = ts[k].spaced ? blanks(ts[k - 1].end, ts[k].begin) : ts[k].begin == ts[k - 1].end;
    *asWritten = own;
    if (own)
        return QByteArray::fromRawData(script.constData() + base + ts.front().begin,
                                       ts.back().end - ts.front().begin);
    QByteArray code;
    for (const auto& t : ts) {
        if (!code.isEmpty() && t.spaced) code += ' ';
        code.append(part.data() + t.begin, t.end - t.begin);
    }
    return code;
}

// Where the token k of the piece begins (or, with end, ends) in its code as Code made it.
qsizetype CodeAt(const Piece& piece, bool asWritten, size_t k, bool end) {
    const auto& ts = piece.tokens;
    if (asWritten) return (end ? ts[k].end : ts[k].begin) - ts.front().begin;
    qsizetype at = 0;
    for (size_t i = 0; i < k; ++i)
        at += (i > 0 && ts[i].spaced ? 1 : 0) + (ts[i].end - ts[i].begin);
    if (k > 0 && ts[k].spaced) ++at;
    return end ? at + (ts[k].end - ts[k].begin) : at;
}

// Where the rows of an INSERT begin in its code: just after its VALUES word, before which it names only its
// table and its columns. -1 where that cannot be told. An INSERT written as the one before it up to that
// one's rows (head, the code before them) has its own in the same place: nothing before them reads
// otherwise, and its VALUES word ends there as well.
qsizetype RowsAt(const QByteArray& code, const QByteArray* head = nullptr) {
    const auto wordByte = [](char c) { return IsNameChar(QChar::fromLatin1(c)); };
    if (head && code.size() > head->size() && code.startsWith(*head) && !wordByte(code[head->size()]))
        return head->size();
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '`' || c == '"') {
            // A quoted name; a doubled quote inside it reads as two names here, which is the same to this.
            const qsizetype end = code.indexOf(c, i + 1);
            if (end < 0) return -1;
            i = end;
            continue;
        }
        // A text before the rows: not a plain INSERT.
        if (c == '\'') return -1;
        if (!IsLetter(QChar::fromLatin1(c)) && c != '_') continue;
        qsizetype j = i;
        while (j < code.size() && wordByte(code[j]))
            ++j;
        const QByteArrayView word = QByteArrayView(code).sliced(i, j - i);
        if (word.compare("VALUES", Qt::CaseInsensitive) == 0 ||
            word.compare("VALUE", Qt::CaseInsensitive) == 0)
            return j;
        i = j - 1;
    }
    return -1;
}

// A name of the catalogue as the script's bytes write it.
QString AsBytes(const QString& name) {
    return QString::fromLatin1(name.toUtf8());
}

// What the reading of a piece that passed adds to its statement while the piece's text is at hand: where it
// stands, its code, where its tables are named in that code, and where an INSERT's rows begin.
void Complete(Statement* statement, const Piece& piece, const std::vector<Shapes::NameTokens>& names,
              const QByteArray& bytes, Text part, qsizetype base, const QByteArray* head = nullptr) {
    statement->begin = base + piece.begin;
    statement->end = base + piece.end;
    bool asWritten = false;
    statement->code = Code(bytes, part, base, piece, &asWritten);
    for (const auto& name : names) {
        const auto at = qint32(std::min<qsizetype>(CodeAt(piece, asWritten, name.first, false),
                                                   std::numeric_limits<qint32>::max()));
        const auto end = qint32(std::min<qsizetype>(CodeAt(piece, asWritten, name.end - 1, true),
                                                    std::numeric_limits<qint32>::max()));
        // The statement's own table first; a LOCK TABLES, which keeps none, tells each of its own.
        if (statement->nameAt < 0 && *name.table == statement->table) {
            statement->nameAt = at;
            statement->nameEnd = end;
        } else {
            statement->otherNames << Statement::Name{at, end, *name.table};
        }
    }
    // Told now, while its bytes are at hand: a restore that looked for it later would bring back a page of
    // the script for each of them.
    if (statement->kind == Statement::Kind::Fill) statement->rowsAt = RowsAt(statement->code, head);
}

// Past a statement's ";" the lexer may look a character or two ahead.
constexpr qsizetype kMargin = 8;

// A stretch of the script, read apart from the rest so that stretches are read on several threads at once.
// Its pieces are read from a place where a statement may begin up to the first that would begin at or past
// its stop. Each piece is checked as well, by the shapes of the statements known when the stretch began; an
// INSERT found so is kept with what its check read, any other piece only by its place, to be checked again
// in order. The reading in order takes a stretch's pieces from the first place where it stands itself: from
// one place the lexer reads alike, whatever came before.
struct Stretch {
    qsizetype from = 0;
    qsizetype stop = 0;
    // from is a guess: just after a ";" that ends a line, which may stand inside a text.
    bool guessed = false;
    // PostgreSQL: whether the bytes from checkFrom up to checkTo are UTF-8. The stretches' ranges cover
    // the script once.
    qsizetype checkFrom = 0;
    qsizetype checkTo = 0;
    bool notUtf8 = false;
    bool cut = false;
    // A guess whose last piece ran far on past its stop: the reading in order reads it again itself.
    bool gaveUp = false;
    // Past the place endAt only blanks and comments stand, to the script's end.
    qsizetype endAt = -1;
    Text part; // the script's bytes from base on, as far as the reading looked
    qsizetype base = 0;
    struct Item {
        qsizetype at = 0;   // where the piece is looked for
        qsizetype next = 0; // where the piece after it is
        bool skip = false;  // blanks and comments before a ";"
        // An INSERT that passed, and what its check read of the statements before it.
        bool filled = false;
        bool listed = false;
        QSet<QString> oids;
        Statement statement;
    };
    std::vector<Item> items;
    // The heads of its INSERTs that passed, each once: their statements' head is a place in this list.
    QList<QByteArray> heads;
};

void ReadStretch(Stretch* s, const QByteArray& bytes, const Catalogue& catalogue, const Shapes& known,
                 qsizetype partSize, const std::function<bool(qsizetype upTo)>& waitFor,
                 const std::atomic<bool>& abandoned, Piece* room) {
    const qsizetype n = bytes.size();
    if (catalogue.dialect == Dialect::PostgreSQL && s->checkTo > s->checkFrom) {
        if (waitFor && !waitFor(s->checkTo)) {
            s->cut = true;
            return;
        }
        s->notUtf8 =
            !QByteArrayView(bytes.constData() + s->checkFrom, s->checkTo - s->checkFrom).isValidUtf8();
    }
    qsizetype at = s->from;
    if (at >= s->stop) return;
    // From the start of a line, or from the line's end that a stretch begins at: a client command is told by
    // what stands before it on its line.
    s->base =
        at == 0 || bytes.at(at) == '\n' || bytes.at(at) == '\r' ? at : bytes.lastIndexOf('\n', at - 1) + 1;
    const qsizetype base = s->base;
    Text& part = s->part;
    Shapes shapes(part, catalogue);
    shapes.TakeStateOf(known);
    Piece& piece = *room; // its tokens' room kept from one statement to the next
    QHash<QByteArray, int> heads;
    int lastHead = -1;
    // Past its stop only the piece under way there is read, as far as it runs.
    qsizetype end = std::min(n, s->stop + std::clamp<qsizetype>(partSize / 4, kMargin, qsizetype(64) << 10));
    for (;;) {
        // The part, and the few bytes after it that the check of its last character looks at.
        if (waitFor && !waitFor(std::min(end + 4, n))) {
            s->cut = true;
            return;
        }
        const bool last = end == n;
        part = Text(bytes.constData() + base, end - base);
        shapes.Over(part);
        Lexer lexer(part, catalogue, at - base);
        bool grow = false;
        while (at < s->stop) {
            if (abandoned.load(std::memory_order_relaxed)) return;
            const bool more = lexer.Next(&piece);
            // A piece the part's end may cut is read again in a larger part.
            if (!last && (!more || piece.unreadable || piece.end + kMargin >= part.size())) {
                grow = true;
                break;
            }
            if (!more) {
                s->endAt = at;
                return;
            }
            // Made in its place in the list: a dump's hundreds of thousands of statements are not moved.
            Stretch::Item& item = s->items.emplace_back();
            item.at = at;
            item.next = base + lexer.Position();
            item.skip = piece.tokens.empty() && !piece.unreadable;
            bool undoes = false;
            if (!item.skip && !piece.unreadable && shapes.Check(piece, &item.statement, &undoes) &&
                item.statement.kind == Statement::Kind::Fill) {
                Complete(&item.statement, piece, shapes.Names(), bytes, part, base,
                         lastHead >= 0 ? &s->heads.at(lastHead) : nullptr);
                if (item.statement.rowsAt > 0) {
                    // Mostly the head of the INSERT before it, told without a copy.
                    const QByteArrayView head =
                        QByteArrayView(item.statement.code).first(item.statement.rowsAt);
                    if (lastHead < 0 || head != QByteArrayView(s->heads.at(lastHead))) {
                        const QByteArray copied = head.toByteArray();
                        auto known = heads.constFind(copied);
                        if (known == heads.constEnd()) {
                            known = heads.insert(copied, int(s->heads.size()));
                            s->heads << copied;
                        }
                        lastHead = *known;
                    }
                    item.statement.head = lastHead;
                }
                item.filled = true;
                item.listed = shapes.Listed();
                item.oids = shapes.Oids(item.statement.table);
            } else {
                item.statement = {};
            }
            at = item.next;
            // The reading ends at a piece it cannot read.
            if (piece.unreadable) return;
        }
        if (!grow) return;
        if (s->guessed && end - s->stop > std::max<qsizetype>(partSize, 1) * 2) {
            s->gaveUp = true;
            return;
        }
        end = std::min(n, end + std::max<qsizetype>(end - base, 1));
    }
}

// The statements read in order go into the reading's list on a thread of their own, a stretch at a time:
// a dump's hundreds of thousands of statements, each written into memory the list has just grown by, would
// otherwise cost the reading in order about as much as all its checks.
class Listing {
public:
    // A stretch's statements in their order: each an item's statement (its place among the stretch's items)
    // or, below 0, one of own (-1 the first).
    struct Batch {
        std::unique_ptr<Stretch> stretch;
        std::vector<qsizetype> order;
        std::vector<Statement> own;
    };

    // Listed here, as each batch comes, where beside is false or no thread can be had.
    Listing(QList<Statement>* into, bool beside) : into_(into) {
        if (!beside) return;
        try {
            thread_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
        }
    }
    // Every batch added is listed.
    ~Listing() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            closing_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    void Add(Batch batch) {
        if (!thread_.joinable()) {
            List(batch);
            Spare(std::move(batch.stretch));
            return;
        }
        std::unique_lock<std::mutex> hold(lock_);
        // A few wait at most: each holds its stretch's items.
        changed_.wait(hold, [&] { return waiting_.size() < 3; });
        waiting_.push_back(std::move(batch));
        changed_.notify_all();
    }
    // A stretch's items as memory for the next stretch: new memory is fresh pages of the system's, each paid
    // for as it is first written.
    void Spare(std::unique_ptr<Stretch> stretch) {
        if (!stretch) return;
        stretch->items.clear();
        const std::lock_guard<std::mutex> hold(lock_);
        spare_.push_back(std::move(stretch->items));
    }
    std::vector<Stretch::Item> TakeSpare() {
        const std::lock_guard<std::mutex> hold(lock_);
        if (spare_.empty()) return {};
        std::vector<Stretch::Item> items = std::move(spare_.back());
        spare_.pop_back();
        return items;
    }

private:
    void List(Batch& batch) {
        for (const qsizetype k : batch.order)
            *into_ << std::move(k >= 0 ? batch.stretch->items[size_t(k)].statement
                                       : batch.own[size_t(-k - 1)]);
    }
    void Work() {
        for (;;) {
            Batch batch;
            {
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&] { return closing_ || !waiting_.empty(); });
                if (waiting_.empty()) return;
                batch = std::move(waiting_.front());
                waiting_.pop_front();
            }
            changed_.notify_all();
            List(batch);
            Spare(std::move(batch.stretch));
        }
    }

    QList<Statement>* const into_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;                     // under lock_
    std::vector<std::vector<Stretch::Item>> spare_; // under lock_
    bool closing_ = false;                          // under lock_
};

// Room in the list for the statements a script of n bytes may hold, asked for before the first is listed:
// a dump's list is tens of megabytes written through once, and grown as it fills, it faulted a page of 4 KB
// at a time, which took the listing longer than the moves themselves. The room is backed by large pages, and
// only what is written is ever resident: it can be ample, as far as no statement is shorter than 64 bytes.
// A list that outgrows it, or where it cannot be had, grows as it would.
void ReserveList(QList<Statement>& list, qsizetype n) {
    constexpr qsizetype kAtMost = qsizetype(1) << 22;
    const qsizetype room = std::min(n / 64, kAtMost);
    if (room < (qsizetype(1) << 14)) return;
    try {
        list.reserve(room);
    } catch (const std::bad_alloc&) {
        return;
    }
    Heap::PreferLargePages(list.data(), size_t(list.capacity()) * sizeof(Statement));
}

// Read, into reading; its statements are all listed once it returns.
void ReadInto(Reading& reading, const QByteArray& bytes, const Catalogue& described, qsizetype partSize,
              const std::function<bool(qsizetype upTo)>& waitFor) {
    reading.script = bytes;
    Catalogue catalogue = described;
    catalogue.database = AsBytes(described.database);
    catalogue.schema = AsBytes(described.schema);
    // One character for each byte: the lexers of both servers read the bytes of the character sets a dump
    // may name so, and nothing is replaced on the way. The script is read where it stands, a stretch at a
    // time; a large script's stretches are read on several threads at once, a few ahead of the one whose
    // pieces are taken. Each stretch is about partSize bytes and ends just after a ";" at the end of a line;
    // a statement that runs on past its end is read whole there all the same.
    const qsizetype n = bytes.size();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // A few threads: each holds its stretch and the tokens of its longest statement. Past six, more of them
    // read a large dump no sooner.
    const int ahead = n >= 2 * partSize && n >= (qsizetype(1) << 20) ? int(std::min(6u, cores)) : 0;
    // Read ahead, stretches are smaller: several stand in memory at once.
    const qsizetype size = std::max<qsizetype>(ahead > 0 ? partSize / 4 : partSize, 1);
    Shapes shapes(Text(), catalogue);
    // The heads of its INSERTs: a few, one for each table and column list.
    QHash<QByteArray, int> heads;
    std::atomic<bool> abandoned = false;
    // Let go of once the threads that read ahead ended.
    MappedFile::Behind passed(bytes.constData(), bytes.constData() + n);
    // Where the next stretch is to begin: just after the first ";" that ends a line from `from` on.
    qsizetype nextFrom = 0;
    const auto guess = [&](qsizetype from) {
        constexpr qsizetype kLook = qsizetype(1) << 20;
        const char* data = bytes.constData();
        for (qsizetype looked = from; looked < n;) {
            const qsizetype upTo = std::min(n, looked + kLook);
            if (waitFor && !waitFor(upTo)) return n;
            for (const char* line = data + looked;
                 (line = static_cast<const char*>(std::memchr(line, '\n', size_t(data + upTo - line))));
                 ++line) {
                const qsizetype at = line - data;
                if (at - 1 >= from && data[at - 1] == ';') return at;
                if (at - 2 >= from && data[at - 1] == '\r' && data[at - 2] == ';') return at - 1;
            }
            looked = upTo;
        }
        return n;
    };
    struct Job {
        std::unique_ptr<Stretch> stretch;
        std::unique_ptr<Shapes> known;
        bool taken = false; // under lock
        bool read = false;  // under lock
    };
    std::deque<std::unique_ptr<Job>> jobs;
    ReserveList(reading.statements, n);
    Listing listing(&reading.statements, ahead > 0);
    // The threads that read ahead take the stretches begun in order; each keeps its tokens' room from one
    // to the next.
    std::mutex lock;
    std::condition_variable wake, done;
    std::deque<Job*> waiting; // under lock
    bool closing = false;     // under lock
    std::vector<std::thread> readers;
    const auto readAhead = [&] {
        Piece room;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return closing || !waiting.empty(); });
                if (closing) return;
                job = waiting.front();
                waiting.pop_front();
                job->taken = true;
            }
            ReadStretch(job->stretch.get(), bytes, catalogue, *job->known, size, waitFor, abandoned, &room);
            {
                const std::lock_guard<std::mutex> hold(lock);
                job->read = true;
            }
            done.notify_all();
        }
    };
    // Whatever way the reading ends, the threads end first.
    const auto stopped = qScopeGuard([&] {
        abandoned = true;
        {
            const std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        wake.notify_all();
        for (std::thread& reader : readers)
            reader.join();
    });
    // Where no thread can be had, the stretches are read here as their turn comes.
    for (int k = 0; k < ahead; ++k) {
        try {
            readers.emplace_back(readAhead);
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto begin = [&] {
        auto job = std::make_unique<Job>();
        job->stretch = std::make_unique<Stretch>();
        Stretch& s = *job->stretch;
        s.from = s.checkFrom = nextFrom;
        s.guessed = nextFrom > 0;
        s.stop = s.checkTo = nextFrom + size >= n ? n : guess(nextFrom + size);
        nextFrom = s.stop;
        s.items = listing.TakeSpare();
        job->known = std::make_unique<Shapes>(Text(), catalogue);
        job->known->TakeStateOf(shapes);
        if (!readers.empty()) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                waiting.push_back(job.get());
            }
            wake.notify_one();
        }
        jobs.push_back(std::move(job));
    };
    const bool utf8Only = catalogue.dialect == Dialect::PostgreSQL;
    Piece piece;
    qsizetype at = 0; // where the next piece is looked for
    for (;;) {
        while (nextFrom < n && int(jobs.size()) < int(readers.size()) + 1)
            begin();
        if (jobs.empty()) return;
        const std::unique_ptr<Job> job = std::move(jobs.front());
        jobs.pop_front();
        bool here = readers.empty();
        if (!here) {
            std::unique_lock<std::mutex> hold(lock);
            done.wait(hold, [&] { return job->read || !job->taken; });
            // Not taken yet: it is the first waiting, and is read here.
            if (!job->taken) {
                waiting.pop_front();
                here = true;
            }
        }
        if (here)
            ReadStretch(job->stretch.get(), bytes, catalogue, *job->known, size, waitFor, abandoned, &piece);
        Stretch* s = job->stretch.get();
        if (s->cut) {
            reading.cut = true;
            return;
        }
        if (utf8Only && s->notUtf8) {
            reading.notUtf8 = true;
            return;
        }
        // The pieces from where the reading stands.
        std::unique_ptr<Stretch> again;
        size_t k = s->items.size();
        if (at < s->stop && at != s->endAt) {
            const auto found =
                std::lower_bound(s->items.begin(), s->items.end(), at,
                                 [](const Stretch::Item& item, qsizetype place) { return item.at < place; });
            if (s->gaveUp || found == s->items.end() || found->at != at) {
                again = std::make_unique<Stretch>();
                again->from = at;
                again->stop = s->stop;
                ReadStretch(again.get(), bytes, catalogue, shapes, size, waitFor, abandoned, &piece);
                if (again->cut) {
                    reading.cut = true;
                    return;
                }
                s = again.get();
                k = 0;
            } else {
                k = size_t(found - s->items.begin());
            }
        }
        shapes.Over(s->part);
        // The statements of this stretch, listed in their order once it has been gone through (or where the
        // reading ends in it).
        Listing::Batch batch;
        const qsizetype endAt = s->endAt;
        const qsizetype checkTo = job->stretch->checkTo;
        const auto list = qScopeGuard([&] {
            batch.stretch = again ? std::move(again) : std::move(job->stretch);
            listing.Add(std::move(batch));
            if (job->stretch) listing.Spare(std::move(job->stretch));
        });
        // The stretch's own numbers of its INSERTs' heads, as the reading numbers them.
        std::vector<int> headOf(size_t(s->heads.size()), -1);
        const auto numbered = [&heads](const QByteArray& head) {
            auto known = heads.constFind(head);
            if (known == heads.constEnd()) known = heads.insert(head, int(heads.size()));
            return *known;
        };
        for (; k < s->items.size(); ++k) {
            Stretch::Item& item = s->items[k];
            at = item.next;
            if (item.skip) continue;
            if (item.filled && shapes.ReadsFillAlike(item.statement, item.listed, item.oids)) {
                if (item.statement.head >= 0) {
                    int& head = headOf[size_t(item.statement.head)];
                    if (head < 0) head = numbered(s->heads.at(item.statement.head));
                    item.statement.head = head;
                }
                batch.order.push_back(qsizetype(k));
                continue;
            }
            // Checked here, after the statements before it: read again from its place.
            Statement statement;
            Lexer lexer(s->part, catalogue, item.at - s->base);
            lexer.Next(&piece);
            bool undoes = false;
            if (piece.unreadable || !shapes.Check(piece, &statement, &undoes)) {
                reading.refusedBegin = s->base + piece.begin;
                reading.refusedEnd = s->base + piece.end;
                reading.refusedUndoes = undoes;
                reading.refusedNamesElsewhere = !piece.unreadable && shapes.NamesElsewhere(piece);
                if (!piece.unreadable) {
                    reading.refusedTable = shapes.Unlikeness().table;
                    reading.refusedColumns = shapes.Unlikeness().columns;
                    reading.refusedPictureType = shapes.Unlikeness().picture;
                }
                return;
            }
            Complete(&statement, piece, shapes.Names(), bytes, s->part, s->base);
            if (statement.kind == Statement::Kind::Fill && statement.rowsAt > 0)
                statement.head = numbered(statement.code.first(statement.rowsAt));
            batch.own.push_back(std::move(statement));
            batch.order.push_back(-qsizetype(batch.own.size()));
        }
        if (at == endAt) {
            // Nothing but blanks and comments follow; the bytes past this stretch are checked still.
            if (utf8Only && checkTo < n &&
                !QByteArrayView(bytes.constData() + checkTo, n - checkTo).isValidUtf8())
                reading.notUtf8 = true;
            return;
        }
        // Every reading of the script stands past here: the pages behind it are let go.
        passed.Passed(bytes.constData() + at);
    }
}

} // namespace

Reading Read(const QByteArray& bytes, const Catalogue& described, qsizetype partSize,
             const std::function<bool(qsizetype upTo)>& waitFor) {
    Reading reading;
    ReadInto(reading, bytes, described, partSize, waitFor);
    return reading;
}

QByteArray Bytes(const QByteArray& script, const Statement& statement, const Value& value,
                 SqlStatements::Dialect dialect) {
    return Bytes(script, value.kind, statement.Begin(value), statement.End(value), dialect);
}

namespace {

// The number's own token, after its sign and what stood between them.
QByteArrayView NumberToken(QByteArrayView source) {
    const auto inNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    // Without a sign it is all the token.
    if (!source.isEmpty() && source.front() >= '0' && source.front() <= '9') return source;
    qsizetype k = source.size();
    while (k > 0 && inNumber(source.at(k - 1)))
        --k;
    return source.sliced(k);
}

// The text between a literal's quotes, as written.
QByteArrayView Quoted(QByteArrayView source, bool escaped) {
    return source.sliced(escaped ? 2 : 1, source.size() - (escaped ? 3 : 2));
}

// Most texts hold no doubled quote and no escape: their bytes are what they stand for.
bool Plain(QByteArrayView written, char quote, bool escaped, bool mysql) {
    return !written.contains(quote) && ((!mysql && !escaped) || !written.contains('\\'));
}

} // namespace

std::optional<QByteArrayView> AsWritten(const QByteArray& script, const Statement& statement,
                                        const Value& value, SqlStatements::Dialect dialect) {
    const qsizetype begin = statement.Begin(value);
    const QByteArrayView source(script.constData() + begin, statement.End(value) - begin);
    if (value.kind == Value::Kind::Number) {
        const QByteArrayView number = NumberToken(source);
        if (!number.startsWith('-') && source.startsWith('-')) return std::nullopt;
        return number;
    }
    if (value.kind != Value::Kind::Text && value.kind != Value::Kind::EscapedText) return std::nullopt;
    const bool escaped = value.kind == Value::Kind::EscapedText;
    const QByteArrayView written = Quoted(source, escaped);
    // The reading saw it plain already; else it is looked at.
    if (!value.plain && !Plain(written, source.at(escaped ? 1 : 0), escaped, dialect == Dialect::MySQL))
        return std::nullopt;
    return written;
}

QByteArray Bytes(const QByteArray& script, Value::Kind kind, qsizetype begin, qsizetype end,
                 SqlStatements::Dialect dialect) {
    const QByteArrayView source(script.constData() + begin, end - begin);
    const bool mysql = dialect == Dialect::MySQL;
    switch (kind) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Number: {
        QByteArray number = NumberToken(source).toByteArray();
        if (!number.startsWith('-') && source.startsWith('-')) number.prepend('-');
        return number;
    }
    case Value::Kind::Hex:
        return FromDigits(source.sliced(2, source.size() - 3));
    case Value::Kind::Picture:
        return FromDigits(source.sliced(1, source.size() - 2));
    case Value::Kind::Text:
    case Value::Kind::EscapedText:
        break;
    }
    const bool escaped = kind == Value::Kind::EscapedText;
    const char quote = source.at(escaped ? 1 : 0);
    const QByteArrayView written = Quoted(source, escaped);
    if (Plain(written, quote, escaped, mysql)) return written.toByteArray();
    const QByteArray inner = written.toByteArray();
    QByteArray out;
    out.reserve(inner.size());
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype k = 0; k < inner.size(); ++k) {
        const char c = inner.at(k);
        if (c == quote) {
            out += c; // doubled
            ++k;
            continue;
        }
        if (c != '\\' || (!mysql && !escaped) || k + 1 >= inner.size()) {
            out += c;
            continue;
        }
        const char e = inner.at(++k);
        if (mysql) {
            switch (e) {
            case '0':
                out += '\0';
                break;
            case 'b':
                out += '\b';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'Z':
                out += '\x1A';
                break;
            // Kept with their backslash: they escape only in a pattern.
            case '%':
                out += "\\%";
                break;
            case '_':
                out += "\\_";
                break;
            default:
                out += e;
            }
            continue;
        }
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            int n = 0, digits = 0;
            while (digits < 2 && k + 1 < inner.size() && IsHexDigit(QChar::fromLatin1(inner.at(k + 1)))) {
                n = n * 16 + QByteArray(1, inner.at(++k)).toInt(nullptr, 16);
                ++digits;
            }
            if (digits == 0)
                out += 'x';
            else
                out += char(n);
            break;
        }
        case 'u':
        case 'U': {
            const int want = e == 'u' ? 4 : 8;
            const QByteArray digits = inner.mid(k + 1, want);
            bool ok = digits.size() == want;
            const uint code = ok ? digits.toUInt(&ok, 16) : 0;
            if (!ok) {
                out += e;
                break;
            }
            k += want;
            const char32_t ch = char32_t(code);
            out += QString::fromUcs4(&ch, 1).toUtf8();
            break;
        }
        default:
            if (octal(e)) {
                int n = e - '0';
                for (int digits = 1; digits < 3 && k + 1 < inner.size() && octal(inner.at(k + 1)); ++digits)
                    n = n * 8 + (inner.at(++k) - '0');
                out += char(n & 0xFF);
            } else {
                out += e;
            }
        }
    }
    return out;
}

QByteArray Md5(const QByteArray& script, const Statement& statement, const Value& value,
               SqlStatements::Dialect dialect) {
    if (value.kind != Value::Kind::Hex && value.kind != Value::Kind::Picture)
        return QCryptographicHash::hash(Bytes(script, statement, value, dialect), QCryptographicHash::Md5);
    // X'…' or '…': the reader saw an even number of digits between the quotes.
    qsizetype k = statement.Begin(value) + (value.kind == Value::Kind::Hex ? 2 : 1);
    const qsizetype end = statement.End(value) - 1;
    const auto* digits = reinterpret_cast<const uchar*>(script.constData());
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::array<char, 16384> piece;
    while (k + 1 < end) {
        size_t n = 0;
        for (; n < piece.size() && k + 1 < end; k += 2)
            piece[n++] = char(kNibbles[digits[k]] << 4 | kNibbles[digits[k + 1]]);
        hash.addData(QByteArrayView(piece.data(), qsizetype(n)));
    }
    return hash.result();
}

} // namespace DumpReader
