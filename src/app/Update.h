#pragma once
// Help and report-template updates: the small information file on the update server, the versions installed
// so far (update.ini in the report folder) and the names and places of the downloaded archives.
#include <QByteArray>
#include <QString>

namespace Update {

enum Kind { Help = 0, Reports = 1 };

// "version;archive address$anything": the version is the text before the first ";" (-1 when there is no ";"
// or it is no number); the address runs from there to the first "$" (empty without a "$").
struct InfoFile {
    int version = -1;
    QString url;
};
InfoFile ParseInfoFile(const QByteArray& text);

// The program's own control file has the same form with a dotted version ("7.0.7.1;address$").
struct ProgramInfo {
    QString version; // empty when the file is not of that form
    QString url;
};
ProgramInfo ParseProgramInfo(const QByteArray& text);
// Compares dotted versions number by number ("7.0.10" > "7.0.9"); anything not a digit separates numbers.
int CompareVersions(const QString& a, const QString& b);

// update.ini in the report folder, section "update" + kind, key "version".
int InstalledVersion(const QString& reportFolder, int kind);
bool RecordInstalledVersion(const QString& reportFolder, int kind, int version);

// The address a check offers: the archive address when the information file names a version newer than the
// installed one, else empty.
QString NewerArchive(const InfoFile& info, int installedVersion);

// "tavr7_help.zip" or "tavr7_report.zip".
QString ArchiveFileName(int kind);
// Where an archive is unpacked: the report folder itself, or its "help" folder.
QString TargetFolder(const QString& reportFolder, int kind);

// Only web addresses are fetched; an address from the server never names a local file.
bool IsDownloadAddress(const QString& url);

} // namespace Update
