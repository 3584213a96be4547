#include "platform/ui/DataGrid.h"
#include "platform/ui/CardList.h"
#include "platform/ui/GridLook.h"
#include "support/TestRegistry.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

namespace {
// Rows of three columns: "r<row>c<column>", the last column's texts long.
QStandardItemModel* Rows(int rows, QObject* parent) {
    auto* model = new QStandardItemModel(rows, 3, parent);
    model->setHorizontalHeaderLabels({"Číslo", "Název", "Poznámka k filmu"});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            model->setData(model->index(r, c), c == 2
                                                   ? QStringLiteral("dlouhý text řádku %1 s poznámkou").arg(r)
                                                   : QStringLiteral("r%1c%2").arg(r).arg(c));
    return model;
}

// Three columns of long texts, given anew (a reset) with another number of rows, as a quick search does.
class ResetRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return QStringLiteral("film %1 sloupec %2 s dlouhým textem").arg(index.row()).arg(index.column());
    }

private:
    int rows_ = 0;
};

struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

struct Grid {
    DataGrid grid;
    explicit Grid(int rows = 20) {
        grid.setModel(Rows(rows, &grid));
        grid.resize(600, 300);
        grid.show();
    }
};
} // namespace

class DataGridTest : public QObject {
    Q_OBJECT
private slots:
    void headerThemes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("Office 2007") << "Office 2007";
        QTest::newRow("Office 2010") << "Office 2010";
        QTest::newRow("Outlook") << "Outlook";
        QTest::newRow("Vista") << "Vista";
    }
    void headerThemes() {
        // A theme paints the sections of a header itself: a gradient with a border line on the right and
        // the bottom, and room for it around the caption. "Standartní" gives the plain header back.
        QFETCH(QString, theme);
        Grid g;
        QHeaderView* header = g.grid.horizontalHeader();
        const int plainHeight = header->sizeHint().height();
        const GridLook::HeaderColours colours = *GridLook::HeaderTheme(theme);
        GridLook::ApplyHeaderTheme(header, theme);
        QCOMPARE(header->sizeHint().height(), plainHeight + 5);
        header->resize(header->width(), header->sizeHint().height());
        const QImage image = header->grab().toImage();
        const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
        const int right = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        const int bottom = image.height() - 1;
        auto near = [](QRgb pixel, const QColor& colour) {
            return qAbs(qRed(pixel) - colour.red()) <= 8 && qAbs(qGreen(pixel) - colour.green()) <= 8 &&
                   qAbs(qBlue(pixel) - colour.blue()) <= 8;
        };
        QVERIFY(near(image.pixel(x, 0), colours.top));
        QVERIFY(near(image.pixel(x, bottom - 1), colours.bottom));
        QCOMPARE(QColor(image.pixel(x, bottom)), colours.border);
        QCOMPARE(QColor(image.pixel(right, bottom / 2)), colours.border);
        // The plain look takes the theme away again.
        GridLook::ApplyHeaderTheme(header, QStringLiteral("Standartní"));
        QCOMPARE(header->style(), QApplication::style());
        QCOMPARE(header->sizeHint().height(), plainHeight);
        QVERIFY(!GridLook::HeaderTheme(QStringLiteral("Standartní")));
    }

    // The scroll bar comes and goes with the rows; a reset that keeps it paints the rows once (a second
    // layout of the scroll bars would repaint the whole grid after the rows were painted).
    void scrollBarFollowsRowsAndResetPaintsOnce() {
        DataGrid grid;
        auto* model = new QStringListModel(&grid);
        auto rows = [&](int n) { // a reset, as the film list gives on every key of a quick search
            QStringList texts;
            for (int i = 0; i < n; ++i)
                texts << QStringLiteral("film %1").arg(i);
            model->setStringList(texts);
        };
        rows(200);
        grid.setModel(model);
        grid.resize(400, 300);
        grid.show();
        QScrollBar* bar = grid.verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        Paints paints;
        grid.viewport()->installEventFilter(&paints);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        paints.count = 0;
        rows(150);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QCOMPARE(paints.count, 1);
        QVERIFY(bar->isVisible());
        rows(2);
        QTRY_VERIFY(!bar->isVisible());
        rows(300);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 300 - grid.viewport()->height() / grid.rowHeight(0));
    }

    // A reset draws a scroll bar again only when what it shows changed (its slider, its place, whether it
    // is there), and what is on the screen is then what the bar draws.
    void scrollBarsDrawnWhenTheyChange() {
        DataGrid grid;
        auto* model = new ResetRows(&grid);
        model->SetRows(2000);
        grid.setModel(model);
        for (int c = 0; c < 3; ++c)
            grid.horizontalHeader()->resizeSection(c, 200);
        grid.resize(320, 220);
        grid.show();
        QScrollBar* across = grid.horizontalScrollBar();
        QScrollBar* down = grid.verticalScrollBar();
        QTRY_VERIFY(across->isVisible() && down->isVisible());
        Paints acrossPaints, downPaints;
        across->installEventFilter(&acrossPaints);
        down->installEventFilter(&downPaints);
        auto settle = [] {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
        };
        // The bar as the window shows it, against the bar drawn afresh.
        auto onScreen = [&](QScrollBar* bar) {
            settle();
            const QImage shown =
                grid.screen()
                    ->grabWindow(grid.window()->winId(), bar->mapTo(grid.window(), QPoint()).x(),
                                 bar->mapTo(grid.window(), QPoint()).y(), bar->width(), bar->height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return shown == drawn;
        };
        settle();
        const int fullSlider = down->pageStep();
        struct Step {
            int rows;
            bool downDrawn;   // the vertical bar must be drawn again
            bool acrossDrawn; // the horizontal one may be (it grows or shrinks with the vertical one)
        };
        // 2000 and 1500 rows give the shortest slider at the top; 40 a long one; 3 none; 2000 it again.
        for (const Step& step : {Step{1500, false, false}, Step{1800, false, false}, Step{40, true, false},
                                 Step{30, true, false}, Step{3, false, true}, Step{2000, true, true},
                                 Step{1500, false, false}}) {
            const QString what = QString::number(step.rows);
            acrossPaints.count = downPaints.count = 0;
            model->SetRows(step.rows);
            settle();
            QTRY_COMPARE(down->isVisible(), step.rows > fullSlider);
            settle();
            if (!step.acrossDrawn) QVERIFY2(acrossPaints.count == 0, qPrintable(what));
            if (step.downDrawn)
                QVERIFY2(downPaints.count > 0, qPrintable(what));
            else if (down->isVisible())
                QVERIFY2(downPaints.count == 0, qPrintable(what));
            QVERIFY2(onScreen(across), qPrintable(what));
            if (down->isVisible()) QVERIFY2(onScreen(down), qPrintable(what));
        }
        // Scrolling still draws the bar at once.
        downPaints.count = 0;
        down->setValue(down->maximum() / 2);
        settle();
        QVERIFY(downPaints.count > 0);
        QVERIFY(onScreen(down));
    }

    void slidesDrawRowsAsBlocks() {
        Grid g;
        g.grid.SetRowHeight(16);
        g.grid.Column(0).slide.bounds = QRect(10, 5, 60, 16);
        g.grid.Column(1).slide.bounds = QRect(100, 30, 200, 16);
        g.grid.Column(2).slide.bounds = QRect(2000, 8, 80, 16); // out of sight
        g.grid.SetSlideSize(70);
        g.grid.SetGridStyle(DataGrid::Style::Slides);
        QCOMPARE(g.grid.rowHeight(0), 70);
        QCOMPARE(g.grid.rowViewportPosition(2), 140);
        // A click finds the column whose rectangle it hits, else the block's first column.
        QCOMPARE(g.grid.indexAt(QPoint(120, 70 + 35)), g.grid.model()->index(1, 1));
        QCOMPARE(g.grid.indexAt(QPoint(500, 70 + 60)), g.grid.model()->index(1, 0));
        QCOMPARE(g.grid.visualRect(g.grid.model()->index(1, 2)),
                 QRect(0, 70, g.grid.viewport()->width(), 70));
        // The sideways range covers the farthest visible rectangle.
        QCOMPARE(g.grid.horizontalScrollBar()->maximum(), 2000 + 80 + 8 - g.grid.viewport()->width());
        g.grid.setColumnHidden(2, true);
        g.grid.SetGridStyle(DataGrid::Style::Report);
        g.grid.SetGridStyle(DataGrid::Style::Slides);
        QCOMPARE(g.grid.horizontalScrollBar()->maximum(), 0);
        // Back in report style the rows take the row height again.
        g.grid.SetGridStyle(DataGrid::Style::Report);
        QCOMPARE(g.grid.rowHeight(0), 16);
        QCOMPARE(g.grid.indexAt(QPoint(5, 5)).row(), 0);
    }

    void cellEventsByStyle() {
        Grid g(4);
        g.grid.Column(1).mode = DataGrid::DrawMode::BackgroundOnly;
        int colourings = 0, formattings = 0;
        QList<QPair<int, int>> drawn;
        g.grid.CellColoring = [&](int, int row, bool, QColor& background) {
            ++colourings;
            if (row == 0) background = Qt::green;
        };
        g.grid.CellFormatting = [&](int, int, bool, QColor&) { ++formattings; };
        g.grid.CustomDrawCell = [&](QPainter*, int column, int row, const QRect&, bool) {
            drawn << qMakePair(column, row);
        };
        const QImage report = g.grid.viewport()->grab().toImage();
        QVERIFY(colourings > 0);
        QVERIFY(formattings > 0);
        QVERIFY(drawn.contains(qMakePair(1, 0)));
        for (const auto& d : drawn)
            QCOMPARE(d.first, 1); // only the background-only column is drawn by its owner
        // The colouring event's background shows (row 0, first column).
        QCOMPARE(report.pixelColor(g.grid.columnViewportPosition(0) + 40, g.grid.rowViewportPosition(0) + 8),
                 QColor(Qt::green));

        // In slides the colouring and formatting events stand aside.
        for (int c = 0; c < 3; ++c)
            g.grid.Column(c).slide.bounds = QRect(8 + 90 * c, 8, 80, 16);
        g.grid.SetGridStyle(DataGrid::Style::Slides);
        colourings = formattings = 0;
        drawn.clear();
        g.grid.viewport()->grab();
        QCOMPARE(colourings, 0);
        QCOMPARE(formattings, 0);
        QVERIFY(!drawn.isEmpty());
    }

    void pictureColumnInSlides() {
        Grid g(3);
        g.grid.PictureColumn = 0;
        QList<int> asked;
        g.grid.PictureForRow = [&](int row, const QSize& size) {
            asked << row;
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        g.grid.Column(0).slide.bounds = QRect(8, 2, 90, 60);
        g.grid.SetSlideSize(64);
        g.grid.SetGridStyle(DataGrid::Style::Slides);
        const QImage shot = g.grid.viewport()->grab().toImage();
        QCOMPARE(asked, QList<int>({0, 1, 2}));
        QCOMPARE(shot.pixelColor(40, 64 + 30), QColor(Qt::red));
    }

    void fitColumns() {
        Grid g(5);
        QHeaderView* header = g.grid.horizontalHeader();
        g.grid.FitColumns(DataGrid::BestFit::Header);
        const int byCaption = header->sectionSize(2);
        g.grid.FitColumns(DataGrid::BestFit::Cells);
        const int byCells = header->sectionSize(2);
        g.grid.FitColumns(DataGrid::BestFit::Both);
        QCOMPARE(header->sectionSize(2), std::max(byCaption, byCells));
        QVERIFY(byCells > byCaption); // the long texts are wider than the caption
        // A short column follows its caption when both are asked.
        g.grid.FitColumns(DataGrid::BestFit::Cells);
        const int shortCells = header->sectionSize(0);
        g.grid.FitColumns(DataGrid::BestFit::Both);
        QVERIFY(header->sectionSize(0) >= shortCells);
    }

    void textAfterValues() {
        Grid g(1);
        g.grid.Column(1).textAfter = " EUR";
        g.grid.FitColumns(DataGrid::BestFit::Cells);
        const int with = g.grid.horizontalHeader()->sectionSize(1);
        g.grid.Column(1).textAfter.clear();
        g.grid.FitColumns(DataGrid::BestFit::Cells);
        QVERIFY(with > g.grid.horizontalHeader()->sectionSize(1));
    }

    void cardGeometry() {
        CardList cards;
        cards.SetTemplate("c", {{"A", "a"}, {"B", "b", true}, {"Obrázek", "p", false, 100}}, 75);
        QCOMPARE(cards.gridSize().width(), 320);
        // Caption, one visible line and the picture; the hidden item takes no room.
        QCOMPARE(cards.CardHeight(), 20 + 8 + 16 + 100);
        QVERIFY(!cards.model() || cards.model()->rowCount() == 0);
    }
};

TAVRINO_TEST(DataGridTest)
#include "DataGridTest.moc"
