#include "backup/BackupArchive.h"

#include "backup/DumpCheck.h"
#include "backup/DumpPictures.h"
#include "backup/DumpRun.h"
#include "backup/SqlDump.h"
#include "backup/SqlDumpShared.h"
#include "db/DbwindowData.h"
#include "platform/MappedFile.h"
#include "platform/UnnamedFile.h"
#include "platform/db/Connection.h"
#include "platform/db/TablesAside.h"
#include "platform/net/FtpClient.h"
#include "platform/zip/ZipExtract.h"
#include "settings/Appconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace Backup {

namespace {

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString Slashed(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The ZIP events as the progress window shows them.
std::function<void(const ZipWriteEvent&)> ZipProgress(const Progress& progress, const QString& title) {
    return [progress, title](const ZipWriteEvent& e) {
        switch (e.kind) {
        case ZipWriteEvent::TotalSize:
            if (progress.title) progress.title(title + QStringLiteral(" (%1 Kb)").arg(e.totalBytes / 1024));
            break;
        case ZipWriteEvent::NewFile:
            if (progress.line)
                progress.line(QStringLiteral("<li>%1/%2 %3</li>")
                                  .arg(e.fileNumber)
                                  .arg(e.fileCount)
                                  .arg(e.fileName.toHtmlEscaped()));
            break;
        case ZipWriteEvent::Progress:
            if (progress.percent) progress.percent(e.percent);
            break;
        }
    };
}

bool WriteArchive(const QString& archive, QList<ZipAddEntry> entries, const QString& programFolder,
                  const Progress& progress, const QString& title, QString* error) {
    // Files of the program's own folder that are backups of the editor or archives stay out; so does the
    // archive being written, should it lie in a folder that is packed.
    const QString programDir = programFolder.isEmpty() ? QString() : QDir(programFolder).absolutePath();
    const QString self = QFileInfo(archive).absoluteFilePath();
    static const QRegularExpression editorBackup(QStringLiteral("^.*\\.~.*$"));
    QList<ZipAddEntry> kept;
    for (const ZipAddEntry& e : entries) {
        const QFileInfo info(e.file);
        if (info.absoluteFilePath() == self) continue;
        if (!programDir.isEmpty() && info.absolutePath() == programDir &&
            (editorBackup.match(info.fileName()).hasMatch() ||
             info.fileName().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)))
            continue;
        kept << e;
    }
    if (progress.title) progress.title(title);
    if (progress.line) progress.line(QString());
    if (progress.percent) progress.percent(0);
    return WriteZip(archive, kept, ZipProgress(progress, title), error);
}

} // namespace

QString DateStem(const QDate& date) {
    return QStringLiteral("%1%2%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString ProposedArchive(const QString& folder, const QDate& today, const QString& provider,
                        const std::function<bool(const QString&)>& exists) {
    QString name = DateStem(today) + QStringLiteral(".zip");
    if (provider == QLatin1String("MySQL")) name = QStringLiteral("mysql_") + name;
    QString path = folder + name;
    for (int k = 1; exists(path); ++k)
        path = folder + QString::number(k) + QLatin1Char('_') + name;
    return path;
}

QString WithZipExtension(const QString& typed) {
    return typed.contains(QLatin1String(".zip")) ? typed : typed + QStringLiteral(".zip");
}

QString PictureStem(const TDbConfig& config) {
    const QString base = Slashed(config.PictureBase);
    const QString stem = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    if (!stem.isEmpty()) return stem;
    // A server catalogue without a picture base still needs a name for its dump's folder.
    const QString db = Slashed(config.Database);
    return QFileInfo(db.mid(db.lastIndexOf(QLatin1Char('/')) + 1)).completeBaseName();
}

QString DumpEntryName(const TDbConfig& config) {
    return PictureStem(config) + QStringLiteral("_obal/dump.sql");
}

bool BuildDatabaseArchive(Connection& conn, const TDbConfig& config, const DatabaseParts& parts,
                          const QString& archive, const QString& tempFolder, const QString& programFolder,
                          const Progress& progress, QString* error) {
    const bool file = conn.IsSQLite();
    const QString pictureBase = Slashed(config.PictureBase);
    const QString base = file ? QFileInfo(config.Database).absolutePath()
                              : (pictureBase.isEmpty() ? QDir(tempFolder).absolutePath()
                                                       : QFileInfo(pictureBase).absolutePath());
    const QString stem = PictureStem(config);
    QList<ZipAddEntry> entries;
    QString dumpFile;
    struct DumpRemover {
        QString* file;
        ~DumpRemover() {
            if (!file->isEmpty()) QFile::remove(*file);
        }
    } remover{&dumpFile};

    if (parts.database) {
        if (file) {
            entries << ZipAddEntry{QFileInfo(config.Database).absoluteFilePath(),
                                   QFileInfo(config.Database).fileName()};
        } else {
            if (progress.title) progress.title(QStringLiteral("Dump databáze"));
            if (progress.line) progress.line(QString());
            if (progress.percent) progress.percent(0);
            dumpFile =
                QDir(tempFolder)
                    .absoluteFilePath(QStringLiteral("dump-%1.sql").arg(QCoreApplication::applicationPid()));
            int last = 0;
            auto tableProgress = [&](const QString& table, int number, int count) {
                if (number == last) return;
                last = number;
                if (progress.line)
                    progress.line(
                        QStringLiteral("<li>%1/%2 tabulka %3 </li>").arg(number).arg(count).arg(table));
                if (progress.percent) progress.percent(int(qint64(number) * 100 / count));
            };
            if (!SqlDump::WriteFile(conn, dumpFile, tableProgress, error)) {
                dumpFile.clear();
                return false;
            }
            entries << ZipAddEntry{dumpFile, stem + QStringLiteral("_obal/dump.sql")};
        }
    }
    const std::pair<bool, const char*> folders[] = {
        {parts.covers, "_obal"}, {parts.prints, "_potisk"}, {parts.gallery, "_galerie"}};
    for (const auto& [ticked, suffix] : folders) {
        if (!ticked || pictureBase.isEmpty()) continue;
        const QString pattern = stem + QLatin1String(suffix) + QStringLiteral("/*.*");
        if (!ZipPatternHasMatch(base, pattern)) continue;
        for (const ZipAddEntry& e : ZipEntriesFor(base, pattern, true)) {
            // Only the dump made now is run at a restore: older scripts in the cover folder stay out.
            if (QLatin1String(suffix) == QLatin1String("_obal") &&
                e.name.startsWith(stem + QStringLiteral("_obal/")) &&
                !e.name.mid(stem.size() + 6).contains(QLatin1Char('/')) &&
                e.name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive))
                continue;
            entries << e;
        }
    }
    return WriteArchive(archive, entries, programFolder, progress, QStringLiteral("Zálohuji databázi"),
                        error);
}

