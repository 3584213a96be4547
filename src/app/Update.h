#pragma once
// Help and report-template updates: the small information file on the update server, the versions installed
// so far (update.ini in the report folder), the names of the downloaded archives, and the download itself,
// which runs on a worker thread and reports to the user-interface thread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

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

// One download at a time on a worker thread. The transfer reports progress and watches a cancel flag; the
// signals reach the receivers on the thread this object lives in (the user-interface thread).
class TUpdateDownload : public QObject {
    Q_OBJECT
public:
    // Fetches into body; calls progress(total, done) and stops when *cancel becomes true. True on success.
    using Transfer = std::function<bool(QByteArray* body, const std::function<void(qint64, qint64)>& progress,
                                        const std::atomic<bool>* cancel)>;

    explicit TUpdateDownload(QObject* parent = nullptr);
    ~TUpdateDownload() override; // cancels and joins

    // Runs the transfer and, when it succeeded, writes the body to file (replacing an older one).
    bool Start(Transfer transfer, const QString& file);
    bool Running() const { return running_; }
    // Asks a running transfer to stop and waits for its thread.
    void Cancel();

signals:
    void WorkBegin(qint64 total);
    void Work(qint64 done);
    void WorkEnd();
    // ok: the whole archive arrived and was saved. Not emitted after Cancel.
    void Finished(bool ok, const QString& file);

private:
    void Join();
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
};
