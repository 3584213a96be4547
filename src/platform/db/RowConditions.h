#pragma once
// The conditions a list's rows are tested by, as the filter compiler (FilterCompiler.h) makes them from a
// filter expression: comparisons, "like" patterns, the quick search's contains-searches over whole columns
// (with what follows a search's text, made for the next key), and the film list's conditions on its link
// tables (f_zanr, f_zvuk, f_tit).
#include "platform/db/DataTable.h"
#include "platform/db/FilterExpression.h"

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVariant>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RowConditions {

using FilterExpression::CompareOp;
using FilterExpression::Node;
using FilterExpression::Operand;
using TextView = std::string_view;

// The link tables whose conditions the film list understands: a film passes a condition on one of them when
// at least one of its rows there (film_id = the film's id) passes it.
inline constexpr const char* kLinkTables[] = {"f_zanr", "f_zvuk", "f_tit"};

// The columns above of a link table, joined for a select list; empty for another table.
QString LinkColumnList(const QString& table);

// The column of the link table that `field` names, as the table spells it, when it is one of those above;
// null for any other name.
const char* LinkColumn(const QString& table, const Operand& field);

// Whether a condition on a link table names a column of it other than those above.
bool NamesOtherLinkColumns(const Node& n, const QString& table);

bool Holds(CompareOp op, int c);

CompareOp Mirror(CompareOp op);

// The number a literal stands for beside a column of numbers: a number as written, or a text that reads as
// one (spaces around it allowed); none otherwise.
std::optional<double> NumericLiteral(const Operand& value);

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
TextView FoldedCell(const Column& c, int r);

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
size_t RowsSet(const std::vector<uint64_t>& rows);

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

// Of a list's searched columns, those whose last search is worth knowing what follows it (Column::follow),
// made in the pause after a key.
std::vector<const Column*> ColumnsToFollow(const std::vector<const Column*>& searched);

// Makes Column::follow for the column's last search, every place of its text in every row that held it,
// overlapping ones too. Gives up, leaving it unmade, once `stop` is set (the next key has come).
void BuildFollow(const Column& c, const std::atomic<bool>& stop);

struct SetPred : Pred {
    std::vector<char> bits; // per storage row of the list
    bool Eval(int r) const override { return bits[size_t(r)] != 0; }
};

} // namespace RowConditions