QList<ZipAddEntry> SettingsEntries(const TMyAppConfig& config, const SettingsParts& parts) {
    const QString base = config.SettingsFolder;
    QList<ZipAddEntry> entries;
    const QDir baseDir(base);
    auto folderEntries = [&](const QString& folder, const QString& mask, bool subFolders) {
        if (folder.isEmpty()) return;
        const QString rel = baseDir.relativeFilePath(QDir(folder).absolutePath());
        // The folder's own files decide whether it (and its sub-folders) comes along.
        if (rel.startsWith(QLatin1String("..")) || QDir(folder).entryList({mask}, QDir::Files).isEmpty())
            return;
        entries << ZipEntriesFor(base, rel + QLatin1Char('/') + mask, subFolders);
    };
    if (parts.settings) {
        for (const char* name : {"app.ini", "dock.ini", "report.ini", "size.ini", "grids.ini"}) {
            const QString path = baseDir.absoluteFilePath(QLatin1String(name));
            if (QFileInfo(path).isFile()) entries << ZipAddEntry{path, QLatin1String(name)};
        }
    }
    if (parts.filters)
        for (const QString* f : {&config.FilterFilmFolder, &config.FilterMediumFolder,
                                 &config.FilterCollectionFolder, &config.FilterContactFolder})
            folderEntries(*f, QStringLiteral("*.fini"), true);
    if (parts.sorts)
        for (const QString* f : {&config.SortFilmFolder, &config.SortMediumFolder,
                                 &config.SortCollectionFolder, &config.SortContactFolder})
            folderEntries(*f, QStringLiteral("*.rini"), true);
    if (parts.layouts)
        for (const QString* f : {&config.OverviewFilmFolder, &config.OverviewMediumFolder,
                                 &config.OverviewMediumFilmFolder, &config.OverviewCollectionFolder,
                                 &config.OverviewCollectionMediumFolder, &config.OverviewContactFolder,
                                 &config.OverviewFilmLoansFolder, &config.OverviewMediumLoansFolder})
            folderEntries(*f, QStringLiteral("*.pini"), true);
    if (parts.reports)
        for (const QString* f :
             {&config.ReportFilmFolder, &config.ReportMediumFolder, &config.ReportCollectionFolder,
              &config.ReportContactFolder, &config.ReportFilmLoansFolder, &config.ReportMediumLoansFolder})
            folderEntries(*f, QStringLiteral("*.fr3"), true);
    return entries;
}

bool BuildSettingsArchive(const TMyAppConfig& config, const SettingsParts& parts, const QString& archive,
                          const Progress& progress, QString* error) {
    return WriteArchive(archive, SettingsEntries(config, parts), config.ProgramFolder, progress,
                        QStringLiteral("Zálohuji nastavení a další"), error);
}

