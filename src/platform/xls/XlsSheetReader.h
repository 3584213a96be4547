#pragma once
// The cells of one sheet of an .xls workbook, read as texts and kept in memory, where rows can be inserted,
// deleted and overwritten without touching the file.
//
// A cell reads as the user sees it in a Czech spreadsheet: whole numbers plainly ("42"), other numbers with a
// decimal comma ("7,5"), dates as "d.M.yyyy" (with " h:mm:ss" when the cell holds a time of day too), texts
// as they are. Rows and columns are counted from 1.
//
// Each row is kept as the UTF-8 texts of its cells separated by a zero byte (a cell never holds one), so a
// long sheet takes little more memory than its text.
#include <QByteArray>
#include <QString>
#include <vector>

class XlsSheet {
public:
    // Reads the first sheet of the workbook, replacing what the sheet held. False (and the sheet unchanged)
    // when the file is not a workbook this reader understands; *error then says so.
    bool Load(const QString& path, QString* error = nullptr);

    // The last used row and column; 0 for an empty sheet.
    int RowCount() const { return int(rows_.size()); }
    int ColumnCount() const { return columns_; }

    // Empty outside the sheet.
    QString Cell(int row, int column) const;
    // Rows and columns beyond the sheet are added.
    void SetCell(int row, int column, const QString& text);
    // An empty row placed before row `before` (1 = on top); beyond the last row it is appended.
    void InsertRow(int before);
    void RemoveRow(int row);
    void Clear();

    // The number of bytes the cell texts take.
    qint64 TextBytes() const;

    // How the reader writes a number and a date (a "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" text).
    static QString NumberCellText(double value);
    static QString DateCellText(const QString& isoText);

private:
    std::vector<QByteArray> rows_;
    int columns_ = 0;
};
