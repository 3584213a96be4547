/*
 * Fills an XLS template with the rows of a list. Export loads the template, refuses one without
 * tags, lets Expand build the finished sheets in memory and saves them together. Expand finds the
 * one template row to repeat and copies the template once per block of RowsPerSheet rows, passing
 * each cell through Fill, which takes values from TagValue and pictures from RowPicture. These
 * helpers share a Context whose current row Expand sets before it fills cells. ReadList supplies
 * the table, and ReadDescription and AuthorLine describe a template from the INI file beside it.
 */
#include "reports/XlsTemplateExport.h"

#include "platform/DateText.h"
#include "platform/Ini.h"
#include "platform/db/DataSet.h"
#include "platform/xls/XlsTemplate.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <map>

namespace XlsTemplateExport {

namespace {

const char* const kDataSets[KindCount] = {"Filmy", "Media", "Kolekce", "Kontakty", "Ppf", "Ppz"};

// Matches "##set##field" with an optional third part that marks a picture tag. In "##Filmy##Nazev"
// group 1 is "Filmy", group 2 is "Nazev" and group 3 is empty. Only ASCII letters, digits and the
// underscore belong to a name, so a blank or an accented letter ends the tag. The expression is
// built once, on first use.
const QRegularExpression& TagPattern() {
    static const QRegularExpression re(
        QStringLiteral("##([A-Za-z0-9_]+)##([A-Za-z0-9_]+)(##[A-Za-z0-9_]+)?"));
    return re;
}

// What the helpers need to resolve a tag. The pointers own nothing: the table and the picture
// source must outlive the context, and the table must not change while row points into it.
struct Context {
    QString dataSet; // lower case
    QString sheetName;
    const Table* table = nullptr;
    std::map<QString, int> columns; // lower-case field -> column
    const QVariantList* row = nullptr;
    int rowIndex = -1; // of row in the table
    const PictureSource* pictures = nullptr;
};

// An index outside the table, such as -1 for an empty list, clears the row; known list fields then
// give an empty text.
void SetRow(Context& c, int index) {
    const bool valid = index >= 0 && index < int(c.table->rows.size());
    c.row = valid ? &c.table->rows[size_t(index)] : nullptr;
    c.rowIndex = valid ? index : -1;
}

// The picture of a picture tag in the current row, ready for the sheet: JPEG and PNG as they are, other
// readable pictures as PNG. False when the row has none or it cannot be read.
bool RowPicture(const QRegularExpressionMatch& m, const Context& c, XlsPicture* picture) {
    if (!c.row) return false;
    const QString field = m.captured(2).toLower();
    QByteArray bytes;
    const auto it = c.columns.find(field);
    // A row may hold fewer values than there are columns, so the index is checked before it is
    // used.
    if (it != c.columns.end() && it->second < c.row->size()) {
        const QVariant v = c.row->at(it->second);
        if (v.metaType().id() == QMetaType::QByteArray) bytes = v.toByteArray();
    }
    // The picture source is asked only when the row itself holds no bytes. The second test is for
    // an empty std::function, which would throw when called.
    if (bytes.isEmpty() && c.pictures && *c.pictures) bytes = (*c.pictures)(field, c.rowIndex);
    if (bytes.isEmpty()) return false;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Checks that the header is readable and gives a size, without decoding the picture, so that
    // broken data is refused before the shortcut below accepts it.
    if (!reader.canRead() || !reader.size().isValid()) return false;
    XlsPicture::Format format;
    if (XlsDrawing::FormatOf(bytes, &format)) {
        // Kept as they are, undecoded: a long list would otherwise decode every booklet once more.
        picture->format = format;
        picture->data = bytes;
        return true;
    }
    const QImage image = reader.read();
    if (image.isNull()) return false;
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG")) return false;
    picture->format = XlsPicture::Png;
    picture->data = png.data();
    return true;
}

bool IsListTag(const QRegularExpressionMatch& m, const QString& dataSet) {
    return m.captured(1).compare(dataSet, Qt::CaseInsensitive) == 0;
}

// The value of one tag, or an invalid QVariant for a tag that names nothing this export knows (it is left as
// it stands).
QVariant TagValue(const QRegularExpressionMatch& m, const Context& c, bool& known) {
    known = true;
    const QString set = m.captured(1).toLower();
    const QString field = m.captured(2).toLower();
    // Has to come before the comparison with the list's name, which would reject this set as
    // unknown. It gives the name of the sheet being filled.
    if (set == QLatin1String("flxmem") && field == QLatin1String("list")) return c.sheetName;
    if (set != c.dataSet) {
        known = false;
        return {};
    }
    // A picture tag inside a text has no text to give.
    if (!m.captured(3).isEmpty()) return QString();
    // A field missing from the table is unknown and its tag stays visible, whereas a known field
    // without a value gives an empty text.
    const auto it = c.columns.find(field);
    if (it == c.columns.end()) {
        known = false;
        return {};
    }
    if (!c.row || it->second >= c.row->size()) return QString();
    const QVariant v = c.row->at(it->second);
    if (v.isNull()) return QString();
    const int type = v.metaType().id();
    if (type == QMetaType::QDate) {
        // This one field takes the format of DateText. Other dates are written with a time, so 5
        // March 2024 becomes "03/05/2024 00:00".
        if (c.dataSet == QLatin1String("ppf") && field == QLatin1String("datum_pujcky"))
            return DateText::Format(v.toDate());
        return v.toDate().startOfDay().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
    }
    if (type == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
    if (type == QMetaType::QTime) return v.toTime().toString(QStringLiteral("H:mm:ss"));
    if (type == QMetaType::QByteArray) return QString();
    // Returned with its own type, from which Fill decides whether the cell becomes a number.
    return v;
}

// The cell with its tags filled. A cell that is a picture tag of the list alone stays empty (with its
// format) and gives its row's picture, when there is one, to *picture.
XlsTemplateCell Fill(const XlsTemplateCell& in, const Context& c, XlsPicture* picture, bool* hasPicture) {
    *hasPicture = false;
    if (in.kind != XlsTemplateCell::Text || !in.text.contains(QLatin1String("##"))) return in;
    XlsTemplateCell out = in;
    const QRegularExpressionMatch whole = TagPattern().match(in.text);
    // True when the tag is the whole cell, without even a blank around it. Only such a cell can
    // become a number or hold a picture; any other goes through the text replacement below.
    if (whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == in.text.size()) {
        if (!whole.captured(3).isEmpty() && IsListTag(whole, c.dataSet)) {
            out.kind = XlsTemplateCell::Blank;
            out.text.clear();
            *hasPicture = RowPicture(whole, c, picture);
            return out;
        }
        bool known = false;
        const QVariant v = TagValue(whole, c, known);
        if (!known) return in;
        const int type = v.metaType().id();
        // Numeric values stay numbers in the sheet, so formulas and the cell's number format work
        // on them.
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
            type == QMetaType::UInt || type == QMetaType::ULongLong) {
            out.kind = XlsTemplateCell::Number;
            out.number = v.toDouble();
        } else {
            const QString text = v.toString();
            out.kind = text.isEmpty() ? XlsTemplateCell::Blank : XlsTemplateCell::Text;
            out.text = text;
        }
        return out;
    }
    // Tags within other text: the pieces between the matches are copied and each known tag is
    // replaced by its value as text. With a price of 99, "Cena ##Filmy##Cena Kč" becomes "Cena " +
    // "99" + " Kč". Unknown tags are copied unchanged.
    QString text;
    qsizetype last = 0;
    auto it = TagPattern().globalMatch(in.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        text += in.text.mid(last, m.capturedStart() - last);
        bool known = false;
        const QVariant v = TagValue(m, c, known);
        text += known ? v.toString() : m.captured(0);
        last = m.capturedEnd();
    }
    text += in.text.mid(last);
    out.text = text;
    return out;
}

} // namespace

// The kind is an index into kDataSets, so the order of that array is part of the contract. A kind
// out of range gives an empty name.
QString DataSetName(int kind) {
    return kind >= 0 && kind < KindCount ? QLatin1String(kDataSets[kind]) : QString();
}

// Rounds up: RowsPerSheet rows fill one sheet and one row more needs a second. An empty list still
// gets one sheet, so the template's fixed cells are exported.
int SheetCount(int rows) {
    return rows <= 0 ? 1 : (rows + RowsPerSheet - 1) / RowsPerSheet;
}

// Rows are counted from 1. The second number is the end of a full block, even when the last sheet
// holds fewer rows.
QString SheetName(int block) {
    return QString::number(block * RowsPerSheet + 1) + QLatin1Char('-') +
           QString::number(block * RowsPerSheet + RowsPerSheet);
}

// Copies the list by row number. A closed list gives its field names and no rows, and a null field
// becomes an invalid QVariant, which TagValue turns into an empty text.
Table ReadList(const DataSet& list) {
    Table t;
    for (int f = 0; f < list.FieldCount(); ++f)
        t.fields << list.FieldName(f);
    const int n = list.IsOpen() ? list.RecordCount() : 0;
    t.rows.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(t.fields.size());
        for (int f = 0; f < t.fields.size(); ++f)
            row << (list.RowIsNull(r, f) ? QVariant() : list.RowValue(r, f));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// A tag of any set is enough here, even one that Expand will later leave as it stands.
bool HasTags(const XlsTemplateSheet& sheet) {
    for (const XlsTemplateCell& c : sheet.cells)
        if (c.kind == XlsTemplateCell::Text && TagPattern().match(c.text).hasMatch()) return true;
    return false;
}

std::vector<XlsTemplateSheet> Expand(const XlsTemplateSheet& tpl, int kind, const Table& table,
                                     const PictureSource& pictures) {
    Context c;
    c.dataSet = DataSetName(kind).toLower();
    c.table = &table;
    c.pictures = &pictures;
    // Names are stored in lower case because tags are looked up that way. With two fields of the
    // same name, emplace keeps the first.
    for (int f = 0; f < table.fields.size(); ++f)
        c.columns.emplace(table.fields[f].toLower(), f);

    // The repeated row: the first row with a tag of the list.
    int dataRow = -1;
    // The smallest row is sought over all cells, so their order does not matter. If no tag names
    // the list, dataRow stays -1 and every row is copied as a fixed one.
    for (const XlsTemplateCell& cell : tpl.cells) {
        if (cell.kind != XlsTemplateCell::Text) continue;
        auto it = TagPattern().globalMatch(cell.text);
        while (it.hasNext())
            if (IsListTag(it.next(), c.dataSet) && (dataRow < 0 || cell.row < dataRow)) dataRow = cell.row;
    }

    std::vector<XlsTemplateSheet> sheets;
    const int total = int(table.rows.size());
    for (int block = 0; block < SheetCount(total); ++block) {
        const int first = block * RowsPerSheet;
        // The last block takes what is left, and an empty list gives 0 for its single sheet.
        const int count = std::clamp(total - first, 0, RowsPerSheet);
        XlsTemplateSheet out;
        out.name = SheetName(block);
        out.columnInfos = tpl.columnInfos;
        out.defaultColumnWidth = tpl.defaultColumnWidth;
        out.defaultRowHeight = tpl.defaultRowHeight;
        c.sheetName = out.name;
        // Template rows below the repeated row move by the rows added (or up by one when none is).
        const int shift = dataRow < 0 ? 0 : count - 1;
        auto moved = [&](int row) { return dataRow >= 0 && row > dataRow ? row + shift : row; };
        // List tags outside the repeated row, for example in a footer, are filled from the first
        // record of this block.
        SetRow(c, count > 0 ? first : -1);
        XlsPicture picture;
        bool hasPicture = false;
        // Fills one cell for the context's current row and puts it at the given row, so SetRow has
        // to come first. Fill resets hasPicture on each call, and the picture is emptied after the
        // move so that nothing carries over to the next cell.
        auto place = [&](const XlsTemplateCell& cell, int row) {
            XlsTemplateCell filled = Fill(cell, c, &picture, &hasPicture);
            filled.row = row;
            out.cells.push_back(filled);
            if (!hasPicture) return;
            picture.firstRow = picture.lastRow = row;
            picture.firstColumn = picture.lastColumn = cell.column;
            out.pictures.push_back(std::move(picture));
            picture = {};
        };
        for (const XlsTemplateCell& cell : tpl.cells)
            if (cell.row != dataRow) place(cell, moved(cell.row));
        for (const auto& [row, data] : tpl.rows)
            if (row != dataRow) out.rows[moved(row)] = data;
        for (const XlsMergedArea& m : tpl.merged) {
            // An area within the repeated row alone is copied for each record. Areas wholly above
            // or below it are moved like their rows.
            if (dataRow >= 0 && m.firstRow <= dataRow && m.lastRow >= dataRow) {
                if (m.firstRow != m.lastRow) continue; // an area across the repeated row is dropped
                for (int i = 0; i < count; ++i)
                    out.merged.push_back({dataRow + i, dataRow + i, m.firstColumn, m.lastColumn});
                continue;
            }
            out.merged.push_back({moved(m.firstRow), moved(m.lastRow), m.firstColumn, m.lastColumn});
        }
        if (dataRow >= 0) {
            // With no record this loop does not run and the repeated row disappears, its tags
            // included. The row's format is repeated with its cells.
            for (int i = 0; i < count; ++i) {
                SetRow(c, first + i);
                for (const XlsTemplateCell& cell : tpl.cells)
                    if (cell.row == dataRow) place(cell, dataRow + i);
                if (auto it = tpl.rows.find(dataRow); it != tpl.rows.end())
                    out.rows[dataRow + i] = it->second;
            }
        }
        // A picture covers the merged area its cell lies in.
        for (XlsPicture& p : out.pictures)
            for (const XlsMergedArea& m : out.merged)
                if (m.firstRow <= p.firstRow && p.firstRow <= m.lastRow && m.firstColumn <= p.firstColumn &&
                    p.firstColumn <= m.lastColumn) {
                    // The anchor tested by the conditions is changed here, so the search has to
                    // stop at the first area found.
                    p.firstRow = m.firstRow;
                    p.lastRow = m.lastRow;
                    p.firstColumn = m.firstColumn;
                    p.lastColumn = m.lastColumn;
                    break;
                }
        sheets.push_back(std::move(out));
    }
    return sheets;
}

// The output path is not touched until the template has been loaded and checked. On failure the
// reason goes to *error, which may be null.
bool Export(const QString& templatePath, const QString& outputPath, int kind, const Table& table,
            QString* error, const PictureSource& pictures) {
    XlsTemplate tpl;
    if (!tpl.Load(templatePath)) {
        if (error) *error = QStringLiteral("Šablonu nelze načíst: ") + tpl.Error();
        return false;
    }
    if (!HasTags(tpl.Sheet())) {
        if (error) *error = QStringLiteral("Šablona neobsahuje žádné značky.");
        return false;
    }
    const auto sheets = Expand(tpl.Sheet(), kind, table, pictures);
    QString why;
    if (!tpl.Save(outputPath, sheets, &why)) {
        if (error) *error = QStringLiteral("Export se nepodařilo uložit: ") + why;
        return false;
    }
    return true;
}

Description ReadDescription(const QString& folder, const QString& fileName) {
    Description d;
    // Cuts four characters, so the name must end in a three-letter extension: "film.xls" gives
    // "film".
    const QString base = fileName.left(fileName.size() - 4);
    const QString ini = QDir(folder).filePath(base + QStringLiteral(".ini"));
    d.hasIni = QFileInfo::exists(ini);
    // Without an INI file the template is shown under its file name with a JPG of the same name.
    // The other texts stay at their defaults, and hasIni tells AuthorLine to give nothing.
    if (!d.hasIni) {
        d.caption = base;
        d.image = QDir(folder).filePath(base + QStringLiteral(".jpg"));
        return d;
    }
    IniFile f(ini);
    const QString s = QStringLiteral("reportxls");
    d.caption = f.ReadString(s, QStringLiteral("nazev"), QStringLiteral("nepojmenovaný"));
    d.image = QDir(folder).filePath(f.ReadString(s, QStringLiteral("image"), QStringLiteral("no.jpg")));
    d.info = f.ReadString(s, QStringLiteral("info"));
    d.author = f.ReadString(s, QStringLiteral("autor"));
    d.version = f.ReadString(s, QStringLiteral("verze"));
    d.changed = f.ReadString(s, QStringLiteral("zmena"));
    return d;
}

QString AuthorLine(const Description& d) {
    if (!d.hasIni) return {};
    QString line;
    // The author's part is left out when empty, while version and change are written even without
    // a value. Author X and version 1.0 give "Autor: X;  Verze: 1.0; ", with two blanks before
    // "Verze".
    if (!d.author.isEmpty()) line = QStringLiteral("Autor: ") + d.author + QStringLiteral("; ");
    line += QStringLiteral(" Verze: ") + d.version;
    line += QStringLiteral("; Poslední změna: ") + d.changed;
    return line;
}

} // namespace XlsTemplateExport