bool CheckArchive(const QString& archive, QStringList* names, QString* error) {
    QString detail;
    QList<ZipEntryName> entries;
    names->clear();
    if (!ZipEntryNames(archive, &entries, &detail))
        return Fail(error, QStringLiteral("Soubor %1 není čitelný archiv ZIP.\n%2")
                               .arg(QDir::toNativeSeparators(archive), detail));
    // Checked where the unpacking puts it, named as the archive holds it.
    for (const ZipEntryName& e : entries) {
        if (!IsSafeZipEntryName(e.placed))
            return Fail(error,
                        QStringLiteral("Archiv obsahuje soubor, který by se zapsal mimo adresář obnovy: %1")
                            .arg(e.stored));
        *names << e.placed;
    }
    return true;
}

namespace {

// As Unpack, the entry that into names going into its file.
bool UnpackInto(const QString& archive, const QString& folder, const Progress& progress, QString* error,
                const ZipEntryInto& into) {
    // A backup holds the whole catalogue with its pictures; the bomb limits guard small archives only. What
    // comes back (contacts' addresses, settings with stored passwords) is the owner's alone, as the program
    // writes its catalogues and settings.
    ZipLimits limits;
    limits.maxBytes = std::numeric_limits<qint64>::max() / 4;
    limits.maxRatio = 1000;
    return ExtractZip(
        archive, folder,
        [&](const ZipExtractEvent& e) {
            if (e.kind == ZipExtractEvent::NewFile && progress.line)
                progress.line(QStringLiteral("<li>%1/%2 %3</li>")
                                  .arg(e.fileNumber)
                                  .arg(e.fileCount)
                                  .arg(e.fileName.toHtmlEscaped()));
            else if (e.kind == ZipExtractEvent::Progress && progress.percent && e.bytesTotal > 0)
                progress.percent(int(e.bytesDone * 100 / e.bytesTotal));
            else if (e.kind == ZipExtractEvent::EndOfBatch && progress.percent)
                progress.percent(0);
        },
        error, limits, true, into);
}

} // namespace

bool Unpack(const QString& archive, const QString& folder, const Progress& progress, QString* error) {
    return UnpackInto(archive, folder, progress, error, {});
}

// Reads a dump for a catalogue on a thread of its own while the unpacking writes it (ZipEntryInto::growing),
// each part of it once its bytes are written: what is read is what stays in the file, which no other
// program can change.
class DumpReadBeside {
public:
    DumpReadBeside(DumpReader::Catalogue catalogue, const UnnamedFile& file)
        : catalogue_(std::move(catalogue)), unnamed_(file) {
        thread_.reset(QThread::create([this] { Work(); }));
        thread_->start();
    }
    ~DumpReadBeside() {
        End();
        thread_->wait();
    }
    DumpReadBeside(const DumpReadBeside&) = delete;
    DumpReadBeside& operator=(const DumpReadBeside&) = delete;

    // On the thread that writes the file: its length is set and so many of its bytes are written.
    void Grown(qint64 written) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            begun_ = true;
            written_ = std::max(written_, written);
        }
        changed_.notify_all();
    }
    // No more bytes come.
    void End() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    // Once ended: waits for the reading, the windows painted meanwhile; false when it did not read the whole.
    bool Finished(const SqlDump::Dump** dump, QString* error) {
        while (!thread_->wait(20))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!whole_) return false;
        *dump = passed_ ? &dump_ : nullptr;
        *error = error_;
        return true;
    }

private:
    bool WaitFor(qsizetype upTo) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return written_ >= upTo || ended_; });
        return written_ >= upTo;
    }
    void Work() {
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return begun_ || ended_; });
            if (!begun_) return;
        }
        QString why;
        if (!mapped_.Open(unnamed_.Handle(), &why) || mapped_.Bytes().isEmpty() ||
            !WaitFor(std::min<qsizetype>(3, mapped_.Bytes().size())))
            return;
        const qsizetype mark = mapped_.Bytes().startsWith("\xEF\xBB\xBF") ? 3 : 0;
        passed_ = SqlDump::Read(catalogue_, mapped_.Bytes(mark), &dump_, &error_,
                                [this, mark](qsizetype upTo) { return WaitFor(upTo + mark); });
        whole_ = !dump_.reading.cut;
    }

    const DumpReader::Catalogue catalogue_;
    const UnnamedFile& unnamed_;
    MappedFile mapped_;
    std::unique_ptr<QThread> thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool begun_ = false; // under lock_
    bool ended_ = false; // under lock_
    qint64 written_ = 0; // under lock_
    // Written by the reading's thread, read once it ended.
    SqlDump::Dump dump_;
    QString error_;
    bool passed_ = false;
    bool whole_ = false;
};

