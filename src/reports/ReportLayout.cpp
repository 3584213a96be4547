#include "reports/ReportLayout.h"

#include "platform/DateText.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SortText.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

using namespace ReportModel;

namespace ReportLayout {
namespace {

// Stands for the number of pages until the last page is laid out.
const QString kTotalPages = QStringLiteral("\x01TotalPages\x01");
constexpr double GapX = 2, GapY = 1;

// Fonts are sized in the template's units, so that a page paints the same on a device of any resolution
// once the painter is scaled to it.
QFont UnitFont(const QFont& font) {
    QFont f(font);
    f.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    return f;
}

// Lines break between words, and inside a word only where the word alone is wider than the line, so that an
// e-mail or a file name prints every letter. Measuring and painting lay a text out with this one option.
QTextOption TextOption(const Object& o) {
    QTextOption option(o.Align);
    option.setWrapMode(o.WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

double TextWidth(const Object& o) {
    return std::max(1.0, o.Width - 2 * GapX);
}

// Measures texts as painting lays them out: a painter of its own on a device of the template's resolution,
// kept for the layout of a page of the template, since a text is measured for every row.
class TextMeasure {
public:
    TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
        device_.setDotsPerMeterX(3780); // 96 per inch
        device_.setDotsPerMeterY(3780);
        painter_.begin(&device_);
    }

    double Height(const Object& o, const QString& text) {
        const QFont font = UnitFont(o.Font);
        // An empty text takes the height of one line, as a text of one line does.
        if (text.isEmpty()) return QFontMetricsF(font, &device_).height() + 2 * GapY;
        painter_.setFont(font);
        return painter_.boundingRect(QRectF(0, 0, TextWidth(o), 1e7), text, TextOption(o)).height() +
               2 * GapY;
    }

    // A text of fixed height cut after the last of its lines (as painting breaks them) that fits the object
    // whole, so no line is printed cut through its glyphs across what lies below. The first line stays where
    // the object is lower than it, so that a tight cell still shows its beginning.
    QString WholeLines(const Object& o, const QString& text) {
        // Within a thousandth of a unit: a text measured at the object's own height fits it.
        const double room = o.Height + 1e-3;
        const QFont font = UnitFont(o.Font);
        // A text of one line stays whole; most are, and this is quicker to tell than its height.
        if (!text.contains(QLatin1Char('\n'))) {
            if (!o.WordWrap) return text;
            if (QFontMetricsF(font, &device_).horizontalAdvance(text) <= TextWidth(o)) return text;
        }
        if (Height(o, text) <= room) return text;
        // Painting turns line feeds into line separators and carriage returns into blanks; one for one, so
        // the positions of the lines are those in the text.
        QString shown(text);
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator).replace(QLatin1Char('\r'), QLatin1Char(' '));
        QTextLayout layout(shown, font, &device_);
        QTextOption option = TextOption(o);
        // Without wrapping a text still breaks at its line separators.
        if (!o.WordWrap) option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        QList<int> ends;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(TextWidth(o));
            ends << line.textStart() + line.textLength();
        }
        layout.endLayout();
        const auto upTo = [&text](int end) {
            QString part = text.left(end);
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            return part;
        };
        QString kept = upTo(ends.value(0));
        for (qsizetype i = 1; i < ends.size(); ++i) {
            QString more = upTo(ends[i]);
            if (Height(o, more) > room) break;
            kept = std::move(more);
        }
        return kept;
    }

private:
    QImage device_;
    QPainter painter_;
};

struct Source {
    QString Name;
    std::unique_ptr<DataSet> Data;
    int Row = 0;
    int First = 0, Last = -1; // the rows totals are taken over
};

// The statement variables that a query may name: the program's own statement parts and row ids.
bool StatementVariable(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^((filmy|medium|kolekce|zakaznik)_(sql|select|from|where)|act_(film|medium|kolekce|"
                       "zakaznik)_id|db_provider)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

class Context {
public:
    Context(const ReportVariableSet& vars, QStringList& problems) : vars_(vars), problems_(problems) {}

    std::vector<std::unique_ptr<Source>> Sources;
    int Page = 1;
    int Line = 0;
    QString Total;                    // the number of pages when it is known before the layout
    QHash<QString, QString> BandData; // band name (lower case) -> its query

    Source* Find(const QString& name) {
        for (auto& s : Sources)
            if (s->Name.compare(name, Qt::CaseInsensitive) == 0) return s.get();
        return nullptr;
    }

    // The text with every [expression] replaced by its value. A text is split into its parts once; a field
    // of a query found then is read directly on every later row.
    QString Expand(const QString& text, const Object* o) {
        if (!text.contains(QLatin1Char('['))) return text;
        auto parts = parsed_.constFind(text);
        if (parts == parsed_.cend()) parts = parsed_.insert(text, Split(text));
        QString out;
        for (const Part& part : *parts) {
            out += part.Literal;
            if (part.Expression.isNull()) continue;
            bool ok = true;
            QVariant v;
            if (part.From) {
                if (part.From->Row >= 0 && part.From->Row < part.From->Data->RecordCount())
                    v = part.From->Data->RowValue(part.From->Row, part.Field);
            } else {
                v = Eval(part.Expression, &ok);
            }
            if (!ok) {
                Problem(QStringLiteral("neznámý výraz [%1]%2")
                            .arg(part.Expression, o ? QStringLiteral(" v objektu ") + o->Name : QString()));
            } else if (v.userType() == QMetaType::QString && v.toString() == kTotalPages) {
                out += Total.isEmpty() ? kTotalPages : Total;
            } else {
                out += o ? FormatValue(v, o->FormatKind, o->FormatText) : FormatValue(v, {}, {});
            }
        }
        return out;
    }

    // A statement with the statement variables put in; no other value reaches a statement.
    QString ExpandSql(const QString& sql, QString* error) {
        static const QRegularExpression re(QStringLiteral("\\[<?([A-Za-z_]+)>?\\]"));
        QString out;
        qsizetype last = 0;
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            out += sql.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1);
            if (!StatementVariable(name) || !vars_.Find(name)) {
                if (error) *error = QStringLiteral("proměnnou %1 nelze použít v dotazu").arg(name);
                return {};
            }
            out += vars_.Text(name);
            last = m.capturedEnd();
        }
        return out + sql.mid(last);
    }

    QVariant Field(const QString& source, const QString& field, bool* ok) {
        Source* s = Find(source);
        if (!s || !s->Data->HasField(field)) {
            *ok = false;
            return {};
        }
        if (s->Row < 0 || s->Row >= s->Data->RecordCount()) return {};
        return s->Data->RowValue(s->Row, s->Data->FieldIndex(field));
    }

    QVariant Eval(QString expr, bool* ok) {
        expr = expr.trimmed();
        if (expr.startsWith(QLatin1Char('<')) && expr.endsWith(QLatin1Char('>')))
            expr = expr.mid(1).chopped(1);
        if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) return Page;
        if (expr.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) return kTotalPages;
        if (expr.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0) return Line;
        if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) return QDate::currentDate();
        if (expr.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
        static const QRegularExpression field(QStringLiteral("^([^.\"<>]+)\\.\"([^\"]+)\"$"));
        if (const auto m = field.match(expr); m.hasMatch())
            return Field(m.captured(1).trimmed(), m.captured(2), ok);
        static const QRegularExpression agg(QStringLiteral("^(SUM|AVG|MIN|MAX|COUNT)\\s*\\((.*)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (const auto m = agg.match(expr); m.hasMatch())
            return Aggregate(m.captured(1).toUpper(), m.captured(2), ok);
        if (const ReportVariable* v = vars_.Find(expr)) return v->Secret ? QVariant(QString()) : v->Value;
        *ok = false;
        return {};
    }

    void Problem(const QString& text) {
        if (!problems_.contains(text)) problems_ << text;
    }

private:
    QVariant Aggregate(const QString& fn, const QString& args, bool* ok) {
        QStringList parts = args.split(QLatin1Char(','));
        for (QString& p : parts)
            p = p.trimmed();
        Source* s = nullptr;
        QString fieldName;
        if (fn == QLatin1String("COUNT")) {
            s = Find(BandData.value(parts.value(0).toLower()));
        } else {
            static const QRegularExpression field(QStringLiteral("^<?([^.\"<>]+)\\.\"([^\"]+)\">?$"));
            const auto m = field.match(parts.value(0));
            if (m.hasMatch()) {
                s = Find(m.captured(1).trimmed());
                fieldName = m.captured(2);
            }
            if (s && !s->Data->HasField(fieldName)) s = nullptr;
        }
        if (!s) {
            *ok = false;
            return {};
        }
        const int first = std::max(0, s->First), last = std::min(s->Last, s->Data->RecordCount() - 1);
        if (fn == QLatin1String("COUNT")) return std::max(0, last - first + 1);
        const int f = s->Data->FieldIndex(fieldName);
        double sum = 0, lo = 0, hi = 0;
        int n = 0;
        for (int r = first; r <= last; ++r) {
            if (s->Data->RowIsNull(r, f)) continue;
            const double v = s->Data->RowValue(r, f).toDouble();
            lo = n ? std::min(lo, v) : v;
            hi = n ? std::max(hi, v) : v;
            sum += v;
            ++n;
        }
        if (fn == QLatin1String("SUM")) return sum;
        if (fn == QLatin1String("AVG")) return n ? sum / n : 0.0;
        if (fn == QLatin1String("MIN")) return lo;
        return hi;
    }

    // A piece of literal text and the expression after it (null at the end of the text).
    struct Part {
        QString Literal;
        QString Expression;
        Source* From = nullptr; // the query of a field found in one
        int Field = -1;
    };

    QList<Part> Split(const QString& text) {
        QList<Part> parts;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(QLatin1Char('['), i);
            const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) break;
            Part part;
            part.Literal = text.mid(i, open - i);
            part.Expression = text.mid(open + 1, close - open - 1);
            QString e = part.Expression.trimmed();
            if (e.startsWith(QLatin1Char('<')) && e.endsWith(QLatin1Char('>'))) e = e.mid(1).chopped(1);
            static const QRegularExpression field(QStringLiteral("^([^.\"<>]+)\\.\"([^\"]+)\"$"));
            if (const auto m = field.match(e); m.hasMatch()) {
                Source* s = Find(m.captured(1).trimmed());
                if (s && s->Data->HasField(m.captured(2))) {
                    part.From = s;
                    part.Field = s->Data->FieldIndex(m.captured(2));
                }
            }
            parts << part;
            i = close + 1;
        }
        parts << Part{text.mid(i), QString(), nullptr, -1};
        return parts;
    }

    const ReportVariableSet& vars_;
    QStringList& problems_;
    QHash<QString, QList<Part>> parsed_;
};

// The bands of one data band: the headers above its rows, its groups, the footers below.
struct Block {
    QList<const Band*> Headers, GroupHeaders, GroupFooters, Footers;
    const Band* Master = nullptr;
};

class Layouter {
public:
    Layouter(Report& out, Context& ctx, const ReportModel::Page& page) : out_(out), ctx_(ctx), p_(page) {
        QList<const Band*> bands;
        for (const Band& b : page.Bands)
            bands << &b;
        std::stable_sort(bands.begin(), bands.end(),
                         [](const Band* a, const Band* b) { return a->Top < b->Top; });
        Block pending;
        bool afterMaster = false;
        for (const Band* b : bands) {
            switch (b->Kind) {
            case BandKind::ReportTitle:
                title_ = b;
                break;
            case BandKind::PageHeader:
                header_ = b;
                break;
            case BandKind::PageFooter:
                footer_ = b;
                break;
            case BandKind::ReportSummary:
                summary_ = b;
                break;
            case BandKind::Header:
            case BandKind::GroupHeader:
                if (afterMaster) blocks_ << pending, pending = Block(), afterMaster = false;
                (b->Kind == BandKind::Header ? pending.Headers : pending.GroupHeaders) << b;
                break;
            case BandKind::MasterData:
                if (afterMaster) blocks_ << pending, pending = Block();
                pending.Master = b;
                afterMaster = true;
                ctx_.BandData.insert(b->Name.toLower(), b->DataSet);
                break;
            case BandKind::GroupFooter:
                pending.GroupFooters << b;
                break;
            case BandKind::Footer:
                pending.Footers << b;
                break;
            }
        }
        if (pending.Master) blocks_ << pending;
    }

