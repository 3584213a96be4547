#include "platform/db/DataSet.h"

#include "platform/db/Connection.h"
#include "platform/db/DataTable.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/IdleWork.h"
#include "platform/db/SortText.h"

#include <QCollator>
#include <QFuture>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentMap>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

using FilterExpression::CompareOp;
using FilterExpression::Node;
using FilterExpression::Operand;

namespace {

using TextView = std::string_view;

// A list's statement without its closing semicolons, to be extended by a limit.
QString PlainStatement(const QString& sql) {
    QString plain = sql.trimmed();
    while (plain.endsWith(QLatin1Char(';')))
        plain.chop(1);
    return plain;
}

// A statement that limits its rows already is not limited again.
const QRegularExpression& LimitWord() {
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return limit;
}

// The link tables whose conditions the film list understands: a film passes a condition on one of them when
// at least one of its rows there (film_id = the film's id) passes it.
const char* const kLinkTables[] = {"f_zanr", "f_zvuk", "f_tit"};

// The columns of each link table that carry its meaning: the film and what the film has. A statement on the
// table names only these (see LinkWhere), and the table is read without the others until a condition names
// one of them.
const struct {
    const char* table;
    const char* columns[3];
} kLinkColumns[] = {{"f_zanr", {"film_id", "zanr_id"}},
                    {"f_zvuk", {"film_id", "zvuk_id", "kanal_id"}},
                    {"f_tit", {"film_id", "tit_id"}}};

// The columns above of a link table, joined for a select list; empty for another table.
QString LinkColumnList(const QString& table) {
    QStringList columns;
    for (const auto& k : kLinkColumns)
        if (table == QLatin1String(k.table))
            for (const char* c : k.columns)
                if (c) columns << QLatin1String(c);
    return columns.join(QStringLiteral(", "));
}

// The column of the link table that `field` names, as the table spells it, when it is one of those above;
// null for any other name.
const char* LinkColumn(const QString& table, const Operand& field) {
    if (field.kind != Operand::Kind::Field || field.table.compare(table, Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const auto& k : kLinkColumns)
        if (table == QLatin1String(k.table))
            for (const char* c : k.columns)
                if (c && field.text.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Whether a condition on a link table names a column of it other than those above.
bool NamesOtherLinkColumns(const Node& n, const QString& table) {
    for (const auto& c : n.children)
        if (NamesOtherLinkColumns(*c, table)) return true;
    for (const Operand* o : {&n.left, &n.right})
        if (o->kind == Operand::Kind::Field && o->table.compare(table, Qt::CaseInsensitive) == 0 &&
            !LinkColumn(table, *o))
            return true;
    return false;
}

bool Holds(CompareOp op, int c) {
    switch (op) {
    case CompareOp::Equal:
        return c == 0;
    case CompareOp::Less:
        return c < 0;
    case CompareOp::LessEqual:
        return c <= 0;
    case CompareOp::GreaterEqual:
        return c >= 0;
    case CompareOp::Greater:
        return c > 0;
    }
    return false;
}

CompareOp Mirror(CompareOp op) {
    switch (op) {
    case CompareOp::Less:
        return CompareOp::Greater;
    case CompareOp::LessEqual:
        return CompareOp::GreaterEqual;
    case CompareOp::GreaterEqual:
        return CompareOp::LessEqual;
    case CompareOp::Greater:
        return CompareOp::Less;
    default:
        return op;
    }
}

// The number a literal stands for beside a column of numbers: a number as written, or a text that reads as
// one (spaces around it allowed); none otherwise.
std::optional<double> NumericLiteral(const Operand& value) {
    if (value.kind == Operand::Kind::Number) return value.number;
    const QStringView text = QStringView(value.text).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

// A condition on the rows of one link table as the "where" of a statement on that table, its values bound:
// the table's columns compared with numbers or tested for null, joined by "and" and "or", which the database
// evaluates as the filter does (a null passes no comparison). False for anything else (a "like", a column the
// statement does not know, a text that is no number): such a condition is evaluated on the table read whole,
// which also reports its errors.
struct LinkWhere {
    bool sqlite = false;
    QString text;
    QVariantList values;
    QStringList compared; // the columns compared with numbers

    bool Add(const Node& n, const QString& table) {
        switch (n.kind) {
        case Node::Kind::And:
        case Node::Kind::Or:
            text += QLatin1Char('(');
            for (size_t i = 0; i < n.children.size(); ++i) {
                if (i > 0) text += n.kind == Node::Kind::And ? QLatin1String(" and ") : QLatin1String(" or ");
                if (!Add(*n.children[i], table)) return false;
            }
            text += QLatin1Char(')');
            return true;
        case Node::Kind::IsNull:
        case Node::Kind::NotNull:
            if (const char* column = LinkColumn(table, n.left)) {
                text +=
                    QLatin1String(column) + (n.kind == Node::Kind::IsNull ? QLatin1String(" is null")
                                                                          : QLatin1String(" is not null"));
                return true;
            }
            return false;
        case Node::Kind::Compare:
            return AddCompare(n, table);
        default:
            return false;
        }
    }

private:
    bool AddCompare(const Node& n, const QString& table) {
        Operand field = n.left, value = n.right;
        CompareOp op = n.op;
        if (field.kind != Operand::Kind::Field && value.kind == Operand::Kind::Field) {
            std::swap(field, value);
            op = Mirror(op);
        }
        const char* column = value.kind == Operand::Kind::Field ? nullptr : LinkColumn(table, field);
        const std::optional<double> lit = column ? NumericLiteral(value) : std::nullopt;
        if (!lit) return false;
        static const char* const ops[] = {" = ?", " < ?", " <= ?", " >= ?", " > ?"}; // in CompareOp's order
        const QString compare = QLatin1String(column) + QLatin1String(ops[int(op)]);
        // A text or bytes kept in a column of numbers (SQLite allows it) orders after every number there, but
        // the filter compares only the column's numbers.
        if (sqlite && op != CompareOp::Equal)
            text += QLatin1Char('(') + compare + QStringLiteral(" and typeof(") + QLatin1String(column) +
                    QStringLiteral(") in ('integer', 'real'))");
        else
            text += compare;
        // A whole number goes as one, so that a server compares it with the column as it is.
        if (std::abs(*lit) < 9007199254740992.0 && *lit == std::floor(*lit))
            values << QVariant(qint64(*lit));
        else
            values << QVariant(*lit);
        compared << QLatin1String(column);
        return true;
    }
};

// Valid until the next call on this thread.
TextView FoldedCell(const Column& c, int r) {
    const uint32_t at = c.FoldedOff(size_t(r)), length = c.FoldedLen(size_t(r));
    if (!c.FoldsOnRead(at)) return TextView(c.folded.At(at), length);
    thread_local std::string cell;
    cell.resize(length);
    FoldOnRead(c.folded.At(at), length, cell.data());
    return TextView(cell.data(), length);
}

// The first place at or after `from` where match(at) holds, among those whose first and last of m bytes read
// folded as `first` and `last` (a letter either case, any other ASCII byte itself, 0x80 any byte of a longer
// character): sixteen places at a time. A search for the first byte alone stops every few dozen bytes on a
// frequent letter.
template <class Match>
size_t FindByFirstAndLast(const char* text, size_t n, size_t from, size_t m, char first, char last,
                          Match match) {
    size_t i = from;
#if defined(__SSE2__)
    const auto sameClass = [](__m128i bytes, char literal) {
        const auto c = static_cast<unsigned char>(literal);
        if (c >= 0x80) return _mm_cmplt_epi8(bytes, _mm_setzero_si128());
        if (c >= 'a' && c <= 'z')
            return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8(literal));
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(literal));
    };
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(sameClass(a, first), sameClass(b, last))));
        while (candidates != 0) {
            const size_t at = i + size_t(std::countr_zero(candidates));
            if (match(text + at)) return at;
            candidates &= candidates - 1;
        }
    }
#else
    (void)first;
    (void)last;
#endif
    for (; i + m <= n; ++i)
        if (match(text + i)) return i;
    return std::string::npos;
}

// A "like" pattern: "%" any run of characters, "_" exactly one; the whole value must match. With an escape
// character, the character after it stands for itself, a "%" or "_" included. Matched on folded UTF-8.
class LikePattern {
public:
    explicit LikePattern(const QString& pattern, QChar escape = QChar()) {
        QString text;
        std::vector<qsizetype> wildAt; // places in text of the wildcards
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            QChar ch = pattern.at(i);
            bool wild = ch == QLatin1Char('%') || ch == QLatin1Char('_');
            if (!escape.isNull() && ch == escape && i + 1 < pattern.size()) {
                ch = pattern.at(++i);
                wild = false;
            }
            if (wild) wildAt.push_back(text.size());
            text += ch;
        }
        // The text between wildcards folded; a wildcard is one byte of its own.
        qsizetype from = 0;
        for (qsizetype at : wildAt) {
            const std::string part = FoldedUtf8(QStringView(text).mid(from, at - from));
            p_ += part;
            wild_.insert(wild_.end(), part.size(), false);
            p_ += char(text.at(at).unicode());
            wild_.push_back(true);
            from = at + 1;
        }
        const std::string rest = FoldedUtf8(QStringView(text).mid(from));
        p_ += rest;
        wild_.insert(wild_.end(), rest.size(), false);
        const size_t m0 = p_.size();
        size_t wilds = 0, ones = 0;
        for (size_t i = 0; i < m0; ++i) {
            wilds += wild_[i];
            ones += IsOne(i);
        }
        if (wilds == 0) {
            shape_ = Shape::Equal;
            lit_ = p_;
            return;
        }
        if (ones > 0) return;
        // Only "%": recognise "%x%", "x%", "%x" and plain "%" runs for a fast check.
        size_t lead = 0;
        while (lead < m0 && IsAny(lead))
            ++lead;
        if (lead == m0) {
            shape_ = Shape::Any;
            return;
        }
        size_t trail = m0 - 1;
        while (IsAny(trail))
            --trail;
        for (size_t i = lead; i <= trail; ++i)
            if (IsAny(i)) return;
        lit_ = p_.substr(lead, trail - lead + 1);
        const bool before = lead > 0, after = trail + 1 < m0;
        shape_ = before && after ? Shape::Contains : before ? Shape::EndsWith : Shape::StartsWith;
        // Skips of a Horspool search, by byte.
        const size_t m = lit_.size();
        std::fill(std::begin(skip_), std::end(skip_), m);
        for (size_t j = 0; j + 1 < m; ++j)
            skip_[static_cast<unsigned char>(lit_[j])] = m - 1 - j;
        for (char c : lit_) {
            litClasses_ += char(ClassOf(c));
            litAscii_ = litAscii_ && static_cast<unsigned char>(c) < 0x80;
        }
    }

    bool IsContains() const { return shape_ == Shape::Contains; }
    const std::string& Literal() const { return lit_; }

    // The first place at or after `from` where the text of a contains-pattern occurs; npos when nowhere.
    // Both are well-formed UTF-8, so a match of the bytes is a match of the characters.
    size_t Find(const char* text, size_t n, size_t from) const {
        const size_t m = lit_.size();
        const char* needle = lit_.data();
        if (m == 0) return from <= n ? from : std::string::npos;
        if (n - std::min(n, from) < 48) {
            // A short cell: a plain loop costs less than setting up either search below.
            for (size_t i = from; i + m <= n; ++i)
                if (text[i] == needle[0] && std::equal(needle + 1, needle + m, text + i + 1)) return i;
            return std::string::npos;
        }
        if (m < 4) {
            // Short texts (the first keystrokes) skip little: look for the first byte with the library's
            // vectorised search instead.
            for (size_t i = from; i + m <= n; ++i) {
                const void* at = std::memchr(text + i, needle[0], n - m + 1 - i);
                if (!at) return std::string::npos;
                i = size_t(static_cast<const char*>(at) - text);
                if (std::equal(needle + 1, needle + m, text + i + 1)) return i;
            }
            return std::string::npos;
        }
        const char last = needle[m - 1];
        for (size_t i = from; i + m <= n;) {
            const char c = text[i + m - 1];
            if (c == last && std::equal(needle, needle + m - 1, text + i)) return i;
            i += skip_[static_cast<unsigned char>(c)];
        }
        return std::string::npos;
    }
    // Find on text read folded (Column::FoldsOnRead).
    size_t FindUnfolded(const char* text, size_t n, size_t from) const {
        const size_t m = lit_.size();
        if (m == 0) return from <= n ? from : std::string::npos;
        return FindByFirstAndLast(text, n, from, m, litClasses_[0], litClasses_[m - 1],
                                  [this](const char* at) { return MatchesUnfolded(at); });
    }
    size_t Length() const { return lit_.size(); }

    bool Match(TextView s) const {
        switch (shape_) {
        case Shape::Any:
            return true;
        case Shape::Equal:
            return s == lit_;
        case Shape::StartsWith:
            return s.size() >= lit_.size() && s.substr(0, lit_.size()) == lit_;
        case Shape::EndsWith:
            return s.size() >= lit_.size() && s.substr(s.size() - lit_.size()) == lit_;
        case Shape::Contains:
            return Contains(s);
        case Shape::General:
            break;
        }
        return MatchGeneral(s);
    }

