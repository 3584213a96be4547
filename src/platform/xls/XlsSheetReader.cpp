#include "platform/xls/XlsSheetReader.h"
#include "platform/DateText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>

namespace {

constexpr char Separator = '\0';

// The position of the first byte of a cell in a row, -1 when the row has fewer cells.
qsizetype CellStart(const QByteArray& row, int column) {
    qsizetype at = 0;
    for (int c = 1; c < column; ++c) {
        at = row.indexOf(Separator, at);
        if (at < 0) return -1;
        ++at;
    }
    return at;
}

QByteArray CellBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace(Separator, QByteArray());
    return bytes;
}

// Closes the workbook however reading ends.
struct Workbook {
    const void* handle = nullptr;
    ~Workbook() {
        if (handle) freexl_close(handle);
    }
};

QString CellText(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return XlsSheet::NumberCellText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? XlsSheet::DateCellText(QString::fromLatin1(v.value.text_value))
                                  : QString();
    default:
        return {};
    }
}

} // namespace

bool XlsSheet::Load(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("Soubor %1 neexistuje.").arg(name));
    Workbook book;
    if (freexl_open(QFile::encodeName(path).constData(), &book.handle) != FREEXL_OK)
        return fail(QStringLiteral("Soubor %1 není sešit Excelu (xls), nelze ho načíst.").arg(name));
    unsigned int password = 0, sheets = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("Sešit %1 je chráněn heslem, nelze ho načíst.").arg(name));
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("Sešit %1 nemá žádný list.").arg(name));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(book.handle, &rowCount, &columnCount) != FREEXL_OK)
        return fail(QStringLiteral("Sešit %1 nelze načíst.").arg(name));

    std::vector<QByteArray> rows;
    rows.reserve(rowCount);
    int lastRow = 0, lastColumn = 0;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QByteArray row;
        int used = 0;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue v;
            const QString text =
                freexl_get_cell_value(book.handle, r, c, &v) == FREEXL_OK ? CellText(v) : QString();
            if (c > 0) row += Separator;
            row += CellBytes(text);
            if (!text.isEmpty()) used = c + 1;
        }
        // Trailing empty cells are not kept; the row reads the same.
        if (used < columnCount) row.truncate(used == 0 ? 0 : CellStart(row, used + 1) - 1);
        if (used > 0) lastRow = int(r) + 1;
        lastColumn = std::max(lastColumn, used);
        rows.push_back(std::move(row));
    }
    rows.resize(size_t(lastRow));
    rows_ = std::move(rows);
    columns_ = lastColumn;
    return true;
}

QString XlsSheet::Cell(int row, int column) const {
    if (row < 1 || row > RowCount() || column < 1) return {};
    const QByteArray& bytes = rows_[size_t(row - 1)];
    const qsizetype start = CellStart(bytes, column);
    if (start < 0) return {};
    qsizetype end = bytes.indexOf(Separator, start);
    if (end < 0) end = bytes.size();
    return QString::fromUtf8(bytes.constData() + start, end - start);
}

void XlsSheet::SetCell(int row, int column, const QString& text) {
    if (row < 1 || column < 1) return;
    if (row > RowCount()) rows_.resize(size_t(row));
    columns_ = std::max(columns_, column);
    QByteArray& bytes = rows_[size_t(row - 1)];
    int cells = bytes.isEmpty() ? 1 : int(bytes.count(Separator)) + 1;
    for (; cells < column; ++cells)
        bytes += Separator;
    const qsizetype start = CellStart(bytes, column);
    qsizetype end = bytes.indexOf(Separator, start);
    if (end < 0) end = bytes.size();
    bytes.replace(start, end - start, CellBytes(text));
}

void XlsSheet::InsertRow(int before) {
    const int at = std::clamp(before, 1, RowCount() + 1);
    rows_.insert(rows_.begin() + (at - 1), QByteArray());
}

void XlsSheet::RemoveRow(int row) {
    if (row >= 1 && row <= RowCount()) rows_.erase(rows_.begin() + (row - 1));
}

void XlsSheet::Clear() {
    rows_.clear();
    columns_ = 0;
}

qint64 XlsSheet::TextBytes() const {
    qint64 total = 0;
    for (const QByteArray& row : rows_)
        total += row.size() - row.count(Separator);
    return total;
}

QString XlsSheet::NumberCellText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString XlsSheet::DateCellText(const QString& isoText) {
    const QDateTime at = QDateTime::fromString(isoText.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (at.isValid())
        return at.time() == QTime(0, 0) ? DateText::Format(at.date()) : DateText::FormatDateTime(at);
    const QDate day = QDate::fromString(isoText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? DateText::Format(day) : isoText;
}
