#pragma once
// The filter expression of a loaded list: the text by which a list shows only some of its rows. It is parsed
// once into a tree here; DataSet binds the tree to its columns and evaluates it on the loaded rows.
//
// Grammar (keywords in any case):
//   expr       := and-expr ("or" and-expr)*
//   and-expr   := primary ("and" primary)*
//   primary    := "(" expr ")" | condition
//   condition  := operand ("=" | "<" | "<=" | ">=" | ">") operand
//               | operand ["not"] "like" operand ["escape" 'c']
//               | operand "is" "null" | operand "not" "null"
//   operand    := name | table "." name | 'text' ('' for an apostrophe) | number
#include <QString>
#include <memory>
#include <vector>

namespace FilterExpression {

enum class CompareOp { Equal, Less, LessEqual, GreaterEqual, Greater };

struct Operand {
    enum class Kind { Field, Text, Number };
    Kind kind = Kind::Text;
    QString table; // for "table.name" operands (the link tables of the film list)
    QString text;  // field name, the text of a literal, or the number as written
    double number = 0;
};

struct Node {
    enum class Kind { And, Or, Compare, Like, NotLike, IsNull, NotNull };
    Kind kind = Kind::Compare;
    CompareOp op = CompareOp::Equal;
    Operand left;
    Operand right;
    QChar escape; // Like, NotLike: the character that makes the next "%" or "_" stand for itself; none when
                  // null
    std::vector<std::unique_ptr<Node>> children; // And, Or
};

struct ParseResult {
    std::unique_ptr<Node> root; // null for an empty expression (every row passes)
    QString error;              // empty when the text parsed
    int errorPosition = -1;     // character index in the text
    bool Ok() const { return error.isEmpty(); }
};

// The deepest nesting of parentheses a filter may have; a deeper one is an error.
constexpr int MaxNestingDepth = 200;

ParseResult Parse(const QString& text);

// A typed text made fit to stand between apostrophes in an expression: leading and trailing characters with a
// code of 32 or less trimmed, apostrophes doubled, nothing else changed. An expression is evaluated on the
// loaded rows, never by a server, so a backslash stays a backslash on every provider.
QString EscapeText(const QString& text);

} // namespace FilterExpression
