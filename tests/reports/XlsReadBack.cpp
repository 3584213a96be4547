/*
 * Turns a written .xls file into plain Qt values that tests can compare. ReadBook walks the
 * workbook in-process with FreeXL, while BoldCells and Xlrd each start a Python process, pass it
 * the path as an argument and parse the JSON it prints. The functions share no state, so they can
 * be called in any order. Failure to open the file or run Python comes back as an empty or null
 * result.
 */
#include "XlsReadBack.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <freexl.h>

namespace XlsReadBack {

Book ReadBook(const QString& path) {
    Book book;
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) return book;
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(h, s, &name);
        book.names << QString::fromUtf8(name);
        // Dimensions and cell values are read from the active sheet, so this must come before
        // both.
        freexl_select_active_worksheet(h, s);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(h, &rows, &cols);
        QList<QStringList> cells;
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                QString text;
                // Cells of other types, such as dates, keep an empty text, so columns stay
                // aligned.
                if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                    if (v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT)
                        text = QString::fromUtf8(v.value.text_value);
                    else if (v.type == FREEXL_CELL_INT)
                        text = QString::number(v.value.int_value);
                    else if (v.type == FREEXL_CELL_DOUBLE)
                        text = QString::number(v.value.double_value);
                }
                // QString::number keeps six significant digits: 12.5 gives "12.5", but 1234567.0
                // gives "1.23457e+06".
                row << text;
            }
            cells << row;
        }
        book.sheets << cells;
    }
    freexl_close(h);
    return book;
}

// Whether the cells (sheet, row, column from 0) are bold, as the Python reader reports them.
QJsonArray BoldCells(const QString& path, const QJsonArray& cells) {
    // With cells [[0, 2, 0]] this prints a one-element list for row 2, column 0 of the first
    // sheet. Answers keep the order of the cells.
    const char* script = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for s, r, c in json.loads(sys.argv[2]):
    sh = book.sheet_by_index(s)
    out.append(bool(book.font_list[book.xf_list[sh.cell_xf_index(r, c)].font_index].bold))
print(json.dumps(out))
)";
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                              : QStringLiteral("python3"),
            {"-c", script, path, QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact))});
    // A missing interpreter, a run over a minute or a Python exception such as a failed import
    // ends here.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QJsonValue Xlrd(const QString& path, const QString& code) {
    // The code is pasted in at top level, so it must start unindented.
    const QString script = QStringLiteral("import sys, json, xlrd\n"
                                          "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                          "result = None\n") +
                           code + QStringLiteral("\nprint(json.dumps({'r': result}))\n");
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                              : QStringLiteral("python3"),
            {"-c", script, path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    // The whole output is parsed as one document, so the code must print nothing itself.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("r");
}

} // namespace XlsReadBack
