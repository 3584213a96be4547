#include "platform/xls/XlsReaderOutput.h"
#include "platform/xls/XlsSheetReader.h"

#include <QString>
#include <cstring>

namespace {

constexpr char Separator = '\0'; // between the cells of a row, as XlsSheet keeps them

quint16 U16(const char* p) {
    return quint16(quint8(p[0]) | quint16(quint8(p[1])) << 8);
}
quint32 U32(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}
quint64 U64(const char* p) {
    return quint64(U32(p)) | quint64(U32(p + 4)) << 32;
}

} // namespace

void XlsReaderOutput::Feed(QByteArrayView bytes) {
    if (state_ == State::Done || state_ == State::Refused) {
        // Anything after the last record means the output is not the reader's.
        if (!bytes.isEmpty()) state_ = State::Garbage;
        return;
    }
    if (state_ != State::Reading) return;
    // What was read is dropped before more is kept, so that the buffer holds one piece and a record.
    if (at_ > 0) {
        pending_.remove(0, at_);
        at_ = 0;
    }
    pending_.append(bytes);
    while (state_ == State::Reading && ReadRecord()) {
    }
    if (state_ != State::Reading) {
        if ((state_ == State::Done || state_ == State::Refused) && at_ < pending_.size())
            state_ = State::Garbage;
        pending_.clear();
        at_ = 0;
    }
}

bool XlsReaderOutput::ReadRecord() {
    const qsizetype left = pending_.size() - at_;
    const char* p = pending_.constData() + at_;
    if (!magicRead_) {
        if (left < qsizetype(sizeof(XlsRead::Magic))) {
            if (std::memcmp(p, XlsRead::Magic, size_t(left)) != 0) state_ = State::Garbage;
            return false;
        }
        if (std::memcmp(p, XlsRead::Magic, sizeof(XlsRead::Magic)) != 0) {
            state_ = State::Garbage;
            return false;
        }
        magicRead_ = true;
        at_ += sizeof(XlsRead::Magic);
        return true;
    }
    if (left < 1) return false;
    auto garbage = [this] {
        state_ = State::Garbage;
        return false;
    };
    switch (quint8(p[0])) {
    case XlsRead::TagDimensions:
        if (extentRead_) return garbage();
        if (left < 7) return false;
        rows_ = U32(p + 1);
        columns_ = U16(p + 5);
        extentRead_ = true;
        at_ += 7;
        return true;
    case XlsRead::TagFailure:
        if (extentRead_) return garbage();
        if (left < 2) return false;
        switch (quint8(p[1])) {
        case XlsRead::NotAWorkbook:
        case XlsRead::Password:
        case XlsRead::NoSheet:
        case XlsRead::NoExtent:
            reason_ = XlsRead::Failure(quint8(p[1]));
            break;
        default:
            return garbage();
        }
        at_ += 2;
        state_ = State::Refused;
        return false;
    case XlsRead::TagEnd:
        if (!extentRead_) return garbage();
        if (left < 5) return false;
        if (U32(p + 1) != cellsRead_) return garbage();
        at_ += 5;
        FlushRow();
        state_ = State::Done;
        return false;
    case XlsRead::TagCell: {
        if (!extentRead_) return garbage();
        if (left < 8) return false;
        const quint32 row = U32(p + 1);
        const quint16 column = U16(p + 5);
        const quint8 kind = quint8(p[7]);
        // No workbook of the format holds a cell beyond these; a row index far out would have the sheet
        // allocate every row before it.
        if (row >= rows_ || column >= columns_ || row >= MaxRows || column >= MaxColumns) return garbage();
        const qint64 cell = qint64(row) * columns_ + column;
        if (cell <= lastCell_) return garbage();
        QString text;
        qsizetype size = 8;
        switch (kind) {
        case XlsRead::KindWhole:
            if (left < size + 4) return false;
            text = QString::number(qint32(U32(p + size)));
            size += 4;
            break;
        case XlsRead::KindNumber: {
            if (left < size + 8) return false;
            const quint64 bits = U64(p + size);
            double value = 0;
            std::memcpy(&value, &bits, sizeof(value));
            text = XlsSheet::NumberCellText(value);
            size += 8;
            break;
        }
        case XlsRead::KindText:
        case XlsRead::KindDate: {
            if (left < size + 4) return false;
            const quint32 length = U32(p + size);
            if (length == 0 || length > XlsRead::MaxTextBytes) return garbage();
            if (left < size + 4 + qsizetype(length)) return false;
            const char* bytes = p + size + 4;
            text = kind == XlsRead::KindText
                       ? QString::fromUtf8(bytes, qsizetype(length))
                       : XlsSheet::DateCellText(QString::fromLatin1(bytes, qsizetype(length)));
            size += 4 + qsizetype(length);
            break;
        }
        default:
            return garbage();
        }
        at_ += size;
        lastCell_ = cell;
        ++cellsRead_;
        if (!text.isEmpty()) Place(row, column, text);
        return state_ == State::Reading;
    }
    default:
        return garbage();
    }
}

void XlsReaderOutput::FlushRow() {
    if (currentRow_ < 0) return;
    sheetRows_.resize(size_t(currentRow_));
    sheetRows_.push_back(std::move(current_));
    current_ = QByteArray();
    currentSeparators_ = 0;
    currentRow_ = -1;
}

void XlsReaderOutput::Place(quint32 row, quint16 column, const QString& text) {
    if (qint64(row) != currentRow_) {
        FlushRow();
        currentRow_ = row;
    }
    QByteArray bytes = text.toUtf8();
    bytes.replace(Separator, QByteArray());
    textBytes_ += bytes.size();
    if (textBytes_ > MaxTextBytes) {
        state_ = State::TooBig;
        return;
    }
    // Cell c of a row stands after c separators; the cells between stay empty.
    current_.append(qsizetype(column - currentSeparators_), Separator);
    currentSeparators_ = column;
    current_ += bytes;
    lastColumn_ = std::max(lastColumn_, int(column) + 1);
}

bool XlsReaderOutput::MoveInto(XlsSheet& sheet) {
    if (state_ != State::Done) return false;
    sheet.rows_ = std::move(sheetRows_);
    sheet.columns_ = lastColumn_;
    sheetRows_.clear();
    lastColumn_ = 0;
    return true;
}
