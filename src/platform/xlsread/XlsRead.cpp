// tavrino-xlsread: reads the first sheet of an .xls workbook and writes its cells to the standard output in
// the form of platform/xls/XlsReadProtocol.h. The program starts it for every workbook it opens and waits for
// it: the workbook library parses files from anywhere, and a file made to break it must not reach the
// program's own memory. Usage: tavrino-xlsread FILE
#include "platform/xls/XlsReadProtocol.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <freexl.h>
#include <sys/resource.h>

namespace {

// A workbook the library takes apart may make it ask for memory or time without end; the program gives up
// waiting long before these limits, which only keep a runaway reader from hurting the machine. A sanitizer
// build reserves far more address space than it uses, so it keeps its own.
void LimitResources() {
#if defined(__SANITIZE_ADDRESS__)
#define TAVRINO_XLSREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRINO_XLSREAD_SANITIZED 1
#endif
#endif
#ifndef TAVRINO_XLSREAD_SANITIZED
    const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{600, 600};
    setrlimit(RLIMIT_CPU, &cpu);
}

void Put(const void* bytes, size_t size) {
    std::fwrite(bytes, 1, size, stdout);
}
void PutByte(unsigned char value) {
    Put(&value, 1);
}
void PutU16(std::uint16_t value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    Put(b, 2);
}
void PutU32(std::uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    Put(b, 4);
}
void PutU64(std::uint64_t value) {
    PutU32(static_cast<std::uint32_t>(value));
    PutU32(static_cast<std::uint32_t>(value >> 32));
}

int Fail(XlsRead::Failure reason) {
    PutByte(XlsRead::TagFailure);
    PutByte(reason);
    std::fflush(stdout);
    return 0;
}

// Writes the cell when it holds something the program shows; false for an empty one.
bool PutCell(unsigned int row, unsigned short column, const FreeXL_CellValue& v) {
    unsigned char kind = 0;
    switch (v.type) {
    case FREEXL_CELL_INT:
        kind = XlsRead::KindWhole;
        break;
    case FREEXL_CELL_DOUBLE:
        kind = XlsRead::KindNumber;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        kind = XlsRead::KindText;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        kind = XlsRead::KindDate;
        break;
    default:
        return false;
    }
    size_t length = 0;
    if (kind == XlsRead::KindText || kind == XlsRead::KindDate) {
        if (!v.value.text_value) return false;
        length = std::strlen(v.value.text_value);
        if (length == 0) return false;
        if (length > XlsRead::MaxTextBytes) length = XlsRead::MaxTextBytes;
    }
    PutByte(XlsRead::TagCell);
    PutU32(row);
    PutU16(column);
    PutByte(kind);
    if (kind == XlsRead::KindWhole) {
        PutU32(static_cast<std::uint32_t>(v.value.int_value));
    } else if (kind == XlsRead::KindNumber) {
        std::uint64_t bits = 0;
        static_assert(sizeof(bits) == sizeof(v.value.double_value));
        std::memcpy(&bits, &v.value.double_value, sizeof(bits));
        PutU64(bits);
    } else {
        PutU32(static_cast<std::uint32_t>(length));
        Put(v.value.text_value, length);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrino-xlsread FILE\n");
        return 2;
    }
    LimitResources();
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
    Put(XlsRead::Magic, sizeof(XlsRead::Magic));

    const void* book = nullptr;
    if (freexl_open(argv[1], &book) != FREEXL_OK) return Fail(XlsRead::NotAWorkbook);
    unsigned int password = 0, sheets = 0;
    if (freexl_get_info(book, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        return Fail(XlsRead::Password);
    if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(book, 0) != FREEXL_OK)
        return Fail(XlsRead::NoSheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK) return Fail(XlsRead::NoExtent);

    PutByte(XlsRead::TagDimensions);
    PutU32(rows);
    PutU16(columns);
    std::uint32_t cells = 0;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book, r, c, &v) == FREEXL_OK && PutCell(r, c, v)) ++cells;
        }
    PutByte(XlsRead::TagEnd);
    PutU32(cells);
    std::fflush(stdout);
    freexl_close(book);
    return std::ferror(stdout) ? 1 : 0;
}
