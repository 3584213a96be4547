#pragma once
// The archives of the backup dialog without its window: the database archive (an SQLite file, or an SQL dump
// of a server catalogue, with the cover, disc-print and gallery folders), the settings archive, their names,
// unpacking an archive for a restore, running a server catalogue's dump back, and sending archives by FTP.
// Progress goes to the caller's callbacks.
#include "backup/SqlDump.h"
#include "platform/zip/ZipWrite.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class FtpClient;
class QTemporaryDir;
class TDbConfig;
class TMyAppConfig;
class UnnamedFile;

namespace Backup {

// What a database archive takes (the check boxes of the database page).
struct DatabaseParts {
    bool database = true;
    bool covers = true;
    bool prints = true;
    bool gallery = true;
};

// What the settings archive takes (the check boxes of the settings page).
struct SettingsParts {
    bool settings = true; // the main INI files
    bool filters = true;
    bool sorts = true;
    bool layouts = true;
    bool reports = true;
};

// Where an operation shows how far it got; any member may be empty.
struct Progress {
    std::function<void(const QString& title)> title;
    std::function<void(const QString& html)> line;
    std::function<void(int percent)> percent;
};

// The date part of a proposed name: two-digit month, day and year ("081211" for 12 August 2011).
QString DateStem(const QDate& date);
// The proposed archive in the folder (ending in "/"): the date part + ".zip", with "mysql_" before it for a
// server catalogue; while a file of that name exists, "1_", "2_", ... before the name.
QString ProposedArchive(const QString& folder, const QDate& today, const QString& provider,
                        const std::function<bool(const QString&)>& exists);
// A typed name with ".zip" appended unless it contains ".zip" (letter case counts).
QString WithZipExtension(const QString& typed);

// The last part of the picture base ("filmy" for /data/filmy), the stem of the picture folders' names.
QString PictureStem(const TDbConfig& config);
// The dump's entry in a server catalogue's archive: stem + "_obal/dump.sql".
QString DumpEntryName(const TDbConfig& config);

// Writes the database archive of the catalogue. The dump of a server catalogue is made in tempFolder and
// removed afterwards; *.sql files of the cover folder are not taken. Files of the program folder matching
// "*.~*" or "*.zip" are left out. False with *error (and no archive written) on any failure.
bool BuildDatabaseArchive(Connection& conn, const TDbConfig& config, const DatabaseParts& parts,
                          const QString& archive, const QString& tempFolder, const QString& programFolder,
                          const Progress& progress, QString* error);

// The entries of the settings archive, relative to the settings folder.
QList<ZipAddEntry> SettingsEntries(const TMyAppConfig& config, const SettingsParts& parts);
bool BuildSettingsArchive(const TMyAppConfig& config, const SettingsParts& parts, const QString& archive,
                          const Progress& progress, QString* error);

// The names of an archive as the unpacking places them (ZipPlacedName), when every one stays inside the
// folder it is unpacked into; false with *error (a Czech sentence, the library's words on a line of their own
// after it) for an unreadable archive or one with a name that would leave the folder ("..", an absolute
// name). Links are refused when it is unpacked.
bool CheckArchive(const QString& archive, QStringList* names, QString* error);
// Unpacks every entry into the folder, replacing files; all or nothing. The files come out readable by their
// owner alone, and so do the folders the unpacking makes.
bool Unpack(const QString& archive, const QString& folder, const Progress& progress, QString* error);

class DumpReadBeside;

// An archive unpacked aside, into a new folder beside the folder it is for: nothing in that folder changes
// until Place moves the files in, all or nothing. What was not placed goes with the object.
class UnpackedArchive {
public:
    explicit UnpackedArchive(const QString& folder);
    ~UnpackedArchive();
    UnpackedArchive(const UnpackedArchive&) = delete;
    UnpackedArchive& operator=(const UnpackedArchive&) = delete;

