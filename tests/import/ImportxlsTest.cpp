// The sheet import dialog: the field list of each mode, loading a sheet below the mapping row, mapping a
// column by a click, deleting a row, zoom, a file that is no workbook, and the import with its report.
#include "import/Importxls.h"
#include "ImportFixture.h"
#include "db/Dbhlavni.h"
#include "platform/xls/XlsSheetReader.h"
#include "platform/xls/XlsWorkbook.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Each test makes its own temporary SQLite catalogue and drives the dialog by calling its handlers
// directly, with scripted answers to the file and message boxes. The last import folder is static,
// so it passes from one test to the next unless a test clears it.
class ImportxlsTest : public QObject {
    Q_OBJECT

private slots:
    void filmSheet() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        QTemporaryDir dir;
        // Cells are given as sheet, row, column, with the sheet counted from 0 and rows and
        // columns from 1. The years are stored as numbers, so the later checks also cover a number
        // read back as the plain text "1999".
        XlsWorkbook book;
        book.SetText(0, 1, 1, QString::fromUtf8("Název"));
        book.SetText(0, 1, 2, QString::fromUtf8("Rok"));
        book.SetText(0, 2, 1, QString::fromUtf8("Pelíšky"));
        book.SetNumber(0, 2, 2, 1999);
        book.SetText(0, 3, 1, QString::fromUtf8("Obecná škola"));
        book.SetNumber(0, 3, 2, 1991);
        QVERIFY(book.Save(dir.filePath("filmy.xls")));
        // The name ends in .xls but the content is plain text, so the refusal has to come from
        // reading the file and not from its extension.
        QFile text(dir.filePath("text.xls"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Název\n") > 0);
        text.close();

        TMyAppConfig config;
        TFimportxls d(nullptr, *w.db, config, ImportCommands::XlsImportKind::Films);
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Import filmů z excelu"));
        QCOMPARE(d.CB->count(), 66);
        QCOMPARE(d.CB->currentText(), QString::fromUtf8("0; Číslo média"));
        // The number in front of an entry is its position in the list, which is why the tests can
        // choose a field by index as well as by text.
        QCOMPARE(d.CB->itemText(63), QString("63; Kolekce"));
        QVERIFY(!d.SBimport->isEnabled() && !d.TB->isEnabled());

        DialogScript script;
        script.AutoOkMessages();
        script.File(dir.filePath("text.xls"));
        d.SBloadcsvClick();
        QVERIFY(script.MessageTexts().value(0).contains("text.xls"));
        QVERIFY(!d.SBimport->isEnabled());
        // The folder is remembered even though the file chosen from it was refused.
        QCOMPARE(TFimportxls::LastXlsImportFolder, dir.path());

        QVERIFY(d.LoadSheet(dir.filePath("filmy.xls")));
        QVERIFY(d.SBimport->isEnabled() && d.TB->isEnabled());
        // Three rows of the sheet plus the mapping row put on top of them. The model counts from 0
        // and Sheet.Cell from 1, so the year 1999 is model index (2, 1) and Cell(3, 2).
        QCOMPARE(d.XLSgrid->model()->rowCount(), 4);
        // Before any click a column is mapped to the field with its own position: the second
        // column, index 1, starts as field 1.
        QCOMPARE(d.XLSgrid->model()->index(0, 1).data().toString(),
                 QString::fromUtf8("1; Datum vložení média"));
        QCOMPARE(d.XLSgrid->model()->index(2, 1).data().toString(), QString("1999"));

        // Column 1 gets the name, column 2 the year; a click below the mapping row changes nothing.
        d.CB->setCurrentIndex(8);
        // The click handler takes no position, so the current index must be set before it is
        // called.
        d.XLSgrid->setCurrentIndex(d.XLSgrid->model()->index(0, 0));
        d.XLSgridClick();
        d.CB->setCurrentText("14; Rok");
        d.XLSgrid->setCurrentIndex(d.XLSgrid->model()->index(0, 1));
        d.XLSgridClick();
        // "14; Rok" is still chosen in the list here, so a handler that ignored the row would
        // overwrite the year in this cell.
        d.XLSgrid->setCurrentIndex(d.XLSgrid->model()->index(2, 1));
        d.XLSgridClick();
        QCOMPARE(d.Sheet.Cell(1, 1), QString::fromUtf8("8; Název"));
        QCOMPARE(d.Sheet.Cell(1, 2), QString("14; Rok"));
        QCOMPARE(d.Sheet.Cell(3, 2), QString("1999"));
        // The heading row goes.
        d.XLSgrid->setCurrentIndex(d.XLSgrid->model()->index(1, 0));
        // Model row 1 is sheet row 2, the headings. Left in, "Název" would be imported as a film
        // of its own.
        d.SmazatRadek1->trigger();
        QCOMPARE(d.Sheet.RowCount(), 3);
        QCOMPARE(d.Sheet.Cell(2, 1), QString::fromUtf8("Pelíšky"));

        d.TB->setValue(150);
        QCOMPARE(d.Ltb->text(), QString("150 %"));

        d.SBimportClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The ids follow the order of the sheet's rows, so sorting by id gives the films as they
        // were listed.
        QCOMPARE(TestDb::Rows(*w.db->UniDatabase, "select nazev || ' ' || rok from film order by id"),
                 QString::fromUtf8("Pelíšky 1999|Obecná škola 1991"));
        // Message 0 was the refusal of text.xls; the report is therefore message 1.
        QVERIFY2(script.MessageTexts().value(1).contains(QString::fromUtf8("Zapsáno řádků: 2.")),
                 qPrintable(script.MessageTexts().join('|')));
    }

    // The open dialog starts in the documents folder the first time in a run, then where the last sheet came
    // from. Zooming out narrows the columns with the text, so more of the sheet's columns show.
    void startFolderAndZoom() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        QTemporaryDir documents, dir;
        XlsWorkbook book;
        // Forty columns are more than the window can show, which leaves room for the zoom to bring
        // further ones into view.
        for (int column = 1; column <= 40; ++column)
            book.SetText(0, 1, column, QStringLiteral("Sloupec %1").arg(column));
        QVERIFY(book.Save(dir.filePath("siroky.xls")));

        TMyAppConfig config;
        config.DocumentsFolder = documents.path() + '/';
        // A folder left by another test would otherwise be offered first in place of the documents
        // folder.
        TFimportxls::LastXlsImportFolder.clear();
        TFimportxls d(nullptr, *w.db, config, ImportCommands::XlsImportKind::Films);
        DialogScript script;
        // The answers are used in turn: the first click loads the sheet, the second only records
        // the folder the dialog opened in.
        script.File(dir.filePath("siroky.xls")).Cancel();
        d.SBloadcsvClick();
        d.SBloadcsvClick();
        QCOMPARE(script.Asked.size(), 2);
        QCOMPARE(script.Asked[0].directory, config.DocumentsFolder);
        QCOMPARE(script.Asked[1].directory, dir.path());

        d.resize(900, 600);
        d.show();
        // Column and viewport widths are measured below, so the window must have been laid out and
        // shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QTableView* grid = d.XLSgrid;
        // The column under the last visible pixel; columnAt gives -1 when no column reaches that
        // far.
        const auto lastShown = [grid] { return grid->columnAt(grid->viewport()->width() - 1); };
        const int width = grid->columnWidth(0), shown = lastShown();
        // Index 39 is the last column. If it were already visible, zooming out could not show more
        // and the next check would mean nothing.
        QVERIFY(shown > 0 && shown < 39);
        d.TB->setValue(50);
        // The limit is 60 percent, not exactly half, to leave some slack: a column of 100 pixels
        // may be at most 60 wide at 50 %.
        QVERIFY2(grid->columnWidth(0) <= width * 6 / 10, qPrintable(QString::number(grid->columnWidth(0))));
        // With the last visible index at 8 before, it must now be at least 12.
        QVERIFY2(lastShown() >= shown * 3 / 2, qPrintable(QString::number(lastShown())));
        d.TB->setValue(200);
        // Measured on the last column, so the zoom must reach columns that were out of view too.
        QCOMPARE(grid->columnWidth(39), width * 2);
    }

