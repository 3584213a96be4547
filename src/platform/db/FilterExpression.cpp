/*
 * Parses the text of a filter into a tree of conditions by recursive descent. The lexer cuts one
 * token at a time, and the parser decides by the single token it holds, going from "or" through
 * "and" to a bracket or a condition, so that "and" binds tighter. The first error is kept with its
 * position and ends the parse. Field names and value types are not checked against any table here.
 * The last function prepares a text for use inside an apostrophe literal.
 */
#include "platform/db/FilterExpression.h"

#include "platform/TextTrim.h"

namespace FilterExpression {
namespace {

// Keywords arrive as Name tokens and are told apart only by the parser. In an Error token, text is
// the message for the user.
struct Token {
    enum class Kind { End, Name, Text, Number, LParen, RParen, Op, Error };
    Kind kind = Kind::End;
    QString text; // name, literal text, operator
    // Index of the token's first character, after any spaces; it becomes the error position when
    // the parser fails on this token.
    int pos = 0;
    double number = 0;
};

// Any Unicode letter counts, so names with Czech accents are accepted.
bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Lexer {
public:
    // Keeps a reference and no copy, so the text must outlive the lexer.
    explicit Lexer(const QString& text) : s_(text) {}

    Token Next() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        Token t;
        t.pos = i_;
        // At the end nothing is consumed, so further calls keep returning End and the parser may
        // ask again.
        if (i_ >= s_.size()) return t;
        const QChar c = s_[i_];
        if (c == QLatin1Char('(')) {
            ++i_;
            t.kind = Token::Kind::LParen;
            return t;
        }
        if (c == QLatin1Char(')')) {
            ++i_;
            t.kind = Token::Kind::RParen;
            return t;
        }
        if (c == QLatin1Char('\'')) {
            ++i_;
            QString lit;
            for (;;) {
                if (i_ >= s_.size()) {
                    t.kind = Token::Kind::Error;
                    t.text = QStringLiteral("Neukončený text v apostrofech");
                    return t;
                }
                if (s_[i_] == QLatin1Char('\'')) {
                    // A doubled apostrophe stands for one inside the literal: 'it''s' gives it's,
                    // and '' alone is an empty text. Looking one character ahead is what tells it
                    // from the closing apostrophe.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                lit += s_[i_++];
            }
            t.kind = Token::Kind::Text;
            t.text = lit;
            return t;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            ++i_;
            t.kind = Token::Kind::Op;
            t.text = c;
            // Only < and > can take a following =. There is no "not equal" sign: <> comes out as
            // two operators, and the parser then fails on the second, where it expects an operand.
            if (c != QLatin1Char('=') && i_ < s_.size() && s_[i_] == QLatin1Char('=')) {
                t.text += QLatin1Char('=');
                ++i_;
            }
            return t;
        }
        // There is no arithmetic, so a minus can only begin a number, and only when a digit or a
        // dot follows. This also admits -.5.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i_ + 1 < s_.size() &&
                            (s_[i_ + 1].isDigit() || s_[i_ + 1] == QLatin1Char('.')))) {
            const int start = i_;
            if (c == QLatin1Char('-')) ++i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.')))
                ++i_;
            const QString num = s_.mid(start, i_ - start);
            bool ok = false;
            t.number = num.toDouble(&ok);
            // The loop above takes any run of digits and dots, so 1.2.3 is refused by the
            // conversion. The second test refuses 12ab, which would otherwise split into a number
            // and a name.
            if (!ok || (i_ < s_.size() && IsNamePart(s_[i_]))) {
                t.kind = Token::Kind::Error;
                t.text = QStringLiteral("Chybné číslo");
                return t;
            }
            t.kind = Token::Kind::Number;
            t.text = num;
            return t;
        }
        if (IsNameStart(c)) {
            const int start = i_;
            // Dots are taken into the name, so t.a is one token; ParseOperand splits it and
            // refuses misplaced dots.
            while (i_ < s_.size() && (IsNamePart(s_[i_]) || s_[i_] == QLatin1Char('.')))
                ++i_;
            t.kind = Token::Kind::Name;
            t.text = s_.mid(start, i_ - start);
            return t;
        }
        // The character is not consumed, so another call would report it again; the parser stops
        // at the first error.
        t.kind = Token::Kind::Error;
        t.text = QStringLiteral("Nečekaný znak „%1“").arg(c);
        return t;
    }

private:
    const QString& s_;
    int i_ = 0;
};

