// Benchmark of the database backup: packs an SQLite catalogue with its picture folders the way the backup
// dialog does, beside the zip program packing the same files with the same store/deflate choice, and reports
// both times and how much the resident memory grew while the backup ran.
// Usage: bench_backup <catalogue file> [cover files] [cover KB]   (cover files are made beside a copy of the
// catalogue; defaults 2000 files of 40 KB)
#include "backup/BackupArchive.h"
#include "db/DbwindowData.h"
#include "platform/db/Connection.h"
#include "platform/zip/ZipWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream out(stdout);

// The peak resident memory of this process so far, in KB.
qint64 PeakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}
qint64 CurrentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_backup <catalogue file> [cover files] [cover KB]" << Qt::endl;
        return 1;
    }
    const int covers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;
    const int coverKb = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 40;
    // The link stands in another folder, so it names the catalogue by its absolute path.
    const QFileInfo catalogue(QString::fromLocal8Bit(argv[1]));
    if (!catalogue.isFile()) {
        out << "no such catalogue file: " << argv[1] << Qt::endl;
        return 1;
    }
    QTemporaryDir dir(catalogue.absoluteDir().filePath(QStringLiteral("bench-XXXXXX")));
    const QString db = dir.filePath(QStringLiteral("filmy.kvl7"));
    // A symbolic link where the file system allows it, else a copy: the catalogue may be gigabytes.
    if (!QFile::link(catalogue.absoluteFilePath(), db) && !QFile::copy(catalogue.absoluteFilePath(), db)) {
        out << "cannot use " << argv[1] << Qt::endl;
        return 1;
    }
    QDir().mkpath(dir.filePath(QStringLiteral("filmy_obal/sub")));
    QDir().mkpath(dir.filePath(QStringLiteral("filmy_galerie")));
    QByteArray bytes(coverKb * 1024, Qt::Uninitialized);
    for (int i = 0; i < covers; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile f(dir.filePath(QStringLiteral("filmy_obal/%1%2.jpg").arg(i % 10 == 0 ? "sub/" : "").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    for (int i = 0; i < covers / 10; ++i) {
        QFile f(dir.filePath(QStringLiteral("filmy_galerie/%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("popis obrázku ").repeated(200));
    }
    qint64 total = QFileInfo(db).size();
    out << "catalogue " << QFileInfo(db).size() / (1024 * 1024) << " MB, " << covers << " covers of "
        << coverKb << " KB" << Qt::endl;

    Connection conn;
    if (!conn.Open(ConnectionParams{QStringLiteral("SQLite"), {}, 0, {}, {}, db})) {
        out << "open: " << conn.LastError() << Qt::endl;
        return 1;
    }
    TDbConfig config;
    config.Database = db;
    config.PictureBase = dir.filePath(QStringLiteral("filmy"));

    const qint64 before = CurrentKb();
    QElapsedTimer t;
    t.start();
    QString error;
    if (!Backup::BuildDatabaseArchive(conn, config, {}, dir.filePath(QStringLiteral("ours.zip")), dir.path(),
                                      QString(), {}, &error)) {
        out << "backup: " << error << Qt::endl;
        return 1;
    }
    const qint64 ours = t.elapsed();
    const qint64 grew = PeakKb() - before;
    conn.Close();

    // zip stores the same kinds without compression (-n) and deflates the rest at its default level.
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    t.restart();
    zip.start(
        QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-n"),
         QStringLiteral(".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar:"
                        ".jpg:.jpeg:.7z:.mp3:.wmv:.wma:.dvr:.avi"),
         QStringLiteral("theirs.zip"), QStringLiteral("filmy.kvl7"), QStringLiteral("filmy_obal"),
         QStringLiteral("filmy_galerie")});
    zip.waitForFinished(-1);
    const qint64 theirs = t.elapsed();
    out << "backup " << ours << " ms (" << QFileInfo(dir.filePath("ours.zip")).size() / (1024 * 1024)
        << " MB), zip -r " << theirs << " ms ("
        << QFileInfo(dir.filePath("theirs.zip")).size() / (1024 * 1024) << " MB), ratio "
        << QString::number(double(ours) / double(qMax<qint64>(theirs, 1)), 'f', 2) << Qt::endl;
    out << "resident memory grew by " << grew / 1024 << " MB during the backup (" << total / (1024 * 1024)
        << " MB catalogue)" << Qt::endl;
    return 0;
}