    bool Done() const { return phase_ == Phase::Done; }

    // One step of the layout: the start of the page, one row of a data band, the end of a data band or the
    // summary. A page is complete once the next one is started, so a caller lays out a page at a time.
    void Step() {
        switch (phase_) {
        case Phase::Begin:
            NewPage(true);
            if (title_) Place(*title_);
            if (header_ && header_->PrintOnFirstPage) Place(*header_);
            phase_ = Phase::BlockStart;
            return;
        case Phase::BlockStart:
            if (block_ >= blocks_.size()) {
                phase_ = Phase::Summary;
                return;
            }
            if (StartBlock(blocks_[block_]))
                phase_ = Phase::Rows;
            else
                ++block_;
            return;
        case Phase::Rows:
            if (row_ < rows_)
                PlaceRow(blocks_[block_], row_++);
            else
                phase_ = Phase::BlockEnd;
            return;
        case Phase::BlockEnd:
            EndBlock(blocks_[block_++]);
            phase_ = Phase::BlockStart;
            return;
        case Phase::Summary:
            if (summary_) {
                for (auto& s : ctx_.Sources) {
                    s->First = 0;
                    s->Last = s->Data->RecordCount() - 1;
                    s->Row = s->Last;
                }
                Place(*summary_);
            }
            FinishPage();
            phase_ = Phase::Done;
            return;
        case Phase::Done:
            return;
        }
    }

private:
    enum class Phase { Begin, BlockStart, Rows, BlockEnd, Summary, Done };

