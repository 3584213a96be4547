// Benchmark of the import records: inserts 10 000 film records into a new SQLite catalogue in one
// transaction, and has the sqlite3 shell run the same statements in one transaction on another new
// catalogue. Each side is run a few times on fresh files; the best time of each is reported.
// Usage: bench_import [runs]   (the sqlite3 shell must be on the path)
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
QTextStream out(stdout);
// Sets the length of the record list and the row count expected of the shell's catalogue, so the
// two stay in step.
constexpr int Films = 10000;

ConnectionParams Params(const QString& file) {
    return ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, file};
}

// Both sides start from this same state: the leftover file of the previous run is deleted, since
// the file names repeat from run to run, and an empty schema is created. On failure the reason is
// printed here, so callers just leave with exit code 1.
bool NewCatalogue(const QString& file, Connection& conn) {
    QFile::remove(file);
    if (!conn.Open(Params(file), true) || !Schema::CreateSchema(conn, {}, {})) {
        out << "catalogue: " << conn.LastError() << Qt::endl;
        return false;
    }
    return true;
}

// Films as an importer fills them: defaults, a Czech name, a content of a few hundred characters.
QVector<Import::TImportFilm> Records() {
    Import::TImportFilm base;
    // Every field gets "0" first, so that none is left empty; the dates and the film's own values
    // must be set after this loop or it would overwrite them.
    for (int i = 0; i < Import::TImportFilm::FieldCount; ++i)
        base.Field(i) = QStringLiteral("0");
    base.datum = base.shlednuto_datum = base.datum_editace = QStringLiteral("2025-01-31");
    // The sentence has 52 characters with its closing blank, so six repeats give 312.
    const QString info = QStringLiteral("Příběh o lásce, přátelství a jednom létě na Šumavě. ").repeated(6);
    QVector<Import::TImportFilm> films;
    films.reserve(Films);
    for (int i = 1; i <= Films; ++i) {
        Import::TImportFilm f = base;
        f.id = f.cislo = f.vlicislo = QString::number(i);
        f.medium_id = QString::number(i);
        f.nazev = QStringLiteral("Žluťoučký kůň č. %1").arg(i);
        // The apostrophe makes every statement carry a quote that has to be escaped in the SQL
        // text.
        f.original_nazev = QStringLiteral("Yellow Horse's Tale %1").arg(i);
        f.info = info;
        f.rezie = QStringLiteral("Jan Novák, Petr Dvořák");
        f.zanr = QStringLiteral("Drama, Komedie");
        f.file_path = QStringLiteral("D:\\filmy\\");
        f.v_cislo2 = QStringLiteral("12,5");
        films << f;
    }
    return films;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max lifts that and negative values to 1, so the
    // loop below runs at least once and the best times are real measurements.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QVector<Import::TImportFilm> films = Records();

    // The statements the shell runs: the same texts, in one transaction.
    QFile script(dir.filePath(QStringLiteral("films.sql")));
    if (!script.open(QIODevice::WriteOnly)) return 1;
    script.write("BEGIN TRANSACTION;\n");
    for (const Import::TImportFilm& f : films)
        script.write(
            (Import::FilmInsertStatement(QStringLiteral("SQLite"), f) + QStringLiteral(";\n")).toUtf8());
    script.write("COMMIT TRANSACTION;\n");
    // Closing writes out what is still buffered, so the shell reads a complete script, COMMIT
    // included.
    script.close();

    // Start values above any real time, so the first run replaces them.
    double best = 1e18, bestShell = 1e18, bestBuild = 1e18;
    for (int run = 0; run < runs; ++run) {
        {
            QElapsedTimer t;
            t.start();
            // Summing the lengths puts each built statement to use, so the work being timed cannot
            // be dropped as having no effect.
            qsizetype length = 0;
            for (const Import::TImportFilm& f : films)
                length += Import::FilmInsertStatement(QStringLiteral("SQLite"), f).size();
            bestBuild = std::min(bestBuild, double(t.nsecsElapsed()) / 1e6);
            if (length == 0) return 1;
        }
        const QString file = dir.filePath(QStringLiteral("records.kvl7"));
        {
            Connection conn;
            // Creating the catalogue stays outside the timing, here and on the shell's side.
            if (!NewCatalogue(file, conn)) return 1;
            QElapsedTimer t;
            t.start();
            bool ok = DataAccess::BeginTransaction(conn);
            // The insert stands before "&& ok", so it runs even after an earlier failure, while a
            // single failure keeps ok false to the end.
            for (const Import::TImportFilm& f : films)
                ok = Import::InsertFilmRecord(conn, f) && ok;
            // The commit is timed too, as the shell's time also includes its COMMIT.
            ok = DataAccess::CommitTransaction(conn) && ok;
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (!ok) {
                out << "insert failed: " << conn.LastError() << Qt::endl;
                return 1;
            }
            best = std::min(best, ms);
        }

        const QString shellFile = dir.filePath(QStringLiteral("shell.kvl7"));
        {
            // This connection only creates the schema; the block destroys it before the shell
            // opens the same file.
            Connection conn;
            if (!NewCatalogue(shellFile, conn)) return 1;
        }
        QProcess shell;
        shell.setStandardInputFile(script.fileName());
        QElapsedTimer t;
        // The shell's time covers starting the process and reading the script as well as the
        // inserts.
        t.start();
        shell.start(QStringLiteral("sqlite3"), {shellFile});
        // Waits at most ten minutes; a shell that cannot be started also ends up here, because
        // waitForFinished then returns false.
        if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
            out << "sqlite3: " << shell.readAllStandardError() << Qt::endl;
            return 1;
        }
        bestShell = std::min(bestShell, double(t.nsecsElapsed()) / 1e6);
        // Counts the rows once the time is taken, so that a shell run that lost films cannot pass
        // as a fast one. The count comes back as text and is compared with "10000".
        Connection check;
        if (!check.Open(Params(shellFile)) ||
            DataAccess::LookupId(check, QStringLiteral("select count(*) as id from film")) !=
                QString::number(Films)) {
            out << "the shell did not write every film" << Qt::endl;
            return 1;
        }
    }
    // The ratio divides the two best times, which may come from different runs: 150 ms against 100
    // ms prints 1.50, so a value above 1 means InsertFilmRecord was slower than the shell.
    out << QStringLiteral("%1 film records in one transaction, best of %2 runs:\n"
                          "  InsertFilmRecord:  %3 ms (statements built and run)\n"
                          "  sqlite3 shell:     %4 ms (the same statements from a file)\n"
                          "  ratio:             %5\n"
                          "  of which building the statements alone: %6 ms\n")
               .arg(Films)
               .arg(runs)
               .arg(best, 0, 'f', 1)
               .arg(bestShell, 0, 'f', 1)
               .arg(best / bestShell, 0, 'f', 2)
               .arg(bestBuild, 0, 'f', 1);
    return 0;
}