private:
    static constexpr unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
    // A byte as far as it is known without the rest of its character: ASCII folded, any other as 0x80.
    static unsigned char ClassOf(char c) {
        static constexpr auto classes = [] {
            std::array<unsigned char, 256> t{};
            for (int b = 0; b < 256; ++b)
                t[size_t(b)] = b < 0x80 ? FoldAscii(static_cast<unsigned char>(b)) : 0x80;
            return t;
        }();
        return classes[static_cast<unsigned char>(c)];
    }
    // Whether the text read folded at `at` starts with the literal (m bytes are there): the bytes' classes
    // first, which for a literal of ASCII alone settle it.
    bool MatchesUnfolded(const char* at) const {
        for (size_t j = 0; j < litClasses_.size(); ++j)
            if (char(ClassOf(at[j])) != litClasses_[j]) return false;
        return litAscii_ || FoldedStartsWith(at, lit_.data(), lit_.size());
    }
    bool Contains(TextView s) const { return Find(s.data(), s.size(), 0) != std::string::npos; }

    // The bytes of the character at i.
    static size_t CharLength(TextView s, size_t i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        return std::min(n, s.size() - i);
    }

    bool MatchGeneral(TextView s) const {
        size_t si = 0, pi = 0, star = std::string::npos, mark = 0;
        const size_t m = p_.size();
        while (si < s.size()) {
            if (pi < m && IsAny(pi)) {
                star = pi++;
                mark = si;
            } else if (pi < m && IsOne(pi)) {
                si += CharLength(s, si);
                ++pi;
            } else if (pi < m && !wild_[pi] && p_[pi] == s[si]) {
                ++si;
                ++pi;
            } else if (star != std::string::npos) {
                pi = star + 1;
                mark += CharLength(s, mark);
                si = mark;
            } else {
                return false;
            }
        }
        while (pi < m && IsAny(pi))
            ++pi;
        return pi == m;
    }

    bool IsAny(size_t i) const { return wild_[i] && p_[i] == u'%'; }
    bool IsOne(size_t i) const { return wild_[i] && p_[i] == u'_'; }

    enum class Shape { General, Any, Equal, StartsWith, EndsWith, Contains };
    std::string p_;
    std::vector<bool> wild_; // per byte of p_: a "%" or "_" that is a wildcard
    std::string lit_;
    Shape shape_ = Shape::General;
    size_t skip_[256] = {};
    std::string litClasses_; // ClassOf every byte of lit_
    bool litAscii_ = true;
};

struct Pred {
    virtual ~Pred() = default;
    virtual bool Eval(int r) const = 0;
    // Whether each of the rows [0, n) passes, one byte a row: a column at a time where the condition allows.
    // A new condition on a link table reads every row of it, a hundred thousand on a long list.
    virtual void EvalAll(int n, char* pass) const {
        for (int r = 0; r < n; ++r)
            pass[r] = Eval(r);
    }
};

struct ConstPred : Pred {
    bool value;
    explicit ConstPred(bool v) : value(v) {}
    bool Eval(int) const override { return value; }
};

// The items of an "and" or an "or" evaluated whole, one after another, and joined row by row.
template <class Join>
void EvalAllItems(const std::vector<std::unique_ptr<Pred>>& items, int n, char* pass, bool empty, Join join) {
    if (items.empty()) {
        std::fill(pass, pass + n, char(empty));
        return;
    }
    items.front()->EvalAll(n, pass);
    std::vector<char> more(items.size() > 1 ? size_t(n) : 0);
    for (size_t i = 1; i < items.size(); ++i) {
        items[i]->EvalAll(n, more.data());
        for (int r = 0; r < n; ++r)
            pass[r] = join(pass[r], more[size_t(r)]);
    }
}

struct AndPred : Pred {
    std::vector<std::unique_ptr<Pred>> items;
    bool Eval(int r) const override {
        for (const auto& p : items)
            if (!p->Eval(r)) return false;
        return true;
    }
    void EvalAll(int n, char* pass) const override {
        EvalAllItems(items, n, pass, true, [](char a, char b) { return char(a & b); });
    }
};

struct OrPred : Pred {
    std::vector<std::unique_ptr<Pred>> items;
    bool Eval(int r) const override {
        for (const auto& p : items)
            if (p->Eval(r)) return true;
        return false;
    }
    void EvalAll(int n, char* pass) const override {
        EvalAllItems(items, n, pass, false, [](char a, char b) { return char(a | b); });
    }
};

struct NullPred : Pred {
    const Column* c;
    bool wantNull;
    NullPred(const Column* col, bool want) : c(col), wantNull(want) {}
    bool Eval(int r) const override { return (c->state[size_t(r)] == CellState::Null) == wantNull; }
};

struct TextComparePred : Pred {
    const Column* c;
    std::string lit;
    CompareOp op;
    bool Eval(int r) const override {
        if (c->state[size_t(r)] == CellState::Null) return false;
        const int cmp = FoldedCell(*c, r).compare(lit);
        return Holds(op, cmp);
    }
};

// "<", "<=", ">=", ">" on texts: the order of the Czech collation that sorting uses, so that "Čas" comes
// before "M"; the column's sort keys are shared with the sort.
struct CollatedComparePred : Pred {
    const Column* c;
    QCollatorSortKey lit;
    CompareOp op;
    CollatedComparePred(const Column* col, QCollatorSortKey key, CompareOp o)
        : c(col), lit(std::move(key)), op(o) {}
    bool Eval(int r) const override {
        if (c->state[size_t(r)] != CellState::Value) return false;
        return Holds(op, c->sortKeys[size_t(r)]->compare(lit));
    }
};

struct NumberComparePred : Pred {
    const Column* c;
    const RowVector<double>* values; // the column's own numbers, or its texts read as numbers
    bool needsValueState;
    double lit;
    CompareOp op;
    bool Eval(int r) const override {
        const CellState s = c->state[size_t(r)];
        if (s == CellState::Null || (needsValueState && s != CellState::Value)) return false;
        const double v = (*values)[size_t(r)];
        if (std::isnan(v)) return false;
        return Holds(op, v < lit ? -1 : v > lit ? 1 : 0);
    }
    void EvalAll(int n, char* pass) const override {
        // Every comparison with NaN is false, as Eval has it. A column's numbers may end before its last
        // rows, which are then not values.
        const double l = lit;
        const size_t numbered = std::min(size_t(n), values->size());
        std::fill(pass + numbered, pass + n, char(0));
        auto compare = [&](auto holds) {
            values->ForEachChunk(numbered, [&](size_t first, const auto* v, size_t rows) {
                for (size_t i = 0; i < rows; ++i)
                    pass[first + i] = holds(double(v[i]));
            });
        };
        switch (op) {
        case CompareOp::Equal:
            compare([l](double v) { return v == l; });
            break;
        case CompareOp::Less:
            compare([l](double v) { return v < l; });
            break;
        case CompareOp::LessEqual:
            compare([l](double v) { return v <= l; });
            break;
        case CompareOp::GreaterEqual:
            compare([l](double v) { return v >= l; });
            break;
        case CompareOp::Greater:
            compare([l](double v) { return v > l; });
            break;
        }
        for (int r = 0; r < n; ++r) {
            const CellState s = c->state[size_t(r)];
            if (s == CellState::Null || (needsValueState && s != CellState::Value)) pass[r] = 0;
        }
    }
};

struct LikePred : Pred {
    const Column* c;
    LikePattern pattern;
    bool negate;
    LikePred(const Column* col, const LikePattern& p, bool neg) : c(col), pattern(p), negate(neg) {}
    bool Eval(int r) const override {
        if (c->state[size_t(r)] == CellState::Null) return false;
        return pattern.Match(FoldedCell(*c, r)) != negate;
    }
};

// The number of rows set in a row bit set.
size_t RowsSet(const std::vector<uint64_t>& rows) {
    size_t set = 0;
    for (uint64_t word : rows)
        set += size_t(std::popcount(word));
    return set;
}

// "like '%x%'": the rows are found by one search through all the column's texts instead of one search per
// row; the quick search asks this of some thirty columns on every keystroke. The search is planned first
// (Plan: which way, and about how many bytes it reads), then searched, whole or a part of the rows at a time
// (Search), then kept for the next keystroke (Finish). Searching touches no other column and no part touches
// the rows of another, so that the alternatives of an "or", and the parts of a long column, can search side
// by side.
struct ContainsPred : Pred {
    const Column* c;
    LikePattern pattern;
    std::vector<uint64_t> bits; // a bit per storage row (RowBit): the text contains the pattern
    bool negate;
    bool ran = false;
    enum class Way { Nothing, Letter, Follow, Candidates, All };
    Way way = Way::Nothing;
    uint32_t need = 0;     // the CharBits of the text
    size_t heldBefore = 0; // the rows that held the last text (Way::Follow, Way::Candidates)
    // What a row that held the last text must have in Column::follow (Way::Follow, and Way::Candidates when
    // that is known); 0 for no such test.
    uint32_t followBit = 0;
    ContainsPred(const Column* col, const LikePattern& p, bool neg) : c(col), pattern(p), negate(neg) {}

    void Run() {
        Plan();
        Search(0, std::numeric_limits<size_t>::max());
        Finish();
    }