    const Band* FooterOf(const Block& b, int level) const {
        const int i = int(b.GroupFooters.size()) - 1 - level;
        return i >= 0 && i < b.GroupFooters.size() ? b.GroupFooters[i] : nullptr;
    }

    void CloseGroups(const Block& b, int from, int lastRow) {
        for (int j = int(b.GroupHeaders.size()) - 1; j >= from; --j) {
            src_->Row = lastRow;
            src_->First = starts_[j];
            src_->Last = lastRow;
            if (const Band* f = FooterOf(b, j)) Place(*f);
        }
    }

    // The headers of a data band with rows; false when it prints nothing.
    bool StartBlock(const Block& b) {
        src_ = b.Master->DataSet.isEmpty() ? nullptr : ctx_.Find(b.Master->DataSet);
        if (!src_) {
            if (!b.Master->DataSet.isEmpty())
                ctx_.Problem(
                    QStringLiteral("pás %1 tiskne neznámá data %2").arg(b.Master->Name, b.Master->DataSet));
            return false;
        }
        rows_ = src_->Data->RecordCount();
        if (rows_ == 0) return false;
        src_->First = 0;
        src_->Row = 0;
        src_->Last = 0;
        for (const Band* h : b.Headers)
            Place(*h);
        const int levels = int(b.GroupHeaders.size());
        values_ = QList<QString>(levels);
        starts_ = QList<int>(levels, 0);
        row_ = 0;
        return true;
    }

