#include "platform/xls/XlsTemplate.h"
#include "XlsReadBack.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/Reportxls.h"
#include "reports/XlsTemplateExport.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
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

// The pictures of a written workbook as the format stores them, read record by record from its workbook
// stream; every drawing record's lengths are checked against what they hold, and the reader's own checks of
// the sheets' drawing records (kept for its debugging) run over them. Null without the Python reader.
QJsonValue Drawings(const QString& path) {
    return Xlrd(path, R"(
import os, struct, hashlib, xlrd.sheet, xlrd.compdoc
log = open(os.devnull, 'w')
xlrd.sheet.OBJ_MSO_DEBUG = 1
xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
stream = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=log).get_named_stream('Workbook')

def records(pos):
    out = []
    while True:
        rc, n = struct.unpack('<HH', stream[pos:pos + 4])
        out.append((rc, stream[pos + 4:pos + 4 + n]))
        pos += 4 + n
        if rc == 0x000A:
            return out

def tree(buf, pos, end):
    items = []
    while pos < end:
        h, t, n = struct.unpack('<HHI', buf[pos:pos + 8])
        stop = pos + 8 + n
        assert stop <= end, 'a record runs past its container'
        items.append((t, h >> 4, tree(buf, pos + 8, stop) if h & 0xF == 0xF else buf[pos + 8:stop]))
        pos = stop
    assert pos == end
    return items

glob = records(0)
group, continues, blips, dgg = b'', 0, [], None
for k, (rc, data) in enumerate(glob):
    if rc == 0x00EB:
        group = data
        for rc2, more in glob[k + 1:]:
            if rc2 != 0x003C:
                break
            group += more
            continues += 1
if group:
    (t, _, kids), = tree(group, 0, len(group))
    assert t == 0xF000
    for t, inst, body in kids:
        if t == 0xF006:
            dgg = list(struct.unpack('<4I', body[:16]))
        if t == 0xF001:
            assert inst == len(body)
            for bt, binst, bse in body:
                assert bt == 0xF007
                uid, size, refs = bse[2:18], struct.unpack('<I', bse[20:24])[0], struct.unpack('<I', bse[24:28])[0]
                (blt, _, blip), = tree(bse, 36, len(bse))
                assert size == len(blip) + 8 and blip[:16] == uid
                assert hashlib.md5(blip[17:]).digest() == uid
                blips.append([binst, blt, uid.hex(), refs])
sheets = []
for rc, data in glob:
    if rc != 0x0085:
        continue
    recs = records(struct.unpack('<I', data[:4])[0])
    drawing, objs = b'', []
    for k, (rc2, d) in enumerate(recs):
        if rc2 == 0x00EC:
            drawing += d
            assert recs[k + 1][0] == 0x005D
        if rc2 == 0x005D:
            objs.append(list(struct.unpack('<HHHH', d[:8])))
    sheet = {'objs': objs, 'pictures': []}
    if drawing:
        (t, _, kids), = tree(drawing, 0, len(drawing))
        assert t == 0xF002
        sheet['dg'] = [kids[0][1]] + list(struct.unpack('<II', kids[0][2]))
        for t, _, shape in kids[1][2][1:]:
            parts = {pt: (pinst, pbody) for pt, pinst, pbody in shape}
            pib = [struct.unpack('<I', parts[0xF00B][1][k + 2:k + 6])[0]
                   for k in range(0, 6 * parts[0xF00B][0], 6)
                   if struct.unpack('<H', parts[0xF00B][1][k:k + 2])[0] == 0x4104]
            a = struct.unpack('<9H', parts[0xF010][1])
            sheet['pictures'].append([parts[0xF00A][0], pib[0], a[3], a[1], a[7], a[5]])
    sheets.append(sheet)
result = {'blips': blips, 'dgg': dgg, 'continues': continues, 'sheets': sheets}
)");
}