    // Decides how the column is searched; returns about how many bytes that reads.
    size_t Plan() {
        ran = true;
        c->BuildFolded();
        const size_t n = size_t(c->Rows());
        bits.swap(c->searchRows); // empty when another search of this expression has it
        bits.assign(RowWords(n), 0);
        const std::string& text = pattern.Literal();
        const std::vector<uint64_t>& before = c->lastContainsRows;
        need = 0;
        for (char ch : text)
            need |= CharBit(static_cast<unsigned char>(ch));
        if (c->foldedBytes == 0 || (c->foldedCharsAll & need) != need) {
            // No cell holds a text, or none has every character of this one.
            way = Way::Nothing;
            return 0;
        }
        if (!c->foldedChars.empty() && text.size() == 1 &&
            HasOwnCharBit(static_cast<unsigned char>(text[0]))) {
            way = Way::Letter;
            return n;
        }
        // The text is the one searched last typed on, and what follows that one in each row is known: one
        // letter more is answered by those bits alone; more than that is searched for only in the rows where
        // the first of it follows.
        const std::string& last = c->lastContains;
        if (!last.empty() && c->followOf == last && before.size() == bits.size() && c->follow.size() >= n &&
            text.size() > last.size() && text.compare(0, last.size(), last) == 0) {
            heldBefore = RowsSet(before);
            const auto next = static_cast<unsigned char>(text[last.size()]);
            followBit = CharBit(next);
            if (text.size() == last.size() + 1 && HasOwnCharBit(next)) {
                way = Way::Follow;
                return heldBefore + bits.size();
            }
            way = Way::Candidates;
            return heldBefore * (128 + c->foldedBytes / std::max<size_t>(n, 1));
        }
        // The text grew from the one searched last (the user typed on): only the rows that held that one can
        // hold this one. When most rows held it (a first letter that most cells hold, such as "p", typed on
        // to "pe"), one search through all the column's texts costs less than one per cell.
        if (!c->lastContains.empty() && before.size() == bits.size() &&
            text.find(c->lastContains) != std::string::npos && (heldBefore = RowsSet(before)) * 4 <= n) {
            way = Way::Candidates;
            // Each row's text is read from wherever it lies: a wait on memory costs as much as reading a
            // line's worth of text in one pass.
            return heldBefore * (128 + c->foldedBytes / std::max<size_t>(n, 1));
        }
        way = Way::All;
        c->BuildFoldedSpans();
        return c->foldedBytes;
    }

    // Whether Search can take the column's rows a part at a time: a part is a run of rows whose texts lie
    // one after another (in row order), starting at a multiple of 64 so that no two parts share a word of
    // `bits`.
    bool Divisible() const { return way == Way::All && c->spansInRowOrder; }

    // Searches the rows [first, end) (all of them unless Divisible).
    void Search(size_t first, size_t end) {
        const size_t n = size_t(c->Rows());
        const std::vector<uint32_t>& chars = c->foldedChars;
        switch (way) {
        case Way::Nothing:
            return;
        case Way::Letter:
            // One letter: the characters of each cell answer without a search.
            for (size_t w = 0; w < bits.size(); ++w) {
                const size_t from = w * 64, rows = std::min<size_t>(64, n - from);
                uint64_t word = 0;
                for (size_t i = 0; i < rows; ++i)
                    word |= uint64_t((chars[from + i] & need) != 0) << i;
                bits[w] = word;
            }
            return;
        case Way::Follow:
            // The rows that held the last text and have this letter after it somewhere.
            for (size_t w = 0; w < bits.size(); ++w) {
                uint64_t word = 0;
                for (uint64_t held = c->lastContainsRows[w]; held != 0; held &= held - 1) {
                    const size_t i = size_t(std::countr_zero(held));
                    word |= uint64_t((c->follow[w * 64 + i] & followBit) != 0) << i;
                }
                bits[w] = word;
            }
            return;
        case Way::Candidates:
            SearchCandidates();
            return;
        case Way::All:
            if (Divisible())
                SearchAll(first, std::min(end, c->SpanCount()));
            else
                SearchAll(0, c->SpanCount());
            return;
        }
    }

    // Keeps what was found for the next keystroke, once every part has searched.
    void Finish() {
        c->lastContains = pattern.Literal();
        c->lastContainsRows = bits; // keeps its memory from the last search
    }

    // Only the rows that held the last text can hold this one, and only those whose cell has every character
    // of it. They are listed first without a branch per row: which rows held the last text follows no
    // pattern a processor could predict.
    void SearchCandidates() {
        const std::vector<uint64_t>& before = c->lastContainsRows;
        const std::vector<uint32_t>& chars = c->foldedChars;
        // Room for every row that held it, left unset: a thread's first search after the program started
        // would otherwise clear memory for every row of the list, on every column.
        thread_local std::unique_ptr<uint32_t[]> candidates;
        thread_local size_t room = 0;
        if (room < heldBefore) {
            room = std::max(heldBefore, room * 2);
            candidates.reset(new uint32_t[room]);
        }
        size_t count = 0;
        for (size_t w = 0; w < before.size(); ++w) {
            for (uint64_t held = before[w]; held != 0; held &= held - 1) {
                const size_t r = w * 64 + size_t(std::countr_zero(held));
                candidates[count] = uint32_t(r);
                const bool fits = chars.empty() || (chars[r] & need) == need;
                count += size_t(fits && (followBit == 0 || (c->follow[r] & followBit) != 0));
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t at = c->FoldedOff(candidates[i]), length = c->FoldedLen(candidates[i]);
            const char* cell = c->folded.At(at);
            const size_t found =
                c->FoldsOnRead(at) ? pattern.FindUnfolded(cell, length, 0) : pattern.Find(cell, length, 0);
            if (found != std::string::npos) SetRowBit(bits, candidates[i]);
        }
    }

    // The texts of the spans [first, end) in one search: they lie one after another from the first span's
    // start to the last one's end.
    void SearchAll(size_t first, size_t end) {
        // Null rows read as empty spans at the start; an empty text holds nothing either.
        while (first < end && c->SpanAt(first).length == 0)
            ++first;
        while (end > first && c->SpanAt(end - 1).length == 0)
            --end;
        if (first == end) return;
        const uint64_t from = c->SpanAt(first).Start(), to = c->SpanAt(end - 1).End();
        const size_t m = pattern.Length();
        // Matches come in the order of the spans, so the cell of each is found by walking on.
        size_t span = first;
        for (size_t b = size_t(from >> 32); b <= size_t(to >> 32) && b < c->folded.BlockCount(); ++b) {
            const char* text = c->folded.BlockData(b);
            const uint64_t base = uint64_t(b) << 32;
            const size_t used = std::min<size_t>(c->folded.BlockUsed(b),
                                                 b == size_t(to >> 32) ? size_t(to - base) : SIZE_MAX);
            const bool unfolded = b < c->foldedOnRead.size() && c->foldedOnRead[b];
            const auto find = [&](size_t at) {
                return unfolded ? pattern.FindUnfolded(text, used, at) : pattern.Find(text, used, at);
            };
            size_t at = b == size_t(from >> 32) ? size_t(from - base) : 0;
            while ((at = find(at)) != std::string::npos) {
                const uint64_t place = base + at;
                while (span < end && c->SpanAt(span).End() <= place)
                    ++span;
                const Column::Span cell = span < end ? c->SpanAt(span) : Column::Span{};
                if (span < end && cell.Start() <= place && place + m <= cell.End()) {
                    SetRowBit(bits, size_t(cell.row));
                    at = size_t(cell.End() - base); // the rest of this cell adds nothing
                } else {
                    at = at + 1; // across two cells, or in text that no cell uses any more
                }
            }
        }
    }

    ~ContainsPred() override {
        if (ran && c->searchRows.empty()) c->searchRows.swap(bits);
    }
    bool Eval(int r) const override {
        if (c->state[size_t(r)] == CellState::Null) return false;
        return RowBit(bits, size_t(r)) != negate;
    }
};

// Whether the column's last search is worth knowing what follows it (Column::follow): many rows held its
// text, so that typing one letter on would read much text. Few rows are searched again in no time.
bool FollowWorthMaking(const Column& c) {
    const size_t n = size_t(c.Rows());
    if (!c.foldedValid || !c.SpansReady() || c.lastContains.empty() || c.followOf == c.lastContains ||
        c.lastContainsRows.size() != RowWords(n))
        return false;
    return RowsSet(c.lastContainsRows) * (128 + c.foldedBytes / std::max<size_t>(n, 1)) >= (size_t(1) << 16);
}

// Makes Column::follow for the column's last search, every place of its text in every row that held it,
// overlapping ones too. Gives up, leaving it unmade, once `stop` is set (the next key has come).
void BuildFollow(const Column& c, const std::atomic<bool>& stop) {
    const std::string text = c.lastContains;
    QString escaped;
    for (QChar ch : QString::fromUtf8(text)) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    const LikePattern pattern(QLatin1Char('%') + escaped + QLatin1Char('%'), QLatin1Char('\\'));
    if (!pattern.IsContains() || pattern.Literal() != text) return;
    const size_t n = size_t(c.Rows()), m = text.size();
    const std::vector<uint64_t>& held = c.lastContainsRows;
    c.followOf.clear();
    c.follow.resize(n);
    for (size_t w = 0; w < held.size(); ++w) {
        if (w % 16 == 0 && stop.load(std::memory_order_relaxed)) return;
        for (uint64_t rows = held[w]; rows != 0; rows &= rows - 1) {
            const size_t r = w * 64 + size_t(std::countr_zero(rows));
            const uint32_t at = c.FoldedOff(r), length = c.FoldedLen(r);
            const char* cell = c.folded.At(at);
            const bool unfolded = c.FoldsOnRead(at);
            uint32_t after = 0;
            // A capital's bit is its small letter's, and any byte beyond ASCII has the same bit folded or
            // not.
            for (size_t p = 0; (p = unfolded ? pattern.FindUnfolded(cell, length, p)
                                             : pattern.Find(cell, length, p)) != std::string::npos;
                 ++p)
                if (p + m < length) after |= CharBit(static_cast<unsigned char>(cell[p + m]));
            c.follow[r] = after;
        }
    }
    c.followOf = text;
}

struct SetPred : Pred {
    std::vector<char> bits; // per storage row of the list
    bool Eval(int r) const override { return bits[size_t(r)] != 0; }
};

} // namespace

struct DataSet::Data {
    Connection* connection = nullptr;
    QString sql;
    QString refreshSql;
    QString filterText;
    QString sortText;
    QString lastError;
    bool open = false;
    bool filtered = false;
    bool keepRowOnFilter = false;

    Table table;
    std::vector<int> base;  // live storage rows in the order of the statement
    std::vector<int> order; // the same, sorted by the sort text
    std::vector<char> pass; // per storage row: passes the filter in force
    std::vector<int> view;  // order, narrowed by the filter
    int cur = -1;
    bool bof = true;
    bool eof = true;