    void PlaceRow(const Block& b, int r) {
        Source* s = src_;
        const int levels = int(b.GroupHeaders.size());
        s->Row = r;
        int changed = r == 0 ? 0 : levels;
        QList<QString> now(levels);
        for (int j = 0; j < levels; ++j) {
            now[j] = ctx_.Expand(QLatin1Char('[') + b.GroupHeaders[j]->Condition + QLatin1Char(']'), nullptr);
            if (r > 0 && changed == levels && now[j] != values_[j]) changed = j;
        }
        if (r > 0 && changed < levels) CloseGroups(b, changed, r - 1);
        s->Row = r;
        for (int j = changed; j < levels; ++j) {
            starts_[j] = r;
            values_[j] = now[j];
            s->First = r;
            s->Last = r;
            Place(*b.GroupHeaders[j]);
        }
        ctx_.Line = r + 1;
        s->First = levels ? starts_[levels - 1] : 0;
        s->Last = r;
        Place(*b.Master);
    }

    void EndBlock(const Block& b) {
        CloseGroups(b, 0, rows_ - 1);
        src_->First = 0;
        src_->Last = rows_ - 1;
        src_->Row = rows_ - 1;
        for (const Band* f : b.Footers)
            Place(*f);
    }

    double Bottom() const {
        return (p_.PaperHeight - p_.BottomMargin) * UnitsPerMm - (footer_ ? footer_->Height : 0);
    }

