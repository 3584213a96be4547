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
//
// The workbook itself is read by the program tavrino-xlsread beside this one, in a process of its own, which
// hands the cells back (XlsReadProtocol.h): the library that parses workbooks is not fit to meet a file made
// to break it, and in that process such a file can only end the reader. A reader that crashes, stays
// silent too long or sends anything but its own output leaves the file refused.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class XlsSheet {
public:
    // Reads the first sheet of the workbook, replacing what the sheet held. False (and the sheet unchanged)
    // when the file is not a workbook this reader understands or its reader failed; *error then says so.
    bool Load(const QString& path, QString* error = nullptr);

    // The reader program and its first arguments (the workbook's path follows); an empty program is
    // tavrino-xlsread beside the running program. For tests, which put a reader that fails in its place.
    static void SetReaderCommand(const QString& program, const QStringList& arguments = {});
    // How long the reader may send nothing before it is stopped and the file refused (milliseconds).
    static void SetReaderTimeout(int milliseconds);
    static QString ReaderProgramName() { return QStringLiteral("tavrino-xlsread"); }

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
    friend class XlsReaderOutput; // hands over the rows it read
    std::vector<QByteArray> rows_;
    int columns_ = 0;
};