    std::vector<SortText::Key> sortKeys;
    std::vector<std::pair<int, bool>> sortColumns; // column, descending
    struct LinkTable {
        Table rows;
        std::vector<int> listRow; // per link row: the storage row of its film in the list, -1 for none
        bool whole = false;       // every column read, not only those that carry the table's meaning
    };
    // What the film list knows of its link tables; all of it goes when the list's rows change.
    struct LinkTables {
        std::map<QString, LinkTable> read; // tables read whole
        // Per statement on a link table and its values: which storage rows of the list it found.
        std::map<QString, std::vector<char>> found;
        // The storage row by film id less firstId (-1 for none) while the ids are dense.
        bool idsIndexed = false;
        bool dense = false;
        qint64 firstId = 0;
        std::vector<int> rowOfId;
        const std::vector<char>& Keep(const QString& key, std::vector<char> rows) {
            if (found.size() >= 16) found.clear(); // a few conditions are typed at a time
            return found[key] = std::move(rows);
        }
        void clear() {
            read.clear();
            found.clear();
            idsIndexed = false;
            rowOfId.clear(); // its memory serves the next list: fresh memory costs more than filling it
        }
    };
    LinkTables linkTables;
    QHash<qint64, int> idToRow;
    bool idIndexValid = false;
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};

    Data() { collator.setCaseSensitivity(Qt::CaseInsensitive); }
    ~Data() { EndPrepared(); }

    // Filtering copies of the prepared fields, made on worker threads after a load.
    QStringList preparedFields;
    std::vector<const Column*> preparing;
    QFuture<void> prepared;
    void StartPreparing() {
        WaitPrepared();
        for (const QString& name : preparedFields) {
            const int f = table.FieldIndex(name);
            if (f < 0) continue;
            const Column& c = table.columns[size_t(f)];
            if (c.kindKnown && c.kind == FieldKind::Blob) continue;
            if (!c.foldedValid || !c.SpansReady()) preparing.push_back(&c);
        }
        if (preparing.empty()) return;
        prepared = QtConcurrent::map(preparing, [](const Column*& c) {
            c->BuildFolded();
            c->BuildFoldedSpans();
            // The memory of the searches, touched now rather than at the first keystroke (a column searched
            // already keeps what its last search found).
            if (c->lastContains.empty()) c->lastContainsRows.assign(RowWords(size_t(c->Rows())), 0);
            if (c->searchRows.empty()) c->searchRows.assign(RowWords(size_t(c->Rows())), 0);
        });
    }

    // After a search, once the list has been painted: what follows its text in each searched column
    // (Column::follow), for the next key. Made on two threads of their own, so that the work of a pause
    // never takes the processors the next key (and the screen) need; a new key stops it.
    std::vector<const Column*> following;
    QFuture<void> followed;
    std::atomic<bool> stopFollowing{false};
    static QThreadPool* FollowPool() {
        static QThreadPool* const pool = [] {
            auto* p = new QThreadPool(); // outlives the application, whose lists have stopped it by then
            p->setMaxThreadCount(std::min(2, std::max(1, QThread::idealThreadCount() / 4)));
            return p;
        }();
        return pool;
    }
    void FollowWhenIdle(QObject* owner) {
        if (!preparedFields.isEmpty()) IdleWork::Post(owner, [this, owner] { StartFollowing(owner); });
    }
    void StartFollowing(QObject* owner) {
        if (!open || !following.empty()) return;
        // The columns being made ready are not read beside that work: again once it is done.
        if (!preparing.empty() && !prepared.isFinished()) {
            QTimer::singleShot(20, owner, [this, owner] { StartFollowing(owner); });
            return;
        }
        WaitPrepared();
        for (const QString& name : preparedFields) {
            const int f = table.FieldIndex(name);
            if (f >= 0 && FollowWorthMaking(table.columns[size_t(f)]))
                following.push_back(&table.columns[size_t(f)]);
        }
        if (following.empty()) return;
        stopFollowing = false;
        followed = QtConcurrent::map(FollowPool(), following,
                                     [this](const Column*& c) { BuildFollow(*c, stopFollowing); });
    }
    // The rows and their caches go (a load, a close): what follows the last text is stopped, not waited for.
    void EndPrepared() {
        StopFollowing();
        WaitPrepared();
    }
    // A key has come: what follows the last text is not needed any more.
    void StopFollowing() {
        if (following.empty()) return;
        stopFollowing = true;
        followed.cancel();
        followed.waitForFinished();
        following.clear();
    }
    // Waits for what follows the last text to be made (everything that changes the rows or their caches).
    void WaitFollowed() {
        if (following.empty()) return;
        followed.waitForFinished();
        following.clear();
    }
    // Everything that changes the rows or their caches waits for the workers first.
    void WaitPrepared() {
        WaitFollowed();
        if (preparing.empty()) return;
        prepared.waitForFinished();
        preparing.clear();
    }
    // A new filter waits only for the columns being made ready this moment: the others are made ready by the
    // filter that needs them (a quick search's on worker threads), and the rest in a new round once the event
    // loop runs again.
    void PauseForFilter(QObject* owner) {
        StopFollowing();
        if (preparing.empty()) return;
        prepared.cancel();
        prepared.waitForFinished();
        preparing.clear();
        QTimer::singleShot(0, owner, [this] {
            if (open && preparing.empty()) StartPreparing();
        });
    }

    // The rows of a link table with the list row of each one's film, read on first use (with the load or by
    // the idle reading below, or by a condition no statement answers typed before it) and kept until the
    // list's rows change; read again whole when a condition names a column left out. Null (and the reason)
    // when the table cannot be read.
    const LinkTable* ReadLinkTable(const QString& name, QString* error, bool whole = false) {
        auto it = linkTables.read.find(name);
        if (it != linkTables.read.end() && (it->second.whole || !whole)) return &it->second;
        LinkTable link;
        // The table and column names are fixed ones, never text of the expression. The table's own ids and
        // any columns a catalogue may have added are left out until a condition names them: on a long list
        // every column read costs time and memory at each load.
        const QString columns = whole ? QString() : LinkColumnList(name);
        link.whole = columns.isEmpty();
        if (!LoadTable(connection,
                       QStringLiteral("select ") + (link.whole ? QStringLiteral("*") : columns) +
                           QStringLiteral(" from ") + name,
                       &link.rows, error))
            return nullptr;
        const int filmField = link.rows.FieldIndex(QStringLiteral("film_id"));
        if (filmField < 0) {
            *error = QStringLiteral("Tabulka „%1“ nemá sloupec film_id").arg(name);
            return nullptr;
        }
        // Which film each link row belongs to is worked out once, not on every keystroke.
        link.listRow = ListRowsOf(link.rows.columns[size_t(filmField)]);
        return &(linkTables.read[name] = std::move(link));
    }

    // Per row of a column of film ids: the storage row of that film in the list, -1 for none.
    std::vector<int> ListRowsOf(const Column& film) {
        std::vector<int> rows(size_t(film.Rows()), -1);
        const bool numbers = film.IsNumeric(); // the ids read in place, without a copy of the column
        for (int r = 0; r < film.Rows(); ++r) {
            double id;
            if (numbers && film.state[size_t(r)] == CellState::Value) {
                id = film.num[size_t(r)];
            } else {
                film.BuildNumbers();
                id = film.numbers[size_t(r)];
            }
            if (!std::isnan(id)) rows[size_t(r)] = ListRowOfId(qint64(id));
        }
        return rows;
    }

    // The storage rows of the films that have a link row passing the condition, found by a statement on the
    // table instead of reading it whole: a key typed before the idle reading below would otherwise read and
    // match the whole table. Null when no statement answers the condition (see LinkWhere) or the table's
    // columns are not the numbers it compares; the table is then read whole. Each answer is kept, for the
    // next keys of the same condition, until the list's rows change.
    const std::vector<char>* FindByStatement(const Node& n, const QString& name) {
        LinkWhere where;
        where.sqlite = connection && connection->IsSQLite();
        if (!connection || !where.Add(n, name)) return nullptr;
        // The compared columns come along, so that their kinds show: the filter compares only columns of
        // numbers with numbers. The table and column names are fixed ones, never text of the expression. A
        // catalogue keeps no statistics for SQLite's planner, which then takes a column's index even where
        // half the table passes and looks each of those rows up again; one pass over the table costs less.
        where.compared.removeDuplicates();
        const QString sql =
            QStringLiteral("select ") +
            (QStringList(QStringLiteral("film_id")) + where.compared).join(QStringLiteral(", ")) +
            QStringLiteral(" from ") + name + (where.sqlite ? QStringLiteral(" not indexed") : QString()) +
            QStringLiteral(" where ") + where.text;
        QString key = sql;
        for (const QVariant& v : where.values)
            key += QLatin1Char('\n') + v.toString();
        if (auto it = linkTables.found.find(key); it != linkTables.found.end()) return &it->second;
        Table found;
        QString ignored; // the table read whole reports it
        if (!LoadTable(connection, sql, where.values, &found, &ignored) ||
            found.columns.size() != size_t(where.compared.size()) + 1)
            return nullptr;
        for (const Column& c : found.columns)
            if (!c.kindKnown || (&c != &found.columns.front() && !c.IsNumeric())) return nullptr;
        std::vector<char> rows(size_t(table.rows), 0);
        for (int row : ListRowsOf(found.columns.front()))
            if (row >= 0) rows[size_t(row)] = 1;
        return &linkTables.Keep(key, std::move(rows));
    }

    // The storage row of the list's film with this id (the first live one), -1 for none. Film ids are nearly
    // always numbered from one up, so an array by id serves, built in a fraction of the id index's time.
    int ListRowOfId(qint64 id) {
        LinkTables& l = linkTables;
        if (!l.idsIndexed) {
            l.idsIndexed = true;
            l.dense = false;
            const int idField = table.FieldIndex(QStringLiteral("id"));
            if (idField >= 0) {
                const Column& c = table.columns[size_t(idField)];
                // The numbers of an id column are its own values, read in place; only another kind of cell
                // needs the column's numbers made.
                auto idAt = [&c](int r) -> double {
                    if (c.IsNumeric() && c.state[size_t(r)] == CellState::Value) return c.num[size_t(r)];
                    c.BuildNumbers();
                    return c.numbers[size_t(r)];
                };
                qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
                for (int r = 0; r < table.rows; ++r) {
                    const double id = idAt(r);
                    if (!table.alive[size_t(r)] || std::isnan(id)) continue;
                    low = std::min(low, qint64(id));
                    high = std::max(high, qint64(id));
                }
                if (low > high) {
                    l.dense = true; // no ids
                } else if (double(high) - double(low) < 4.0 * table.rows + 1024) {
                    l.dense = true;
                    l.firstId = low;
                    l.rowOfId.assign(size_t(high - low) + 1, -1);
                    for (int r = table.rows - 1; r >= 0; --r) { // the first row of an id wins
                        const double id = idAt(r);
                        if (table.alive[size_t(r)] && !std::isnan(id))
                            l.rowOfId[size_t(qint64(id) - low)] = r;
                    }
                }
            }
        }
        if (!l.dense) {
            BuildIdIndex();
            return idToRow.value(id, -1);
        }
        if (id < l.firstId) return -1;
        const uint64_t at = uint64_t(id) - uint64_t(l.firstId);
        return at < l.rowOfId.size() ? l.rowOfId[size_t(at)] : -1;
    }

    // A prepared field may be a field of a link table ("f_zanr.zanr_id"): the film filter's conditions on
    // it read that table. Such tables are read with the load on SQLite (see ReadLinkTablesWithLoad), and
    // otherwise once the event loop is idle after a load, one table per pass so that a key pressed meanwhile
    // waits for one table at most; a filter applied before that reads them itself. A newer load starts its
    // own round; an older round stops.
    int loadRound = 0;
    bool startAtLast = false; // a load makes the last row current instead of the first
    QStringList PreparedLinkTables() const {
        QStringList tables;
        for (const QString& field : preparedFields) {
            const QString name = field.section(QLatin1Char('.'), 0, 0).toLower();
            if (field.contains(QLatin1Char('.')) && !tables.contains(name) &&
                std::any_of(std::begin(kLinkTables), std::end(kLinkTables),
                            [&](const char* link) { return name == QLatin1String(link); }))
                tables << name;
        }
        return tables;
    }
    // On SQLite the link tables are read with the list instead: the statement a condition typed before the
    // idle reading would run scans the table in this process all the same, so the list that shows is ready
    // for it at once. A server answers that statement itself.
    void ReadLinkTablesWithLoad() {
        if (!connection || !connection->IsSQLite() || table.FieldIndex(QStringLiteral("id")) < 0) return;
        for (const QString& name : PreparedLinkTables()) {
            QString ignored; // a failed read is read again, and reported, by the filter that needs it
            ReadLinkTable(name, &ignored);
        }
    }
    void ReadLinkTablesWhenIdle(QObject* owner, int round, const QStringList& tables) {
        if (tables.isEmpty()) return;
        IdleWork::Post(owner, [this, owner, round, tables] {
            if (!open || round != loadRound || table.FieldIndex(QStringLiteral("id")) < 0) return;
            QString ignored; // a failed read is read again, and reported, by the filter that needs it
            ReadLinkTable(tables.front(), &ignored);
            ReadLinkTablesWhenIdle(owner, round, tables.mid(1));
        });
    }

    void BuildIdIndex() {
        if (idIndexValid) return;
        idToRow.clear();
        const int idField = table.FieldIndex(QStringLiteral("id"));
        if (idField >= 0) {
            const Column& c = table.columns[size_t(idField)];
            c.BuildNumbers();
            for (int r = table.rows - 1; r >= 0; --r) // the first row of an id wins
                if (table.alive[size_t(r)] && !std::isnan(c.numbers[size_t(r)]))
                    idToRow.insert(qint64(c.numbers[size_t(r)]), r);
        }
        idIndexValid = true;
    }
};