    void NewPage(bool first) {
        if (!first) FinishPage();
        LaidPage page;
        // A page holds about as many items as the one before it.
        if (!out_.Pages.isEmpty()) page.Items.reserve(out_.Pages.last().Items.size());
        out_.Pages.append(std::move(page));
        ctx_.Page = int(out_.Pages.size());
        y_ = p_.TopMargin * UnitsPerMm;
        if (!first && header_) Place(*header_, false);
        contentTop_ = y_;
    }

    void FinishPage() {
        if (footer_ && (out_.Pages.size() > 1 || footer_->PrintOnFirstPage))
            PlaceAt(*footer_, (p_.PaperHeight - p_.BottomMargin) * UnitsPerMm - footer_->Height);
    }

    // A band's texts and the heights of those that stretch (0 for the others), found once for its place and
    // its items.
    struct Measured {
        QStringList Texts;
        QList<double> Heights;
        double Height = 0;
    };

    void Place(const Band& b, bool canBreak = true) {
        Measure(b, measured_);
        if (canBreak && y_ + measured_.Height > Bottom() && y_ > contentTop_) {
            NewPage(false);
            y_ += PlaceAt(b, y_); // read again on the new page: its number may show
            return;
        }
        y_ += PlaceAt(b, y_, &measured_);
    }

    // The band's height: a band that stretches grows with the texts that stretch.
    void Measure(const Band& b, Measured& m) {
        m.Height = b.Height;
        m.Texts.resize(b.Objects.size());
        m.Heights.fill(0, b.Objects.size());
        for (qsizetype i = 0; i < b.Objects.size(); ++i) {
            const Object& o = b.Objects[i];
            if (o.Kind != ObjectKind::Text) continue;
            m.Texts[i] = ctx_.Expand(o.Text, &o);
            if (!o.Stretch && !b.Stretch) continue;
            m.Heights[i] = measure_.Height(o, m.Texts[i]);
            m.Height = std::max(m.Height, o.Top + m.Heights[i]);
        }
    }

    double PlaceAt(const Band& b, double top, const Measured* measured = nullptr) {
        const double left = p_.LeftMargin * UnitsPerMm;
        double bandHeight = b.Height;
        LaidPage& page = out_.Pages.last();
        for (qsizetype i = 0; i < b.Objects.size(); ++i) {
            const Object& o = b.Objects[i];
            Item item;
            item.Kind = o.Kind;
            // Every laid item of one object shares one copy of its look.
            auto look = looks_.constFind(&o);
            if (look == looks_.cend()) {
                look = looks_.insert(&o, int(out_.Objects.size()));
                out_.Objects << o;
            }
            item.Object = *look;
            item.Rect = QRectF(left + o.Left, top + o.Top, o.Width, o.Height);
            if (o.Kind == ObjectKind::Text) {
                item.Text = measured ? measured->Texts[i] : ctx_.Expand(o.Text, &o);
                if (o.Stretch || b.Stretch)
                    item.Rect.setHeight(
                        std::max(o.Height, measured ? measured->Heights[i] : measure_.Height(o, item.Text)));
                else
                    item.Text = measure_.WholeLines(o, item.Text);
            } else if (o.Kind == ObjectKind::Picture) {
                if (!o.DataField.isEmpty()) {
                    bool ok = true;
                    const QVariant v = ctx_.Field(o.DataSet, o.DataField, &ok);
                    if (!ok)
                        ctx_.Problem(QStringLiteral("obrázek %1: neznámé pole %2").arg(o.Name, o.DataField));
                    item.PictureBytes = v.toByteArray();
                } else if (!o.FileName.isEmpty()) {
                    QString file = ctx_.Expand(o.FileName, nullptr);
                    if (QFileInfo(file).isRelative()) file = out_.Template.Folder + file;
                    item.PictureFile = QDir::cleanPath(file);
                }
            }
            bandHeight = std::max(bandHeight, item.Rect.bottom() - top);
            page.Items.append(std::move(item));
        }
        return bandHeight;
    }

    Report& out_;
    Context& ctx_;
    const ReportModel::Page& p_;
    const Band *title_ = nullptr, *header_ = nullptr, *footer_ = nullptr, *summary_ = nullptr;
    QList<Block> blocks_;
    QHash<const Object*, int> looks_;
    TextMeasure measure_;
    Measured measured_; // of the band being placed; kept to reuse its lists
    double y_ = 0, contentTop_ = 0;
    // Where the layout stands between two steps.
    Phase phase_ = Phase::Begin;
    qsizetype block_ = 0;
    Source* src_ = nullptr; // the rows of the data band being laid out
    int row_ = 0, rows_ = 0;
    QList<QString> values_; // per group level: the value its header was printed for
    QList<int> starts_;     // per group level: the group's first row
};

} // namespace

