#include "platform/xls/XlsTemplate.h"
#include "XlsReadBack.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ExportDone.h"
#include "reports/Reportxls.h"
#include "reports/XlsTemplateExport.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace XlsReadBack;

namespace {

// The shipped templates, made by the committed script into the folder.
bool MakeTemplates(const QString& folder) {
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                              : QStringLiteral("python3"),
            {QStringLiteral(TAVRINO_SOURCE_DIR "/tools/make-xls-templates.py"), folder});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

XlsTemplateExport::Table Films(int n) {
    XlsTemplateExport::Table t;
    t.fields = {"id", "cislo", "nazev", "original_nazev", "rok", "delka"};
    for (int i = 1; i <= n; ++i)
        t.rows.push_back({i, i, QStringLiteral("Film %1").arg(i), QVariant(), 1990 + i % 30, 90});
    return t;
}

} // namespace

class XlsTemplateTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString films; // the film template

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        if (!MakeTemplates(dir.filePath("report"))) QSKIP("python3-xlwt is not installed");
        films = dir.filePath("report/filmxls/Seznam filmu.xls");
    }
    void cleanup() { ExportDone::SetOpenWhenDone(false); }

    // The reader keeps what the template holds: tags, merged title, widths, the title row's height.
    void readsTheTemplate() {
        XlsTemplate tpl;
        QVERIFY2(tpl.Load(films), qPrintable(tpl.Error()));
        const XlsTemplateSheet& s = tpl.Sheet();
        QStringList texts;
        for (const XlsTemplateCell& c : s.cells)
            if (c.kind == XlsTemplateCell::Text)
                texts << QStringLiteral("%1,%2:%3").arg(c.row).arg(c.column).arg(c.text);
        QVERIFY2(texts.contains(QString::fromUtf8("0,0:Filmy ##flxmem##list")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("3,1:##filmy##nazev"));
        QVERIFY(texts.contains(QString::fromUtf8("2,2:Původní název")));
        QCOMPARE(int(s.merged.size()), 1);
        QCOMPARE(s.merged[0].lastColumn, 4);
        QVERIFY(s.rows.count(0));
        QVERIFY(!s.columnInfos.isEmpty());
        QVERIFY(XlsTemplateExport::HasTags(s));

        QVERIFY(!tpl.Load(dir.filePath("report/filmxls/Seznam filmu.ini")));
        QVERIFY(!tpl.Error().isEmpty());
    }

    // Lists of 0, 999, 1000, 1001 and 2500 rows: sheets of 1000 rows named by their range, the rows in order,
    // the line below the data moved down, the template's look kept.
    void expandsIntoSheets_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("0") << 0 << QStringList{"1-1000"};
        QTest::newRow("999") << 999 << QStringList{"1-1000"};
        QTest::newRow("1000") << 1000 << QStringList{"1-1000"};
        QTest::newRow("1001") << 1001 << QStringList{"1-1000", "1001-2000"};
        QTest::newRow("2500") << 2500 << QStringList{"1-1000", "1001-2000", "2001-3000"};
    }
    void expandsIntoSheets() {
        QFETCH(int, rows);
        QFETCH(QStringList, sheets);
        const QString out = dir.filePath(QStringLiteral("films%1.xls").arg(rows));
        QString error;
        QVERIFY2(XlsTemplateExport::Export(films, out, 0, Films(rows), &error), qPrintable(error));
        const Book book = ReadBook(out);
        QCOMPARE(book.names, sheets);
        int film = 1;
        for (int s = 0; s < sheets.size(); ++s) {
            const QList<QStringList>& cells = book.sheets[s];
            const int n = std::clamp(rows - 1000 * s, 0, 1000);
            QCOMPARE(cells[0][0], "Filmy " + sheets[s]);
            QCOMPARE(cells[2][1], QString::fromUtf8("Název"));
            for (int i = 0; i < n; ++i, ++film) {
                QCOMPARE(cells[3 + i][1], QStringLiteral("Film %1").arg(film));
                QCOMPARE(cells[3 + i][0], QString::number(film));
            }
            // The note below the data row follows the last row (or takes the data row's place).
            QCOMPARE(cells[n == 0 ? 4 : n + 4][0], QString::fromUtf8("Vytvořeno programem Tavrino"));
        }
        QCOMPARE(film, rows + 1);
        if (rows != 1001) return;
        const QJsonValue f = Xlrd(out, R"(
sh = book.sheet_by_index(1)
def fmt(r, c):
    xf = book.xf_list[sh.cell_xf_index(r, c)]
    return [bool(book.font_list[xf.font_index].bold), xf.border.left_line_style]
result = {"caption": fmt(2, 0), "data": fmt(3, 0), "merged": [list(m) for m in sh.merged_cells],
          "width": sh.colinfo_map[1].width, "title": sh.rowinfo_map[0].height,
          "titlesize": book.font_list[book.xf_list[sh.cell_xf_index(0, 0)].font_index].height})");
        if (f.isNull()) QSKIP("python3-xlrd is not installed");
        const QJsonObject o = f.toObject();
        QCOMPARE(o["caption"].toArray(), (QJsonArray{true, 1}));
        QCOMPARE(o["data"].toArray(), (QJsonArray{false, 1}));
        QCOMPARE(o["merged"].toArray(), (QJsonArray{QJsonArray{0, 1, 0, 5}}));
        QCOMPARE(o["width"].toInt(), 40 * 256);
        QCOMPARE(o["title"].toInt(), 480);
        QCOMPARE(o["titlesize"].toInt(), 280);
    }

    // The loaned-film list's loan date becomes a short date; other dates are written with their time; a
    // template without tags says so; the booklet picture tag leaves its cell empty.
    void valuesAndFailures() {
        XlsTemplate tpl;
        QVERIFY(tpl.Load(dir.filePath("report/ppfxls/Pujcene filmy.xls")));
        XlsTemplateExport::Table t;
        t.fields = {"datum_pujcky", "cislo", "nazev", "jmeno", "prijmeni", "pujcovne"};
        t.rows.push_back({QDate(2026, 3, 9), 7, "Kolja", "Jan", QString::fromUtf8("Novák"), 12.5});
        auto sheets = XlsTemplateExport::Expand(tpl.Sheet(), 4, t);
        QCOMPARE(int(sheets.size()), 1);
        QStringList row;
        for (const XlsTemplateCell& c : sheets[0].cells)
            if (c.row == 3) row << (c.kind == XlsTemplateCell::Number ? QString::number(c.number) : c.text);
        QCOMPARE(row, (QStringList{"9.3.2026", "7", "Kolja", "Jan", QString::fromUtf8("Novák"), "12.5"}));
        sheets = XlsTemplateExport::Expand(tpl.Sheet(), 5, t); // the medium-loan list: its own tags only
        for (const XlsTemplateCell& c : sheets[0].cells)
            if (c.row == 3) QVERIFY2(c.text.startsWith("##ppf##"), qPrintable(c.text));

        XlsTemplateSheet plain;
        plain.cells.push_back({0, 0, 15, XlsTemplateCell::Text, "##filmy##bookletobr##JPEG", 0});
        plain.cells.push_back({0, 1, 15, XlsTemplateCell::Text, "Datum: ##filmy##datum", 0});
        XlsTemplateExport::Table f;
        f.fields = {"bookletobr", "datum"};
        f.rows.push_back({QByteArray("\xFF\xD8"), QDate(2010, 12, 24)});
        sheets = XlsTemplateExport::Expand(plain, 0, f);
        QCOMPARE(sheets[0].cells[0].kind, XlsTemplateCell::Blank);
        QCOMPARE(sheets[0].cells[1].text, QString("Datum: 12/24/2010 00:00"));

        XlsTemplateSheet none;
        none.cells.push_back({0, 0, 15, XlsTemplateCell::Text, "Bez značek", 0});
        QVERIFY(!XlsTemplateExport::HasTags(none));
        QTemporaryDir d;
        QString error;
        QVERIFY(tpl.Save(d.filePath("none.xls"), {none}, &error));
        QVERIFY(!XlsTemplateExport::Export(d.filePath("none.xls"), d.filePath("out.xls"), 0, f, &error));
        QCOMPARE(error, QString::fromUtf8("Šablona neobsahuje žádné značky."));
        QVERIFY(!QFile::exists(d.filePath("out.xls")));
    }

    void descriptions() {
        QTemporaryDir d;
        QFile::copy(films, d.filePath("a.xls"));
        QFile::copy(films, d.filePath("b.xls"));
        QFile ini(d.filePath("b.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[reportxls]\ninfo=Jen popis\nverze=2\n");
        ini.close();
        auto a = XlsTemplateExport::ReadDescription(d.path(), "a.xls");
        QCOMPARE(a.caption, QString("a"));
        QCOMPARE(a.image, d.filePath("a.jpg"));
        QCOMPARE(XlsTemplateExport::AuthorLine(a), QString());
        auto b = XlsTemplateExport::ReadDescription(d.path(), "b.xls");
        QCOMPARE(b.caption, QString::fromUtf8("nepojmenovaný"));
        QCOMPARE(b.image, d.filePath("no.jpg"));
        QCOMPARE(b.info, QString("Jen popis"));
        QCOMPARE(XlsTemplateExport::AuthorLine(b), QString::fromUtf8(" Verze: 2; Poslední změna: "));
    }

    // The dialog on a window's film list, filtered with OR: the filtered rows in the list's order; every
    // shipped template leaves no tag unfilled on the real lists.
    void dialogOnTheLists() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        DataSet& list = *w.db->UQfilm;
        QVERIFY(list.SetFilter(QString::fromUtf8("nazev='Kolja' or nazev='Obecná škola'")));
        QVERIFY(list.SetFiltered(true));
        QCOMPARE(list.RecordCount(), 2);
        const QStringList folders = {"filmxls", "mediumxls", "kolekcexls", "zakaznikxls", "ppfxls", "ppzxls"};
        for (int kind = 0; kind < 6; ++kind) {
            TFReportxls f(nullptr, *w.db, kind);
            f.TemplateFolder = dir.filePath("report/" + folders[kind]);
            f.LoadTemplateList();
            QCOMPARE(f.LBstyl1->count(), 1);
            QVERIFY(f.Lautor->text().startsWith("Autor: Tavrino;"));
            QVERIFY(f.Minfo->toPlainText().startsWith("Tabulka se sloupci"));
            const QString out = dir.filePath(QStringLiteral("dialog%1.xls").arg(kind));
            DialogScript script;
            script.File(out).Modal([](QDialog&) { return int(QDialog::Accepted); });
            f.SBexportClick();
            QVERIFY(script.Unexpected.isEmpty());
            const Book book = ReadBook(out);
            QCOMPARE(book.names, QStringList{"1-1000"});
            for (const QStringList& row : book.sheets[0])
                for (const QString& cell : row)
                    QVERIFY2(!cell.contains("##"), qPrintable(folders[kind] + ": " + cell));
            if (kind == 0) {
                QCOMPARE(book.sheets[0][3][1] + "|" + book.sheets[0][4][1],
                         QString::fromUtf8("Kolja|Obecná škola"));
            }
        }

        // No template in the folder: nothing to export.
        TFReportxls f(nullptr, *w.db, 0);
        f.TemplateFolder = dir.filePath("nothing");
        f.LoadTemplateList();
        QVERIFY(!f.SBexport->isEnabled() && !f.SBedit->isEnabled());
    }
};

TAVRINO_TEST(XlsTemplateTest)
#include "XlsTemplateTest.moc"
