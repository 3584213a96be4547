#include "platform/xls/XlsWorkbook.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <freexl.h>

namespace {

// What the C reader sees of a workbook: sheet names and every cell as text.
struct FreexlBook {
    int status = -1;
    QStringList names;
    QList<QList<QStringList>> cells; // sheet -> row -> column

    explicit FreexlBook(const QString& path) {
        const void* h = nullptr;
        status = freexl_open(QFile::encodeName(path).constData(), &h);
        if (status != FREEXL_OK) return;
        unsigned int count = 0;
        freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short s = 0; s < count; ++s) {
            const char* name = nullptr;
            freexl_get_worksheet_name(h, s, &name);
            names << QString::fromUtf8(name);
            freexl_select_active_worksheet(h, s);
            unsigned int rows = 0;
            unsigned short cols = 0;
            freexl_worksheet_dimensions(h, &rows, &cols);
            QList<QStringList> sheet;
            for (unsigned int r = 0; r < rows; ++r) {
                QStringList row;
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                        row << "<error>";
                        continue;
                    }
                    switch (v.type) {
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_TEXT:
                        row << QString::fromUtf8(v.value.text_value);
                        break;
                    case FREEXL_CELL_INT:
                        row << QString::number(v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        row << QString::number(v.value.double_value);
                        break;
                    default:
                        row << QString();
                        break;
                    }
                }
                sheet << row;
            }
            cells << sheet;
        }
        freexl_close(h);
    }
    QString Cell(int sheet, int row, int col) const { // 1-based row and column
        if (sheet >= cells.size() || row > cells[sheet].size() || col > cells[sheet][row - 1].size())
            return "<none>";
        return cells[sheet][row - 1][col - 1];
    }
};

// The formatting of a few cells as the Python reader reports it: bold, the four border line styles, and the
// width of each listed column.
const char* XlrdScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"names": book.sheet_names(), "cells": [], "widths": []}
for query in sys.argv[2:]:
    kind, s, r, c = query.split(":")
    sh = book.sheet_by_index(int(s))
    if kind == "w":
        ci = sh.colinfo_map.get(int(c))
        out["widths"].append(ci.width if ci else 0)
        continue
    xf = book.xf_list[sh.cell_xf_index(int(r), int(c))]
    b = xf.border
    out["cells"].append({"text": sh.cell_value(int(r), int(c)),
                         "bold": bool(book.font_list[xf.font_index].bold),
                         "borders": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style]})
print(json.dumps(out))
)";

