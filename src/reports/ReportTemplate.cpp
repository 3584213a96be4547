#include "reports/ReportTemplate.h"

#include "platform/DateText.h"
#include "reports/ReportXml.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace ReportModel {
namespace {

// Positions and sizes in template units: ten metres and more are no template's, and held within them
// nothing computed from a broken or hostile file's numbers overflows.
constexpr double kMaxUnits = 1e6;

// A number of the file, taken at the nearer bound when it lies outside [low, high]; the fallback when it is
// missing or no finite number.
double Num(const QXmlStreamAttributes& a, const char* name, double fallback = 0, double low = -kMaxUnits,
           double high = kMaxUnits) {
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty()) return fallback;
    bool ok = false;
    const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(d)) return fallback;
    return std::clamp(d, low, high);
}

// A set of flags written as a number (Font.Style, Frame.Typ); a number that is no such set reads as none.
int Flags(const QXmlStreamAttributes& a, const char* name) {
    const double d = Num(a, name, 0, -1, 0x10000);
    return d < 0 || d >= 0x10000 ? 0 : int(d);
}

QString Str(const QXmlStreamAttributes& a, const char* name) {
    QString s = a.value(QLatin1String(name)).toString();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

bool Bool(const QXmlStreamAttributes& a, const char* name, bool fallback) {
    const QString v = Str(a, name);
    if (v.isEmpty()) return fallback;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// A colour as the templates write it: a number 0x00BBGGRR, or one of a few names; clNone is no colour.
QColor Colour(const QString& text, const QColor& fallback) {
    if (text.isEmpty()) return fallback;
    static const QHash<QString, QColor> names{{QStringLiteral("clblack"), Qt::black},
                                              {QStringLiteral("clwhite"), Qt::white},
                                              {QStringLiteral("clred"), QColor(255, 0, 0)},
                                              {QStringLiteral("clgray"), QColor(128, 128, 128)},
                                              {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                              {QStringLiteral("clnavy"), QColor(0, 0, 128)},
                                              {QStringLiteral("clblue"), QColor(0, 0, 255)},
                                              {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
                                              {QStringLiteral("clgreen"), QColor(0, 128, 0)}};
    const QString lower = text.toLower();
    if (lower == QLatin1String("clnone")) return QColor();
    if (names.contains(lower)) return names.value(lower);
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF) return n == 0x1FFFFFFF ? QColor() : fallback;
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// Pictures are stored as hexadecimal bytes, possibly after the name of the picture's class; the image itself
// starts at its PNG, JPEG, GIF or BMP signature.
QImage PictureFromHex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty()) return {};
    static const QByteArray signatures[] = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                            QByteArray("GIF8"), QByteArray("BM")};
    for (const QByteArray& s : signatures) {
        const qsizetype at = bytes.indexOf(s);
        if (at < 0 || at > 64) continue;
        QImage img;
        if (img.loadFromData(bytes.mid(at))) return img;
    }
    return {};
}

// The last change: a day number counted from 30.12.1899 (with the time as its fraction), or a date text.
QDateTime ChangeDate(const QString& text) {
    if (text.isEmpty()) return {};
    bool ok = false;
    const double days = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Days outside the years 1 to 9999 are no date.
    if (ok && !(std::abs(days) < 3e6)) return {};
    if (ok) {
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        return base.addMSecs(qint64(days * 86400000.0 + 0.5));
    }
    const QString datePart = text.section(QLatin1Char(' '), 0, 0);
    const QDate d = DateText::Parse(datePart);
    if (!d.isValid()) return {};
    const QTime t = QTime::fromString(text.section(QLatin1Char(' '), 1, 1), QStringLiteral("H:mm:ss"));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

void ReadFont(const QXmlStreamAttributes& a, Object& o) {
    QFont f(Str(a, "Font.Name").isEmpty() ? QStringLiteral("DejaVu Sans") : Str(a, "Font.Name"));
    double points = Num(a, "Font.Size", 0, 0, 2000);
    if (points <= 0) {
        const double height = Num(a, "Font.Height", -13, -3000, 3000);
        points = std::abs(height) * 72.0 / 96.0;
    }
    f.setPointSizeF(points > 0 ? points : 10);
    const int style = Flags(a, "Font.Style");
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    o.Font = f;
    o.FontColor = Colour(Str(a, "Font.Color"), Qt::black);
    if (!o.FontColor.isValid()) o.FontColor = Qt::black;
}

void ReadFrame(const QXmlStreamAttributes& a, Object& o) {
    const int typ = Flags(a, "Frame.Typ");
    o.Border.Left = typ & 1;
    o.Border.Right = typ & 2;
    o.Border.Top = typ & 4;
    o.Border.Bottom = typ & 8;
    o.Border.Width = Num(a, "Frame.Width", 1, 0, 1000);
    o.Border.Color = Colour(Str(a, "Frame.Color"), Qt::black);
    if (!o.Border.Color.isValid()) o.Border.Color = Qt::black;
}

void ReadGeometry(const QXmlStreamAttributes& a, Object& o) {
    o.Name = Str(a, "Name");
    o.Left = Num(a, "Left");
    o.Top = Num(a, "Top");
    o.Width = Num(a, "Width");
    o.Height = Num(a, "Height");
}

std::optional<BandKind> BandOf(QStringView element) {
    static const QHash<QString, BandKind> kinds{
        {QStringLiteral("TfrxReportTitle"), BandKind::ReportTitle},
        {QStringLiteral("TfrxPageHeader"), BandKind::PageHeader},
        {QStringLiteral("TfrxHeader"), BandKind::Header},
        {QStringLiteral("TfrxGroupHeader"), BandKind::GroupHeader},
        {QStringLiteral("TfrxMasterData"), BandKind::MasterData},
        {QStringLiteral("TfrxGroupFooter"), BandKind::GroupFooter},
        {QStringLiteral("TfrxFooter"), BandKind::Footer},
        {QStringLiteral("TfrxReportSummary"), BandKind::ReportSummary},
        {QStringLiteral("TfrxPageFooter"), BandKind::PageFooter}};
    const auto it = kinds.constFind(element.toString());
    if (it == kinds.cend()) return std::nullopt;
    return *it;
}

bool ReadObject(QStringView element, const QXmlStreamAttributes& a, Object& o) {
    ReadGeometry(a, o);
    if (element == QLatin1String("TfrxMemoView") || element == QLatin1String("TfrxSysMemoView")) {
        o.Kind = ObjectKind::Text;
        o.Text = Str(a, "Text");
        // A text bound to a field prints the field when it has no text of its own.
        if (o.Text.isEmpty() && !Str(a, "DataField").isEmpty())
            o.Text = QStringLiteral("[%1.\"%2\"]").arg(Str(a, "DataSetName"), Str(a, "DataField"));
        ReadFont(a, o);
        ReadFrame(a, o);
        o.Fill = Colour(Str(a, "Color"), QColor());
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        const QString ha = Str(a, "HAlign"), va = Str(a, "VAlign");
        if (ha == QLatin1String("haRight")) h = Qt::AlignRight;
        if (ha == QLatin1String("haCenter")) h = Qt::AlignHCenter;
        if (ha == QLatin1String("haBlock")) h = Qt::AlignJustify;
        if (va == QLatin1String("vaCenter")) v = Qt::AlignVCenter;
        if (va == QLatin1String("vaBottom")) v = Qt::AlignBottom;
        o.Align = h | v;
        o.WordWrap = Bool(a, "WordWrap", true);
        const QString stretch = Str(a, "StretchMode");
        o.Stretch = stretch == QLatin1String("smMaxHeight") || stretch == QLatin1String("smActualHeight") ||
                    Bool(a, "AutoHeight", false);
        const QString kind = Str(a, "DisplayFormat.Kind");
        if (kind == QLatin1String("fkNumeric")) o.FormatKind = QStringLiteral("numeric");
        if (kind == QLatin1String("fkDateTime")) o.FormatKind = QStringLiteral("date");
        o.FormatText = Str(a, "DisplayFormat.FormatStr");
        return true;
    }
    if (element == QLatin1String("TfrxPictureView")) {
        o.Kind = ObjectKind::Picture;
        o.FileName = Str(a, "FileLink");
        o.DataSet = Str(a, "DataSetName");
        o.DataField = Str(a, "DataField");
        o.KeepAspect = Bool(a, "KeepAspectRatio", true);
        ReadFrame(a, o);
        return true;
    }
    if (element == QLatin1String("TfrxLineView")) {
        o.Kind = ObjectKind::Line;
        ReadFrame(a, o);
        o.Border.Color = Colour(Str(a, "Color"), o.Border.Color);
        if (!o.Border.Color.isValid()) o.Border.Color = Qt::black;
        return true;
    }
    if (element == QLatin1String("TfrxShapeView")) {
        o.Kind = ObjectKind::Shape;
        ReadFrame(a, o);
        o.Fill = Colour(Str(a, "Color"), QColor());
        o.Ellipse = Str(a, "Shape") == QLatin1String("skEllipse");
        return true;
    }
    return false;
}

// Elements that describe the report without printing anything.
bool Ignorable(QStringView element) {
    static const QStringList names{QStringLiteral("Datasets"),     QStringLiteral("Variables"),
                                   QStringLiteral("item"),         QStringLiteral("Styles"),
                                   QStringLiteral("TfrxDataPage"), QStringLiteral("Style")};
    return names.contains(element.toString());
}

bool IsScriptEmpty(const QString& script) {
    QString s = script.simplified().toLower();
    s.remove(QLatin1Char(' '));
    return s.isEmpty() || s == QLatin1String("begin end.") || s == QLatin1String("beginend.");
}

} // namespace

bool Load(const QString& path, Template* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Soubor %1 nelze otevřít.").arg(QFileInfo(path).fileName());
        return false;
    }
    const bool ok = Parse(f.readAll(), out, error);
    out->Folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    return ok;
}