namespace {

// Keeps the dump's place among the unpacked files (name as FindDump gives it) with an empty file the owner's
// alone, its folders made the owner's alone too.
bool HoldPlace(const QString& aside, const QString& name, QString* error) {
    const QString path = QDir(aside).filePath(name);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return Fail(
            error,
            QStringLiteral("V adresáři %1 nelze vytvořit adresář.").arg(QDir::toNativeSeparators(aside)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return Fail(error, QStringLiteral("Soubor %1 nelze vytvořit.\n%2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return true;
}

} // namespace

UnpackedArchive::UnpackedArchive(const QString& folder)
    : folder_(folder), dump_(std::make_unique<UnnamedFile>()) {}

UnpackedArchive::~UnpackedArchive() = default;

bool UnpackedArchive::Unpack(const QString& archive, const QString& dump, const Progress& progress,
                             QString* error, Connection* readFor) {
    // Beside the folder, so that moving the files in is a rename on the same file system; named as the
    // unpacking's own staging folders, so that one a crash left behind is cleared with them.
    const QString parent = QFileInfo(QDir::cleanPath(QFileInfo(folder_).absoluteFilePath())).absolutePath();
    aside_ = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.tavrino-unpack-XXXXXX"));
    if (!aside_->isValid()) {
        aside_.reset();
        return Fail(error, QStringLiteral("V adresáři %1 nelze vytvořit dočasný adresář.")
                               .arg(QDir::toNativeSeparators(parent)));
    }
    // The dump is run from its file as the restore read it: whatever another program does meanwhile to the
    // archive or to the files in these folders, what is sent is what was judged.
    ZipEntryInto into;
    if (!dump.isEmpty()) {
        QString why;
        if (!dump_->Create(aside_->path(), &why))
            return Fail(error, QStringLiteral("V adresáři %1 nelze vytvořit dočasný soubor.\n%2")
                                   .arg(QDir::toNativeSeparators(parent), why));
        into = {dump, dump_.get(), {}};
        // Read as it comes out: the reading takes about as long as the unpacking. Where the catalogue cannot
        // be told now, the restore reads the dump afterwards and says why it cannot.
        DumpReader::Catalogue catalogue;
        if (readFor && SqlDump::CatalogueFor(*readFor, &catalogue, &why)) {
            reading_ = std::make_unique<DumpReadBeside>(std::move(catalogue), *dump_);
            readFor_ = readFor;
            into.growing = [reading = reading_.get()](qint64 written) { reading->Grown(written); };
        }
    }
    // A file whose place in the folder is taken by a folder fails the restore now, before the tables change;
    // the dump's place too, kept aside by an empty file until Place writes it.
    dumpName_ = dump;
    const bool unpacked = UnpackInto(archive, aside_->path(), progress, error, into) &&
                          (dump.isEmpty() || HoldPlace(aside_->path(), dump, error)) &&
                          ZipFilesFit(aside_->path(), folder_, error);
    if (reading_) reading_->End();
    return unpacked;
}

bool UnpackedArchive::ReadBeside(const Connection& conn, const SqlDump::Dump** dump, QString* error) const {
    return reading_ && readFor_ == &conn && reading_->Finished(dump, error);
}

bool UnpackedArchive::Place(QString* error) {
    if (!aside_) return Fail(error, QStringLiteral("Archiv nebyl rozbalen."));
    // The dump goes in as the restore judged and sent it: its file of no name is given its name in the
    // folder, and whatever stands aside under that name now is not taken.
    return MoveZipFiles(aside_->path(), folder_, true, error,
                        {dumpName_, dumpName_.isEmpty() ? nullptr : dump_.get()});
}

QString FindDump(const QStringList& names, const QString& ownStem) {
    static const QRegularExpression dump(QStringLiteral("^([^/]+)_obal/dump\\.sql$"));
    QString found;
    for (const QString& name : names) {
        const QRegularExpressionMatch m = dump.match(name);
        if (!m.hasMatch()) continue;
        if (m.captured(1) == ownStem) return name;
        if (found.isEmpty()) found = name;
    }
    return found;
}

namespace {

void Title(const Progress& progress, const QString& title) {
    if (progress.title) progress.title(title);
}

QString RestoringTablesTitle() {
    return QStringLiteral("Obnovuji tabulky");
}

// Why a dump that ran is not taken: the tables differ from it, or they could not be read to be compared.
QString NotHeldText(const QString& difference, bool unread) {
    return unread
               ? QStringLiteral("Příkazy zálohy proběhly, obnovené tabulky se ale nepodařilo ověřit: %1")
                     .arg(difference)
               : QStringLiteral("Příkazy zálohy proběhly, tabulky databáze ale neobsahují to, co záloha: %1")
                     .arg(difference);
}

QString BusyText() {
    return QStringLiteral("Databázi právě obnovuje ze zálohy jiný uživatel. Obnova nezačala.");
}

// A dump that only fills a table (it neither drops nor makes it) is restored into that table while it holds
// no rows, on every server alike: the check that the tables hold the dump would find the table's own rows
// beside the dump's, and adding them anyway would mix the user's rows with a backup's.
QString TableHoldsRowsText(const QString& table) {
    return QStringLiteral(
               "Záloha tabulku %1 nevytváří, jen do ní přidává řádky, a tabulka už řádky obsahuje: "
               "obnova proto nezačala. Takovou zálohu lze obnovit jen do prázdné tabulky.")
        .arg(table);
}

// Refused, with *error, when a table the dump only fills holds rows. lock: each such table is held first
// against other writers until the transaction ends, so that what the check reads after the run is the
// dump's rows alone (on MySQL rows saved meanwhile are added at the swap instead).
bool FilledTablesEmpty(Connection& conn, const SqlDump::Dump& dump, bool lock, QString* error) {
    const QStringList filled = SqlDump::TablesKeptByDump(dump);
    if (filled.isEmpty()) return true;
    SqlDump::Place place;
    if (!SqlDump::SessionPlace(conn, &place, error)) return false;
    const QString sql =
        QStringLiteral("select table_name from information_schema.tables where table_schema = ?");
    bool ok = false;
    QSqlQuery q = conn.Select(sql, {place.schema}, &ok);
    if (!ok) return SqlDump::Fail(error, conn.LastError());
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    q = QSqlQuery();
    for (const QString& table : filled) {
        if (!present.contains(table)) continue;
        const QString name =
            SqlDump::QuotedName(conn, place.schema) + QLatin1Char('.') + SqlDump::QuotedName(conn, table);
        if (lock && !conn.Exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(name)))
            return SqlDump::Fail(error, conn.LastError());
        q = conn.Select(QStringLiteral("select exists(select 1 from %1)").arg(name), &ok);
        if (!ok || !q.next()) return SqlDump::Fail(error, conn.LastError());
        if (q.value(0).toBool()) return SqlDump::Fail(error, TableHoldsRowsText(table));
        q = QSqlQuery();
    }
    return true;
}

// The claim is held this long at most for another session's restore to end, before a restore is refused.
constexpr int kClaimWaitSeconds = 2;

// PostgreSQL: the dump and the check of what it wrote in one transaction, committed only when the tables
// hold the dump; anything else is rolled back, and the tables stay as they were.
TableRestore RestoreInOneTransaction(const ConnectionParams& params, Connection& runner,
                                     const SqlDump::Dump& dump, const Progress& progress) {
    TableRestore result;
    // The claim, as on MySQL: a second restore is refused, and every other program's open waits at its gate
    // with words that say why, until the commit or the rollback.
    bool claimed = false;
    if (!TablesAside::TakeClaim(runner, kClaimWaitSeconds, &claimed, &result.error) || !claimed) {
        if (result.error.isEmpty()) result.error = BusyText();
        runner.Close();
        return result;
    }
    if (!runner.Begin()) {
        result.error = runner.LastError();
        return result;
    }
    Title(progress, RestoringTablesTitle());
    // The pictures of the tables the dump replaces are let go with them: else each restore would leave them
    // on the server, named by nobody.
    QList<qint64> pictures;
    bool taken = FilledTablesEmpty(runner, dump, true, &result.error) &&
                 SqlDump::HeldPictures(runner, dump, &pictures, &result.error) &&
                 SqlDump::Run(runner, dump, progress.percent, &result.error);
    if (taken) {
        // Read in the transaction that wrote them: only what it holds now is committed.
        Title(progress, QStringLiteral("Ověřuji tabulky"));
        QString difference;
        bool unread = false;
        taken = SqlDump::Holds(runner, dump, &difference, &unread);
        if (!taken) result.error = NotHeldText(difference, unread);
    }
    // One not let go stays behind, as it did before; the restore stands.
    if (QString kept; taken) (void)SqlDump::LetGoOfPictures(runner, pictures, &kept);
    if (!taken) {
        runner.Rollback();
        runner.Close();
        return result;
    }
    if (runner.Commit()) {
        TablesAside::LetClaimGo(runner);
        result.outcome = TableRestore::Restored;
        return result;
    }
    result.error = runner.LastError();
    if (!runner.CommitOutcomeUnknown()) return result;
    // The answer to the commit was lost: the server took the whole or nothing. Once the session that sent it
    // is gone, what the tables hold tells which.
    const Connection::Session session = runner.LostCommitSession();
    runner.Close();
    // The session that sent the commit may still hold the claim: the checker waits for that session itself.
    Connection checker;
    checker.SetGateless(true);
    QString difference;
    bool unread = true;
    if (!checker.Open(params)) {
        difference = checker.LastError();
    } else if (checker.WaitUntilGone(session, 5000) != Connection::SessionState::Gone) {
        difference = checker.LastError().isEmpty()
                         ? QStringLiteral("Spojení, které obnovu zapsalo, server stále drží.")
                         : checker.LastError();
    } else if (SqlDump::Holds(checker, dump, &difference, &unread)) {
        result.outcome = TableRestore::Restored;
        result.error.clear();
        return result;
    }
    if (unread) {
        result.outcome = TableRestore::Unknown;
        result.putBackError = difference;
        return result;
    }
    // The tables do not hold the dump: the server took nothing of it, and the words of the lost commit, which
    // leave that open, would say less than is known.
    result.error =
        QStringLiteral("Server nepotvrdil dokončení obnovy a tabulky databáze zálohu neobsahují: %1")
            .arg(difference);
    return result;
}

// Why a restore ended whose check the user gave up.
QString CheckGivenUpText(const ConnectionParams& params) {
    return QStringLiteral("Čekání na odpověď serveru %1 při ověřování obnovených tabulek bylo zrušeno.")
        .arg(Connection::ServerName(params));
}

// The text of the wait window while the work of a restore that failed before its swap is dropped: what
// giving up that wait leaves.
QString DropWaitText(const ConnectionParams& params) {
    return QStringLiteral("Ruším rozpracovanou obnovu, čekám na odpověď serveru %1…\n\n"
                          "Zrušíte-li čekání, zůstanou tabulky databáze beze změny a rozpracované tabulky "
                          "obnovy odstraní ze serveru příští obnova nebo otevření databáze.")
        .arg(Connection::ServerName(params));
}

// The same while the program finds out whether the server took the swap whose answer was lost.
QString DecideWaitText(const ConnectionParams& params) {
    return QStringLiteral("Zjišťuji, zda server obnovu dokončil, čekám na odpověď serveru %1…\n\n"
                          "Zrušíte-li čekání, nebude jisté, zda tabulky databáze obsahují zálohu, nebo stav "
                          "před obnovou; dokončí to příští otevření databáze.")
        .arg(Connection::ServerName(params));
}

// A put-back waits this long for the session of the failed run to end (the wait window lets the user give
// up sooner).
constexpr int kPutBackClaimSeconds = 60;

// Checks, beside the run and on a connection of its own, each table the run is done with
// (SqlDump::SettledAfter), so that the check after the run is left with the tables filled last. A table found
// to hold the dump stays so: no later statement of the dump names it, and the rows read were committed. One
// not found so (a dump that turned autocommit off commits at its end) is read again after the run, as are
// those not reached.
constexpr qsizetype kCheckedBesideFrom = qsizetype(8) << 20;
qsizetype checkedBesideFrom = kCheckedBesideFrom;

class TablesCheckedBeside {
public:
    TablesCheckedBeside(const ConnectionParams& params, const SqlDump::Dump& dump)
        : settled_(SqlDump::SettledAfter(dump)) {
        // For a small dump the connection would cost more than the check it takes over.
        if (dump.script.size() < checkedBesideFrom) return;
        thread_.reset(QThread::create([this, params, &dump] { Work(params, dump); }));
        thread_->start();
    }
    // A restore that ends here without the check beside (it failed, or its wait was given up) waits for no
    // statement of the check: the check's connection is stopped, its session ended on the server, so that
    // a server that stopped answering holds nobody up.
    ~TablesCheckedBeside() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        stopSwitch_.Stop();
        if (thread_) thread_->wait();
    }
    TablesCheckedBeside(const TablesCheckedBeside&) = delete;
    TablesCheckedBeside& operator=(const TablesCheckedBeside&) = delete;

    // On the run's thread: every statement before this one was taken.
    void Taken(qsizetype statements) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            taken_ = std::max(taken_, statements);
        }
        changed_.notify_all();
    }

    // Begins no other table, and gives the tables the caller is left to check now: neither found to hold
    // the dump nor under way.
    QStringList Leave(const SqlDump::Dump& dump) {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
        changed_.notify_all();
        QStringList left;
        for (const QString& table : SqlDump::ChangedTables(dump))
            if (!held_.contains(table) && table != underWay_) left << table;
        return left;
    }

    // Once left: waits for the table under way, as a call on the connection of the restore waits (the window
    // that names the server; its "Zrušit" stops the check at once, *givenUp then set), and gives it when it
    // was not found to hold the dump.
    QStringList Rest(Connection& conn, bool* givenUp) {
        *givenUp = thread_ && !conn.WaitForOthers([this](int ms) { return thread_->wait(ms); }, {},
                                                  [this] { stopSwitch_.Stop(); });
        const std::lock_guard<std::mutex> hold(lock_);
        return underWay_.isEmpty() || held_.contains(underWay_) ? QStringList() : QStringList{underWay_};
    }

private:
    void Work(const ConnectionParams& params, const SqlDump::Dump& dump) {
        Connection checker;
        checker.SetGateless(true);
        checker.ObeyStop(stopSwitch_);
        // Only committed rows are read, whatever the server's own default; a lock met is waited for a while
        // only, the table then left to the check after the run.
        if (!checker.Open(params) ||
            !checker.Exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")) ||
            !checker.Exec(
                QStringLiteral("SET SESSION lock_wait_timeout = 10, innodb_lock_wait_timeout = 10")))
            return;
        QList<std::pair<qsizetype, QString>> order;
        // A table the run is done with only at its end is left to the check after the run, which reads a
        // large one on several connections at once.
        for (auto it = settled_.cbegin(); it != settled_.cend(); ++it)
            if (it.value() < dump.reading.statements.size()) order << std::pair{it.value(), it.key()};
        std::sort(order.begin(), order.end());
        for (const auto& [after, table] : order) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&, after = after] { return stop_ || taken_ >= after; });
                if (stop_) return;
                underWay_ = table;
            }
            QString difference;
            bool unread = false;
            if (SqlDump::Holds(checker, dump, {table}, &difference, &unread, false)) {
                const std::lock_guard<std::mutex> hold(lock_);
                held_.insert(table);
            }
        }
    }

    const QHash<QString, qsizetype> settled_;
    const Connection::StopSwitch stopSwitch_;
    std::unique_ptr<QThread> thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    qsizetype taken_ = 0; // under lock_
    bool stop_ = false;   // under lock_
    QSet<QString> held_;  // under lock_
    QString underWay_;    // under lock_: the last table begun
};

