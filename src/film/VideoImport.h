#pragma once
// The import of video files as new media and films, without widgets: the candidate rows read from a folder
// (one per video file, or one per subfolder) and the import of the ticked rows, all in one transaction.
#include "db/ImportRecords.h"
#include "platform/mediainfo/MediaInfoSource.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class Connection;

namespace VideoImport {

struct Row {
    bool checked = true;
    QString title;
    QString folder; // the folder searched, ending with a separator
    QString file;   // empty for a subfolder
    qint64 sizeBytes = 0;
    QDateTime modified;
    QString videoCodec, resolution, frameRate, audioCodec;
    int videoKbps = 0, audioKbps = 0;
    int minutes = 0;
};

// Told the name of each file before it is read, and the number of files read so far.
using FileProgress = std::function<void(const QString& name, int index)>;

// One row per file of the folder that matches one of the patterns, pattern by pattern in the given order,
// names matched without regard to letter case and in name order. Title: the name without the extension
// the pattern matched. The factory makes the analysis library's file lists (the real library when empty).
QVector<Row> ReadFileRows(const QString& folder, const QStringList& patterns,
                          const FileProgress& progress = {}, const MediaInfoFactory& factory = {});
// One row per direct subfolder, titled with its name, dated today.
QVector<Row> ListSubfolders(const QString& folder, const QDate& today);

// Puts an imported row into the records of its new film and medium (filled with the defaults already): the
// row's name, file and technical data. The film's size is written in whole MB, as the film editor fills it.
void RowRecords(const Row& row, ::Import::TImportFilm& film, ::Import::TImportMedium& medium);

struct Result {
    int imported = 0;  // rows written (0 after a failure: nothing stays)
    int failed = 0;    // ticked rows that are not in the catalogue after a failure
    QString failedRow; // the title of the row that failed
    QString error;     // the database's message
    bool ok() const { return error.isEmpty(); }
};
// Imports the ticked rows in one transaction, their ids claimed before it begins (FilmSave::HeldIds): four
// next numbers (medium and film number and own number) taken once and counted up per row, a new medium, a new
// film on it and the film's booklet row for each, each medium and film from a copy of the default records. On
// the first failure everything is rolled back. Told the row's title before each row.
Result Import(Connection& conn, const ::Import::TImportFilm& filmDefaults,
              const ::Import::TImportMedium& mediumDefaults, const QVector<Row>& rows,
              const std::function<void(const QString& title)>& progress = {});

} // namespace VideoImport
