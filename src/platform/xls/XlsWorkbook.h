#pragma once
// A small writer of .xls workbooks (the binary format of the older spreadsheet programs): a compound file
// with one "Workbook" stream that holds the workbook globals (fonts, cell formats, the shared string table)
// and one sub-stream per sheet. It writes what the program's exports need and nothing more: named sheets,
// text and number cells, a default format with bold and thin-border variants, column widths.
//
// Rows and columns are counted from 1, as the user sees them; sheets from 0. Cells are kept as finished
// records, spilled to a temporary file once a sheet grows, so a long export keeps in memory only the table of
// distinct texts. A cell written twice keeps its last value.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QTemporaryFile;

enum class XlsStyle { Default, Bold, Border, BoldBorder };

class XlsWorkbook {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxSheetNameLength = 31;

    // A new workbook with one sheet of the given name.
    explicit XlsWorkbook(const QString& firstSheetName = QStringLiteral("List1"));
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    int SheetCount() const { return int(sheets.size()); }
    QString SheetName(int sheet) const;
    void SetSheetName(int sheet, const QString& name);
    int AddSheet(const QString& name);                // appended; returns its index
    int InsertSheet(int before, const QString& name); // placed before index `before` (clamped); returns it

    // False (and nothing written) when the cell lies beyond the format's limits; LastError() then says so.
    bool SetText(int sheet, int row, int column, const QString& text, XlsStyle style = XlsStyle::Default);
    bool SetNumber(int sheet, int row, int column, double value, XlsStyle style = XlsStyle::Default);
    int LastRow(int sheet) const; // 0 for an empty sheet

    // Widths in 1/256 of the width of a digit, as the format stores them; 0 means the default width.
    void SetColumnWidth(int sheet, int column, int width);
    int ColumnWidth(int sheet, int column) const;
    // Every column that holds a cell gets the width of its longest text (in characters) times the factor.
    void AutofitColumns(int sheet, double factor);

    // Writes the file, replacing an existing one only when the new one is complete. False with LastError()
    // when it could not be written.
    bool Save(const QString& path);
    QString LastError() const { return error; }

    // Writes a workbook stream that was composed elsewhere (the template export's) into a compound file,
    // replacing an existing file only when the new one is complete. False with *error on failure.
    static bool SaveStream(const QString& path, const QByteArray& stream, QString* error);

    // The text said when a sheet is full.
    static QString RowLimitMessage();

private:
    struct Sheet;
    std::vector<std::unique_ptr<Sheet>> sheets;
    struct StringIndex;
    std::unique_ptr<StringIndex> stringIndex;
    quint32 sharedStringUses = 0;
    quint32 sharedStringCount = 0;
    QString error;

    Sheet* At(int sheet) const;
    bool PutCell(int sheet, int row, int column, const QByteArray& record, int textWidth);
    // The number of the text in the shared string table; wide when a character needs two bytes.
    quint32 SharedString(QStringView text, bool wide);
    QByteArray Globals(const std::vector<quint32>& sheetOffsets) const;
};