// MySQL: the dump runs into shadows of the tables it changes while the catalogue's tables stay as they are
// for everyone; once the shadows hold the dump, one rename swaps them in (TablesAside). The session that runs
// the dump holds the catalogue's claim from before anything changes until the swap or the clean-up is done,
// so no other program's open or restore touches what it works on; a restore whose program is gone is
// finished first.
TableRestore RestoreWithTablesAside(const ConnectionParams& params, Connection& runner,
                                    const SqlDump::Dump& dump, const Progress& progress) {
    TableRestore result;
    bool claimed = false;
    if (!TablesAside::TakeClaim(runner, kClaimWaitSeconds, &claimed, &result.error) || !claimed) {
        if (result.error.isEmpty()) result.error = BusyText();
        runner.Close();
        return result;
    }
    auto done = [&runner] {
        TablesAside::LetClaimGo(runner);
        runner.Close();
    };
    // An earlier restore whose program is gone is finished before this one begins.
    bool marked = false;
    TablesAside::Left left = TablesAside::Left::Nothing;
    if (!TablesAside::Marked(runner, &marked, &result.error)) {
        done();
        return result;
    }
    if (marked) {
        Title(progress, QStringLiteral("Dokončuji přerušenou obnovu"));
        if (!TablesAside::Finish(runner, &left, &result.error) || !result.error.isEmpty()) {
            done();
            return result;
        }
    }
    if (!FilledTablesEmpty(runner, dump, false, &result.error)) {
        done();
        return result;
    }
    Title(progress, RestoringTablesTitle());
    SqlDump::Dump shadows = dump;
    bool changed = false;
    bool taken =
        TablesAside::Prepare(runner, SqlDump::ChangedTables(dump), SqlDump::TablesKeptByDump(dump),
                             &shadows.into, &changed, &result.error, SqlDump::TablesMadeAnewByDump(dump));
    std::optional<TablesCheckedBeside> beside;
    if (taken) {
        beside.emplace(params, shadows);
        taken = SqlDump::Run(runner, shadows, progress.percent, &result.error,
                             [&beside](qsizetype statements) { beside->Taken(statements); });
    }
    if (!changed) {
        done();
        return result;
    }
    // What the dump's session holds goes, before the check beside the run is waited for: rows a dump that
    // turned autocommit off wrote since its last commit, and the tables it locked, which the swap renames.
    if (runner.IsOpen() && !runner.IsLost()) {
        (void)runner.Exec(QStringLiteral("ROLLBACK"));
        (void)runner.Exec(QStringLiteral("UNLOCK TABLES"));
    }
    bool answerLost = false;
    if (taken) {
        // Done only when the shadows hold the dump's rows, read on a connection that wrote none.
        Title(progress, QStringLiteral("Ověřuji tabulky"));
        Connection checker;
        checker.SetGateless(true);
        QString difference;
        bool unread = true;
        bool givenUp = false;
        QStringList rest;
        if (!checker.Open(params)) {
            result.error = NotHeldText(checker.LastError(), true);
        } else if (!SqlDump::Holds(checker, shadows, beside->Leave(shadows), &difference, &unread)) {
            result.error = NotHeldText(difference, unread);
        } else if (rest = beside->Rest(runner, &givenUp); givenUp) {
            result.error = CheckGivenUpText(params);
        } else if (!SqlDump::Holds(checker, shadows, rest, &difference, &unread)) {
            result.error = NotHeldText(difference, unread);
        } else {
            checker.Close();
            if (TablesAside::Accept(runner, &difference, &answerLost, SqlDump::TablesKeptByDump(dump))) {
                result.outcome = TableRestore::Restored;
                done();
                return result;
            }
            result.error = difference;
        }
    }
    beside.reset();
    // Whatever was left undecided is decided on the server under the claim: on this session while it holds
    // it, else on a fresh one once the server let this one's go (and with it every statement it sent).
    Title(progress, answerLost ? QStringLiteral("Zjišťuji, zda server obnovu dokončil")
                               : QStringLiteral("Ruším rozpracovanou obnovu"));
    QString why;
    bool finished = false;
    if (runner.IsOpen() && !runner.IsLost() && !answerLost) {
        finished = TablesAside::Finish(runner, &left, &why) && why.isEmpty();
        done();
    } else {
        runner.Close();
        Connection putter;
        putter.SetGateless(true);
        putter.SetWaitText(answerLost ? DecideWaitText(params) : DropWaitText(params));
        bool got = false;
        if (!putter.Open(params) || !TablesAside::TakeClaim(putter, kPutBackClaimSeconds, &got, &why)) {
            if (why.isEmpty()) why = putter.LastError();
        } else if (!got) {
            why = QStringLiteral("Server po %1 s stále drží spojení nezdařené obnovy.")
                      .arg(kPutBackClaimSeconds);
        } else {
            finished = TablesAside::Finish(putter, &left, &why) && why.isEmpty();
            TablesAside::LetClaimGo(putter);
        }
    }
    if (finished && left == TablesAside::Left::Accepted) {
        // The swap was taken; only its answer was lost.
        result.outcome = TableRestore::Restored;
        result.error.clear();
        return result;
    }
    if (!finished) result.putBackError = why;
    // Before the swap the catalogue's tables were never touched; a lost swap not found taken leaves it open.
    if (answerLost && !finished) result.outcome = TableRestore::Unknown;
    return result;
}