bool Parse(const QByteArray& bytes, Template* out, QString* error) {
    *out = Template();
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    QByteArray head = bytes.left(64).trimmed();
    if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3).trimmed();
    if (!head.startsWith('<'))
        return fail(QStringLiteral("Šablona je komprimovaná nebo šifrovaná; program čte jen šablony uložené "
                                   "jako text XML."));

    QXmlStreamReader xml(bytes);
    Page* page = nullptr;
    Band* band = nullptr;
    int depth = 0, pageDepth = -1, bandDepth = -1, skipDepth = -1;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == skipDepth) skipDepth = -1;
            if (depth == bandDepth) band = nullptr, bandDepth = -1;
            if (depth == pageDepth) page = nullptr, pageDepth = -1;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (++depth > ReportXml::MaxDepth) return fail(ReportXml::TooDeep(xml.lineNumber()));
        if (skipDepth >= 0) continue;
        const QStringView el = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (depth == 1) {
            if (el != QLatin1String("TfrxReport"))
                return fail(QStringLiteral("Soubor není šablona reportu."));
            sawRoot = true;
            out->Name = Str(a, "ReportOptions.Name");
            out->Author = Str(a, "ReportOptions.Author");
            const QString description = Str(a, "ReportOptions.Description.Text");
            if (!description.isEmpty()) out->Description = description.split(QLatin1Char('\n'));
            out->VersionMajor = Str(a, "ReportOptions.VersionMajor");
            out->VersionMinor = Str(a, "ReportOptions.VersionMinor");
            out->VersionRelease = Str(a, "ReportOptions.VersionRelease");
            out->VersionBuild = Str(a, "ReportOptions.VersionBuild");
            out->LastChange = ChangeDate(Str(a, "ReportOptions.LastChange"));
            out->Picture = PictureFromHex(Str(a, "ReportOptions.Picture.PropData"));
            if (!IsScriptEmpty(Str(a, "ScriptText.Text")))
                out->Unsupported << QStringLiteral("skript šablony");
            continue;
        }
        if (band) {
            Object o;
            if (ReadObject(el, a, o)) {
                band->Objects << o;
            } else {
                out->Unsupported << el.toString() + QLatin1Char(' ') + Str(a, "Name");
            }
            skipDepth = depth; // objects hold nothing of their own that prints
            continue;
        }
        if (page) {
            if (const auto kind = BandOf(el)) {
                Band b;
                b.Kind = *kind;
                b.Name = Str(a, "Name");
                b.Top = Num(a, "Top");
                b.Height = Num(a, "Height");
                b.DataSet = Str(a, "DataSetName");
                b.Condition = Str(a, "Condition");
                b.Stretch = Bool(a, "Stretched", false);
                b.PrintOnFirstPage = Bool(a, "PrintOnFirstPage", true);
                page->Bands << b;
                band = &page->Bands.last();
                bandDepth = depth;
            } else {
                out->Unsupported << el.toString() + QLatin1Char(' ') + Str(a, "Name");
                skipDepth = depth;
            }
            continue;
        }
        if (el == QLatin1String("TfrxReportPage")) {
            Page p;
            // In millimetres: up to ten metres.
            constexpr double mm = 10000;
            p.PaperWidth = Num(a, "PaperWidth", 210, 0, mm);
            p.PaperHeight = Num(a, "PaperHeight", 297, 0, mm);
            p.LeftMargin = Num(a, "LeftMargin", 10, -mm, mm);
            p.TopMargin = Num(a, "TopMargin", 10, -mm, mm);
            p.RightMargin = Num(a, "RightMargin", 10, -mm, mm);
            p.BottomMargin = Num(a, "BottomMargin", 10, -mm, mm);
            p.Landscape = Str(a, "Orientation") == QLatin1String("poLandscape");
            out->Pages << p;
            page = &out->Pages.last();
            pageDepth = depth;
            continue;
        }
        if (a.hasAttribute(QLatin1String("SQL.Text")) || el.endsWith(QLatin1String("Query"))) {
            Query q;
            q.Name = Str(a, "UserName").isEmpty() ? Str(a, "Name") : Str(a, "UserName");
            q.Sql = Str(a, "SQL.Text");
            q.Filter = Str(a, "Filter");
            q.Filtered = Str(a, "Filtered");
            q.Sort = Str(a, "Sort");
            out->Queries << q;
            skipDepth = depth;
            continue;
        }
        if (Ignorable(el)) continue;
        out->Unsupported << el.toString() + QLatin1Char(' ') + Str(a, "Name");
        skipDepth = depth;
    }
    if (xml.hasError())
        return fail(QStringLiteral("Šablonu nelze přečíst: %1 (řádek %2).")
                        .arg(xml.errorString())
                        .arg(xml.lineNumber()));
    if (!sawRoot) return fail(QStringLiteral("Soubor není šablona reportu."));
    return true;
}

QString ShownName(const QString& reportName) {
    return reportName.startsWith(QLatin1Char('@')) ? reportName.mid(1) : reportName;
}

QString AuthorLine(const Template& t) {
    QString line;
    if (!t.Author.isEmpty()) line = QStringLiteral("Autor: ") + t.Author + QStringLiteral("; ");
    line += QStringLiteral(" Verze: ") + t.VersionMajor + QLatin1Char('.') + t.VersionMinor +
            QLatin1Char('.') + t.VersionRelease + QLatin1Char('.') + t.VersionBuild;
    line += QStringLiteral("; Poslední změna: ") + DateText::Format(t.LastChange.date());
    return line;
}

} // namespace ReportModel
