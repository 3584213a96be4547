/*
 * Turns a parsed filter tree into a predicate that answers for the rows of a list. One pass first
 * notes which tables each subtree names; a second descends the tree, builds predicates for
 * conditions on the list's own columns, and settles at once a subtree that names a single link
 * table, leaving a set of list rows. Alternatives of an "or" that are row sets by then are merged.
 * A failure gives null all the way up, with the first message kept. Predicates on list columns
 * point into the list's data, so that data must outlive them.
 */
#include "platform/db/FilterCompiler.h"

#include "platform/db/DataSetState.h"
#include "platform/db/SideBySideSearch.h"

#include <QSet>
#include <unordered_map>

using namespace RowConditions;

namespace {

class FilterCompiler {
public:
    FilterCompiler(DataSet::Data& d) : d_(d) {}
    QString error;

    std::unique_ptr<Pred> Compile(const Node& node) {
        // Has to come before CompileNode, which looks nodes up with at() and would throw for one
        // not gathered here.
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
    // Keyed by node address, so the tree must stay in place while it is compiled. Elements of an
    // unordered_map do not move when it grows, which keeps the references returned by Collect
    // valid during the recursion.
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
                // Literals name nothing: a comparison such as 1 = 2 leaves both parts of Refs
                // empty, stays at list level and is refused in CompileCondition.
                if (o->kind != Operand::Kind::Field) continue;
                // Table names are lowered, so T.a and t.b count as one table; CompileLink receives
                // this lowered name.
                if (o->table.isEmpty())
                    r.list = true;
                else
                    r.tables.insert(o->table.toLower());
            }
        }
        return refs_[&n] = std::move(r);
    }

    // Only the first message is kept. The null result lets a caller fail and return in one
    // statement.
    std::unique_ptr<Pred> Fail(const QString& message) {
        if (error.isEmpty()) error = message;
        return nullptr;
    }

    // linkTable: empty while compiling against the list's own rows, else the link table being evaluated.
    std::unique_ptr<Pred> CompileNode(const Node& n, const Table& t, const QString& linkTable) {
        // Asked only at list level. Within a link table the same subtree would qualify again, and
        // CompileLink and CompileNode would call each other without end.
        if (linkTable.isEmpty()) {
            const Refs& r = refs_.at(&n);
            // The topmost subtree that qualifies goes over whole, so both halves of t.a = 1 and
            // t.b = 2 must hold in the same row of t. With a list field in the same "and", the
            // halves are compiled one by one and may be met by different rows of t.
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
            // Must precede the loop below, which reads the rows found by the searches that were
            // left waiting.
            SearchSideBySide(items);
            // Conditions that are row sets already (contains-searches, link conditions) are joined into one
            // set, so that the quick search's thirty alternatives cost one look per row.
            std::vector<std::unique_ptr<Pred>> rest;
            std::unique_ptr<SetPred> joined;
            // The contains-searches' rows, joined a word at a time before they are spread one byte a row: a
            // short text such as a first letter holds most rows of every column.
            std::vector<uint64_t> words;
            for (auto& item : items) {
                // Two layouts are joined: a contains-search holds one bit a row in 64-bit words, a
                // SetPred one byte a row. At most one of the pointers is set; a negated
                // contains-search sets neither and so stays a separate alternative.
                const std::vector<char>* bits = nullptr;
                const std::vector<uint64_t>* rowBits = nullptr;
                if (auto* c = dynamic_cast<ContainsPred*>(item.get()); c && !c->negate)
                    rowBits = &c->bits;
                else if (auto* s = dynamic_cast<SetPred*>(item.get()))
                    bits = &s->bits;
                const size_t rows = size_t(t.rows);
                // A set too short for the table's rows is left as its own predicate, as the loops
                // below read the full length without further checks.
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
                // Each round takes the lowest set bit and then clears it, so the cost follows the
                // rows found. Bit 6 of word 1 is row 1 * 64 + 6 = 70. Bits past the last row must
                // be zero, since each set bit is written as a row.
                for (size_t w = 0; w < words.size(); ++w)
                    for (uint64_t held = words[w]; held != 0; held &= held - 1)
                        into[w * 64 + size_t(std::countr_zero(held))] = 1;
                rest.insert(rest.begin(), std::move(joined));
            }
            // When every alternative was a set, the joined set is the whole answer and no OrPred
            // is needed.
            if (rest.size() == 1) return std::move(rest.front());
            auto p = std::make_unique<OrPred>();
            p->items = std::move(rest);
            return p;
        }
        return CompileCondition(n, t, linkTable);
    }

    // Finds the column an operand names in the rows being compiled against: a qualified name
    // belongs to a link table, a plain one to the list. Null means that the reason has been
    // recorded. The pointer leads into t.columns, so that vector must not be rebuilt while a
    // predicate uses it.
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
        // Puts the field on the left, so that the rest handles one shape only: 5 < x becomes x >
        // 5, hence the mirrored operator. A like is not turned round, and with a literal on its
        // left it fails in the next check.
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
                // A waiting search is returned without its rows; the enclosing "or" has it run in
                // SearchSideBySide.
                if (!defer) p->Run();
                return p;
            }
            c->BuildFolded();
            return std::make_unique<LikePred>(c, pattern, n.kind == Node::Kind::NotLike);
        }

        // A column whose kind is not known holds only nulls, so no comparison can be true,
        // whichever the operator. This must come before the switch, which relies on the kind.
        if (!c->kindKnown) return std::make_unique<ConstPred>(false);
        switch (c->kind) {
        case FieldKind::Blob:
            return Fail(QStringLiteral("Pole „%1“ nelze porovnávat").arg(field.text));
        case FieldKind::Text: {
            if (value.kind == Operand::Kind::Number) {
                // A bare number makes the comparison numeric even on a text column: 9 < 10 holds,
                // while as text '9' would sort after '10'.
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
                // Sort keys are made once for a column, on the first ordering comparison, and then
                // reused; an empty vector means they are not made yet. Cells without a value keep
                // a default key.
                if (c->sortKeys.empty()) {
                    c->sortKeys.resize(size_t(c->Rows()));
                    for (int r = 0; r < c->Rows(); ++r)
                        if (c->state[size_t(r)] == CellState::Value)
                            c->sortKeys[size_t(r)] = d_.collator.sortKey(c->TextOf(r));
                }
                // The literal's key comes from the same collator as the column's, because sort
                // keys of differently set collators cannot be compared.
                return std::make_unique<CollatedComparePred>(c, d_.collator.sortKey(value.text), op);
            }
            // Equality compares folded text, so both the column and the literal have to be folded
            // the same way.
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
            // Dates and times must be written in apostrophes; a bare number is refused even if its
            // digits could be read as one. The parsed value becomes a double because it is
            // compared with the column's num.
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

    // Answers a subtree on one link table as a set of list rows, trying the cheapest way first: a
    // statement while the table is not read, then a kept result, then matching every row of the
    // table.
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
                // Copied, so the predicate's set does not depend on how long the kept one lives.
                p->bits = *found;
                return p;
            }
        // What a condition finds in a table read already is kept too, under the statement it stands for:
        // while a name is typed beside it, each key would otherwise match the whole table again.
        QString key;
        // If the condition cannot be put as a statement, the key stays empty, and the result is
        // neither looked up nor kept. Each value goes in with its type, so that a text 5 and a
        // number 5 get different keys.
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
        // Passing the table's name makes the fields resolve against the link rows and the
        // contains-searches run at once.
        auto inner = CompileNode(n, link.rows, table);
        if (!inner) return nullptr;
        p->bits.assign(size_t(d_.table.rows), 0);
        std::vector<char> pass(size_t(link.rows.rows));
        inner->EvalAll(link.rows.rows, pass.data());
        // One passing link row is enough for its list row. With listRow 4, 4, -1 and pass 0, 1, 1,
        // row 4 is set by the second link row and the third is dropped, having no row in the list.
        // A "not like" therefore picks rows with some link row that differs, not those where none
        // matches.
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

} // namespace

std::unique_ptr<Pred> CompileFilter(DataSet::Data& list, const Node& root, QString* error) {
    FilterCompiler compiler(list);
    std::unique_ptr<Pred> condition = compiler.Compile(root);
    // On success *error is left as it was, so the caller should judge by the returned pointer.
    if (!condition && error) *error = compiler.error;
    return condition;
}
