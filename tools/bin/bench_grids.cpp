// Benchmark of the list views: opens a catalogue (make one of 50 000 films with bench_dataset first), shows
// the database window at 1600 x 1000 and, for each view of the film list ("Normální", "Detailní", "Karty"),
// paints a screen of rows at 60 positions spread over the list, timing each paint. The alternating and
// state colours and every swatch (the genre swatches too) are on, so every cell rule runs.
// "keys" instead types the quick search "pelíšk" into the window's search field 100 times over, each key
// painted, and prints per key the median time and how much of it the key's own handling took (the rest is
// painting); bench_launch times the same keys in the running program from outside.
// Usage: bench_grids <catalogue file> [WIDTHxHEIGHT of the window, 1600x1000 unless given] [keys]
#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CardList.h"
#include "platform/ui/DataGrid.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {
QTextStream out(stdout);

struct Figures {
    double median = 0, p95 = 0, max = 0, cpuMedian = 0, cpuP95 = 0, cpuMax = 0;
};

// Processor time of this thread, so that a busy machine shows in the wall time only.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    f.max = ms.back();
    return f;
}

// Paints the view at positions spread over the list; the first paints warm the caches and are not counted.
Figures PaintAt(QAbstractItemView* view, int rows, int* shownRows) {
    std::vector<double> ms, cpu;
    QElapsedTimer t;
    const int positions = 60;
    // One screen's image, made once, as the window's backing store is.
    QImage screen(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = -5; i < positions; ++i) {
        const int row = std::max(0, (i < 0 ? i + 5 : i) * (rows - 1) / positions);
        view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const double cpuBefore = ThreadCpuMs();
        t.start();
        view->viewport()->render(&screen);
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        if (i >= 0) {
            ms.push_back(elapsed);
            cpu.push_back(ThreadCpuMs() - cpuBefore);
        }
    }
    if (auto* cards = qobject_cast<CardList*>(view)) {
        const QSize cell = cards->gridSize();
        if (shownRows)
            *shownRows =
                (view->viewport()->width() / cell.width()) * (view->viewport()->height() / cell.height());
    } else if (shownRows) {
        const QModelIndex top = view->indexAt(QPoint(4, 4));
        const QModelIndex bottom = view->indexAt(QPoint(4, view->viewport()->height() - 12));
        *shownRows = top.isValid() && bottom.isValid() ? bottom.row() - top.row() + 1 : 0;
    }
    Figures f = Summarise(ms);
    const Figures c = Summarise(cpu);
    f.cpuMedian = c.median;
    f.cpuP95 = c.p95;
    f.cpuMax = c.max;
    return f;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1]))) {
        out << "usage: bench_grids <catalogue file> (make one with bench_dataset)" << Qt::endl;
        return 2;
    }
    QTemporaryDir dir;
    TMyAppConfig config;
    config.GridsIniFile = dir.filePath(QStringLiteral("grids.ini"));
    config.GridFontsIniFile = dir.filePath(QStringLiteral("gridsfont.ini"));
    config.GridFont = QStringLiteral("Tahoma");
    config.GridFontSize = 8;
    config.GridRowHeight = 16;
    config.FilmList.UseColours = true;
    config.FilmList.UseStateColours = true;
    config.FilmList.Background = QStringLiteral("clWhite");
    config.FilmList.TextColour = QStringLiteral("clBlack");
    config.FilmList.AltBackground = QStringLiteral("0x00F0E2D8");
    config.FilmList.AltTextColour = QStringLiteral("clBlack");
    config.FilmLentColour = QStringLiteral("clRed");
    config.FilmReservedColour = QStringLiteral("clYellow");
    config.FilmSeenColour = QStringLiteral("clGray");
    config.FilmNewColour = QStringLiteral("clGreen");
    config.FilmColourByType = config.FilmColourByStatus = config.FilmColourByGenre = true;
    config.MediumColourByLocation = true;
    config.ShowPages = {true, true, true, true, true, true};

    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& window = *made;
    window.Catalogue->ApplyLookSettings();
    // Another size of the window as "bench_grids FILE 1920x1080".
    const QStringList size =
        argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x')) : QStringList();
    window.resize(size.size() == 2 ? size[0].toInt() : 1600, size.size() == 2 ? size[1].toInt() : 1000);
    window.show();
    QElapsedTimer t;
    t.start();
    if (!window.UniDatabase->Open(
            ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, QString::fromLocal8Bit(argv[1])}) ||
        !window.OpenAllTables(false)) {
        out << "open: " << window.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    const int films = window.UQfilm->RecordCount();
    out << "opened " << films << " films in " << t.elapsed() << " ms (genre colours read with the list)"
        << Qt::endl;
    // The swatch columns to the front, so that every painted row draws them.
    QHeaderView* header = window.DBGfilm->horizontalHeader();
    auto* model = qobject_cast<DataSetModel*>(window.DBGfilm->model());
    for (const char* field : {"umisteni", "zanr", "status", "typ"}) {
        const int c = model->ColumnOfField(QString::fromLatin1(field));
        if (c >= 0) header->moveSection(header->visualIndex(c), 0);
    }
    QApplication::processEvents();

    if (argc > 3 && qstrcmp(argv[3], "keys") == 0) {
        // The quick search typed into the window again and again, each key painted: for profiling what a
        // key costs in the window beside the search itself.
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("Ehledejfilm"));
        if (!edit) return 1;
        const QString typed = QString::fromUtf8("pelíšk");
        std::vector<std::vector<double>> byKey(size_t(typed.size())), handler(size_t(typed.size()));
        for (int run = 0; run < 100; ++run) {
            for (int i = 1; i <= typed.size(); ++i) {
                QElapsedTimer k;
                k.start();
                edit->setText(typed.left(i));
                handler[size_t(i - 1)].push_back(double(k.nsecsElapsed()) / 1e6);
                QApplication::processEvents();
                QApplication::processEvents();
                byKey[size_t(i - 1)].push_back(double(k.nsecsElapsed()) / 1e6);
            }
            edit->clear();
            QApplication::processEvents();
        }
        for (size_t i = 0; i < byKey.size(); ++i)
            out << "key " << i + 1 << ": median " << Summarise(byKey[i]).median
                << " ms, of which the key's own "
                << "handling " << Summarise(handler[i]).median << " ms" << Qt::endl;
        return 0;
    }
    const char* const names[] = {"Normální", "Detailní", "Karty"};
    for (int view = 0; view < 3; ++view) {
        window.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ListView(view));
        QApplication::processEvents();
        QAbstractItemView* shown = view == 2 ? static_cast<QAbstractItemView*>(window.DBCLfilm)
                                             : static_cast<QAbstractItemView*>(window.DBGfilm);
        int rows = 0;
        const Figures f = PaintAt(shown, films, &rows);
        out << QString::fromUtf8(names[view]) << ": viewport " << shown->viewport()->width() << " x "
            << shown->viewport()->height() << ", " << rows << (view == 2 ? " whole cards" : " rows")
            << " on screen; paint median " << QString::number(f.median, 'f', 2) << " ms, 95th percentile "
            << QString::number(f.p95, 'f', 2) << " ms, max " << QString::number(f.max, 'f', 2)
            << " ms; processor median " << QString::number(f.cpuMedian, 'f', 2) << " ms, 95th percentile "
            << QString::number(f.cpuP95, 'f', 2) << " ms, max " << QString::number(f.cpuMax, 'f', 2) << " ms"
            << Qt::endl;
    }
    // The same screen without the cell events, to show what the colour rules cost.
    window.Catalogue->SetListView(CataloguePart::LFilm, CataloguePart::ViewNormal);
    window.DBGfilm->CellColoring = nullptr;
    window.DBGfilm->CellFormatting = nullptr;
    window.DBGfilm->CustomDrawCell = nullptr;
    QApplication::processEvents();
    int rows = 0;
    const Figures plain = PaintAt(window.DBGfilm, films, &rows);
    out << "Normální without cell events: paint median " << QString::number(plain.median, 'f', 2)
        << " ms, 95th percentile " << QString::number(plain.p95, 'f', 2) << " ms; processor median "
        << QString::number(plain.cpuMedian, 'f', 2) << " ms" << Qt::endl;
    return 0;
}