QString FormatValue(const QVariant& value, const QString& kind, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.userType();
    if (kind == QLatin1String("numeric")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) return value.toString();
        // "%2.2f" and "%2.2n": the digits after the point; "n" groups thousands with a blank.
        static const QRegularExpression re(QStringLiteral("%(\\d*)(?:\\.(\\d+))?([fndg])"));
        const auto m = re.match(format);
        const int decimals = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 2;
        const QString conv = m.hasMatch() ? m.captured(3) : QStringLiteral("f");
        QString text = conv == QLatin1String("d")   ? QString::number(qint64(std::llround(d)))
                       : conv == QLatin1String("g") ? QString::number(d, 'g', 15)
                                                    : QString::number(d, 'f', decimals);
        if (conv == QLatin1String("n")) {
            const bool negative = text.startsWith(QLatin1Char('-'));
            QString digits = negative ? text.mid(1) : text;
            const int point = digits.indexOf(QLatin1Char('.'));
            QString whole = point < 0 ? digits : digits.left(point);
            for (int i = int(whole.size()) - 3; i > 0; i -= 3)
                whole.insert(i, QLatin1Char(' '));
            text = (negative ? QStringLiteral("-") : QString()) + whole +
                   (point < 0 ? QString() : digits.mid(point));
        }
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (kind == QLatin1String("date")) {
        QDateTime dt = value.toDateTime();
        if (!dt.isValid()) dt = QDateTime(DateText::Parse(value.toString()), QTime(0, 0));
        if (!dt.isValid()) return value.toString();
        // The templates write months as "m" and minutes as "n".
        QString qt;
        for (QChar c : format)
            qt += c == QLatin1Char('m') ? QLatin1Char('M') : c == QLatin1Char('n') ? QLatin1Char('m') : c;
        return dt.toString(qt.isEmpty() ? QStringLiteral("d.M.yyyy") : qt);
    }
    if (type == QMetaType::QDate) return DateText::Format(value.toDate());
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? DateText::Format(dt.date()) : DateText::FormatDateTime(dt);
    }
    if (type == QMetaType::Double || type == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return value.toString();
}

namespace {

// The fields of its queries that a template reads: every Query."field" of its texts, picture files, picture
// fields and group conditions, and the fields of the sort. Empty (every field) when a filter is given, which
// may name any field.
QStringList FieldsRead(const Template& t, const QString& sort, const QString& filter) {
    if (!filter.trimmed().isEmpty()) return {};
    QStringList fields;
    static const QRegularExpression field(QStringLiteral("\\.\\s*\"([^\"]+)\""));
    auto scan = [&](const QString& text) {
        for (auto it = field.globalMatch(text); it.hasNext();)
            fields << it.next().captured(1);
    };
    for (const ReportModel::Page& p : t.Pages)
        for (const Band& b : p.Bands) {
            scan(b.Condition);
            for (const Object& o : b.Objects) {
                scan(o.Text);
                scan(o.FileName);
                if (!o.DataField.isEmpty()) fields << o.DataField;
            }
        }
    std::vector<SortText::Key> keys;
    if (SortText::Parse(sort, &keys))
        for (const SortText::Key& k : keys)
            fields << k.field;
    fields.removeDuplicates();
    // A template that reads no field still needs its rows, so one field at least is kept.
    return fields.isEmpty() ? QStringList{QStringLiteral("id")} : fields;
}

} // namespace

struct Preparation::State {
    State(const ReportVariableSet& vars, QStringList& problems) : Ctx(vars, problems) {}
    Context Ctx;
    std::vector<ReportModel::Page> Pages; // the template's pages, turned as they print
    size_t Next = 0;                      // the template page whose layout comes next
    std::unique_ptr<Layouter> Current;
};

Preparation::Preparation() = default;
Preparation::~Preparation() = default;

