// Fuzz target: the bytes stand for what the workbook reader tavrino-xlsread wrote to its output. The program
// reads that back into a sheet, whatever a crafted workbook made the reader send; any input must end in a
// sheet or a refusal, never in a crash, and reading it in pieces of any size must give the same result as
// reading it whole. A finished sheet is then read cell by cell and edited as the import dialog does.
#include "platform/xls/XlsReaderOutput.h"
#include "platform/xls/XlsSheetReader.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

// The cells of the first rows and columns and of the last ones, and just beyond them.
QByteArray Cells(const XlsSheet& sheet) {
    QList<int> rows, columns;
    for (int i = 0; i < 40; ++i) {
        rows << i << sheet.RowCount() - 20 + i;
        columns << i << sheet.ColumnCount() - 20 + i;
    }
    QByteArray all;
    for (int r : rows)
        for (int c : columns)
            all += sheet.Cell(r, c).toUtf8() + '\x1f';
    return all + QByteArray::number(sheet.RowCount()) + ',' + QByteArray::number(sheet.ColumnCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    XlsReaderOutput whole;
    whole.Feed(bytes);
    // The same bytes in pieces whose sizes come from the bytes themselves (1 to 16).
    XlsReaderOutput pieces;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = std::min<qsizetype>(bytes.size() - at, 1 + (quint8(bytes[at]) & 15));
        pieces.Feed(bytes.sliced(at, n));
        at += n;
    }
    if (whole.Result() != pieces.Result()) std::abort();
    if (whole.Result() == XlsReaderOutput::State::Refused && whole.Reason() != pieces.Reason()) std::abort();

    XlsSheet a, b;
    if (whole.MoveInto(a) != pieces.MoveInto(b)) std::abort();
    if (whole.Result() != XlsReaderOutput::State::Done) return 0;
    if (a.RowCount() != b.RowCount() || a.ColumnCount() != b.ColumnCount() || Cells(a) != Cells(b))
        std::abort();
    (void)a.TextBytes();
    // The mapping row on top, a cell written into it, a row removed: what the import dialog does.
    a.InsertRow(1);
    a.SetCell(1, a.ColumnCount() + 1, QStringLiteral("8; Název"));
    a.RemoveRow(a.RowCount());
    (void)Cells(a);
    return 0;
}