// --- Filter compilation ------------------------------------------------------------------------------------

namespace {

class FilterCompiler {
public:
    FilterCompiler(DataSet::Data& d) : d_(d) {}
    QString error;

    std::unique_ptr<Pred> Compile(const Node& node) {
        Collect(node);
        return CompileNode(node, d_.table, QString());
    }

private:
    // The tables a subtree names, and whether it names a field of the list itself; gathered for every node
    // in one pass, so that deciding at each level costs a look-up and not a walk of the subtree.
    struct Refs {
        QSet<QString> tables;
        bool list = false;
    };
    std::unordered_map<const Node*, Refs> refs_;

    const Refs& Collect(const Node& n) {
        Refs r;
        if (n.kind == Node::Kind::And || n.kind == Node::Kind::Or) {
            for (const auto& c : n.children) {
                const Refs& child = Collect(*c);
                r.tables.unite(child.tables);
                r.list = r.list || child.list;
            }
        } else {
            for (const Operand* o : {&n.left, &n.right}) {
                if (o->kind != Operand::Kind::Field) continue;
                if (o->table.isEmpty())
                    r.list = true;
                else
                    r.tables.insert(o->table.toLower());
            }
        }
        return refs_[&n] = std::move(r);
    }

    std::unique_ptr<Pred> Fail(const QString& message) {
        if (error.isEmpty()) error = message;
        return nullptr;
    }

    // linkTable: empty while compiling against the list's own rows, else the link table being evaluated.
    std::unique_ptr<Pred> CompileNode(const Node& n, const Table& t, const QString& linkTable) {
        if (linkTable.isEmpty()) {
            const Refs& r = refs_.at(&n);
            if (!r.list && r.tables.size() == 1) return CompileLink(n, *r.tables.begin());
        }
        if (n.kind == Node::Kind::And || n.kind == Node::Kind::Or) {
            std::vector<std::unique_ptr<Pred>> items;
            for (const auto& c : n.children) {
                // A contains-search straight under an "or" waits, to search beside the others below.
                deferContains_ = n.kind == Node::Kind::Or &&
                                 (c->kind == Node::Kind::Like || c->kind == Node::Kind::NotLike);
                auto p = CompileNode(*c, t, linkTable);
                deferContains_ = false;
                if (!p) return nullptr;
                items.push_back(std::move(p));
            }
            if (n.kind == Node::Kind::And) {
                auto p = std::make_unique<AndPred>();
                p->items = std::move(items);
                return p;
            }
            RunSideBySide(items);
            // Conditions that are row sets already (contains-searches, link conditions) are joined into one
            // set, so that the quick search's thirty alternatives cost one look per row.
            std::vector<std::unique_ptr<Pred>> rest;
            std::unique_ptr<SetPred> joined;
            // The contains-searches' rows, joined a word at a time before they are spread one byte a row: a
            // short text such as a first letter holds most rows of every column.
            std::vector<uint64_t> words;
            for (auto& item : items) {
                const std::vector<char>* bits = nullptr;
                const std::vector<uint64_t>* rowBits = nullptr;
                if (auto* c = dynamic_cast<ContainsPred*>(item.get()); c && !c->negate)
                    rowBits = &c->bits;
                else if (auto* s = dynamic_cast<SetPred*>(item.get()))
                    bits = &s->bits;
                const size_t rows = size_t(t.rows);
                if (rowBits ? rowBits->size() < RowWords(rows) : !bits || bits->size() < rows) {
                    rest.push_back(std::move(item));
                    continue;
                }
                if (!joined) {
                    joined = std::make_unique<SetPred>();
                    joined->bits.assign(rows, 0);
                }
                if (rowBits) {
                    if (words.empty()) words.assign(RowWords(rows), 0);
                    for (size_t w = 0; w < words.size(); ++w)
                        words[w] |= (*rowBits)[w];
                    continue;
                }
                char* into = joined->bits.data();
                const char* from = bits->data();
                for (size_t r = 0; r < rows; ++r)
                    into[r] |= from[r];
            }
            if (joined) {
                char* into = joined->bits.data();
                for (size_t w = 0; w < words.size(); ++w)
                    for (uint64_t held = words[w]; held != 0; held &= held - 1)
                        into[w * 64 + size_t(std::countr_zero(held))] = 1;
                rest.insert(rest.begin(), std::move(joined));
            }
            if (rest.size() == 1) return std::move(rest.front());
            auto p = std::make_unique<OrPred>();
            p->items = std::move(rest);
            return p;
        }
        return CompileCondition(n, t, linkTable);
    }

    const Column* ResolveField(const Operand& o, const Table& t, const QString& linkTable) {
        if (!o.table.isEmpty() && linkTable.isEmpty()) {
            Fail(QStringLiteral("Podmínku na tabulku „%1“ nelze v jednom porovnání spojit s polem seznamu")
                     .arg(o.table));
            return nullptr;
        }
        if (o.table.isEmpty() && !linkTable.isEmpty()) {
            Fail(QStringLiteral("Neznámé pole „%1“").arg(o.text));
            return nullptr;
        }
        const int i = t.FieldIndex(o.text);
        if (i < 0) {
            Fail(linkTable.isEmpty() ? QStringLiteral("Neznámé pole „%1“").arg(o.text)
                                     : QStringLiteral("Neznámé pole „%1.%2“").arg(o.table, o.text));
            return nullptr;
        }
        return &t.columns[size_t(i)];
    }

    // The contains-searches that wait, each on a column of its own, run side by side on worker threads (the
    // quick search asks some thirty columns at every keystroke); a column searched twice keeps them in turn,
    // as its search copies serve one search at a time. Waking a worker costs the key more than a small search
    // (most keys after the first few find their text among a few rows), so the work is weighed first: a
    // small one runs here, a larger one on as many workers as it has work for, a long column in parts.
    static void RunSideBySide(const std::vector<std::unique_ptr<Pred>>& items) {
        std::vector<ContainsPred*> waiting;
        QSet<const Column*> columns;
        bool distinct = true;
        for (const auto& item : items)
            if (auto* c = dynamic_cast<ContainsPred*>(item.get()); c && !c->ran) {
                waiting.push_back(c);
                distinct = distinct && !columns.contains(c->c);
                columns.insert(c->c);
            }
        if (!distinct || waiting.size() <= 1) {
            for (ContainsPred* c : waiting)
                c->Run();
            return;
        }
        // Columns not made ready yet (a key typed straight after a load) are made ready side by side first.
        std::vector<const Column*> unready;
        for (ContainsPred* p : waiting)
            if (!p->c->foldedValid) unready.push_back(p->c);
        if (unready.size() > 1)
            QtConcurrent::blockingMap(unready, [](const Column* c) {
                c->BuildFolded();
                c->BuildFoldedSpans();
            });
        struct Part {
            ContainsPred* p;
            size_t first, end, work;
        };
        std::vector<Part> parts;
        size_t total = 0;
        for (ContainsPred* p : waiting) {
            const size_t work = p->Plan();
            total += work;
            parts.push_back({p, 0, std::numeric_limits<size_t>::max(), work});
        }
        // About a quarter of a millisecond of searching for each thread, at most one per processor.
        constexpr size_t kThreadWork = size_t(1) << 18;
        const size_t threads =
            std::clamp<size_t>(total / kThreadWork, 1, size_t(QThread::idealThreadCount()));
        if (threads > 1) {
            // A column longer than a thread's share is searched in parts of about that share.
            const size_t share = total / threads + 1;
            std::vector<Part> split;
            for (const Part& part : parts) {
                const size_t pieces = part.work / share + 1;
                if (pieces < 2 || !part.p->Divisible()) {
                    split.push_back(part);
                    continue;
                }
                const size_t rows = part.p->c->SpanCount();
                const size_t step = (rows / pieces + 64) / 64 * 64;
                for (size_t first = 0; first < rows; first += step)
                    split.push_back({part.p, first, std::min(rows, first + step), part.work / pieces});
            }
            parts.swap(split);
        }
        // The longest first, each taken by the next free thread: no long part is searched alone at the end
        // while the other threads wait. Only as many threads search as there is work for (the calling thread
        // among them), each taking the next part until none is left. The calling thread waits only for parts
        // being searched: a worker the system starts late (the processors busy with other programs, or the
        // pool with other work) finds none left and does nothing, and the key does not wait for it to start.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const Part& a, const Part& b) { return a.work > b.work; });
        struct Shared {
            std::vector<Part> parts;
            std::atomic<size_t> next{0};
            std::atomic<size_t> done{0};
            QMutex mutex;
            QWaitCondition allDone;
            void SearchParts() {
                for (size_t i; (i = next.fetch_add(1)) < parts.size();) {
                    parts[i].p->Search(parts[i].first, parts[i].end);
                    if (done.fetch_add(1) + 1 == parts.size()) {
                        QMutexLocker lock(&mutex);
                        allDone.wakeAll();
                    }
                }
            }
        };
        // Shared with the workers, which may start after this search has ended (they then touch no part).
        const auto shared = std::make_shared<Shared>();
        shared->parts = std::move(parts);
        for (size_t t = 1; t < threads; ++t)
            QThreadPool::globalInstance()->start([shared] { shared->SearchParts(); });
        shared->SearchParts();
        {
            QMutexLocker lock(&shared->mutex);
            while (shared->done.load() < shared->parts.size())
                shared->allDone.wait(&shared->mutex);
        }
        for (ContainsPred* p : waiting)
            p->Finish();
    }