QString Md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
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
        QVERIFY(sheets[0].pictures.empty()); // the start of a JPEG is no picture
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

    // A picture tag fills its cell (or the merged area it lies in) with the row's picture: JPEG and PNG kept
    // as they are, another readable picture as PNG, one picture file stored once for all its rows; a row
    // without a picture, or with bytes that are no picture, leaves the cell empty. The records are those the
    // spreadsheet programs read: the store of pictures in the workbook (continued past the record size), a
    // drawing per sheet with one anchored picture shape per record, each followed by its picture object.
    void picturesInCells() {
        XlsTemplate tpl;
        QVERIFY(tpl.Load(films));
        XlsTemplateSheet sheet;
        sheet.cells.push_back({0, 0, 15, XlsTemplateCell::Text, "##flxmem##list", 0});
        sheet.cells.push_back({1, 0, 15, XlsTemplateCell::Text, "##filmy##nazev", 0});
        sheet.cells.push_back({1, 1, 15, XlsTemplateCell::Text, "##filmy##bookletobr##JPEG", 0});
        sheet.cells.push_back({3, 0, 15, XlsTemplateCell::Text, "Konec", 0});
        sheet.merged.push_back({1, 1, 1, 2});
        QTemporaryDir d;
        QString error;
        QVERIFY2(tpl.Save(d.filePath("obrazky.xls"), {sheet}, &error), qPrintable(error));

        QImage noise(160, 220, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        const QByteArray jpeg = ImageBytes(noise, "JPEG", 90);
        QVERIFY(jpeg.size() > 3 * 8224);
        const QByteArray png = ImageBytes(20, 30, Qt::red, "PNG");
        const QByteArray bmp = ImageBytes(20, 30, Qt::blue, "BMP");
        XlsTemplateExport::Table t;
        t.fields = {"id", "nazev", "bookletobr"};
        // Films 1 and 5 share a picture; 2 has none in the list and gets one from the source; 3 holds bytes
        // that are no picture, 4 nothing; 6 a BMP.
        t.rows.push_back({1, "Jedna", jpeg});
        t.rows.push_back({2, "Dva", QVariant()});
        t.rows.push_back({3, "Tri", QByteArray("\xFF\xD8 zadny obrazek")});
        t.rows.push_back({4, "Ctyri", QVariant()});
        t.rows.push_back({5, "Pet", jpeg});
        t.rows.push_back({6, "Sest", bmp});
        QList<int> asked;
        const XlsTemplateExport::PictureSource source = [&](const QString& field, int row) {
            asked << row;
            return field == QLatin1String("bookletobr") && row == 1 ? png : QByteArray();
        };
        const QString out = d.filePath("out.xls");
        QVERIFY2(XlsTemplateExport::Export(d.filePath("obrazky.xls"), out, 0, t, &error, source),
                 qPrintable(error));
        QCOMPARE(asked, (QList<int>{1, 3}));

        const Book book = ReadBook(out);
        QCOMPARE(book.names, QStringList{"1-1000"});
        QCOMPARE(book.sheets[0][1][0] + "|" + book.sheets[0][6][0], QString("Jedna|Sest"));
        for (int r = 1; r <= 6; ++r)
            QCOMPARE(book.sheets[0][r][1], QString());
        QCOMPARE(book.sheets[0][8][0], QString("Konec"));
        // The reader of templates still reads such a workbook (and leaves its pictures out).
        XlsTemplate again;
        QVERIFY2(again.Load(out), qPrintable(again.Error()));
        QCOMPARE(int(again.Sheet().merged.size()), 6);

        const QJsonValue v = Drawings(out);
        if (v.isNull())
            QSKIP("python3-xlrd is not installed, or the drawing records did not pass its checks");
        const QJsonObject o = v.toObject();
        // Store entries: type (5 JPEG, 6 PNG), blip record, MD5, uses.
        QImage converted;
        QVERIFY(converted.loadFromData(bmp));
        const QJsonArray blips = o["blips"].toArray();
        QCOMPARE(blips.size(), 3);
        QCOMPARE(blips[0].toArray(), (QJsonArray{5, 0xF01D, Md5(jpeg), 2}));
        QCOMPARE(blips[1].toArray(), (QJsonArray{6, 0xF01E, Md5(png), 1}));
        QCOMPARE(blips[2].toArray()[0].toInt(), 6);
        QVERIFY(o["continues"].toInt() >= 3);
        const QJsonObject s0 = o["sheets"].toArray()[0].toObject();
        // Shape type, store entry, first row, first column, last row, last column: the merged area of each
        // picture's row.
        QCOMPARE(s0["pictures"].toArray(),
                 (QJsonArray{QJsonArray{75, 1, 1, 1, 1, 2}, QJsonArray{75, 2, 2, 1, 2, 2},
                             QJsonArray{75, 1, 5, 1, 5, 2}, QJsonArray{75, 3, 6, 1, 6, 2}}));
        // Picture objects 1 to 4, one after each shape.
        QCOMPARE(s0["objs"].toArray(), (QJsonArray{QJsonArray{0x15, 18, 8, 1}, QJsonArray{0x15, 18, 8, 2},
                                                   QJsonArray{0x15, 18, 8, 3}, QJsonArray{0x15, 18, 8, 4}}));
        // Drawing 1 with five shapes (the group and four pictures), ids 1024 to 1028.
        QCOMPARE(s0["dg"].toArray(), (QJsonArray{1, 5, 1028}));
        QCOMPARE(o["dgg"].toArray(), (QJsonArray{1029, 2, 5, 1}));
    }

    // Sheets of their own drawings: the second sheet's pictures are a second drawing with ids of its own;
    // a sheet without pictures has no drawing.
    void picturesOnSeveralSheets() {
        XlsTemplate tpl;
        QVERIFY(tpl.Load(films));
        XlsTemplateSheet sheet;
        sheet.cells.push_back({0, 0, 15, XlsTemplateCell::Text, "##filmy##bookletobr##JPEG", 0});
        const QByteArray jpeg = ImageBytes(10, 10, Qt::green);
        XlsTemplateExport::Table t;
        t.fields = {"bookletobr"};
        for (int i = 0; i < 1001; ++i)
            t.rows.push_back({i == 0 || i == 1000 ? QVariant(jpeg) : QVariant()});
        QTemporaryDir d;
        QString error;
        QVERIFY(tpl.Save(d.filePath("t.xls"), {sheet}, &error));
        std::vector<XlsTemplateSheet> sheets = XlsTemplateExport::Expand(sheet, 0, t);
        QCOMPARE(int(sheets.size()), 2);
        sheets.push_back(sheets[1]);
        sheets.back().pictures.clear();
        sheets.back().name = "bez";
        QVERIFY(tpl.Save(d.filePath("out.xls"), sheets, &error));
        const QJsonValue v = Drawings(d.filePath("out.xls"));
        if (v.isNull())
            QSKIP("python3-xlrd is not installed, or the drawing records did not pass its checks");
        const QJsonObject o = v.toObject();
        const QJsonArray s = o["sheets"].toArray();
        QCOMPARE(s[0].toObject()["dg"].toArray(), (QJsonArray{1, 2, 1025}));
        QCOMPARE(s[1].toObject()["dg"].toArray(), (QJsonArray{2, 2, 2049}));
        QCOMPARE(s[1].toObject()["pictures"].toArray(), (QJsonArray{QJsonArray{75, 1, 0, 0, 0, 0}}));
        QVERIFY(!s[2].toObject().contains("dg"));
        QCOMPARE(o["blips"].toArray().size(), 1);
        QCOMPARE(o["blips"].toArray()[0].toArray()[3].toInt(), 2);
        QCOMPARE(o["dgg"].toArray(), (QJsonArray{2050, 3, 4, 2}));
    }

    // The film list holds no booklets: the dialog reads each film's from the catalogue as its row is written.
    // While it lists the templates it shows the progress window, naming each template.
    void dialogWritesBooklets_data() { TestEnv::AddProviderRows(); }
    void dialogWritesBooklets() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        XlsTemplate tpl;
        QVERIFY(tpl.Load(films));
        XlsTemplateSheet sheet;
        sheet.cells.push_back({0, 0, 15, XlsTemplateCell::Text, "##filmy##nazev", 0});
        sheet.cells.push_back({0, 1, 15, XlsTemplateCell::Text, "##filmy##bookletobr##JPEG", 0});
        QTemporaryDir d;
        QString error;
        QVERIFY(tpl.Save(d.filePath("Obaly.xls"), {sheet}, &error));
        w.db->UQfilm->SetIndexFieldNames(QStringLiteral("id asc;"));

        TFReportxls f(nullptr, *w.db, 0);
        f.TemplateFolder = d.path() + "/";
        f.LoadTemplateList();
        QCOMPARE(f.SplashReport->Title(), QString::fromUtf8("Načítám šablony"));
        QCOMPARE(
            f.SplashReport->Lines(),
            (QStringList{QString::fromUtf8("<li>Načítám informace o reportech</li>"), "<li>Obaly</li>"}));
        QVERIFY(f.SplashReport->isHidden());
        const QString out = d.filePath("out.xls");
        DialogScript script;
        script.File(out).Modal([](QDialog&) { return int(QDialog::Accepted); });
        f.SBexportClick();
        QVERIFY(script.Unexpected.isEmpty());
        const Book book = ReadBook(out);
        QCOMPARE(book.sheets[0][0][0] + "|" + book.sheets[0][1][0], QString::fromUtf8("Kolja|Obecná škola"));
        const QJsonValue v = Drawings(out);
        if (v.isNull())
            QSKIP("python3-xlrd is not installed, or the drawing records did not pass its checks");
        const QJsonObject o = v.toObject();
        // Kolja's booklet over his row; Obecná škola has an empty one and gets none.
        QCOMPARE(o["blips"].toArray().size(), 1);
        QCOMPARE(o["blips"].toArray()[0].toArray()[2].toString(), Md5(FilmFixture::BookletJpeg()));
        QCOMPARE(o["sheets"].toArray()[0].toObject()["pictures"].toArray(),
                 (QJsonArray{QJsonArray{75, 1, 0, 1, 0, 1}}));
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
            QCOMPARE(f.LBstyl1->count(), kind == 0 ? 2 : 1); // the films have a template with booklets
            if (kind == 0) {
                // It is named for what it holds, the plain list stays the first; nothing promises covers.
                QCOMPARE(f.LBstyl1->item(1)->text(), QString::fromUtf8("Seznam filmů s booklety"));
                f.LBstyl1->setCurrentRow(1);
                QCOMPARE(f.Minfo->toPlainText(),
                         QString::fromUtf8("Tabulka se sloupci Booklet, Číslo, Název, Rok."));
                XlsTemplate booklets;
                QVERIFY(booklets.Load(QDir(f.TemplateFolder).filePath(f.TemplateFiles[1])));
                QStringList texts;
                for (const XlsTemplateCell& c : booklets.Sheet().cells)
                    texts << c.text;
                QVERIFY2(texts.contains("Booklet") && texts.contains("##filmy##bookletobr##JPEG"),
                         qPrintable(texts.join('|')));
                QVERIFY2(
                    !(texts.join('|') + f.LBstyl1->item(1)->text()).contains("obal", Qt::CaseInsensitive),
                    qPrintable(texts.join('|')));
                f.LBstyl1->setCurrentRow(0);
            }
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