bool Preparation::Start(const Template& t, Connection* conn, const ReportVariableSet& vars,
                        const QList<const DataSet*>& lists, QString* error) {
    state_.reset();
    kept_.reset();
    released_ = 0;
    report_ = Report();
    finished_ = false;
    report_.Template = t;
    for (const QString& u : t.Unsupported)
        report_.Problems << QStringLiteral("nepodporovaný objekt %1").arg(u);
    auto state = std::make_unique<State>(vars, report_.Problems);
    Context& ctx = state->Ctx;
    for (const Query& q : t.Queries) {
        QString why;
        const QString sql = ctx.ExpandSql(q.Sql, &why);
        if (!why.isEmpty() || !conn) {
            if (error)
                *error = QStringLiteral("Dotaz %1: %2")
                             .arg(q.Name, conn ? why : QStringLiteral("report nemá připojení k databázi"));
            return false;
        }
        auto s = std::make_unique<Source>();
        s->Name = q.Name;
        s->Data = std::make_unique<DataSet>();
        s->Data->SetConnection(conn);
        s->Data->SetSql(sql);
        const QString filter = ctx.Expand(q.Filter, nullptr);
        const QString filtered = ctx.Expand(q.Filtered, nullptr);
        const QString sort = ctx.Expand(q.Sort, nullptr);
        // A statement the caller's list has loaded already is not run again: the rows are taken from it.
        const DataSet* loaded = nullptr;
        for (const DataSet* list : lists)
            if (list && list->IsOpen() && list->Sql() == sql) loaded = list;
        if (!(loaded ? s->Data->OpenCopyOf(*loaded, FieldsRead(t, sort, filter)) : s->Data->Open())) {
            if (error) *error = QStringLiteral("Dotaz %1 selhal: %2").arg(q.Name, s->Data->LastError());
            return false;
        }
        if (!filter.isEmpty()) s->Data->SetFilter(filter);
        if ((filtered == QLatin1String("1") ||
             filtered.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) &&
            !filter.isEmpty() && !s->Data->SetFiltered(true))
            ctx.Problem(QStringLiteral("filtr dotazu %1 nelze použít: %2").arg(q.Name, s->Data->LastError()));
        if (!sort.isEmpty() && !s->Data->SetIndexFieldNames(sort))
            ctx.Problem(QStringLiteral("řazení dotazu %1 nelze použít").arg(q.Name));
        ctx.Sources.push_back(std::move(s));
    }
    if (!t.Pages.isEmpty()) {
        report_.PaperWidth = t.Pages.first().PaperWidth;
        report_.PaperHeight = t.Pages.first().PaperHeight;
        if (t.Pages.first().Landscape && report_.PaperWidth < report_.PaperHeight)
            std::swap(report_.PaperWidth, report_.PaperHeight);
    }
    for (const ReportModel::Page& p : t.Pages) {
        ReportModel::Page page = p;
        if (page.Landscape && page.PaperWidth < page.PaperHeight)
            std::swap(page.PaperWidth, page.PaperHeight);
        state->Pages.push_back(std::move(page));
    }
    state_ = std::move(state);
    return true;
}

void Preparation::Adopt(const Report& finished) {
    state_.reset();
    kept_.reset();
    report_ = finished;
    finished_ = true;
}

void Preparation::Release(int page) {
    if (page >= 0 && page < CompletePages()) report_.Pages[page].Items = QList<Item>();
}

int Preparation::CountPages() {
    while (!finished_) {
        LayOut(CompletePages() + 1);
        for (int i = released_; i < CompletePages(); ++i)
            Release(i);
        released_ = CompletePages();
    }
    return int(report_.Pages.size());
}

bool Preparation::Restart(int totalPages) {
    if (!finished_ || !kept_) return false;
    state_ = std::move(kept_);
    State& st = *state_;
    st.Next = 0;
    st.Current.reset();
    st.Ctx.Page = 1;
    st.Ctx.Line = 0;
    st.Ctx.Total = QString::number(totalPages);
    report_.Pages.clear();
    report_.Objects.clear();
    finished_ = false;
    released_ = 0;
    return true;
}

int Preparation::CompletePages() const {
    return finished_ ? int(report_.Pages.size()) : std::max(0, int(report_.Pages.size()) - 1);
}

