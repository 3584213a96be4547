/*
 * Checks that detail layouts of a grid (captions, places, fonts, colours, visibility and block
 * height) survive the trip between a DataGrid and a .pini file, and that the layout editor changes
 * the grid it was given. The plain tests feed texts and paths to DetailLayouts and compare the
 * results. The file tests write into a temporary folder, load into a small grid and read the
 * columns back. The last test drives the editor through its inspector, the mouse and scripted
 * dialogs, and its later steps build on the bounds, colour and block height left by the earlier
 * ones.
 */
#include "catalogue/DetailLayouts.h"
#include "app/DbWindowAssembly.h"
#include "catalogue/Dpedit.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "platform/Ini.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/SlideDesigner.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A grid of `columns` columns, each placed at its own spot in a 50 pixel block, in the grid's font.
struct Grid {
    // Declared before the grid, so it is destroyed after it; the view never outlives the model it
    // shows.
    QStandardItemModel model;
    DataGrid grid;
    explicit Grid(int columns) : model(2, columns) {
        grid.setModel(&model);
        for (int c = 0; c < columns; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Sloupec %1").arg(c));
            // The 40 by 16 rectangles start 10 pixels apart and so overlap: column 0 covers x 0 to
            // 39, column 1 x 10 to 49, column 2 x 20 to 59. The tests compare with these numbers
            // when a setting must stay as it was.
            grid.Column(c).slide.bounds = QRect(10 * c, 5, 40, 16);
            grid.Column(c).slide.caption = QStringLiteral("C%1").arg(c);
        }
        grid.SetSlideSize(50);
    }
    const DataGrid::ColumnLook& operator[](int c) const { return grid.ColumnAt(c); }
};

