// Benchmark of "Tisk katalogu": opens a catalogue (make one of 50 000 films with bench_dataset first), reads
// the shipped "Katalog filmu.fr3" and times
//   (a) the catalogue's query alone, then preparing the report (the query, the layout of every page and the
//       page count);
//   (b) painting the first page as the preview shows it;
//   (c) writing the whole PDF;
// and prints the peak memory of the process after each step.
// Usage: bench_report <catalogue file> [pdf]
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "reports/ReportCommands.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportTemplate.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

namespace {
long PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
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
    TFdb window;
    window.Config = &config;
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
    timer.start();
    qint64 cpu = CpuMs();
    {
        // The part of the preparation that is the catalogue's query alone.
        DataSet films;
        films.SetConnection(window.UniDatabase.get());
        films.SetSql(vars.Text(QStringLiteral("filmy_sql")));
        films.Open();
        out << "the query alone: " << timer.elapsed() << " ms (processor " << CpuMs() - cpu << " ms)"
            << Qt::endl;
    }
    timer.restart();
    cpu = CpuMs();
    ReportLayout::Report report;
    if (!ReportLayout::Prepare(t, window.UniDatabase.get(), vars, &report, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    const qint64 prepared = timer.elapsed();
    out << "prepared " << report.Pages.size() << " pages in " << prepared << " ms (processor "
        << CpuMs() - cpu << " ms), peak " << PeakMb() << " MB" << Qt::endl;
    const QImage first = ReportOutput::PageImage(report, 0);
    out << "first page shown after " << timer.elapsed() << " ms (processor " << CpuMs() - cpu << " ms)"
        << Qt::endl;
    timer.restart();
    cpu = CpuMs();
    if (!ReportOutput::WritePdf(report, pdf, &error)) {
        out << error << Qt::endl;
        return 1;
    }
    out << "PDF of " << QFileInfo(pdf).size() / 1024 << " kB written in " << timer.elapsed()
        << " ms (processor " << CpuMs() - cpu << " ms), peak " << PeakMb() << " MB" << Qt::endl;
    return first.isNull() ? 1 : 0;
}
