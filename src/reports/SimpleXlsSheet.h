#pragma once
// The simple XLS export of the film list: one row per film, one column per ticked entry of the 66 fixed
// entries of the settings (TMyAppConfig::XlsColumns). "Export filmů" stands in row 1, column 3; the captions
// of the ticked entries in row 3, bold with thin borders; the films from row 4, every value a text with thin
// borders. The ticked entries fill columns 1, 2, 3 ... without gaps; the used columns are fitted to their
// content with a factor of 1.2 at the end.
#include <QString>
#include <array>
#include <vector>

class TDataOut;
class TMyAppConfig;
class XlsWorkbook;

namespace SimpleXls {

constexpr int EntryCount = 66;
constexpr int CaptionRow = 3;
constexpr double WidthFactor = 1.2;

// The value of one entry (0 to 65) for the film loaded into the record.
QString Value(const TDataOut& film, int entry);

// "Exportuji film  7 z 120" (two blanks after "film").
QString ProgressText(int n, int total);

// The indexes of the ticked entries, in table order.
std::vector<int> TickedEntries(const std::array<bool, EntryCount>& ticks);

// Writes the title and the captions when made; then one row per AddFilm. A film past the last row of the
// sheet is not written: AddFilm returns false and the workbook's LastError says why.
class SheetWriter {
public:
    SheetWriter(XlsWorkbook& book, const TMyAppConfig& settings, std::vector<int> entries);
    bool AddFilm(const TDataOut& film);
    void Finish(); // fits the used columns
    int FilmsWritten() const { return films; }

private:
    XlsWorkbook& book;
    std::vector<int> entries;
    int films = 0;
};

} // namespace SimpleXls
