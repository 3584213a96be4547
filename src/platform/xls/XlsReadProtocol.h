#pragma once
// What the workbook reader tavrino-xlsread writes to its standard output, and XlsSheet reads back. The
// reader is a process of its own, so that a workbook made to break the parser can at worst end that process.
//
// All numbers are little-endian. The output is the four bytes of Magic, then records, each a tag byte and
// its fields:
//   'D' rows (u32), columns (u16)          the first sheet's extent, once, before its cells
//   'C' row (u32), column (u16), kind (u8) a cell, counted from 0, in row order and within a row in column
//       and its value:                      order; only cells that hold something
//         Whole:  i32
//         Number: the 8 bytes of an IEEE double
//         Text, Date: length (u32) and the bytes (Text: UTF-8; Date: "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss")
//   'F' reason (u8)                        the workbook cannot be read; the last record
//   'E' cells (u32)                        the number of 'C' records; the last record
// Header-only and without Qt: the reader is built from this and the workbook library alone.
#include <cstdint>

namespace XlsRead {

inline constexpr char Magic[4] = {'T', 'X', 'R', '1'};

enum Tag : unsigned char { TagDimensions = 'D', TagCell = 'C', TagFailure = 'F', TagEnd = 'E' };

enum CellKind : unsigned char { KindWhole = 1, KindNumber = 2, KindText = 3, KindDate = 4 };

enum Failure : unsigned char {
    NotAWorkbook = 1, // the library does not take the file
    Password = 2,     // the workbook is protected by a password
    NoSheet = 3,      // it has no sheet that can be selected
    NoExtent = 4      // the first sheet's extent cannot be read
};

// Longest text of one cell a reader may send (a cell holds at most 32767 characters).
inline constexpr std::uint32_t MaxTextBytes = 1u << 20;

} // namespace XlsRead
