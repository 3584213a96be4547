#pragma once
// Technical data of a film from outside sources, without widgets: what one video file gives the film
// editor and the file import, what the disc analysis dialog shows of a DVD or Blu-ray title, and how the
// dialog's accepted values become the film and medium editors' values (code-list ids looked up on the
// catalogue, size classes, menu item).
#include "film/FilmEditorRules.h"
#include "platform/mediainfo/FolderListing.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class TMMMediaInfo;

namespace TechnicalData {

// ---- one video file ----
struct FileData {
    qint64 sizeBytes = 0;
    bool hasVideo = false; // the fields of a kind the file lacks stay empty
    bool hasAudio = false;
    QString videoCodec, videoBitRate, resolution, frameRate;
    QString audioCodec, audioBitRate;
    int minutes = 0;
};
// Reads the file with an analyser whose records exist (CreateRecords), from its first video and audio
// stream. A file the library cannot read gives counts 0 and size 0.
FileData ReadVideoFile(TMMMediaInfo& analyser, const QString& path);
// Whole megabytes (1,048,576 bytes), truncated.
int SizeInMB(qint64 bytes);
// A bit-rate text of the analyser ("125,5" kbps) as a whole number, the fraction cut off; 0 when empty.
int WholeKbps(const QString& text);
// The file dialog's filters for a video file: the video patterns, then every file.
QString VideoFileFilter();

// ---- disc analysis ----
// The lines of the audio list: the tracks' display texts of 4 or more characters, a text equal to the
// previous track's shown once.
QStringList AudioLines(const QStringList& displayTexts);
// The lines of the subtitle list: the names of 4 or more characters.
QStringList SubtitleLines(const QStringList& names);
// "16/9" and "4/3" as the code lists spell them ("16:9", "4:3"); any other text unchanged.
QString AspectText(const QString& aspect);
// The size of a folder's files in MB, each file counted in whole units of 1024 bytes; subfolders count 0.
double FolderSizeMB(const QString& folder, const FolderListing& listing = DiskFolders());
// A size as shown in the dialog: at least two integer digits, two decimals, the locale's decimal
// separator, no grouping.
QString SizeText(double megabytes, const QLocale& locale);
// The size text read back with the same locale: 0 when it is no number. Held in single precision, as the
// size classes compare it.
float SizeFromText(const QString& text, const QLocale& locale);
// Size classes of a medium: a DVD of 4700 MB or more is 9, else 5; a Blu-ray disc of 25000 MB or more is
// 50, else 25.
int DvdSizeClass(float megabytes);
int BluraySizeClass(float megabytes);
// The menu combo's item: 1 with a menu, 2 without; 0 when the list has no such item.
int MenuIndex(bool menu, int itemCount);
// A text read as a whole number, 0 when it is none.
int WholeNumber(const QString& text);

// What the disc analysis dialog hands its opener after "F2 Uložit".
struct DiscTrack {
    QString language; // as the library names it ("English")
    QString channel;  // channel label ("5.1")
};
struct DiscReading {
    // True only when the last analysis of the dialog read a title; the openers take nothing otherwise.
    bool analysed = false;
    QString codec, format, norm, resolution, frameRate, size, length;
    bool menu = false;
    QVector<DiscTrack> audio;
    QStringList subtitles; // languages as the library names them
};

// The film editor's values from an accepted reading.
struct FilmDiscValues {
    QVector<AudioItem> audio; // (channel, language) pairs to tick; the list is unticked first
    QList<int> subtitles;     // c_zeme ids to tick; the list is unticked first
    int normId = -1;          // -1: the combo stays as it is
    int formatId = -1;
    QString codec, resolution, frameRate;
    int length = 0;
    int sizeClass = 0;
};
// Looks the languages, channels, norm and format up on the catalogue. False (with the database's message)
// when a lookup failed; nothing is to be taken then.
bool MapToFilm(Connection& conn, const DiscReading& reading, bool bluray, const QLocale& locale,
               FilmDiscValues* values, QString* error);

// The lookup statements (exposed for the tests of their escaping). A LIKE pattern matches the text
// literally: its wildcards are escaped with "!".
QString LanguageSql(const Connection& conn, const QString& language);
QString ChannelSql(const Connection& conn, const QString& channel);
QString ContainsSql(const Connection& conn, const QString& table, const QString& text);

} // namespace TechnicalData