bool Preparation::LayOut(int pages) {
    while (!finished_ && (pages < 0 || CompletePages() < pages)) {
        State& st = *state_;
        if (!st.Current) {
            if (st.Next >= st.Pages.size()) {
                Finish();
                break;
            }
            st.Current = std::make_unique<Layouter>(report_, st.Ctx, st.Pages[st.Next++]);
        }
        // A whole row at a time: the check costs nothing beside the row's bands.
        while (!st.Current->Done() && (pages < 0 || CompletePages() < pages))
            st.Current->Step();
        if (st.Current->Done()) st.Current.reset();
    }
    return finished_;
}

void Preparation::Finish() {
    // The second pass: every page now knows how many there are.
    const QString total = QString::number(report_.Pages.size());
    for (LaidPage& page : report_.Pages)
        for (Item& item : page.Items)
            if (item.Text.contains(kTotalPages)) item.Text.replace(kTotalPages, total);
    finished_ = true;
    // The queries stay for a second layout (Restart) until the preparation ends.
    state_->Current.reset();
    kept_ = std::move(state_);
}

bool Prepare(const Template& t, Connection* conn, const ReportVariableSet& vars, Report* out, QString* error,
             const QList<const DataSet*>& lists) {
    Preparation p;
    if (!p.Start(t, conn, vars, lists, error)) {
        *out = Report();
        return false;
    }
    p.LayOut();
    *out = p.Result();
    return true;
}

QStringList QueryFields(const Query& q, Connection* conn, const ReportVariableSet& vars, QString* error) {
    QStringList problems;
    Context ctx(vars, problems);
    QString why;
    const QString sql = ctx.ExpandSql(q.Sql, &why);
    if (!why.isEmpty() || !conn) {
        if (error) *error = conn ? why : QStringLiteral("report nemá připojení k databázi");
        return {};
    }
    DataSet data;
    data.SetConnection(conn);
    data.SetSql(sql);
    if (!data.Open()) {
        if (error) *error = data.LastError();
        return {};
    }
    QStringList fields;
    for (int i = 0; i < data.FieldCount(); ++i)
        fields << data.FieldName(i);
    return fields;
}

QSizeF PageSize(const Report& report) {
    return {report.PaperWidth * UnitsPerMm, report.PaperHeight * UnitsPerMm};
}

void PaintPage(const Report& report, int pageIndex, QPainter& painter) {
    if (pageIndex < 0 || pageIndex >= report.Pages.size()) return;
    painter.save();
    const double scale = painter.device()->logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& item : report.Pages[pageIndex].Items) {
        const Object& o = report.Objects[item.Object];
        const QRectF r = item.Rect;
        switch (item.Kind) {
        case ObjectKind::Text:
            if (o.Fill.isValid()) painter.fillRect(r, o.Fill);
            painter.setFont(UnitFont(o.Font));
            painter.setPen(o.FontColor);
            // A page painted before the layout ended does not know the number of pages yet.
            painter.drawText(r.adjusted(GapX, GapY, -GapX, -GapY),
                             item.Text.contains(kTotalPages)
                                 ? QString(item.Text).replace(kTotalPages, QStringLiteral("…"))
                                 : item.Text,
                             TextOption(o));
            break;
        case ObjectKind::Picture: {
            QImage img;
            if (!item.PictureBytes.isEmpty())
                img.loadFromData(item.PictureBytes);
            else if (!item.PictureFile.isEmpty())
                img.load(item.PictureFile);
            if (!img.isNull()) {
                QSizeF size = img.size();
                size.scale(r.size(), o.KeepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), size), img);
            }
            break;
        }
        case ObjectKind::Line:
            painter.setPen(QPen(o.Border.Color, o.Border.Width));
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue; // a line has no frame of its own
        case ObjectKind::Shape:
            painter.setPen(QPen(o.Border.Color, o.Border.Width));
            painter.setBrush(o.Fill.isValid() ? QBrush(o.Fill) : Qt::NoBrush);
            if (o.Ellipse)
                painter.drawEllipse(r);
            else
                painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        if (o.Border.Any()) {
            painter.setPen(QPen(o.Border.Color, o.Border.Width));
            if (o.Border.Left) painter.drawLine(r.topLeft(), r.bottomLeft());
            if (o.Border.Right) painter.drawLine(r.topRight(), r.bottomRight());
            if (o.Border.Top) painter.drawLine(r.topLeft(), r.topRight());
            if (o.Border.Bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

} // namespace ReportLayout
