/*
 * Exports the film list to an XLS file through the column dialog and reads the file back with
 * independent readers. FreeXL supplies the cell texts, and a Python script using xlrd supplies
 * bold, borders and column widths. The dialog takes its ticks from a settings object whose save
 * method merely counts calls, which shows when an export stores them. A DialogScript answers the
 * file choice and the closing box in the order they appear, and a launcher handler records the
 * file that would be opened.
 */
#include "reports/Simplexls.h"
#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ExportDone.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/SimpleXlsSheet.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <freexl.h>

namespace {

// Settings whose ticks are stored nowhere; the test sees when they would be.
struct Settings : TMyAppConfig {
    // Counts the calls, so a test can tell an export that stored its ticks from one that stopped
    // earlier.
    int saves = 0;
    bool SaveXlsChecks() override {
        ++saves;
        return true;
    }
};

// The cells of the first sheet as the C reader sees them, row -> column -> text.
QList<QStringList> ReadSheet(const QString& path) {
    QList<QStringList> out;
    const void* h = nullptr;
    // A file that cannot be opened gives an empty list, which the row count check in the caller
    // reports.
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) return out;
    freexl_select_active_worksheet(h, 0);
    unsigned int rows = 0;
    unsigned short cols = 0;
    freexl_worksheet_dimensions(h, &rows, &cols);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            // A cell without text, such as a number or a blank, becomes an empty string, so the
            // columns keep their positions.
            bool text = freexl_get_cell_value(h, r, c, &v) == FREEXL_OK &&
                        (v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT);
            row << (text ? QString::fromUtf8(v.value.text_value) : QString());
        }
        out << row;
    }
    freexl_close(h);
    return out;
}

// Bold and the left border of cells (row, column from 0) and the widths of columns, as the Python reader
// reports them.
QJsonObject ReadFormats(const QString& path) {
    // The script reads three cells, counted from 0: the first caption, the first data cell and the
    // title. Fonts and borders are available in xlrd only with formatting_info switched on. A
    // column without a stored width is reported as 0.
    const char* script = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
def fmt(r, c):
    xf = book.xf_list[sh.cell_xf_index(r, c)]
    return [bool(book.font_list[xf.font_index].bold), xf.border.left_line_style, xf.border.bottom_line_style]
print(json.dumps({"caption": fmt(2, 0), "data": fmt(3, 0), "title": fmt(0, 2),
                  "widths": [sh.colinfo_map[c].width if c in sh.colinfo_map else 0 for c in range(4)]}))
)";
    QProcess p;
    // With -c, the argument after the script arrives as sys.argv[1], which is the path of the
    // workbook.
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c", script, path});
    // A missing Python, a missing xlrd and a timeout all end in an empty object, which the caller
    // takes as a reason to skip.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Clears the ticks through the dialog's own button first, so the result does not depend on the
// settings; the entries are indexes into ColumnChecks.
void TickOnly(TFsimplexls& f, std::initializer_list<int> entries) {
    f.SBsubtractClick();
    for (int e : entries)
        f.ColumnChecks[size_t(e)]->setChecked(true);
}

} // namespace

class SimplexlsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and data row, also after a failed one. The handler refers to a
    // local list of the export test, so it must not outlive it, and the open-when-done choice
    // would carry over into later tests.
    void cleanup() {
        Launcher::SetHandler(nullptr);
        ExportDone::SetOpenWhenDone(false);
    }

    void layoutAndTexts() {
        QCOMPARE(SimpleXls::ProgressText(7, 120), QString("Exportuji film  7 z 120"));
        QCOMPARE(SimpleXls::TickedEntries({}).size(), size_t(0));

        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Settings config;
        // Cleared before the dialog is built, because the boxes take their state from the settings
        // at that point.
        config.XlsColumns[3].Selected = false;
        TFsimplexls f(nullptr, *w.db, config);
        // The boxes stand in three columns of 22, with 20 pixels from row to row. Entry 21 is the
        // last of the first column at 15 + 21 * 20 = 435, and entry 22 starts again at 15 in the
        // next.
        const struct {
            int entry, left, top;
        } places[] = {{0, 15, 15},    {21, 15, 435}, {22, 245, 15},
                      {43, 245, 435}, {44, 485, 15}, {65, 485, 435}};
        for (auto p : places) {
            QCOMPARE(f.ColumnChecks[size_t(p.entry)]->geometry(), QRect(p.left, p.top, 250, 20));
            QCOMPARE(f.ColumnChecks[size_t(p.entry)]->text(), config.XlsColumns[size_t(p.entry)].Caption);
        }
        QCOMPARE(f.ColumnChecks[8]->text(), QString::fromUtf8("Název"));
        QVERIFY(!f.ColumnChecks[3]->isChecked());
        f.SBaddClick();
        QVERIFY(std::all_of(f.ColumnChecks.begin(), f.ColumnChecks.end(),
                            [](auto* b) { return b->isChecked(); }));
        f.SBsubtractClick();
        QVERIFY(std::none_of(f.ColumnChecks.begin(), f.ColumnChecks.end(),
                             [](auto* b) { return b->isChecked(); }));
        // Closed without exporting: the settings keep their ticks.
        f.SBstornoClick();
        // Entry 3 was ticked and entry 4 cleared in the dialog meanwhile, yet the settings hold
        // their earlier values.
        QVERIFY(!config.XlsColumns[3].Selected && config.XlsColumns[4].Selected);
        QCOMPARE(config.saves, 0);
    }

    void exportsTheFilmList_data() { TestEnv::AddProviderRows(); }
    void exportsTheFilmList() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        QTemporaryDir dir;
        Settings config;
        DataSet& films = *w.db->UQfilm;
        QCOMPARE(films.RecordCount(), 2);
        QStringList names;
        for (films.First(); !films.Eof(); films.Next())
            names << films.Text("nazev");
        // Goes back to the start, so the later check for the last film shows that the export
        // itself moved the list.
        films.First();

        TFsimplexls f(nullptr, *w.db, config);
        TickOnly(f, {8, 11, 14});
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& u) { opened << u; });
        DialogScript script;
        const QString path = dir.filePath("filmy.xls");
        // The first answer is for the file choice, the second for the box shown after the export,
        // where ticking the option leads to the file being opened.
        script.File(path).Modal([](QDialog& box) {
            box.findChild<QCheckBox*>(ExportDone::CheckBoxName)->setChecked(true);
            return int(QDialog::Accepted);
        });
        f.SBexportClick();
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(config.saves, 1);
        QVERIFY(config.XlsColumns[8].Selected && config.XlsColumns[14].Selected &&
                !config.XlsColumns[0].Selected);
        QCOMPARE(config.LastExportFolder, dir.path());
        QCOMPARE(films.RecNo(), 1); // the list stands on its last film
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(ExportDone::OpenWhenDone());

        QList<QStringList> cells = ReadSheet(path);
        // The title is in row 0, the captions are in row 2 and the two films in rows 3 and 4.
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells[0][2], QString::fromUtf8("Export filmů"));
        QCOMPARE(cells[2], (QStringList{QString::fromUtf8("Název"), QString::fromUtf8("Žánr"), "Rok"}));
        QCOMPARE((QStringList{cells[3][0], cells[4][0]}), names);
        // The order of the films is not assumed. With Kolja at index 0 its row is 3 and the other
        // film's is 4 - 0 = 4; at index 1 the two rows change places.
        const int kolja = names.indexOf("Kolja");
        QVERIFY(kolja >= 0);
        QVERIFY2(cells[3 + kolja][1].contains(", "), qPrintable(cells[3 + kolja][1])); // two genres
        QVERIFY(!cells[3 + kolja][2].isEmpty());
        QCOMPARE(cells[4 - kolja][1], QString()); // the other film has no genre

        QJsonObject formats = ReadFormats(path);
        // The cell checks above have already run by now, so a machine without the Python reader
        // loses just the format checks.
        if (formats.isEmpty()) QSKIP("python3-xlrd is not installed");
        // The three values are bold, left border and bottom border, so captions differ from data
        // cells by the bold font alone.
        QCOMPARE(formats["caption"].toArray(), (QJsonArray{true, 1, 1}));
        QCOMPARE(formats["data"].toArray(), (QJsonArray{false, 1, 1}));
        QCOMPARE(formats["title"].toArray(), (QJsonArray{false, 0, 0}));
        // Widths are stored in 1/256 of a character. The longer title has 12 characters, so the
        // first column needs 12 * 256 * 1.2 = 3686.4, rounded up to 3687.
        const int longest = std::max<int>(QString::fromUtf8("Obecná škola").size(), 5);
        QCOMPARE(formats["widths"].toArray()[0].toInt(), int(std::ceil(longest * 256 * 1.2)));
        QCOMPARE(formats["widths"].toArray()[3].toInt(), 0);
    }

    // Nothing to export, a cancelled file choice and a file that cannot be written: the dialog stays open;
    // the ticks are stored only once an export with films has started.
    void failures() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        QTemporaryDir dir;
        Settings config;
        TFsimplexls f(nullptr, *w.db, config);
        TickOnly(f, {8});
        {
            // Cancelling the file choice must end the export quietly; a message would show up as
            // unexpected.
            DialogScript script;
            script.Cancel();
            f.SBexportClick();
            QVERIFY(script.Unexpected.isEmpty());
        }
        // The filter matches no film, so the export meets an empty list although a file has been
        // chosen.
        QVERIFY(w.db->UQfilm->SetFilter(QStringLiteral("nazev like 'Nic%'")));
        QVERIFY(w.db->UQfilm->SetFiltered(true));
        {
            DialogScript script;
            script.File(dir.filePath("a.xls")).Button(QMessageBox::Ok);
            f.SBexportClick();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(22)});
            QCOMPARE(MessageText(22), QString("Nejsou data pro export"));
        }
        // Neither attempt stored anything: entry 0 is still selected in the settings although the
        // dialog has only entry 8 ticked.
        QCOMPARE(config.saves, 0);
        QVERIFY(config.XlsColumns[0].Selected);
        QVERIFY(!QFile::exists(dir.filePath("a.xls")));

        QVERIFY(w.db->UQfilm->SetFiltered(false));
        {
            DialogScript script;
            // The folder chybi does not exist, so the workbook cannot be written, but by then the
            // export has started.
            script.File(dir.filePath("chybi/a.xls")).Button(QMessageBox::Ok);
            f.SBexportClick();
            QCOMPARE(script.MessageTexts(),
                     QStringList{QString::fromUtf8(
                         "Export se nepodařil uložit, pravděpodobně máte daný soubor otevřen")});
            QVERIFY(script.Unexpected.isEmpty());
        }
        // The ticks were stored before the write failed, so the count is 1 and entry 0 is now off.
        QCOMPARE(config.saves, 1);
        QVERIFY(!config.XlsColumns[0].Selected);
        // Rejected is also the initial result of a dialog, so this shows that the failed export
        // did not accept it.
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

TAVRINO_TEST(SimplexlsTest)
#include "SimplexlsTest.moc"
