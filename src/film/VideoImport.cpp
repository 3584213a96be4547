#include "film/VideoImport.h"

#include "db/DataAccess.h"
#include "film/MediumRows.h"
#include "film/TechnicalData.h"
#include "platform/db/Connection.h"
#include "platform/mediainfo/FolderListing.h"
#include "platform/mediainfo/MMMediaInfo.h"

#include <QDir>
#include <QFileInfo>

namespace VideoImport {

QVector<Row> ReadFileRows(const QString& folder, const QStringList& patterns, const FileProgress& progress,
                          const MediaInfoFactory& factory) {
    const QString searched = DataAccess::AddTrailingBackslash(folder);
    QVector<Row> rows;
    int index = 0;
    for (const QString& pattern : patterns) {
        for (const FolderEntry& entry : DiskFolders().List(searched + pattern)) {
            const QFileInfo info(QDir(searched).filePath(entry.name));
            if (!info.isFile()) continue;
            if (progress) progress(entry.name, index);
            ++index;
            TMMMediaInfo analyser(factory);
            analyser.CreateRecords();
            const TechnicalData::FileData data = TechnicalData::ReadVideoFile(analyser, info.filePath());
            analyser.FreeRecords();
            Row row;
            // The pattern's "*" stands for the title; the rest of it is the extension that matched.
            row.title = entry.name.left(std::max<qsizetype>(0, entry.name.size() - (pattern.size() - 1)));
            row.folder = searched;
            row.file = entry.name;
            row.sizeBytes = info.size();
            row.modified = info.lastModified();
            row.videoCodec = data.videoCodec;
            row.videoKbps = TechnicalData::WholeKbps(data.videoBitRate);
            row.resolution = data.resolution;
            row.frameRate = data.frameRate;
            row.audioCodec = data.audioCodec;
            row.audioKbps = TechnicalData::WholeKbps(data.audioBitRate);
            row.minutes = data.minutes;
            rows.append(row);
        }
    }
    return rows;
}

QVector<Row> ListSubfolders(const QString& folder, const QDate& today) {
    const QString searched = DataAccess::AddTrailingBackslash(folder);
    QVector<Row> rows;
    for (const FolderEntry& entry : DiskFolders().List(searched + QStringLiteral("*"))) {
        if (!QFileInfo(QDir(searched).filePath(entry.name)).isDir()) continue;
        Row row;
        row.title = entry.name;
        row.folder = searched;
        row.modified = QDateTime(today, QTime(0, 0));
        rows.append(row);
    }
    return rows;
}

FilmSave::Input RowInput(const FilmSave::Input& defaults, const Row& row) {
    FilmSave::Input in = defaults;
    in.nazev = row.title;
    in.mediumNazev = row.title;
    in.kvlId = 0;
    in.file = row.file;
    in.filePath = row.folder;
    in.fvidea = row.videoCodec;
    in.faudia = row.audioCodec;
    in.vkb = QString::number(row.videoKbps);
    in.akb = QString::number(row.audioKbps);
    in.framerate = row.frameRate;
    in.rozliseni = row.resolution;
    in.velikost = TechnicalData::SizeInMB(row.sizeBytes);
    return in;
}

namespace {

bool InsertRow(Connection& conn, const FilmSave::Input& in, QString* error) {
    const QStringList statements = {
        QStringLiteral("insert into medium (id,kolekce_id) values (%1,0)").arg(in.mediumId),
        FilmSave::MediumStatement(conn, in, false, false),
        QStringLiteral("insert into film (id) values (%1)").arg(in.filmId),
        QStringLiteral("update film set medium_id='%1',magic='0',cstat='0',stat='0',shlednuto_datum='%2',"
                       "shlednuto_krat='0',poradi='1' where id='%3'")
            .arg(in.mediumId, DataAccess::DateToSql(in.today), in.filmId),
        FilmSave::FilmStatement(conn, in, false),
        QStringLiteral("insert into booklet (film_id) values (%1)").arg(in.filmId)};
    for (const QString& sql : statements)
        if (!conn.Exec(sql)) {
            *error = conn.LastError();
            return false;
        }
    return true;
}

} // namespace

Result Import(Connection& conn, const FilmSave::Input& defaults, const QVector<Row>& rows,
              const std::function<void(const QString& title)>& progress) {
    Result result;
    int ticked = 0;
    for (const Row& row : rows)
        if (row.checked) ++ticked;
    if (!DataAccess::BeginTransaction(conn)) {
        result.error = conn.LastError();
        result.failed = ticked;
        return result;
    }
    // A number that cannot be read is an error: the import stops and leaves nothing behind.
    try {
        qint64 mediumNumber =
            DataAccess::NextNumber(conn, QStringLiteral("medium"), QStringLiteral("cislo"), {});
        qint64 mediumOwn =
            DataAccess::NextNumber(conn, QStringLiteral("medium"), QStringLiteral("vlicislo"), {});
        qint64 filmNumber = DataAccess::NextNumber(conn, QStringLiteral("film"), QStringLiteral("cislo"), {});
        qint64 filmOwn = DataAccess::NextNumber(conn, QStringLiteral("film"), QStringLiteral("vlicislo"), {});
        for (const Row& row : rows) {
            if (!row.checked) continue;
            if (progress) progress(row.title);
            FilmSave::Input in = RowInput(defaults, row);
            const qint64 mediumId = MediumRules::NextMediumId(conn);
            if (mediumId < 0) throw DataAccess::DbError(conn.LastError());
            in.mediumId = QString::number(mediumId);
            in.filmId = QString::number(DataAccess::NextId(conn, QStringLiteral("film")));
            in.mediumCislo = QString::number(mediumNumber++);
            in.mediumVlicislo = QString::number(mediumOwn++);
            in.cislo = QString::number(filmNumber++);
            in.vlicislo = QString::number(filmOwn++);
            if (!InsertRow(conn, in, &result.error)) {
                if (result.error.isEmpty()) result.error = QStringLiteral("?");
                result.failedRow = row.title;
                DataAccess::RollbackTransaction(conn);
                result.failed = ticked;
                result.imported = 0;
                return result;
            }
            ++result.imported;
        }
    } catch (const DataAccess::DbError& e) {
        DataAccess::RollbackTransaction(conn);
        result.error = QString::fromStdString(e.what());
        result.failed = ticked;
        result.imported = 0;
        return result;
    }
    if (!DataAccess::CommitTransaction(conn)) {
        result.error = conn.LastError();
        if (result.error.isEmpty()) result.error = QStringLiteral("?");
        result.failed = ticked;
        result.imported = 0;
    }
    return result;
}

} // namespace VideoImport
