#pragma once
// The output of the workbook reader (XlsReadProtocol.h) read back into the cell texts of a sheet, in pieces
// as they come from the pipe. Everything the reader sends is checked: a record that does not fit the form,
// a cell outside the sheet's extent or out of order, bytes after the last record, or more text than the
// program keeps make the whole output unusable.
#include "platform/xls/XlsReadProtocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

class XlsSheet;

class XlsReaderOutput {
public:
    enum class State {
        Reading, // more is expected
        Done,    // the sheet is complete
        Refused, // the reader could not read the workbook: Reason()
        Garbage, // the output is not the reader's
        TooBig   // more text than the program keeps
    };

    // The cell texts kept at most, and the rows and columns a cell may stand in (well beyond the format's
    // 65536 rows and 256 columns).
    static constexpr qint64 MaxTextBytes = qint64(1) << 30;
    static constexpr quint32 MaxRows = 1u << 20;
    static constexpr quint32 MaxColumns = 1u << 14;

    // The next piece of the output; nothing is read once the state is no longer Reading.
    void Feed(QByteArrayView bytes);
    State Result() const { return state_; }
    XlsRead::Failure Reason() const { return reason_; }
    // Hands the sheet over when the output is Done (the sheet is unchanged otherwise); false when not.
    bool MoveInto(XlsSheet& sheet);

private:
    // Reads one record from the pending bytes; false when it is not complete yet or the state changed.
    bool ReadRecord();
    void Place(quint32 row, quint16 column, const QString& text);
    void FlushRow();

    QByteArray pending_;
    qsizetype at_ = 0; // first unread byte of pending_
    State state_ = State::Reading;
    XlsRead::Failure reason_ = XlsRead::NotAWorkbook;
    bool magicRead_ = false, extentRead_ = false;
    quint32 rows_ = 0, columns_ = 0;
    quint32 cellsRead_ = 0;
    qint64 lastCell_ = -1; // row * columns + column of the last cell read
    qint64 textBytes_ = 0;
    // The sheet as it grows: finished rows, and the row being filled.
    std::vector<QByteArray> sheetRows_;
    qint64 currentRow_ = -1;
    QByteArray current_;
    int currentSeparators_ = 0;
    int lastColumn_ = 0;
};