// Debian's own interpreter, which the python3-xlrd package serves.
QString Python() {
    return QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

QJsonObject RunXlrd(const QString& path, const QStringList& queries) {
    QProcess p;
    p.start(Python(), QStringList{"-c", XlrdScript, path} + queries);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QJsonObject{{"error", QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

bool HaveXlrd() {
    return QProcess::execute(Python(), {"-c", "import xlrd"}) == 0;
}

} // namespace

class XlsWorkbookTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void writesSheetsCellsAndFormats() {
        const QString czech = QString::fromUtf8("Žluťoučký kůň úpěl ďábelské ódy");
        XlsWorkbook book(QString::fromUtf8("Žánry"));
        QCOMPARE(book.AddSheet("Titulky "), 1);
        QCOMPARE(book.InsertSheet(0, "Export"), 0); // before the first
        QCOMPARE(book.InsertSheet(2, QString::fromUtf8("Země")), 2);
        QCOMPARE(book.AddSheet("x"), 4);
        book.SetSheetName(4, QString(40, 'x')); // longer than a sheet name may be
        QCOMPARE(book.SheetCount(), 5);

        QVERIFY(book.SetText(0, 1, 3, "Export filmů"));
        QVERIFY(book.SetText(0, 3, 1, QString::fromUtf8("Název"), XlsStyle::BoldBorder));
        QVERIFY(book.SetText(0, 3, 2, "Rok", XlsStyle::BoldBorder));
        QVERIFY(book.SetText(0, 4, 1, czech, XlsStyle::Border));
        QVERIFY(book.SetText(0, 4, 2, "1999", XlsStyle::Border));
        QVERIFY(book.SetText(0, 5, 1, "Apostrof ' a \"uvozovky\"", XlsStyle::Border));
        QVERIFY(book.SetNumber(0, 5, 2, 2010.5, XlsStyle::Border));
        QVERIFY(book.SetText(0, 6, 1, "", XlsStyle::Border));
        QVERIFY(book.SetText(1, 1, 1, czech)); // the same text on two sheets
        QVERIFY(book.SetText(2, 2, 2, "Bold", XlsStyle::Bold));
        book.AutofitColumns(0, 1.2);
        QCOMPARE(book.ColumnWidth(0, 1), int(std::ceil(czech.size() * 256 * 1.2)));
        QCOMPARE(book.ColumnWidth(0, 2), int(std::ceil(6 * 256 * 1.2))); // "2010.5"
        QCOMPARE(book.ColumnWidth(0, 4), 0);                             // unused stays default

        QString path = dir.filePath("a.xls");
        QVERIFY2(book.Save(path), qPrintable(book.LastError()));

        const QStringList names{"Export", QString::fromUtf8("Žánry"), QString::fromUtf8("Země"), "Titulky ",
                                QString(31, 'x')};
        FreexlBook f(path);
        QCOMPARE(f.status, FREEXL_OK);
        QCOMPARE(f.names, names);
        QCOMPARE(f.Cell(0, 1, 3), QString("Export filmů"));
        QCOMPARE(f.Cell(0, 3, 1), QString::fromUtf8("Název"));
        QCOMPARE(f.Cell(0, 4, 1), czech);
        QCOMPARE(f.Cell(0, 4, 2), QString("1999"));
        QCOMPARE(f.Cell(0, 5, 1), QString("Apostrof ' a \"uvozovky\""));
        QCOMPARE(f.Cell(0, 5, 2), QString("2010.5"));
        QCOMPARE(f.Cell(1, 1, 1), czech);
        QCOMPARE(f.Cell(2, 2, 2), QString("Bold"));
        QCOMPARE(f.Cell(3, 1, 1), QString()); // the empty sheet

        if (!HaveXlrd()) QSKIP("python3-xlrd is not installed");
        QJsonObject x = RunXlrd(path, {"c:0:2:0", "c:0:3:0", "c:0:0:2", "c:2:1:1", "w:0:0:0", "w:0:0:1"});
        QVERIFY2(!x.contains("error"), qPrintable(x["error"].toString()));
        QCOMPARE(x["names"].toArray().size(), 5);
        QCOMPARE(x["names"].toArray()[3].toString(), names[3]);
        QJsonArray cells = x["cells"].toArray();
        auto check = [&](int i, const QString& text, bool bold, int border) {
            QJsonObject c = cells[i].toObject();
            QCOMPARE(c["text"].toString(), text);
            QCOMPARE(c["bold"].toBool(), bold);
            for (const auto b : c["borders"].toArray())
                QCOMPARE(b.toInt(), border);
        };
        check(0, QString::fromUtf8("Název"), true, 1);
        check(1, czech, false, 1);
        check(2, "Export filmů", false, 0);
        check(3, "Bold", true, 0);
        QCOMPARE(x["widths"].toArray()[0].toInt(), book.ColumnWidth(0, 1));
        QCOMPARE(x["widths"].toArray()[1].toInt(), book.ColumnWidth(0, 2));
    }

    // Many rows and long texts: the cells spill out of memory, the shared strings continue over several
    // records (also inside a long text, narrow and wide), and the file needs more allocation table than its
    // header lists.
    void writesLargeWorkbooks() {
        XlsWorkbook book("Velký");
        const QString longWide = QString::fromUtf8("ř").repeated(4000) + "konec";
        const QString longNarrow = QString("a").repeated(8000) + "z";
        QVERIFY(book.SetText(0, 1, 1, longWide));
        QVERIFY(book.SetText(0, 1, 2, longNarrow));
        const int rows = 40000, cols = 20;
        for (int r = 2; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                QVERIFY(book.SetText(0, r, c, QString::fromUtf8("č%1/%2").arg(r).arg(c), XlsStyle::Border));
        QVERIFY(book.SetText(0, XlsWorkbook::MaxRows, 1, "posledni"));
        QString path = dir.filePath("big.xls");
        QVERIFY2(book.Save(path), qPrintable(book.LastError()));
        QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);

        const void* h = nullptr;
        QCOMPARE(freexl_open(QFile::encodeName(path).constData(), &h), FREEXL_OK);
        QCOMPARE(freexl_select_active_worksheet(h, 0), FREEXL_OK);
        unsigned int nrows = 0;
        unsigned short ncols = 0;
        freexl_worksheet_dimensions(h, &nrows, &ncols);
        QCOMPARE(nrows, unsigned(XlsWorkbook::MaxRows));
        QCOMPARE(ncols, (unsigned short)cols);
        auto text = [&](int r, int c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, unsigned(r - 1), (unsigned short)(c - 1), &v) != FREEXL_OK ||
                (v.type != FREEXL_CELL_SST_TEXT && v.type != FREEXL_CELL_TEXT))
                return QString("<none>");
            return QString::fromUtf8(v.value.text_value);
        };
        QCOMPARE(text(1, 1), longWide);
        QCOMPARE(text(1, 2), longNarrow);
        QCOMPARE(text(2, 1), QString::fromUtf8("č2/1"));
        QCOMPARE(text(rows, cols), QString::fromUtf8("č%1/%2").arg(rows).arg(cols));
        QCOMPARE(text(XlsWorkbook::MaxRows, 1), QString("posledni"));
        freexl_close(h);
    }

    void refusesCellsBeyondTheLimits_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("row after the last") << XlsWorkbook::MaxRows + 1 << 1;
        QTest::newRow("column after the last") << 1 << XlsWorkbook::MaxColumns + 1;
        QTest::newRow("row 0") << 0 << 1;
    }
    void refusesCellsBeyondTheLimits() {
        QFETCH(int, row);
        QFETCH(int, column);
        XlsWorkbook book;
        QVERIFY(!book.SetText(0, row, column, "x"));
        QVERIFY(!book.SetNumber(0, row, column, 1));
        QCOMPARE(book.LastError(), XlsWorkbook::RowLimitMessage());
        QVERIFY(book.LastError().contains("65536"));
        QCOMPARE(book.LastRow(0), 0);
    }

    void replacesAnExistingFileAndReportsAFailedSave() {
        QString path = dir.filePath("replace.xls");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        XlsWorkbook book;
        book.SetText(0, 1, 1, "nový");
        QVERIFY(book.Save(path));
        FreexlBook f(path);
        QCOMPARE(f.status, FREEXL_OK);
        QCOMPARE(f.Cell(0, 1, 1), QString("nový"));

        QVERIFY(!book.Save(dir.filePath("chybi/slozka/x.xls")));
        QVERIFY(!book.LastError().isEmpty());
    }
};

TAVRINO_TEST(XlsWorkbookTest)
#include "XlsWorkbookTest.moc"
