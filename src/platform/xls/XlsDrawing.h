#pragma once
// Pictures in an .xls workbook. The format keeps them as drawings: the workbook globals hold one store of all
// picture files (each file once, however often it is shown), and every sheet with pictures holds a drawing
// of picture shapes, each anchored to a cell area and followed by the sheet object that makes it a picture.
// The shapes are split over the sheet's drawing records one shape to a record, as the spreadsheet programs
// expect them.
#include <QByteArray>
#include <vector>

// A picture stretched over a cell area (rows and columns from 0, the last ones included).
struct XlsPicture {
    enum Format { Jpeg, Png };
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    Format format = Jpeg;
    QByteArray data; // the picture file's bytes
};

namespace XlsDrawing {

// The picture's format by its bytes: JPEG or PNG, false for anything else.
bool FormatOf(const QByteArray& bytes, XlsPicture::Format* format);

struct Records {
    QByteArray globals; // the drawing group record (with its continuations); empty without pictures
    std::vector<QByteArray> sheets; // per sheet, its drawing and object records; empty for a sheet without
};

// The records for the pictures of each sheet, in sheet order.
Records Build(const std::vector<const std::vector<XlsPicture>*>& sheets);

} // namespace XlsDrawing