    // A workbook whose reader crashes is refused with a Czech message; the dialog keeps the sheet it had,
    // which still imports.
    void workbookThatBreaksTheReader() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        QTemporaryDir dir;
        XlsWorkbook book;
        book.SetText(0, 1, 1, QString::fromUtf8("Pelíšky"));
        QVERIFY(book.Save(dir.filePath("filmy.xls")));
        QVERIFY(book.Save(dir.filePath("zly.xls")));

        TMyAppConfig config;
        TFimportxls d(nullptr, *w.db, config, ImportCommands::XlsImportKind::Films);
        QVERIFY(d.LoadSheet(dir.filePath("filmy.xls")));
        DialogScript script;
        script.AutoOkMessages();
        // The shell stands in for the reader and kills itself with a segmentation fault, as $$ is
        // its own process id; the final "sh" only fills $0.
        XlsSheet::SetReaderCommand("/bin/sh", {"-c", "kill -SEGV $$", "sh"});
        const bool loaded = d.LoadSheet(dir.filePath("zly.xls"));
        // The command is shared by all sheets, and a failed QVERIFY leaves the function at once,
        // so it is set back before the first check.
        XlsSheet::SetReaderCommand(QString());
        QVERIFY(!loaded);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(script.MessageTexts().first().contains(QString::fromUtf8("zly.xls nelze načíst")),
                 qPrintable(script.MessageTexts().first()));
        // Row 1 is the mapping row, so the first row of the kept sheet is row 2.
        QCOMPARE(d.Sheet.Cell(2, 1), QString::fromUtf8("Pelíšky"));
        QVERIFY(d.SBimport->isEnabled());
        d.CB->setCurrentIndex(8);
        d.XLSgrid->setCurrentIndex(d.XLSgrid->model()->index(0, 0));
        d.XLSgridClick();
        d.SBimportClick();
        QCOMPARE(TestDb::Rows(*w.db->UniDatabase, "select nazev from film"), QString::fromUtf8("Pelíšky"));
    }

    void contactFields() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        TMyAppConfig config;
        TFimportxls d(nullptr, *w.db, config, ImportCommands::XlsImportKind::Contacts);
        // The same dialog class takes its title and its fields from the import kind it is given.
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Import zákazníků z excelu"));
        QCOMPARE(
            d.FieldItems,
            QStringList({"0; Datum", QString::fromUtf8("1; Čárový kód"), QString::fromUtf8("2; Jméno"),
                         QString::fromUtf8("3; Příjmení"), "4; Ulice", "5; Obec", QString::fromUtf8("6; PSČ"),
                         "7; Email", "8; ICQ", "9; Telefon", QString::fromUtf8("10; Poznámka"), "11; WWW"}));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below it.
TAVRINO_TEST(ImportxlsTest)
#include "ImportxlsTest.moc"