TableRestore RestoreRead(Connection& conn, const SqlDump::Dump& dump, const Progress& progress) {
    TableRestore result;
    // The dump may set its session's character set, autocommit and modes: it gets a session of its own, and
    // the catalogue's connection keeps its own settings.
    Connection runner;
    // Its session holds the catalogue's claim itself.
    runner.SetGateless(true);
    if (!runner.Open(conn.Params())) {
        result.error = runner.LastError();
        return result;
    }
    if (progress.line) progress.line(QString());
    return TablesAside::Needed(runner) ? RestoreWithTablesAside(conn.Params(), runner, dump, progress)
                                       : RestoreInOneTransaction(conn.Params(), runner, dump, progress);
}

} // namespace

TableRestore RestoreTables(Connection& conn, const UnnamedFile& dumpFile, const Progress& progress) {
    TableRestore result;
    // The dump is read where it lies, not into memory: a catalogue with many pictures has a dump of
    // hundreds of megabytes, read three times (judged, sent, compared). No other program can reach its file,
    // so the bytes stay those judged until the last is compared.
    MappedFile file;
    QString why;
    if (!file.Open(dumpFile.Handle(), &why)) {
        result.error =
            QStringLiteral("Zálohu databáze rozbalenou z archivu se nepodařilo přečíst.\n%1").arg(why);
        return result;
    }
    // A dump restores into its own catalogue only, and holds nothing but its tables: any other statement is
    // refused before anything is changed. Its bytes are read as they are: a decode would replace the bytes of
    // a picture that a dump tool writes inside a text.
    const bool mark = file.Bytes().startsWith("\xEF\xBB\xBF");
    SqlDump::Dump dump;
    if (!SqlDump::Read(conn, file.Bytes(mark ? 3 : 0), &dump, &result.error)) return result;
    return RestoreRead(conn, dump, progress);
}