// QVERIFY contains a bare return, so the helper has to return void. The file is closed when f goes
// out of scope, which puts the whole text on disk before the caller loads it.
void WriteFile(const QString& path, const char* text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for its
// namesake. The tests share no members; each makes its own grid and folder.
class DetailLayoutsTest : public QObject {
    Q_OBJECT
private slots:
    void colourTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QColor>("colour"); // invalid: the window-text colour
        QTest::newRow("name") << "clRed" << true << QColor(255, 0, 0);
        // Red sits in the lowest byte and blue in the third: $000000FF is red, while decimal
        // 16711680 is hex FF0000 and therefore blue.
        QTest::newRow("hex") << "$000000FF" << true << QColor(255, 0, 0);
        QTest::newRow("decimal") << "16711680" << true << QColor(0, 0, 255);
        QTest::newRow("window text") << "clWindowText" << true << QColor();
        // As a signed 32-bit number -16777208 has the bits FF000008, so this row and the next give
        // the same colour in two spellings.
        QTest::newRow("system colour 8, signed decimal") << "-16777208" << true << QColor();
        QTest::newRow("system colour 8, hex") << "$FF000008" << true << QColor();
        // The colour is invalid here just as for the window text, so only the flag tells a bad
        // text from a real system colour.
        QTest::newRow("nonsense") << "zelená" << false << QColor();
    }
    void colourTexts() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QColor, colour);
        // Starts as the opposite of the expected flag, so the check fails if ColourFromText leaves
        // it unwritten.
        bool parsed = !ok;
        QCOMPARE(DetailLayouts::ColourFromText(text, &parsed), colour);
        QCOMPARE(parsed, ok);
        QCOMPARE(DetailLayouts::ColourToText(QColor()), QStringLiteral("clWindowText"));
        QCOMPARE(DetailLayouts::ColourToText(QColor(255, 0, 0)), QStringLiteral("clRed"));
        // Red 1, green 2 and blue 3 come out as 03 02 01, blue first, matching the byte order read
        // above.
        QCOMPARE(DetailLayouts::ColourToText(QColor(1, 2, 3)), QStringLiteral("$00030201"));
    }

    void namesCutAtTheFirstExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("default quirk") << "/x/film/default.pini.pini"
                                       << "default";
        QTest::newRow("plain") << "/x/film/moje.pini"
                               << "moje";
        QTest::newRow("no extension") << "/x/film/moje"
                                      << "moje";
        QTest::newRow("other case is no extension") << "/x/film/Moje.PINI"
                                                    << "Moje.PINI";
        // The cut falls at the first ".pini" even when more letters follow it directly, so
        // "a.pinikolo.pini" gives "a" and not "a.pinikolo".
        QTest::newRow("inside the name") << "/x/a.pinikolo.pini"
                                         << "a";
    }
    void namesCutAtTheFirstExtension() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(DetailLayouts::NameOfPath(path), name);
    }

    // A saved layout has one section per column in index order with the keys in their order, then the block
    // height; applying it to another grid restores every setting.
    void saveAndApplyAgain() {
        QTemporaryDir dir;
        Grid from(2);
        // Column 1 gets no other setting, which shows what is written for an untouched column:
        // visible 0 and clWindowText for its unset colour.
        from.grid.setColumnHidden(1, true);
        DataGrid::ColumnLook& look = from.grid.Column(0);
        look.slide = {QStringLiteral("Název"), 0, QRect(180, 21, 150, 18)};
        look.alignment = Qt::AlignHCenter;
        look.hasFont = true;
        look.font = QFont(QStringLiteral("DejaVu Sans"), 11);
        look.font.setBold(true);
        look.font.setUnderline(true);
        look.colour = QColor(255, 0, 0);
        from.grid.SetSlideSize(120);
        const QString path = dir.filePath("a.pini");
        QVERIFY(DetailLayouts::SaveDetailLayout(from.grid, path));

        // The file is read here without the layout loader, so a mistake made alike in saving and
        // in loading would still show.
        const IniFile ini(path);
        QCOMPARE(ini.ReadSections(), QStringList({"0", "1", "info"}));
        QCOMPARE(ini.ReadSection("0"), QStringList({"visible", "Caption", "Location", "Top", "Left", "Height",
                                                    "Width", "Style_Bold", "Style_Italic", "Style_Underline",
                                                    "Alignment", "Font_Name", "Font_Size", "Font_Color"}));
        QCOMPARE(ini.ReadString("0", "Caption"), QString::fromUtf8("Název"));
        QCOMPARE(ini.ReadString("0", "Style_Bold"), QStringLiteral("1"));
        QCOMPARE(ini.ReadString("0", "Style_Italic"), QStringLiteral("0"));
        // Alignment is stored as a number: 2 is centred here, and 1 is right-aligned in the test
        // of missing keys.
        QCOMPARE(ini.ReadString("0", "Alignment"), QStringLiteral("2"));
        QCOMPARE(ini.ReadString("0", "Font_Color"), QStringLiteral("clRed"));
        QCOMPARE(ini.ReadString("1", "visible"), QStringLiteral("0"));
        QCOMPARE(ini.ReadString("1", "Font_Color"), QStringLiteral("clWindowText"));
        QCOMPARE(ini.ReadString("info", "rows"), QStringLiteral("120"));

        // The new grid starts with both columns shown, its own captions and bounds and a block
        // height of 50, so the values compared below have to come from the file.
        Grid to(2);
        DetailLayouts::ApplyDetailLayout(to.grid, path);
        QVERIFY(!to.grid.isColumnHidden(0));
        QVERIFY(to.grid.isColumnHidden(1));
        QCOMPARE(to[0].slide.caption, QString::fromUtf8("Název"));
        QCOMPARE(to[0].slide.location, 0);
        QCOMPARE(to[0].slide.bounds, QRect(180, 21, 150, 18));
        QCOMPARE(to[0].alignment, Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(to.grid.ColumnFont(0).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(to.grid.ColumnFont(0).pointSize(), 11);
        QVERIFY(to.grid.ColumnFont(0).bold() && to.grid.ColumnFont(0).underline());
        QVERIFY(!to.grid.ColumnFont(0).italic());
        QCOMPARE(to[0].colour, QColor(255, 0, 0));
        QVERIFY(!to[1].colour.isValid());
        QCOMPARE(to.grid.SlideSize(), 120);
    }

    // Missing keys keep the column's placing and take the plain font; fewer sections than columns, a
    // section for a column the grid lacks, a value that is no number and a system colour as a decimal.
    void missingKeysAndOtherColumnCounts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("b.pini");
        WriteFile(path, "[0]\nTop=30\nvisible=0\nFont_Color=-16777208\n"
                        "[1]\nvisible=ano\nStyle_Bold=1\nAlignment=1\nFont_Size=12\nFont_Color=$00FF0000\n"
                        "Left=x\n"
                        "[7]\nvisible=0\nCaption=navíc\n");
        Grid g(3);
        // Column 2 has no section in the file. It starts right-aligned in a bold 14 point font so
        // that the fall back to plain Tahoma 8 on the left can be seen.
        g.grid.Column(2).alignment = Qt::AlignRight;
        g.grid.Column(2).hasFont = true;
        g.grid.Column(2).font = QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold);
        DetailLayouts::ApplyDetailLayout(g.grid, path);

        QVERIFY(g.grid.isColumnHidden(0));
        // Only Top is in the file: it goes from 5 to 30 and the height stays 16. The rectangle has
        // to be moved, since QRect::setTop would keep the bottom edge and change the height.
        QCOMPARE(g[0].slide.bounds, QRect(0, 30, 40, 16));
        QCOMPARE(g[0].slide.caption, QStringLiteral("C0"));
        QVERIFY(!g[0].colour.isValid());
        QVERIFY(!g.grid.isColumnHidden(1));                // "ano" is no number: the visibility stays
        QCOMPARE(g[1].slide.bounds, QRect(10, 5, 40, 16)); // "Left=x" counts as missing
        QVERIFY(g.grid.ColumnFont(1).bold());
        QCOMPARE(g.grid.ColumnFont(1).pointSize(), 12);
        QCOMPARE(g[1].alignment, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(g[1].colour, QColor(0, 0, 255));
        // The column without a section: placing kept, Tahoma 8 plain, left.
        QVERIFY(!g.grid.isColumnHidden(2));
        QCOMPARE(g[2].slide.bounds, QRect(20, 5, 40, 16));
        QCOMPARE(g[2].slide.caption, QStringLiteral("C2"));
        QCOMPARE(g.grid.ColumnFont(2).family(), QStringLiteral("Tahoma"));
        QCOMPARE(g.grid.ColumnFont(2).pointSize(), 8);
        QVERIFY(!g.grid.ColumnFont(2).bold());
        QCOMPARE(g[2].alignment, Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(g.grid.SlideSize(), 50); // no "info": the block height stays
        QCOMPARE(g.grid.LookCount(), 3);  // the extra section made no column
    }

    // The automatic load looks for the remembered name with ".pini" added ("default.pini" gives
    // default.pini.pini); loading through the open dialog returns the name cut at the first ".pini", and a
    // cancelled dialog returns the old name and applies nothing.
    void loadByNameOrByDialog() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        WriteFile(folder + "default.pini.pini", "[0]\nTop=44\n[info]\nrows=90\n");
        Grid g(1);
        // With false the name is used without a dialog: "default.pini" plus ".pini" is the file
        // written above. The result is cut to "default", so passing it on next time leads to a
        // different file.
        QCOMPARE(DetailLayouts::LoadDetailLayout(nullptr, false, g.grid, "default.pini", folder),
                 QStringLiteral("default"));
        QCOMPARE(g[0].slide.bounds.top(), 44);
        QCOMPARE(g.grid.SlideSize(), 90);
        // The next automatic load looks for default.pini, which is absent: positions stay, fonts fall back.
        g.grid.Column(0).font.setPointSize(20);
        QCOMPARE(DetailLayouts::LoadDetailLayout(nullptr, false, g.grid, "default", folder),
                 QStringLiteral("default"));
        QCOMPARE(g[0].slide.bounds.top(), 44);
        QCOMPARE(g.grid.ColumnFont(0).pointSize(), 8);

        DialogScript script;
        // The answers are used in order: the first dialog is cancelled, the second picks the file.
        script.Cancel().File(folder + "default.pini.pini");
        // Top 1 differs from the 44 in the file, so the cancelled load must leave 1 and the
        // accepted one must bring 44 back.
        g.grid.Column(0).slide.bounds.moveTop(1);
        QCOMPARE(DetailLayouts::LoadDetailLayout(nullptr, true, g.grid, "stary", folder),
                 QStringLiteral("stary"));
        QCOMPARE(g[0].slide.bounds.top(), 1);
        QCOMPARE(script.Asked.at(0).directory, folder);
        QCOMPARE(script.Asked.at(0).filter, QStringLiteral("Přehled detailní (*.pini)"));
        QCOMPARE(DetailLayouts::LoadDetailLayout(nullptr, true, g.grid, "stary", folder),
                 QStringLiteral("default"));
        QCOMPARE(g[0].slide.bounds.top(), 44);
    }

    // The editor edits the grid's columns live: the inspector's items, the designer's drag and resize, the
    // block height; "Uložit přehled" saves under a safe name and remembers it, a cancelled name saves
    // nothing.
    void editorEditsTheGridAndSaves() {
        QTemporaryDir dir;
        TMyAppConfig config;
        // The test appends file names straight to this path, so it needs the closing slash. The
        // folder does not exist yet; it has to be there by the time the layout is saved.
        config.OverviewMediumFolder = dir.filePath("prehledy/medium/");
        config.OverviewLayouts.fill(QStringLiteral("default.pini"));
        std::unique_ptr<TFdb> windowWindow{DbWindowAssembly::Make()};
        TFdb& window = *windowWindow;
        Grid g(3);
        // The editor keeps working on the window, the config and the grid, so it is declared after
        // them and destroyed before them.
        TFdpedit editor(window, config, &g.grid, DetailLayouts::KMedium);
        QCOMPARE(editor.NCPGrid->rowCount(), 3);
        QCOMPARE(editor.NCPGrid->item(2, 1)->text(), QStringLiteral("Sloupec 2"));
        editor.NCPGridCellClick(1);
        QCOMPARE(editor.Column(), 1);
        // The order is top, left, height, width: QRect(10, 5, 40, 16) reads "5, 10, 16, 40".
        QCOMPARE(editor.NI->Value("NXPozice").toString(), QStringLiteral("5, 10, 16, 40"));
        QCOMPARE(editor.NI->Value("NxTextItem1").toString(), QStringLiteral("C1"));

        editor.NI->SetValue("NXVlevo", 70); // SetValue goes the way of a user's edit
        QCOMPARE(g[1].slide.bounds, QRect(70, 5, 40, 16));
        QCOMPARE(editor.NI->Value("NXPozice").toString(), QStringLiteral("5, 70, 16, 40"));
        editor.NI->SetValue("NxZobrazit", false);
        QVERIFY(g.grid.isColumnHidden(1));
        editor.NI->SetValue("NxZobrazit", true);
        editor.NI->SetValue("NXFbarva", QStringLiteral("clBlue"));
        QCOMPARE(g[1].colour, QColor(0, 0, 255));
        // Clicking the pressed alignment button leaves it down.
        auto* right = editor.NI->findChild<QAbstractButton*>("NXAlign1");
        QVERIFY(right);
        right->click();
        QCOMPARE(g[1].alignment, Qt::Alignment(Qt::AlignRight));
        right->click();
        QVERIFY(right->isChecked());
        QCOMPARE(g[1].alignment, Qt::Alignment(Qt::AlignRight));

        // Designer: a click selects the column under the mouse, a drag moves it, the corner sizes it.
        editor.resize(1000, 500);
        // The mouse steps below need a laid out, visible designer, hence the wait until the window
        // is exposed.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        SlideDesigner* slide = editor.Slide;
        // The block is drawn 10 pixels in from the designer's corner, so this is point (25, 10) of
        // the block. Columns 0 and 2 both cover it, column 1 having moved to left 70, and the
        // later column wins.
        QCOMPARE(slide->ColumnAt(QPoint(10 + 25, 10 + 10)), 2);
        QTest::mousePress(slide, Qt::LeftButton, {}, QPoint(10 + 25, 10 + 10));
        QCOMPARE(editor.Column(), 2);
        QCOMPARE(editor.NCPGrid->currentRow(), 2);
        // The mouse goes 10 right and 20 down, which takes the column from (20, 5) to (30, 25)
        // with its size unchanged.
        QTest::mouseMove(slide, QPoint(10 + 35, 10 + 30));
        QTest::mouseRelease(slide, Qt::LeftButton, {}, QPoint(10 + 35, 10 + 30));
        QCOMPARE(g[2].slide.bounds, QRect(30, 25, 40, 16));
        QCOMPARE(editor.NI->Value("NXVrch").toInt(), 25);
        // The last pixel inside the moved column: left 30 plus 39, top 25 plus 15, each with the
        // 10 pixel margin. Dragging it by (20, 4) makes 40 by 16 into 60 by 20.
        const QPoint corner(10 + 30 + 39, 10 + 25 + 15);
        QTest::mousePress(slide, Qt::LeftButton, {}, corner);
        QTest::mouseMove(slide, corner + QPoint(20, 4));
        QTest::mouseRelease(slide, Qt::LeftButton, {}, corner + QPoint(20, 4));
        QCOMPARE(g[2].slide.bounds, QRect(30, 25, 60, 20));
        editor.SEsize->setValue(64);
        QCOMPARE(g.grid.SlideSize(), 64);

        DialogScript script;
        // Answers the first save; the handler below serves the second.
        script.Cancel();
        script.ModalOf<TFradek>([](TFradek& d) {
            // The dialog must offer the remembered name, which also shows that the cancelled save
            // did not change it. Rejecting here makes the checks after the second save fail.
            if (d.Edit->text() != QLatin1String("default.pini")) return int(QDialog::Rejected);
            d.Edit->clear();
            d.SBsaveClick(); // an empty name is not taken
            if (d.Accepted) return int(QDialog::Rejected);
            d.Edit->setText(QStringLiteral("můj:přehled/2"));
            d.SBsaveClick();
            return d.result();
        });
        editor.SBsaveClick();
        QCOMPARE(config.OverviewLayouts[DetailLayouts::KMedium], QStringLiteral("default.pini"));
        QVERIFY(QDir(config.OverviewMediumFolder).entryList(QDir::Files).isEmpty());
        editor.SBsaveClick();
        QCOMPARE(script.Unexpected.size(), 0);
        // The colon and the slash are replaced by underscores, while the accented letters stay.
        // The name is remembered without ".pini"; the file carries it.
        QCOMPARE(config.OverviewLayouts[DetailLayouts::KMedium], QString::fromUtf8("můj_přehled_2"));
        const IniFile saved(config.OverviewMediumFolder + QString::fromUtf8("můj_přehled_2.pini"));
        // Width 60 comes from the corner drag, clBlue from the inspector and 64 from the spin box,
        // so all three ways of editing reach the file.
        QCOMPARE(saved.ReadString("2", "Width"), QStringLiteral("60"));
        QCOMPARE(saved.ReadString("1", "Font_Color"), QStringLiteral("clBlue"));
        QCOMPARE(saved.ReadString("info", "rows"), QStringLiteral("64"));

        // "Nahrát přehled" loads a file back and remembers its name.
        g.grid.Column(2).slide.bounds = QRect();
        // The bounds were emptied just before, so the rectangle checked below can only come from
        // the file.
        script.File(config.OverviewMediumFolder + QString::fromUtf8("můj_přehled_2.pini"));
        editor.SBloadClick();
        QCOMPARE(g[2].slide.bounds, QRect(30, 25, 60, 20));
        QCOMPARE(config.OverviewLayouts[DetailLayouts::KMedium], QString::fromUtf8("můj_přehled_2"));
        QCOMPARE(editor.SEsize->value(), 64);
        editor.close();
    }
};
// Q_OBJECT is used in a .cpp, so the moc output is included at the end, after the class it refers
// to.
TAVRINO_TEST(DetailLayoutsTest)
#include "DetailLayoutsTest.moc"