    std::unique_ptr<Pred> CompileCondition(const Node& n, const Table& t, const QString& linkTable) {
        // Only a condition on the list's own rows waits (one on a link table is evaluated at once).
        const bool defer = deferContains_ && linkTable.isEmpty();
        deferContains_ = false;
        Operand field = n.left;
        Operand value = n.right;
        CompareOp op = n.op;
        if (n.kind == Node::Kind::IsNull || n.kind == Node::Kind::NotNull) {
            if (field.kind != Operand::Kind::Field)
                return Fail(QStringLiteral("„null“ se zkoumá jen u pole"));
            const Column* c = ResolveField(field, t, linkTable);
            if (!c) return nullptr;
            return std::make_unique<NullPred>(c, n.kind == Node::Kind::IsNull);
        }
        if (n.kind == Node::Kind::Compare && field.kind != Operand::Kind::Field &&
            value.kind == Operand::Kind::Field) {
            std::swap(field, value);
            op = Mirror(op);
        }
        if (field.kind != Operand::Kind::Field || value.kind == Operand::Kind::Field)
            return Fail(QStringLiteral("Podmínka porovnává pole s hodnotou"));
        const Column* c = ResolveField(field, t, linkTable);
        if (!c) return nullptr;

        if (n.kind == Node::Kind::Like || n.kind == Node::Kind::NotLike) {
            if (c->kind == FieldKind::Blob && c->kindKnown)
                return Fail(QStringLiteral("Pole „%1“ nelze porovnávat").arg(field.text));
            if (!c->kindKnown) return std::make_unique<ConstPred>(false); // nothing but nulls
            const LikePattern pattern(value.text, n.escape);
            if (pattern.IsContains()) {
                auto p = std::make_unique<ContainsPred>(c, pattern, n.kind == Node::Kind::NotLike);
                if (!defer) p->Run();
                return p;
            }
            c->BuildFolded();
            return std::make_unique<LikePred>(c, pattern, n.kind == Node::Kind::NotLike);
        }

        if (!c->kindKnown) return std::make_unique<ConstPred>(false);
        switch (c->kind) {
        case FieldKind::Blob:
            return Fail(QStringLiteral("Pole „%1“ nelze porovnávat").arg(field.text));
        case FieldKind::Text: {
            if (value.kind == Operand::Kind::Number) {
                c->BuildNumbers();
                auto p = std::make_unique<NumberComparePred>();
                p->c = c;
                p->values = &c->numbers;
                p->needsValueState = false;
                p->lit = value.number;
                p->op = op;
                return p;
            }
            if (op != CompareOp::Equal) {
                if (c->sortKeys.empty()) {
                    c->sortKeys.resize(size_t(c->Rows()));
                    for (int r = 0; r < c->Rows(); ++r)
                        if (c->state[size_t(r)] == CellState::Value)
                            c->sortKeys[size_t(r)] = d_.collator.sortKey(c->TextOf(r));
                }
                return std::make_unique<CollatedComparePred>(c, d_.collator.sortKey(value.text), op);
            }
            c->BuildFolded();
            auto p = std::make_unique<TextComparePred>();
            p->c = c;
            p->lit = FoldedUtf8(value.text);
            p->op = op;
            return p;
        }
        default:
            break;
        }
        std::optional<double> lit;
        const QStringView text(value.text);
        switch (c->kind) {
        case FieldKind::Integer:
        case FieldKind::Real:
            lit = NumericLiteral(value);
            if (!lit)
                return Fail(QStringLiteral("Hodnota „%1“ pole „%2“ není číslo").arg(value.text, field.text));
            break;
        case FieldKind::Date:
            if (auto v = ParseDateText(text); v && value.kind == Operand::Kind::Text) lit = double(*v);
            if (!lit)
                return Fail(QStringLiteral("Hodnota „%1“ pole „%2“ není datum").arg(value.text, field.text));
            break;
        case FieldKind::DateTime:
            if (auto v = ParseDateTimeText(text); v && value.kind == Operand::Kind::Text) lit = double(*v);
            if (!lit)
                return Fail(QStringLiteral("Hodnota „%1“ pole „%2“ není datum").arg(value.text, field.text));
            break;
        case FieldKind::Time:
            if (auto v = ParseTimeText(text); v && value.kind == Operand::Kind::Text) lit = double(*v);
            if (!lit)
                return Fail(QStringLiteral("Hodnota „%1“ pole „%2“ není čas").arg(value.text, field.text));
            break;
        default:
            break;
        }
        auto p = std::make_unique<NumberComparePred>();
        p->c = c;
        p->values = &c->num;
        p->needsValueState = true;
        p->lit = *lit;
        p->op = op;
        return p;
    }

    std::unique_ptr<Pred> CompileLink(const Node& n, const QString& table) {
        bool known = false;
        for (const char* name : kLinkTables)
            known = known || table == QLatin1String(name);
        if (!known) return Fail(QStringLiteral("Neznámá tabulka „%1“").arg(table));
        if (d_.table.FieldIndex(QStringLiteral("id")) < 0)
            return Fail(QStringLiteral("Podmínku na tabulku „%1“ lze použít jen v seznamu filmů").arg(table));
        if (!d_.linkTables.read.count(table))
            if (const std::vector<char>* found = d_.FindByStatement(n, table)) {
                auto p = std::make_unique<SetPred>();
                p->bits = *found;
                return p;
            }
        // What a condition finds in a table read already is kept too, under the statement it stands for:
        // while a name is typed beside it, each key would otherwise match the whole table again.
        QString key;
        if (LinkWhere where; where.Add(n, table)) {
            key = QStringLiteral("read ") + table + QLatin1Char(' ') + where.text;
            for (const QVariant& v : where.values)
                key += QLatin1Char('\n') + QLatin1String(v.typeName()) + QLatin1Char(':') + v.toString();
        }
        auto p = std::make_unique<SetPred>();
        if (auto it = d_.linkTables.found.find(key); !key.isEmpty() && it != d_.linkTables.found.end()) {
            p->bits = it->second;
            return p;
        }
        QString loadError;
        const DataSet::Data::LinkTable* read =
            d_.ReadLinkTable(table, &loadError, NamesOtherLinkColumns(n, table));
        if (!read) return Fail(loadError);
        const DataSet::Data::LinkTable& link = *read;
        auto inner = CompileNode(n, link.rows, table);
        if (!inner) return nullptr;
        p->bits.assign(size_t(d_.table.rows), 0);
        std::vector<char> pass(size_t(link.rows.rows));
        inner->EvalAll(link.rows.rows, pass.data());
        for (int r = 0; r < link.rows.rows; ++r) {
            const int row = link.listRow[size_t(r)];
            if (row >= 0 && pass[size_t(r)]) p->bits[size_t(row)] = 1;
        }
        if (!key.isEmpty()) d_.linkTables.Keep(key, p->bits);
        return p;
    }

    DataSet::Data& d_;
    bool deferContains_ = false; // the condition compiled next is an alternative of an "or"
};

// Orders two storage rows by one column: nulls first, then texts that are not of the column's kind, then
// values.
int CompareCells(const Column& c, const QCollator& collator, int a, int b) {
    const CellState sa = c.state[size_t(a)], sb = c.state[size_t(b)];
    if (sa != sb) {
        auto rank = [](CellState s) { return s == CellState::Null ? 0 : s == CellState::Text ? 1 : 2; };
        return rank(sa) - rank(sb);
    }
    if (sa == CellState::Null) return 0;
    if (c.kind == FieldKind::Text && sa == CellState::Value) {
        const auto& ka = c.sortKeys[size_t(a)];
        const auto& kb = c.sortKeys[size_t(b)];
        return ka->compare(*kb);
    }
    if (sa == CellState::Text) return collator.compare(c.TextOf(a), c.TextOf(b));
    const double va = c.num[size_t(a)], vb = c.num[size_t(b)];
    return va < vb ? -1 : va > vb ? 1 : 0;
}

// For each row holding a value, the place of its text in the collated order of the column's texts; texts
// that collate as equal share a place. A sort then compares whole numbers, where comparing two keys reads two
// objects far apart in memory. Texts repeat (a first letter, a genre, a name), so the key of a text is made
// once and shared by the rows that hold it; the keys stay with the column for later sorts and comparisons.
std::vector<int> TextRanks(const Column& c, const QCollator& collator) {
    const int n = c.Rows();
    const bool make = c.sortKeys.size() != size_t(n);
    if (make) {
        c.sortKeys.clear();
        c.sortKeys.resize(size_t(n));
    }
    std::vector<int> ranks(size_t(n), 0); // first the row that holds the same text first
    std::vector<int> firsts;
    QHash<QByteArrayView, int> seen; // text -> 1 + the first row that holds it
    seen.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (c.state[size_t(r)] != CellState::Value) continue;
        int& first = seen[QByteArrayView(c.BytesOf(r))];
        if (first == 0) {
            first = r + 1;
            firsts.push_back(r);
            if (make) c.sortKeys[size_t(r)] = collator.sortKey(c.TextOf(r));
        } else if (make) {
            c.sortKeys[size_t(r)] = c.sortKeys[size_t(first - 1)];
        }
        ranks[size_t(r)] = first - 1;
    }
    const auto compare = [&](int a, int b) { return c.sortKeys[size_t(a)]->compare(*c.sortKeys[size_t(b)]); };
    std::sort(firsts.begin(), firsts.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rankOfFirst(size_t(n), 0);
    int rank = -1;
    for (size_t i = 0; i < firsts.size(); ++i) {
        if (i == 0 || compare(firsts[i - 1], firsts[i]) != 0) ++rank;
        rankOfFirst[size_t(firsts[i])] = rank;
    }
    for (int r = 0; r < n; ++r)
        if (c.state[size_t(r)] == CellState::Value) ranks[size_t(r)] = rankOfFirst[size_t(ranks[size_t(r)])];
    return ranks;
}

} // namespace

// --- DataSet -----------------------------------------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent), d_(std::make_unique<Data>()) {}
DataSet::~DataSet() = default;

void DataSet::SetConnection(Connection* connection) {
    d_->connection = connection;
}
Connection* DataSet::GetConnection() const {
    return d_->connection;
}
void DataSet::SetSql(const QString& sql) {
    d_->sql = sql;
}
const QString& DataSet::Sql() const {
    return d_->sql;
}
void DataSet::SetRefreshSql(const QString& sql) {
    d_->refreshSql = sql;
}
const QString& DataSet::RefreshSql() const {
    return d_->refreshSql;
}
QString DataSet::LastError() const {
    return d_->lastError;
}
bool DataSet::IsOpen() const {
    return d_->open;
}
const QString& DataSet::Filter() const {
    return d_->filterText;
}
bool DataSet::Filtered() const {
    return d_->filtered;
}
void DataSet::SetKeepRowOnFilter(bool keep) {
    d_->keepRowOnFilter = keep;
}
// The work starts once the events pending are handled, so that a window opening several lists in a row is
// not slowed by it and is painted first.
void DataSet::PrepareWhenIdle() {
    ++d_->loadRound;
    if (d_->preparedFields.isEmpty()) return;
    // The workers first: the link tables are read on this thread meanwhile.
    // A round running already (begun after a filter) covers the same rows: the event loop does not wait for
    // it.
    IdleWork::Post(this, [this] {
        if (d_->open && d_->preparing.empty()) d_->StartPreparing();
    });
    d_->ReadLinkTablesWhenIdle(this, d_->loadRound, d_->PreparedLinkTables());
}