// Keywords match in any letter case. A quoted 'and' is a Text token and so never a keyword.
bool IsKeyword(const Token& t, const char* word) {
    return t.kind == Token::Kind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

class Parser {
public:
    static constexpr int kMaxDepth = MaxNestingDepth;
    // The first token is read here, so an error may already be recorded before Run starts.
    explicit Parser(const QString& text) : lexer_(text) { Advance(); }

    ParseResult Run() {
        ParseResult r;
        // Blank text gives neither a root nor an error, so a null root alone does not mean
        // failure.
        if (tok_.kind == Token::Kind::End) return r;
        auto root = ParseOr();
        // A complete expression may still be followed by leftovers, such as the bracket in a = 1).
        if (root && tok_.kind != Token::Kind::End)
            Fail(tok_.kind == Token::Kind::RParen ? QStringLiteral("Přebývající závorka „)“")
                                                  : QStringLiteral("Nečekané „%1“").arg(TokenText(tok_)));
        // Checked even when there is a root: x is null returns its node without looking at the
        // token behind it, so a bad character there shows only in error_.
        if (!error_.isEmpty()) {
            r.error = error_;
            r.errorPosition = errorPos_;
            return r;
        }
        r.root = std::move(root);
        return r;
    }

private:
    void Advance() {
        tok_ = lexer_.Next();
        if (tok_.kind == Token::Kind::Error) Fail(tok_.text);
    }

    // The first message wins, as later ones only follow from it. The position is that of the
    // current token, so a failure must be raised before Advance moves past the culprit.
    void Fail(const QString& message) {
        if (!error_.isEmpty()) return;
        error_ = message;
        errorPos_ = tok_.pos;
    }

    // Spells a token for a message. Brackets and the end carry no text of their own, so they need
    // a case each.
    static QString TokenText(const Token& t) {
        switch (t.kind) {
        case Token::Kind::End:
            return QStringLiteral("konec");
        case Token::Kind::LParen:
            return QStringLiteral("(");
        case Token::Kind::RParen:
            return QStringLiteral(")");
        case Token::Kind::Text:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        default:
            return t.text;
        }
    }

    // Builds one flat node for a whole chain: a = 1 or b = 2 and c = 3 gives an "or" of two
    // children, the second an "and". A lone alternative is returned as it is, without a wrapping
    // node. Because chains stay flat, only brackets add to the recursion that kMaxDepth limits.
    std::unique_ptr<Node> ParseOr() {
        auto first = ParseAnd();
        if (!first) return nullptr;
        if (!IsKeyword(tok_, "or")) return first;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Or;
        node->children.push_back(std::move(first));
        while (IsKeyword(tok_, "or")) {
            Advance();
            auto next = ParseAnd();
            if (!next) return nullptr;
            node->children.push_back(std::move(next));
        }
        return node;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto first = ParsePrimary();
        if (!first) return nullptr;
        if (!IsKeyword(tok_, "and")) return first;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::And;
        node->children.push_back(std::move(first));
        while (IsKeyword(tok_, "and")) {
            Advance();
            auto next = ParsePrimary();
            if (!next) return nullptr;
            node->children.push_back(std::move(next));
        }
        return node;
    }

    std::unique_ptr<Node> ParsePrimary() {
        // Stops here when the token just read was an error, so that no second message is
        // attempted.
        if (!error_.isEmpty()) return nullptr;
        if (tok_.kind == Token::Kind::LParen) {
            // Parsing, compiling and evaluating all recurse once per level; a typed or stored filter never
            // nests this deep, a hostile one would overflow the stack.
            if (depth_ >= kMaxDepth) {
                Fail(QStringLiteral("Příliš mnoho vnořených závorek (nejvýše %1)").arg(kMaxDepth));
                return nullptr;
            }
            ++depth_;
            Advance();
            auto inner = ParseOr();
            // Counts only brackets open at the same time, so (a = 1) and (b = 2) reaches a depth
            // of 1, however long such a chain gets.
            --depth_;
            if (!inner) return nullptr;
            if (tok_.kind != Token::Kind::RParen) {
                Fail(QStringLiteral("Chybí uzavírací závorka „)“"));
                return nullptr;
            }
            Advance();
            return inner;
        }
        return ParseCondition();
    }

    bool ParseOperand(Operand* out) {
        switch (tok_.kind) {
        case Token::Kind::Name: {
            // The whole token is compared, so like cannot be a field name on its own, but t.like
            // can.
            if (IsReserved(tok_)) break;
            out->kind = Operand::Kind::Field;
            // A reference into tok_, so it must not be used after Advance, which replaces the
            // token.
            const QString& name = tok_.text;
            const int dot = name.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                out->table = name.left(dot);
                out->text = name.mid(dot + 1);
                // Exactly one dot is allowed, with a name on both sides: t.a passes, while t.,
                // t.a.b and t.1 are refused.
                if (out->table.isEmpty() || out->text.isEmpty() || out->text.contains(QLatin1Char('.')) ||
                    !IsNameStart(out->text[0])) {
                    Fail(QStringLiteral("Chybný název pole „%1“").arg(name));
                    return false;
                }
            } else {
                out->text = name;
            }
            Advance();
            // Advance may have met a bad character; reporting it now stops the caller from
            // building on the operand.
            return error_.isEmpty();
        }
        case Token::Kind::Text:
            out->kind = Operand::Kind::Text;
            out->text = tok_.text;
            Advance();
            return error_.isEmpty();
        case Token::Kind::Number:
            out->kind = Operand::Kind::Number;
            out->text = tok_.text;
            out->number = tok_.number;
            Advance();
            return error_.isEmpty();
        default:
            break;
        }
        Fail(tok_.kind == Token::Kind::End
                 ? QStringLiteral("Neočekávaný konec výrazu")
                 : QStringLiteral("Očekáván název pole nebo hodnota, ne „%1“").arg(TokenText(tok_)));
        return false;
    }

    static bool IsReserved(const Token& t) {
        for (const char* w : {"and", "or", "not", "like", "escape", "is", "null"})
            if (IsKeyword(t, w)) return true;
        return false;
    }

    // An optional "escape 'c'" after a like pattern: one character between apostrophes.
    bool ParseEscape(Node* node) {
        if (!IsKeyword(tok_, "escape")) return true;
        Advance();
        // The size is counted in UTF-16 units, so a character outside the basic plane is refused.
        // An apostrophe can be the escape when written as ''''.
        if (tok_.kind != Token::Kind::Text || tok_.text.size() != 1) {
            Fail(QStringLiteral("Za „escape“ má stát jeden znak v apostrofech"));
            return false;
        }
        node->escape = tok_.text.at(0);
        Advance();
        return error_.isEmpty();
    }

    // Reads an operand and then lets the next token choose the form. It does not demand a field on
    // either side: 1 = 2 parses, and the filter compiler refuses it.
    std::unique_ptr<Node> ParseCondition() {
        auto node = std::make_unique<Node>();
        if (!ParseOperand(&node->left)) return nullptr;
        if (tok_.kind == Token::Kind::Op) {
            node->kind = Node::Kind::Compare;
            const QString& op = tok_.text;
            // The lexer makes just five operators, so what is left for the last branch is >. The
            // comparison has to finish before Advance, as op refers to the current token.
            if (op == QLatin1String("="))
                node->op = CompareOp::Equal;
            else if (op == QLatin1String("<"))
                node->op = CompareOp::Less;
            else if (op == QLatin1String("<="))
                node->op = CompareOp::LessEqual;
            else if (op == QLatin1String(">="))
                node->op = CompareOp::GreaterEqual;
            else
                node->op = CompareOp::Greater;
            Advance();
            if (!ParseOperand(&node->right)) return nullptr;
            return node;
        }
        if (IsKeyword(tok_, "like")) {
            node->kind = Node::Kind::Like;
            Advance();
            if (!ParseOperand(&node->right) || !ParseEscape(node.get())) return nullptr;
            return node;
        }
        if (IsKeyword(tok_, "is")) {
            Advance();
            // Only null may follow, so x is not null is refused; the opposite test is written x
            // not null.
            if (!IsKeyword(tok_, "null")) {
                Fail(QStringLiteral("Za „is“ má stát „null“"));
                return nullptr;
            }
            Advance();
            node->kind = Node::Kind::IsNull;
            return node;
        }
        if (IsKeyword(tok_, "not")) {
            Advance();
            if (IsKeyword(tok_, "null")) {
                Advance();
                node->kind = Node::Kind::NotNull;
                return node;
            }
            if (IsKeyword(tok_, "like")) {
                Advance();
                node->kind = Node::Kind::NotLike;
                if (!ParseOperand(&node->right) || !ParseEscape(node.get())) return nullptr;
                return node;
            }
            Fail(QStringLiteral("Za „not“ má stát „like“ nebo „null“"));
            return nullptr;
        }
        Fail(tok_.kind == Token::Kind::End
                 ? QStringLiteral("Neúplná podmínka")
                 : QStringLiteral("Očekáváno porovnání, ne „%1“").arg(TokenText(tok_)));
        return nullptr;
    }

    Lexer lexer_;
    Token tok_;
    QString error_;
    // Stays -1 until the first failure.
    int errorPos_ = -1;
    int depth_ = 0;
};

} // namespace

ParseResult Parse(const QString& text) {
    return Parser(text).Run();
}

// Trims the text and doubles its apostrophes, so that the lexer reads the same text back: it's
// becomes it''s. The surrounding apostrophes are left to the caller, and characters with a meaning
// in a like pattern keep it.
QString EscapeText(const QString& text) {
    QString s = TextTrim::Trimmed(text);
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

} // namespace FilterExpression