TableRestore RestoreTables(Connection& conn, const UnpackedArchive& unpacked, const Progress& progress) {
    // The window says what goes on while the reading of the dump ends after the unpacking.
    Title(progress, RestoringTablesTitle());
    if (progress.line) progress.line(QString());
    if (progress.percent) progress.percent(0);
    const SqlDump::Dump* dump = nullptr;
    QString refused;
    if (!unpacked.ReadBeside(conn, &dump, &refused)) return RestoreTables(conn, unpacked.Dump(), progress);
    if (dump) return RestoreRead(conn, *dump, progress);
    TableRestore result;
    result.error = refused;
    return result;
}

void SetCheckedBesideFrom(qsizetype bytes) {
    checkedBesideFrom = bytes > 0 ? bytes : kCheckedBesideFrom;
}

bool SendFiles(FtpClient& ftp, const QString& remoteFolder, const QList<QPair<QString, QString>>& files,
               const Progress& progress, QStringList* skipped, QString* error) {
    if (!remoteFolder.isEmpty() && !ftp.ChangeDir(remoteFolder))
        return Fail(error, QStringLiteral("%1: %2").arg(remoteFolder, ftp.ErrorText()));
    for (int i = 0; i < files.size(); ++i) {
        const auto& [local, remote] = files[i];
        if (progress.line)
            progress.line(QStringLiteral("<li>%1/%2 přenáším soubor %3 </li>")
                              .arg(i + 1)
                              .arg(files.size())
                              .arg(remote));
        if (!QFileInfo(local).isFile()) {
            if (skipped) *skipped << local;
            continue;
        }
        if (progress.percent) progress.percent(0);
        ftp.Progress = [&](qint64 sent, qint64 total) {
            if (progress.percent && total > 0) progress.percent(int(sent * 100 / total));
        };
        const bool sent = ftp.Store(local, remote);
        ftp.Progress = nullptr;
        if (!sent) return Fail(error, QStringLiteral("%1: %2").arg(remote, ftp.ErrorText()));
        if (progress.percent) progress.percent(100);
    }
    if (progress.line) progress.line(QString());
    return true;
}

} // namespace Backup