void DataSet::SetPreparedFields(const QStringList& fields) {
    d_->WaitPrepared();
    d_->preparedFields = fields;
    if (!d_->open || pending_) return;
    d_->StartPreparing();
    d_->ReadLinkTablesWhenIdle(this, ++d_->loadRound, d_->PreparedLinkTables());
}
const QString& DataSet::IndexFieldNames() const {
    return d_->sortText;
}

bool DataSet::OpenWhenUsed() {
    Close();
    if (!d_->connection) {
        d_->lastError = QStringLiteral("Seznam nemá spojení s databází");
        return false;
    }
    // Checked with no rows asked for, so that a list that cannot load still fails its window's opening.
    const QString check = PlainStatement(d_->sql);
    if (!check.contains(LimitWord())) {
        bool ok = false;
        d_->connection->Select(check + QStringLiteral(" limit 0"), &ok);
        if (!ok) {
            d_->lastError = d_->connection->LastError();
            return false;
        }
    }
    d_->lastError.clear();
    d_->open = true;
    pending_ = true;
    pendingLast_ = false;
    return true;
}

bool DataSet::HasAnyRow() const {
    if (pending_ && !(d_->filtered && !d_->filterText.trimmed().isEmpty())) {
        const QString check = PlainStatement(d_->sql);
        if (!check.contains(LimitWord())) {
            bool ok = false;
            QSqlQuery q = d_->connection->Select(check + QStringLiteral(" limit 1"), &ok);
            if (ok) return q.next();
        }
    }
    return RecordCount() > 0;
}

bool DataSet::Use() {
    if (!pending_) return d_->open;
    pending_ = false;
    d_->open = false;
    d_->startAtLast = pendingLast_;
    pendingLast_ = false;
    const bool ok = Open();
    d_->startAtLast = false;
    return ok;
}

bool DataSet::Open() {
    pending_ = false;
    d_->EndPrepared();
    // The rows loaded before go first: their memory serves the new ones (a failed load closes the list
    // anyway).
    d_->table = Table();
    d_->linkTables.clear();
    Table loaded;
    loaded.searched = d_->preparedFields;
    QString error;
    if (!LoadTable(d_->connection, d_->sql, &loaded, &error)) {
        Close();
        d_->lastError = error;
        return false;
    }
    d_->table = std::move(loaded);
    TakeLoaded();
    return true;
}

bool DataSet::OpenCopyOf(const DataSet& from, const QStringList& fields) {
    from.Ready();
    pending_ = false;
    if (!from.d_->open) {
        d_->sql = from.d_->sql;
        return Open();
    }
    d_->EndPrepared();
    d_->table = Table();
    d_->linkTables.clear();
    // The other list's workers only write its filtering caches, which the copy does not read. Copying a long
    // list costs mostly fresh memory, so a caller that reads few of its fields names them.
    std::vector<int> columns;
    for (int f = 0; f < int(from.d_->table.columns.size()); ++f)
        if (fields.isEmpty() || fields.contains(from.d_->table.columns[size_t(f)].name, Qt::CaseInsensitive))
            columns.push_back(f);
    CopyTableRows(from.d_->table, from.d_->base, columns, &d_->table);
    d_->sql = from.d_->sql;
    TakeLoaded();
    return true;
}

void DataSet::TakeLoaded() {
    d_->lastError.clear();
    d_->open = true;
    d_->linkTables.clear();
    d_->idIndexValid = false;
    d_->base.resize(size_t(d_->table.rows));
    for (int r = 0; r < d_->table.rows; ++r)
        d_->base[size_t(r)] = r;
    d_->ReadLinkTablesWithLoad();
    if (!ApplySort(d_->sortText)) d_->sortText.clear();
    ApplyFilter();
    RebuildView(-1);
    if (d_->startAtLast && !d_->view.empty())
        ScrollTo(int(d_->view.size()) - 1, false, true);
    else
        ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    PrepareWhenIdle();
    emit Loaded();
    emit ViewReset();
    emit AfterScroll();
}

void DataSet::Close() {
    pending_ = false;
    d_->EndPrepared();
    const bool wasOpen = d_->open;
    d_->open = false;
    d_->table = Table();
    d_->base.clear();
    d_->order.clear();
    d_->pass.clear();
    d_->view.clear();
    d_->linkTables.clear();
    d_->idToRow.clear();
    d_->idIndexValid = false;
    d_->cur = -1;
    d_->bof = d_->eof = true;
    if (wasOpen) emit ViewReset();
}

bool DataSet::Refresh() {
    if (pending_) return true; // its first use reads the rows as they are then
    if (!d_->open) return Open();
    d_->EndPrepared();
    qint64 currentId = 0;
    bool hadId = false;
    const int idField = FieldIndex(QStringLiteral("id"));
    if (idField >= 0 && d_->cur >= 0 && !RowIsNull(d_->cur, idField)) {
        currentId = RowValue(d_->cur, idField).toLongLong();
        hadId = true;
    }
    // The old rows stay until the new ones are read (a failed read keeps them), but not their search and
    // sort copies: those would sit beside the new rows through the whole read, and are made again on demand.
    for (const Column& c : d_->table.columns)
        c.ReleaseCaches();
    d_->linkTables.clear();
    d_->idToRow.clear();
    d_->idIndexValid = false;
    Table loaded;
    loaded.searched = d_->preparedFields;
    QString error;
    if (!LoadTable(d_->connection, d_->sql, &loaded, &error)) {
        d_->lastError = error;
        return false;
    }
    d_->lastError.clear();
    const int oldPos = d_->cur;
    d_->table = std::move(loaded);
    d_->linkTables.clear();
    d_->idIndexValid = false;
    d_->base.resize(size_t(d_->table.rows));
    for (int r = 0; r < d_->table.rows; ++r)
        d_->base[size_t(r)] = r;
    d_->ReadLinkTablesWithLoad();
    if (!ApplySort(d_->sortText)) d_->sortText.clear();
    ApplyFilter();
    int keep = -1;
    if (hadId) {
        d_->BuildIdIndex();
        keep = d_->idToRow.value(currentId, -1);
    }
    RebuildView(keep);
    if (d_->cur < 0 && !d_->view.empty()) d_->cur = std::clamp(oldPos, 0, int(d_->view.size()) - 1);
    ScrollTo(d_->cur, d_->view.empty(), d_->view.empty());
    PrepareWhenIdle();
    emit Loaded();
    emit ViewReset();
    emit AfterScroll();
    return true;
}

bool DataSet::RefreshRecord() {
    if (pending_) return true;
    const int s = CurrentStorageRow();
    const int idField = FieldIndex(QStringLiteral("id"));
    if (s < 0 || idField < 0) {
        d_->lastError = QStringLiteral("Seznam nemá aktuální řádek s polem id");
        return false;
    }
    return RefreshRow(d_->table.columns[size_t(idField)].Value(s).toLongLong());
}

bool DataSet::RefreshRow(qint64 id) {
    if (pending_) return true;
    d_->WaitPrepared();
    if (!d_->open || d_->refreshSql.isEmpty()) {
        d_->lastError = QStringLiteral("Seznam nemá příkaz pro opětovné načtení řádku");
        return false;
    }
    static const QRegularExpression idParam(QStringLiteral(":id\\b"));
    QString sql = d_->refreshSql;
    sql.replace(idParam, QString::number(id)); // a number, never text from outside
    Table fresh;
    QString error;
    if (!LoadTable(d_->connection, sql, &fresh, &error)) {
        d_->lastError = error;
        return false;
    }
    if (fresh.columns.size() != d_->table.columns.size()) {
        d_->lastError = QStringLiteral("Příkaz pro opětovné načtení řádku vrací jiné sloupce než seznam");
        return false;
    }
    d_->lastError.clear();
    emit RowRefreshed(id);
    d_->BuildIdIndex();
    const int existing = d_->idToRow.value(id, -1);
    const int viewRow =
        existing < 0 ? -1 : int(std::find(d_->view.begin(), d_->view.end(), existing) - d_->view.begin());
    const bool visible = existing >= 0 && viewRow < int(d_->view.size());
    // The row's links may have changed with it: the tables are read again while the program is idle, so
    // that the next condition on them finds them ready.
    d_->linkTables.clear();
    d_->ReadLinkTablesWhenIdle(this, ++d_->loadRound, d_->PreparedLinkTables());

    if (fresh.rows == 0) {
        if (existing < 0) return true;
        // The database no longer has the row: it leaves the list.
        d_->table.alive[size_t(existing)] = false;
        d_->idIndexValid = false;
        auto erase = [existing](std::vector<int>& v) {
            v.erase(std::remove(v.begin(), v.end(), existing), v.end());
        };
        erase(d_->base);
        erase(d_->order);
        erase(d_->view);
        const bool wasCurrent = visible && viewRow == d_->cur;
        if (visible && viewRow < d_->cur) --d_->cur;
        if (d_->cur >= int(d_->view.size())) d_->cur = int(d_->view.size()) - 1;
        if (d_->view.empty()) d_->bof = d_->eof = true;
        emit ViewReset();
        if (wasCurrent) emit AfterScroll();
        return true;
    }

    int r = existing;
    if (r < 0) r = d_->table.AddRow();
    for (size_t i = 0; i < fresh.columns.size(); ++i) {
        d_->table.columns[i].SetVariant(r, fresh.columns[i].Value(0));
        d_->table.columns[i].RefreshCaches(r, d_->collator);
    }
    if (existing >= 0) {
        if (visible) emit RowChanged(viewRow);
        return true;
    }
    // A row the list had not loaded: it is added where the list stands and becomes current.
    d_->idIndexValid = false;
    if (!d_->pass.empty()) d_->pass.push_back(1); // shown until the list is filtered again
    const int at = CurrentStorageRow();
    auto insertBefore = [r, at](std::vector<int>& v) {
        auto pos = at < 0 ? v.end() : std::find(v.begin(), v.end(), at);
        v.insert(pos, r);
    };
    insertBefore(d_->base);
    insertBefore(d_->order);
    insertBefore(d_->view);
    d_->cur = int(std::find(d_->view.begin(), d_->view.end(), r) - d_->view.begin());
    d_->bof = d_->eof = false;
    emit ViewReset();
    emit AfterScroll();
    return true;
}

int DataSet::RecordCount() const {
    Ready();
    return int(d_->view.size());
}
int DataSet::RecNo() const {
    Ready();
    return d_->cur;
}
bool DataSet::Bof() const {
    Ready();
    return d_->bof;
}
bool DataSet::Eof() const {
    Ready();
    return d_->eof;
}

void DataSet::ScrollTo(int row, bool bof, bool eof) {
    d_->cur = row;
    d_->bof = bof;
    d_->eof = eof;
}

void DataSet::First() {
    if (pending_) {
        pendingLast_ = false;
        return;
    }
    const bool empty = d_->view.empty();
    ScrollTo(empty ? -1 : 0, true, empty);
    emit AfterScroll();
}

void DataSet::Last() {
    if (pending_) {
        pendingLast_ = true;
        return;
    }
    const bool empty = d_->view.empty();
    ScrollTo(int(d_->view.size()) - 1, empty, true);
    emit AfterScroll();
}

bool DataSet::Next() {
    Ready();
    if (d_->cur < 0 || d_->cur + 1 >= int(d_->view.size())) {
        d_->eof = true;
        return false;
    }
    ScrollTo(d_->cur + 1, false, false);
    emit AfterScroll();
    return true;
}