    // Unpacks every entry aside (as Unpack does); false with *error when any could not be, or when the
    // place of one in the folder is taken by a folder (or its folder's by a file or a link). The entry named
    // dump (as FindDump gives it; none when empty) goes into a file that no other program can open or change
    // (Dump), so that what the restore judges and sends stays as it was judged; Place gives it its name in
    // the folder from there.
    // readFor: the dump is also read for that connection's catalogue as it comes out, beside the
    // unpacking, for RestoreTables to take (ReadBeside).
    [[nodiscard]] bool Unpack(const QString& archive, const QString& dump, const Progress& progress,
                              QString* error, Connection* readFor = nullptr);
    // The unpacked dump, for RestoreTables; its handle is -1 when there was none.
    const UnnamedFile& Dump() const { return *dump_; }
    // The dump as it was read beside the unpacking for conn, once that reading ended (the windows painted
    // meanwhile): false when it was not read whole so (then it is read from Dump()); true with *dump, or
    // with *dump null and *error when the dump was refused.
    bool ReadBeside(const Connection& conn, const SqlDump::Dump** dump, QString* error) const;
    // Moves the unpacked files into the folder, replacing files of the same name, the dump among them as
    // Dump() holds it (that file itself where it shares the folder's file system), readable by its owner
    // alone (it holds the whole catalogue in clear text). Nothing goes through a link: a folder below the
    // folder that is one is refused, a file that is one is replaced. False with *error, and the folder as
    // it was, when one could not be put in place.
    [[nodiscard]] bool Place(QString* error);

private:
    QString folder_;
    QString dumpName_;
    std::unique_ptr<QTemporaryDir> aside_;
    std::unique_ptr<UnnamedFile> dump_;
    // Gone before the file it reads.
    std::unique_ptr<DumpReadBeside> reading_;
    const Connection* readFor_ = nullptr;
};

// The dump among an archive's names as CheckArchive gives them: the one entry "<stem>_obal/dump.sql", the
// catalogue's own stem preferred when there are several; empty when there is none.
QString FindDump(const QStringList& names, const QString& ownStem);

// How a restore of a server catalogue's tables ended.
struct TableRestore {
    enum Outcome {
        Restored,  // the tables are those of the dump, read back and compared
        Unchanged, // the catalogue's tables were not changed (the dump unreadable or refused, the restore
                   // refused before it began, or its work dropped or taken back whole by the server before
                   // it counted); putBackError, when set, says what of its work waits on the server for the
                   // next restore or open to drop
        PutBack,   // the dump changed tables, and they are back as they were, as the server held them
        Aside,     // the tables as they were wait aside on the server: they could not be put back now (the
                   // server did not answer) and go back when the catalogue is next opened
        Unknown,   // the server's answer to the commit (or the swap) was lost and the tables could not be
                   // read after it: they hold either the whole dump or what they held before
    };
    Outcome outcome = Unchanged;
    QString error;        // why the restore failed: the failing statement and the server's words
    QString putBackError; // why the work could not be dropped or put back now (Unchanged, Aside), or the
                          // tables read (Unknown)
};

// Replaces the catalogue's tables by the dump file, read as its bytes (with or without a byte-order mark)
// from a file no other program can change (UnpackedArchive::Dump), so that what is sent and compared is what
// was judged. The dump is read first (SqlDump::Read): one that holds any statement a catalogue dump does not
// hold (another database or schema, another table, an account, a server setting, a file, code of any kind) or
// that would end or begin the one transaction it runs in on PostgreSQL is refused before anything is changed,
// naming that statement. The dump runs on a connection of its own, so that what it sets for its session
// (its character set, autocommit) stays there. It counts as restored only when the tables it drops, makes
// or fills hold its rows value for value (SqlDump::Holds); otherwise it never counts: on PostgreSQL it runs
// in one transaction, checked before the commit; on MySQL, whose table definitions commit by themselves, it
// runs into shadows of the tables, checked and then swapped in at one moment (TablesAside), while the
// catalogue's tables stay as they were for every program until then. There the restore holds the
// catalogue's claim throughout: while another restore holds it, it is refused before anything changes.
// On MySQL each table the run is done with is checked beside the rest of the run, on a connection of its
// own, for a dump of at least 8 MiB; the check after the run reads the others.
TableRestore RestoreTables(Connection& conn, const UnnamedFile& dumpFile, const Progress& progress);
// The same for an unpacked archive's dump, taking the reading made beside the unpacking where there is one.
TableRestore RestoreTables(Connection& conn, const UnpackedArchive& unpacked, const Progress& progress);
// The least dump checked beside its run (tests set it small, so that their dumps are; 0 restores it).
void SetCheckedBesideFrom(qsizetype bytes);

// Sends the files (local path, remote name) into the remote folder (empty: the login folder). The client is
// connected already. A local file that is missing is skipped and named in *skipped. False with *error when
// the folder cannot be entered or a send fails.
bool SendFiles(FtpClient& ftp, const QString& remoteFolder, const QList<QPair<QString, QString>>& files,
               const Progress& progress, QStringList* skipped, QString* error);

} // namespace Backup
