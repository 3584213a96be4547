/*
 * Checks how a table view's column widths, order and visibility are restored from and saved to an
 * ini file. Load is run on small grids filled by the Grid helper and the header is then inspected;
 * Save is checked by writing a file, reading its keys and loading it into a new grid. Sections are
 * named by an optional prefix plus the view's object name, with "_v", "_w" and "_p" endings for
 * chosen visibility, widths and positions.
 */
#include "platform/ui/GridLayout.h"
#include "platform/Ini.h"
#include "support/TestRegistry.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A grid named like the window's grids, with a field name per column ("id" first, "bookletobr" at 3).
struct Grid {
    // The model is declared before the view so that it is destroyed after it.
    QStandardItemModel model;
    QTableView view;
    Grid(const QString& name, int columns) : model(0, columns) {
        for (int i = 0; i < columns; ++i) {
            const QString field = i == 0 ? "id" : i == 3 ? "bookletobr" : QStringLiteral("f%1").arg(i);
            model.setHeaderData(i, Qt::Horizontal, field, Qt::UserRole);
            model.setHeaderData(i, Qt::Horizontal, QStringLiteral("Sloupec %1").arg(i));
        }
        // The object name picks the ini sections, so it must be set before Load or Save.
        view.setObjectName(name);
        view.setModel(&model);
    }
    QHeaderView* header() { return view.horizontalHeader(); }
};
} // namespace

class GridLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void missingSectionsGiveDefaults() {
        Grid g("DBGfilm", 80);
        g.model.setHeaderData(1, Qt::Horizontal, "A");
        g.model.setHeaderData(2, Qt::Horizontal, "Rezervováno médií celkem");
        g.header()->resizeSection(5, 200);
        // The grid is disturbed on purpose: Load has to put back the default width and order even
        // when the ini is empty.
        g.header()->moveSection(5, 1);
        IniFile ini;
        GridLayout::Load(g.view, QString(), ini);
        const QFontMetrics fm(g.header()->font());
        for (int i = 0; i < 80; ++i) {
            // Hidden by default are the key column, the "bookletobr" column and everything past
            // column 75.
            const bool hidden = i == 0 || i == 3 || i > 75;
            QCOMPARE(g.header()->isSectionHidden(i), hidden);
            QCOMPARE(g.header()->visualIndex(i), i);
            // The default width, or wider where the caption needs it.
            const QString caption = g.model.headerData(i, Qt::Horizontal).toString();
            if (!hidden) QVERIFY(g.header()->sectionSize(i) >= std::max(80, fm.horizontalAdvance(caption)));
        }
        // The caption "A" fits the default width, while the long caption of column 2 has to widen
        // its column.
        QCOMPARE(g.header()->sectionSize(1), 80);
        QVERIFY(g.header()->sectionSize(2) > 80);
    }

    void chooserKeyDecidesVisibility() {
        Grid film("DBGfilm", 80);
        Grid medium("DBGmedium", 30);
        IniFile ini;
        ini.WriteString("DBGfilm", "2", "0");   // plain key "0" with no "_v" key: shown
        ini.WriteString("DBGfilm_v", "4", "0"); // chosen hidden
        ini.WriteString("DBGfilm_v", "75", "1");
        ini.WriteString("DBGfilm_v", "76", "1"); // past the designed columns: hidden whatever the key says
        ini.WriteString("DBGfilm_v", "0", "1");  // the key column stays hidden
        ini.WriteString("DBGmedium_v", "27", "1");
        ini.WriteString("DBGmedium_v", "28", "1");
        GridLayout::Load(film.view, QString(), ini);
        GridLayout::Load(medium.view, QString(), ini);
        QVERIFY(!film.header()->isSectionHidden(2));
        QVERIFY(film.header()->isSectionHidden(4));
        QVERIFY(!film.header()->isSectionHidden(75));
        QVERIFY(film.header()->isSectionHidden(76));
        QVERIFY(film.header()->isSectionHidden(0));
        // The limit depends on the grid: 27 is the last column DBGmedium can show, against 75 for
        // DBGfilm.
        QVERIFY(!medium.header()->isSectionHidden(27));
        QVERIFY(medium.header()->isSectionHidden(28));
    }

    void roundTripThroughFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("grids.ini");
        {
            Grid g("DBGkolekce", 6);
            g.header()->moveSection(g.header()->visualIndex(4), 1);
            g.header()->resizeSection(2, 150);
            g.header()->resizeSection(5, 33);
            g.header()->hideSection(5); // a hidden column keeps its width
            IniFile ini(file);
            GridLayout::Save(g.view, "40_", ini);
            QVERIFY(ini.UpdateFile());
            // Save leaves the chooser's section alone, although column 5 is hidden.
            QVERIFY(!ini.SectionExists("40_DBGkolekce_v"));
        }
        IniFile ini(file);
        QCOMPARE(ini.ReadString("40_DBGkolekce", "5"), QString("0"));
        QCOMPARE(ini.ReadString("40_DBGkolekce", "2"), QString("1"));
        // Qt reports the size of a hidden section as 0, so a plain size query would have lost the
        // 33.
        QCOMPARE(ini.ReadInteger("40_DBGkolekce_w", "5", 0), 33);
        QCOMPARE(ini.ReadInteger("40_DBGkolekce_p", "4", 0), 1);

        Grid g("DBGkolekce", 6);
        GridLayout::Load(g.view, "40_", ini);
        QCOMPARE(g.header()->visualIndex(4), 1);
        QCOMPARE(g.header()->sectionSize(2), 150);
        // The column chooser decides visibility; without its keys every column but the key is shown.
        QVERIFY(!g.header()->isSectionHidden(5));
        QCOMPARE(g.header()->sectionSize(5), 33);
        QVERIFY(g.header()->isSectionHidden(0));
        // Another prefix is another layout.
        Grid other("DBGkolekce", 6);
        // The file holds only "40_" sections, so without the prefix column 4 stays in its natural
        // place.
        GridLayout::Load(other.view, QString(), ini);
        QCOMPARE(other.header()->visualIndex(4), 4);
    }
};

TAVRINO_TEST(GridLayoutTest)
#include "GridLayoutTest.moc"
