// Benchmark of "Tisk katalogu": opens a catalogue (make one of 50 000 films with bench_dataset first) in a
// database window, which loads its film list, reads the shipped "Katalog filmu.fr3" and times
//   (a) the preview as the command opens it: preparing the report on the window, the preview window shown
//       and its first page painted; then the rest of the layout that the preview does while it waits, until
//       the number of pages is known;
//   (b) the PDF export as the command writes it: counting the pages, then the whole PDF a page at a time;
//   (c) the first page laid out when the report reads the film list itself, and the catalogue's query alone,
//       for comparison;
// and prints the peak memory of the process after each step (the peaks of (a) and (b) counted from the start
// of the step).
// Usage: bench_report <catalogue file> [pdf]
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "reports/ReportCommands.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTemplate.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

namespace {
// The peak memory of the process (its largest resident set) since the start or the last ResetPeak.
long PeakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Makes the present memory the peak, so that a step's peak is its own.
void ResetPeak() {
    malloc_trim(0); // what the step before freed leaves the resident set
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Processor time of the process so far (user and system), which a busy shared machine disturbs less than the
// wall clock.
qint64 CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database window's web views start their helper processes, which refuse to run as root otherwise.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1]))) {
        out << "usage: bench_report <catalogue file> [pdf] (make one with bench_dataset)" << Qt::endl;
        return 2;
    }
    QTemporaryDir dir;
    const QString pdf =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("katalog.pdf"));
    TMyAppConfig config;
    // The window with all its parts, as the program makes it: a bare window has no lists of its parts.
    std::unique_ptr<TFdb> made(DbWindowAssembly::Make(&config));
    TFdb& window = *made;
    if (!window.UniDatabase->Open(
            ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, QString::fromLocal8Bit(argv[1])}) ||
        !window.OpenAllTables(false)) {
        out << "open: " << window.UniDatabase->LastError() << Qt::endl;
        return 1;
    }
    out << "catalogue: " << window.UQfilm->RecordCount() << " films, peak " << PeakMb() << " MB" << Qt::endl;

    ReportModel::Template t;
    QString error;
    if (!ReportModel::Load(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/report/film/vse/Katalog filmu.fr3"),
                           &t, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    ReportVariableSet vars;
    ReportCommands::SetReportVariables(window, vars);
    QElapsedTimer timer;
    qint64 cpu = 0;
    // The window does its own work while the event loop is idle after loading its lists (filtering copies,
    // link tables); a user gives a command after that.
    timer.restart();
    while (timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    out << "window settled: peak " << PeakMb() << " MB" << Qt::endl;
    ResetPeak();
    timer.restart();
    cpu = CpuMs();
    {
        ReportLayout::Preparation preparation;
        if (!ReportCommands::StartPreparation(window, vars, t, &preparation, &error)) {
            out << error << Qt::endl;
            return 1;
        }
        out << "preview: queries done after " << timer.elapsed() << " ms (processor " << CpuMs() - cpu
            << " ms)" << Qt::endl;
        preparation.LayOut(1);
        out << "preview: first page laid out after " << timer.elapsed() << " ms (processor " << CpuMs() - cpu
            << " ms)" << Qt::endl;
        TFReportPreview preview(nullptr, preparation);
        bool painted = false, finished = false;
        QObject::connect(&preview, &TFReportPreview::PagePainted, [&](int page) { painted |= page == 0; });
        QObject::connect(&preview, &TFReportPreview::LayoutFinished, [&] { finished = true; });
        preview.show();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        out << "preview: first page painted after " << timer.elapsed() << " ms (processor " << CpuMs() - cpu
            << " ms), peak " << PeakMb() << " MB" << Qt::endl;
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        out << "preview: all " << preparation.Result().Pages.size() << " pages laid out after "
            << timer.elapsed() << " ms (processor " << CpuMs() - cpu << " ms), peak " << PeakMb() << " MB"
            << Qt::endl;
    }
    ResetPeak();
    out << "PDF: memory before " << PeakMb() << " MB" << Qt::endl;
    timer.restart();
    cpu = CpuMs();
    ReportLayout::Preparation preparation;
    if (!ReportCommands::StartPreparation(window, vars, t, &preparation, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    const int pages = preparation.CountPages();
    out << "PDF: " << pages << " pages counted after " << timer.elapsed() << " ms (processor "
        << CpuMs() - cpu << " ms), peak " << PeakMb() << " MB" << Qt::endl;
    if (!ReportOutput::WritePdf(preparation, pdf, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    out << "PDF of " << QFileInfo(pdf).size() / 1024 << " kB written after " << timer.elapsed()
        << " ms (processor " << CpuMs() - cpu << " ms), peak " << PeakMb() << " MB" << Qt::endl;
    timer.restart();
    cpu = CpuMs();
    {
        // The first page when the film list must be read again (a statement no list of the window holds).
        ReportLayout::Preparation again;
        if (!again.Start(t, window.UniDatabase.get(), vars, {}, &error)) {
            out << error << Qt::endl;
            return 1;
        }
        again.LayOut(1);
        out << "without the window's list: first page laid out after " << timer.elapsed() << " ms (processor "
            << CpuMs() - cpu << " ms)" << Qt::endl;
    }
    timer.restart();
    cpu = CpuMs();
    {
        // The catalogue's query alone, for comparison; last, so that its rows do not count in the peaks
        // above.
        DataSet films;
        films.SetConnection(window.UniDatabase.get());
        films.SetSql(vars.Text(QStringLiteral("filmy_sql")));
        films.Open();
        out << "the query alone: " << timer.elapsed() << " ms (processor " << CpuMs() - cpu << " ms)"
            << Qt::endl;
    }
    return 0;
}