bool DataSet::Prior() {
    Ready();
    if (d_->cur <= 0) {
        d_->bof = true;
        return false;
    }
    ScrollTo(d_->cur - 1, false, false);
    emit AfterScroll();
    return true;
}

bool DataSet::MoveTo(int row) {
    Ready();
    if (row < 0 || row >= int(d_->view.size())) return false;
    if (row == d_->cur) return true;
    ScrollTo(row, false, false);
    emit AfterScroll();
    return true;
}

int DataSet::FieldCount() const {
    Ready();
    return int(d_->table.columns.size());
}
QString DataSet::FieldName(int field) const {
    Ready();
    return d_->table.columns[size_t(field)].name;
}
FieldKind DataSet::Kind(int field) const {
    Ready();
    return d_->table.columns[size_t(field)].kind;
}
int DataSet::FieldIndex(const QString& name) const {
    Ready();
    return d_->table.FieldIndex(name);
}

int DataSet::StorageRow(int row) const {
    if (row < 0 || row >= int(d_->view.size())) return -1;
    return d_->view[size_t(row)];
}

int DataSet::CurrentStorageRow() const {
    return StorageRow(d_->cur);
}

int DataSet::FieldOrWarn(const QString& name) const {
    const int i = FieldIndex(name);
    if (i < 0 && d_->open) qWarning("DataSet: the list has no field %s", qPrintable(name));
    return i;
}

QVariant DataSet::ValueAt(int field) const {
    Ready();
    const int s = CurrentStorageRow();
    if (s < 0 || field < 0 || field >= FieldCount()) return {};
    return d_->table.columns[size_t(field)].Value(s);
}

QVariant DataSet::Value(const QString& name) const {
    return ValueAt(FieldOrWarn(name));
}

QString DataSet::Text(const QString& name) const {
    const int f = FieldOrWarn(name);
    const int s = CurrentStorageRow();
    if (s < 0 || f < 0) return QString();
    return d_->table.columns[size_t(f)].DisplayText(s);
}

qint64 DataSet::Int(const QString& name) const {
    return IntValue(Value(name));
}

qint64 DataSet::IntValue(const QVariant& v) {
    const int type = v.metaType().id();
    if (type != QMetaType::QString && type != QMetaType::Double) return v.toLongLong();
    const double d = type == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
    // Out of range (1e300 in an integer column) the nearest whole number is taken, never an overflow.
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return type == QMetaType::QString ? qint64(d) : v.toLongLong();
}

double DataSet::Real(const QString& name) const {
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QDate DataSet::Date(const QString& name) const {
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    if (auto d = ParseDateText(v.toString())) return QDate::fromJulianDay(*d);
    return QDate();
}

QByteArray DataSet::Blob(const QString& name) const {
    const QVariant v = Value(name);
    if (v.metaType().id() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

bool DataSet::IsNull(const QString& name) const {
    const int f = FieldOrWarn(name);
    const int s = CurrentStorageRow();
    if (s < 0 || f < 0) return true;
    return d_->table.columns[size_t(f)].state[size_t(s)] == CellState::Null;
}

QVariant DataSet::RowValue(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return {};
    return d_->table.columns[size_t(field)].Value(s);
}

QString DataSet::RowText(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return QString();
    return d_->table.columns[size_t(field)].DisplayText(s);
}

bool DataSet::RowIsNull(int row, int field) const {
    Ready();
    const int s = StorageRow(row);
    if (s < 0 || field < 0 || field >= FieldCount()) return true;
    return d_->table.columns[size_t(field)].state[size_t(s)] == CellState::Null;
}

// --- Filtering and sorting ---------------------------------------------------------------------------------

bool DataSet::ApplyFilter() {
    d_->pass.clear();
    if (!d_->filtered) return true;
    const auto parsed = FilterExpression::Parse(d_->filterText);
    QString error = parsed.error;
    std::unique_ptr<Pred> pred;
    if (parsed.Ok() && parsed.root) {
        FilterCompiler compiler(*d_);
        pred = compiler.Compile(*parsed.root);
        if (!pred) error = compiler.error;
    }
    if (!error.isEmpty()) {
        d_->lastError = QStringLiteral("Chyba filtru: ") + error;
        d_->filtered = false;
        return false;
    }
    d_->pass.assign(size_t(d_->table.rows), 1);
    if (pred)
        for (int r : d_->base)
            d_->pass[size_t(r)] = pred->Eval(r) ? 1 : 0;
    d_->FollowWhenIdle(this);
    return true;
}

void DataSet::RebuildView(int keepStorageRow) {
    d_->view.clear();
    if (d_->pass.empty()) {
        d_->view = d_->order;
    } else {
        d_->view.reserve(d_->order.size());
        for (int r : d_->order)
            if (d_->pass[size_t(r)]) d_->view.push_back(r);
    }
    d_->cur = -1;
    if (keepStorageRow >= 0) {
        auto it = std::find(d_->view.begin(), d_->view.end(), keepStorageRow);
        if (it != d_->view.end()) d_->cur = int(it - d_->view.begin());
    }
}

bool DataSet::ApplySort(const QString& sortText) {
    std::vector<SortText::Key> keys;
    QString error;
    if (!SortText::Parse(sortText, &keys, &error)) {
        d_->lastError = error;
        return false;
    }
    std::vector<std::pair<int, bool>> columns;
    for (const auto& k : keys) {
        const int f = FieldIndex(k.field);
        if (f < 0 || (d_->table.columns[size_t(f)].kind == FieldKind::Blob &&
                      d_->table.columns[size_t(f)].kindKnown)) {
            d_->lastError = QStringLiteral("Podle pole „%1“ nelze řadit").arg(k.field);
            return false;
        }
        columns.emplace_back(f, k.descending);
    }
    d_->sortKeys = keys;
    d_->sortColumns = columns;
    d_->order = d_->base;
    if (columns.empty()) return true;
    // A text column is compared by the ranks of its texts, other columns cell by cell.
    struct By {
        const Column* column;
        bool descending;
        std::vector<int> ranks; // empty unless a text column
    };
    std::vector<By> by;
    for (const auto& [f, desc] : columns) {
        const Column& c = d_->table.columns[size_t(f)];
        by.push_back(
            By{&c, desc, c.kind == FieldKind::Text ? TextRanks(c, d_->collator) : std::vector<int>()});
    }
    const QCollator& collator = d_->collator;
    const auto before = [&](int a, int b) {
        for (const By& k : by) {
            const Column& c = *k.column;
            int order;
            if (!k.ranks.empty() && c.state[size_t(a)] == CellState::Value &&
                c.state[size_t(b)] == CellState::Value) {
                const int ra = k.ranks[size_t(a)], rb = k.ranks[size_t(b)];
                order = ra < rb ? -1 : ra > rb ? 1 : 0;
            } else {
                order = CompareCells(c, collator, a, b);
            }
            if (order != 0) return k.descending ? order > 0 : order < 0;
        }
        return false;
    };
    // Rows often come in the order asked for already (by id from the statement): one pass tells.
    if (!std::is_sorted(d_->order.begin(), d_->order.end(), before))
        std::stable_sort(d_->order.begin(), d_->order.end(), before);
    return true;
}

bool DataSet::SetFilter(const QString& text) {
    Ready();
    d_->PauseForFilter(this);
    d_->filterText = text;
    if (!d_->open || !d_->filtered) return true;
    const int keep = d_->keepRowOnFilter ? CurrentStorageRow() : -1;
    const bool ok = ApplyFilter();
    RebuildView(keep);
    if (d_->cur < 0) ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    emit ViewReset();
    emit AfterScroll();
    return ok;
}

bool DataSet::SetFiltered(bool on) {
    Ready();
    d_->WaitPrepared();
    if (on == d_->filtered) return true;
    d_->filtered = on;
    if (!d_->open) return true;
    const int keep = d_->keepRowOnFilter ? CurrentStorageRow() : -1;
    const bool ok = ApplyFilter();
    RebuildView(keep);
    if (d_->cur < 0) ScrollTo(d_->view.empty() ? -1 : 0, true, d_->view.empty());
    emit ViewReset();
    emit AfterScroll();
    return ok;
}

bool DataSet::SetIndexFieldNames(const QString& sortText) {
    d_->WaitPrepared();
    if (!d_->open || pending_) {
        // Checked against the fields when the list opens.
        std::vector<SortText::Key> keys;
        if (!SortText::Parse(sortText, &keys, &d_->lastError)) return false;
        d_->sortText = sortText;
        return true;
    }
    const int keep = CurrentStorageRow();
    const std::vector<int> previous = d_->order;
    if (!ApplySort(sortText)) {
        d_->order = previous;
        return false;
    }
    d_->sortText = sortText;
    RebuildView(keep);
    if (d_->cur < 0 && !d_->view.empty()) d_->cur = 0;
    emit ViewReset();
    return true;
}

bool DataSet::Locate(const QString& field, const QVariant& value, LocateOptions options) {
    Ready();
    const int f = FieldIndex(field);
    if (f < 0 || !d_->open) return false;
    const Column& c = d_->table.columns[size_t(f)];
    const bool partial = options.testFlag(LocatePartialKey);
    const bool noCase = options.testFlag(LocateCaseInsensitive);
    const bool wantNull = !value.isValid() || value.isNull();
    // The value in the column's own terms, where it has one.
    std::optional<double> number;
    if (!wantNull && c.UsesNum() && !partial) {
        const int type = value.metaType().id();
        if (type == QMetaType::QDate && c.kind == FieldKind::Date)
            number = double(value.toDate().toJulianDay());
        else if (type == QMetaType::QDateTime && c.kind == FieldKind::DateTime)
            number = double(value.toDateTime().toMSecsSinceEpoch());
        else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            const QString s = value.toString();
            if (c.IsNumeric()) {
                bool ok = false;
                const double v = QStringView(s).trimmed().toDouble(&ok);
                if (ok) number = v;
            } else if (c.kind == FieldKind::Date) {
                if (auto v = ParseDateText(s)) number = double(*v);
            } else if (c.kind == FieldKind::DateTime) {
                if (auto v = ParseDateTimeText(s)) number = double(*v);
            } else if (auto v = ParseTimeText(s)) {
                number = double(*v);
            }
        } else if (c.IsNumeric()) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (ok) number = v;
        }
    }
    const QString target = wantNull ? QString() : value.toString();
    const Qt::CaseSensitivity cs = noCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < int(d_->view.size()); ++row) {
        const int r = d_->view[size_t(row)];
        const CellState s = c.state[size_t(r)];
        bool match;
        if (wantNull)
            match = s == CellState::Null;
        else if (s == CellState::Null)
            match = false;
        else if (number && s == CellState::Value)
            match = c.num[size_t(r)] == *number;
        else if (c.kind == FieldKind::Blob && s == CellState::Value)
            match = partial ? c.blobs[size_t(r)].startsWith(value.toByteArray())
                            : c.blobs[size_t(r)] == value.toByteArray();
        else {
            const QString own =
                (c.kind == FieldKind::Text || s == CellState::Text) ? c.TextOf(r) : c.DisplayText(r);
            match = partial ? own.startsWith(target, cs) : own.compare(target, cs) == 0;
        }
        if (match) {
            ScrollTo(row, false, false);
            emit AfterScroll();
            return true;
        }
    }
    return false;
}
