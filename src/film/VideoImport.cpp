/*
 * Builds candidate rows from a folder and writes the checked ones to the catalogue as pairs of
 * medium and film. ReadFileRows and ListSubfolders fill the rows; Import lets RowRecords lay each
 * checked row over copies of the default records, gives the pair its ids and numbers, and passes
 * it to InsertRow. The ids are claimed before the transaction begins and the numbers are read
 * inside it. Result carries the outcome, and ok() judges it by the error text alone.
 */
#include "film/VideoImport.h"

#include "db/DataAccess.h"
#include "film/FilmSave.h"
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
            // A folder whose own name matches the pattern, such as "Film.avi", is passed over
            // before it is reported or counted, so index counts files only.
            if (!info.isFile()) continue;
            if (progress) progress(entry.name, index);
            ++index;
            // The analysis records are made and freed once per file, and ReadVideoFile has to run
            // between the two calls. Its result stays in data, from which the row is filled after
            // the records are gone.
            TMMMediaInfo analyser(factory);
            analyser.CreateRecords();
            const TechnicalData::FileData data = TechnicalData::ReadVideoFile(analyser, info.filePath());
            analyser.FreeRecords();
            // With pattern "*.avi" and file "Heat.avi" the title length is 8 - (5 - 1) = 4, which
            // leaves "Heat". QString::left takes a negative count as the whole string, so the
            // floor at 0 yields an empty title instead.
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
        // The folder's own date is not read. The fields not set here keep their defaults, so the
        // row has no file name and zero sizes and bit rates.
        row.modified = QDateTime(today, QTime(0, 0));
        rows.append(row);
    }
    return rows;
}

// Empty values overwrite too: a subfolder row clears the file name and codecs that the defaults
// may have held. Ids, medium_id and the numbers are left to Import, which sets them after this
// call.
void RowRecords(const Row& row, ::Import::TImportFilm& film, ::Import::TImportMedium& medium) {
    film.nazev = row.title;
    medium.nazev = row.title;
    film.kvl_id = QStringLiteral("0");
    film.file = row.file;
    film.file_path = row.folder;
    film.fvidea = row.videoCodec;
    film.faudia = row.audioCodec;
    film.vkb = QString::number(row.videoKbps);
    film.akb = QString::number(row.audioKbps);
    film.framerate = row.frameRate;
    film.rozliseni = row.resolution;
    film.velikost = QString::number(TechnicalData::SizeInMB(row.sizeBytes));
}

namespace {

// The film's booklet row is its id's claim, written before the import began.
bool InsertRow(Connection& conn, const ::Import::TImportFilm& film, const ::Import::TImportMedium& medium,
               QString* error) {
    // The medium goes in first because the film refers to it through medium_id. The chain stops at
    // the first failure, so LastError is read before another statement can replace it.
    const bool ok = ::Import::InsertMediumRecord(conn, medium) &&
                    conn.Exec(MediumRules::DropMediumClaimSql(medium.id)) &&
                    ::Import::InsertFilmRecord(conn, film);
    if (!ok) *error = conn.LastError();
    return ok;
}

} // namespace

Result Import(Connection& conn, const ::Import::TImportFilm& filmDefaults,
              const ::Import::TImportMedium& mediumDefaults, const QVector<Row>& rows,
              const std::function<void(const QString& title)>& progress) {
    Result result;
    // Counted ahead because the ids are claimed in one go: of five rows with three checked, three
    // medium ids and three film ids are claimed.
    int ticked = 0;
    for (const Row& row : rows)
        if (row.checked) ++ticked;
    FilmSave::HeldIds ids(conn);
    if (!ids.Claim(ticked, ticked, &result.error) || !DataAccess::BeginTransaction(conn)) {
        // Claim fills the error itself; it is still empty when the transaction was what failed to
        // begin.
        if (result.error.isEmpty()) result.error = conn.LastError();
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
        int next = 0;
        for (const Row& row : rows) {
            if (!row.checked) continue;
            if (progress) progress(row.title);
            ::Import::TImportFilm film = filmDefaults;
            ::Import::TImportMedium medium = mediumDefaults;
            RowRecords(row, film, medium);
            // next counts checked rows, not list positions. With rows A, B and C and B unchecked,
            // C takes claimed id 1; its list position 2 would lie beyond the two ids claimed.
            medium.id = QString::number(ids.Media().at(next));
            film.id = QString::number(ids.Films().at(next));
            ++next;
            film.medium_id = medium.id;
            // The counters step after use: if the next medium number is 41, the first imported row
            // gets 41 and the second 42.
            medium.cislo = QString::number(mediumNumber++);
            medium.vlicislo = QString::number(mediumOwn++);
            film.cislo = QString::number(filmNumber++);
            film.vlicislo = QString::number(filmOwn++);
            if (!InsertRow(conn, film, medium, &result.error)) {
                // ok() takes an empty error for success, so a failure without a database message
                // must still get some text.
                if (result.error.isEmpty()) result.error = QStringLiteral("?");
                result.failedRow = row.title;
                DataAccess::RollbackTransaction(conn);
                // The rollback also removes the rows inserted before this one, so all ticked rows
                // count as failed.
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
    // Until the commit succeeds, imported is only provisional; a failed commit sets it back to 0.
    if (!DataAccess::CommitTransaction(conn)) {
        result.error = conn.LastError();
        if (result.error.isEmpty()) result.error = QStringLiteral("?");
        result.failed = ticked;
        result.imported = 0;
    }
    return result;
}

} // namespace VideoImport
