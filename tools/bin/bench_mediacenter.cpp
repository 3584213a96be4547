// Benchmark of the media centre: opens a catalogue (make one of 50 000 films with bench_dataset first), shows
// the media centre at 1920 x 1080 over its film list and times
//   (a) scrolling down through the tiles a wheel step (120 pixels) at a time, each step painted as the
//       screen shows it, booklets decoded on worker threads as their tiles come into view;
//   (b) jumping to 60 places spread over the list (every tile on screen new: the worst case): the frame and
//       the time until every tile of the screen shows its picture;
//   (c) scrolling back over tiles seen a moment before (the pictures come from the cache).
// Every film gets a booklet: a 600 x 800 JPEG, one of 40 different ones (the catalogue of bench_dataset has
// booklet rows without pictures), handed out by a booklet source as the film list's own would.
// Usage: bench_mediacenter <catalogue file>
#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/ViewBookletSource.h"
#include "db/Dbhlavni.h"
#include "pictures/Mediacenter.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {
QTextStream out(stdout);

class SampleBooklets : public ViewBookletSource {
public:
    SampleBooklets() {
        for (int i = 0; i < 40; ++i) {
            QImage image(600, 800, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 9, 160, 200));
            QPainter p(&image);
            p.setPen(Qt::black);
            for (int y = 0; y < 800; y += 20)
                p.drawLine(0, y, 600, 800 - y);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 60));
            p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
            p.end();
            QBuffer buffer(&jpegs_[i]);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG", 90);
        }
    }
    QByteArray Booklet(qint64 filmId) override {
        ++Reads;
        return jpegs_[filmId % 40];
    }
    int Reads = 0; // booklets read (each is then decoded)
    qint64 Bytes() const { return jpegs_[0].size(); }

private:
    QByteArray jpegs_[40];
};

struct Figures {
    double median = 0, p95 = 0, max = 0;
};
Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Figures f;
    if (ms.empty()) return f;
    f.median = ms[ms.size() / 2];
    f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    f.max = ms.back();
    return f;
}
QString Line(const Figures& f) {
    return QStringLiteral("median %1 ms, 95th percentile %2 ms, max %3 ms")
        .arg(f.median, 0, 'f', 2)
        .arg(f.p95, 0, 'f', 2)
        .arg(f.max, 0, 'f', 2);
}

// Processor time of this thread, so that a busy machine shows in the wall time only.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
std::vector<double> cpuTimes; // of every frame, in order

// One frame: the scroll position's layout and the paint of the whole viewport, as the screen would show it.
double Frame(QListView* view, QImage& screen) {
    QElapsedTimer t;
    const double cpu = ThreadCpuMs();
    t.start();
    QApplication::processEvents();
    view->viewport()->render(&screen);
    cpuTimes.push_back(ThreadCpuMs() - cpu);
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1]))) {
        out << "usage: bench_mediacenter <catalogue file> (make one with bench_dataset)" << Qt::endl;
        return 2;
    }
    TMyAppConfig config;
    // The window with all its parts, as the program makes it: a bare window has no lists and no catalogue
    // part.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& window = *made;
    QElapsedTimer t;
    t.start();
    if (!window.UniDatabase->Open(
            ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, QString::fromLocal8Bit(argv[1])}) ||
        !window.OpenFilmQuery()) {
        out << "open: " << window.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    const int films = window.UQfilm->RecordCount();
    out << "film list: " << films << " films loaded in " << t.elapsed() << " ms" << Qt::endl;
    auto samples = std::make_shared<SampleBooklets>();
    window.Catalogue->Booklets = samples;
    window.Catalogue->BookletPictures = std::make_shared<BookletCache>(samples);
    out << "booklets: 600 x 800 JPEG, " << samples->Bytes() / 1024 << " KB each" << Qt::endl;

    TFmediacenter centre(nullptr, window);
    centre.resize(1920, 1080);
    centre.show();
    QApplication::processEvents();
    QListView* view = centre.SL;
    // The layout of all tiles is made in steps; the benchmark waits for the whole list.
    t.restart();
    view->scrollToBottom();
    while (view->verticalScrollBar()->maximum() <
           (films / std::max(1, centre.Columns())) * view->gridSize().height() - view->viewport()->height() -
               view->gridSize().height())
        QApplication::processEvents();
    view->scrollToTop();
    out << "layout of " << films << " tiles: " << t.elapsed() << " ms; " << centre.Columns()
        << " columns, tile " << view->gridSize().width() << " x " << view->gridSize().height()
        << ", viewport " << view->viewport()->width() << " x " << view->viewport()->height() << Qt::endl;
    QImage screen(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Frame(view, screen);

    // (a) wheel steps downwards from the top, one frame each; the decoders run beside the painting.
    std::vector<double> steps;
    cpuTimes.clear();
    const int before = samples->Reads;
    for (int i = 0; i < 300; ++i) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 120);
        steps.push_back(Frame(view, screen));
    }
    out << "(a) 300 wheel steps of 120 px: frame " << Line(Summarise(steps)) << "; "
        << samples->Reads - before << " booklets decoded on the way; processor per frame "
        << Line(Summarise(cpuTimes)) << Qt::endl;

    // (b) jumps to 60 places over the list (every tile new): the frame, and the time until every tile of the
    // screen shows its picture.
    std::vector<double> frames, complete;
    cpuTimes.clear();
    int decodedBefore = samples->Reads;
    for (int i = 0; i < 60; ++i) {
        const int row = int(qint64(i) * (films - 1) / 60);
        view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        QElapsedTimer all;
        all.start();
        frames.push_back(Frame(view, screen));
        while (centre.Pictures().PendingCount() > 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        view->viewport()->render(&screen);
        complete.push_back(double(all.nsecsElapsed()) / 1e6);
    }
    out << "(b) 60 jumps, every tile new: frame " << Line(Summarise(frames)) << "; screen complete "
        << Line(Summarise(complete)) << "; " << samples->Reads - decodedBefore
        << " booklets decoded; processor per frame " << Line(Summarise(cpuTimes)) << Qt::endl;

    // (c) back up 60 wheel steps over tiles seen a moment ago (their pictures come from the cache).
    for (int i = 0; i < 60; ++i) {
        view->verticalScrollBar()->setValue(i * 120);
        Frame(view, screen);
    }
    while (centre.Pictures().PendingCount() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::vector<double> back;
    decodedBefore = samples->Reads;
    for (int i = 59; i >= 0; --i) {
        view->verticalScrollBar()->setValue(i * 120);
        back.push_back(Frame(view, screen));
    }
    out << "(c) 60 wheel steps back over seen tiles: frame " << Line(Summarise(back)) << "; "
        << samples->Reads - decodedBefore << " booklets decoded" << Qt::endl;
    return 0;
}
