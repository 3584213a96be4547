#include "platform/db/RowConditions.h"

#include <cmath>

namespace RowConditions {

// The columns of each link table that carry its meaning: the film and what the film has. A statement on the
// table names only these (see LinkWhere), and the table is read without the others until a condition names
// one of them.
const struct {
    const char* table;
    const char* columns[3];
} kLinkColumns[] = {{"f_zanr", {"film_id", "zanr_id"}},
                    {"f_zvuk", {"film_id", "zvuk_id", "kanal_id"}},
                    {"f_tit", {"film_id", "tit_id"}}};

QString LinkColumnList(const QString& table) {
    QStringList columns;
    for (const auto& k : kLinkColumns)
        if (table == QLatin1String(k.table))
            for (const char* c : k.columns)
                if (c) columns << QLatin1String(c);
    return columns.join(QStringLiteral(", "));
}

const char* LinkColumn(const QString& table, const Operand& field) {
    if (field.kind != Operand::Kind::Field || field.table.compare(table, Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const auto& k : kLinkColumns)
        if (table == QLatin1String(k.table))
            for (const char* c : k.columns)
                if (c && field.text.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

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

std::optional<double> NumericLiteral(const Operand& value) {
    if (value.kind == Operand::Kind::Number) return value.number;
    const QStringView text = QStringView(value.text).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

TextView FoldedCell(const Column& c, int r) {
    const uint32_t at = c.FoldedOff(size_t(r)), length = c.FoldedLen(size_t(r));
    if (!c.FoldsOnRead(at)) return TextView(c.folded.At(at), length);
    thread_local std::string cell;
    cell.resize(length);
    FoldOnRead(c.folded.At(at), length, cell.data());
    return TextView(cell.data(), length);
}

// With the processor's own instruction where it has one (every x86-64 of the last fifteen years): the
// program is built for the baseline, which counts bits in a library call per word, and a keystroke counts
// the rows of every searched column a few times.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
size_t
RowsSet(const std::vector<uint64_t>& rows) {
    size_t set = 0;
    for (uint64_t word : rows)
        set += size_t(std::popcount(word));
    return set;
}

namespace {

// Whether the column's last search is worth knowing what follows it (Column::follow): many rows held its
// text, so that typing one letter on would read much text. Few rows are searched again in no time.
bool FollowWorthMaking(const Column& c) {
    const size_t n = size_t(c.Rows());
    if (!c.foldedValid || !c.SpansReady() || c.lastContains.empty() || c.followOf == c.lastContains ||
        c.lastContainsRows.size() != RowWords(n))
        return false;
    return RowsSet(c.lastContainsRows) * (128 + c.foldedBytes / std::max<size_t>(n, 1)) >= (size_t(1) << 16);
}

} // namespace

std::vector<const Column*> ColumnsToFollow(const std::vector<const Column*>& searched) {
    // Finding every place of a text costs about twice what the next key's search it spares does. Where few
    // rows held the text that is little, and the next key is answered at once. Where most rows held it, the
    // next key would read all the column's texts in one pass (see ContainsPred::Plan), and following every
    // place in most rows costs more still: in a list of up to 65 536 rows that is at most about twenty
    // milliseconds of one thread's work in the pause, for a next key seen sooner; in a longer list it grows
    // to most of what typing costs, and is left to the next key.
    constexpr size_t kFollowedWhole = size_t(1) << 16;
    std::vector<const Column*> follow;
    for (const Column* c : searched)
        if (FollowWorthMaking(*c) &&
            (size_t(c->Rows()) <= kFollowedWhole || RowsSet(c->lastContainsRows) * 4 <= size_t(c->Rows())))
            follow.push_back(c);
    return follow;
}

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

} // namespace RowConditions
