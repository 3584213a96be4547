// Version checks of the program, its help and its report templates, and the download and installation of
// help and report updates. The program update itself is only announced: the user gets its address.
#include "app/Hlavni.h"
#include "app/Update.h"
#include "app/UpdatePanel.h"
#include "platform/Launcher.h"
#include "platform/WorkerThread.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/zip/ZipExtract.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>

namespace {
const QString kFoundCaption = QStringLiteral("Nová verze nalezena");
const QString kCurrentPanelText = QStringLiteral("Používáte aktualní verzi");
const QString kFailedPanelText = QStringLiteral("Ověření nové verze se nezdařilo");

// Without a configuration the folder is empty. CheckComponentUpdate passes that on to the version
// lookup, and TimerUpdateTimer refuses to install when it gets it.
QString ReportFolderOf(const TFTAVR& w) {
    return w.AppConfig ? w.AppConfig->ReportFolder : QString();
}
} // namespace

// The panel is made on first use inside status panel 2 and then shared by the check results, the
// hints and the download progress, so each of them overwrites what the previous one showed. It is
// a widget, so the worker threads reach it only through timers or posted calls.
TUpdatePanel* TFTAVR::UpdatePanel() {
    if (!updatePanel_) updatePanel_ = new TUpdatePanel(StatusPanel(2));
    return updatePanel_;
}

namespace {
// Adapts the client's single callback to the two optional ones used here. The client reports
// (received, total) while the callers expect (total, done), so 300 bytes of 1200 arrive as
// progress(1200, 300). The callbacks are copied into the client's own function.
void SetProgress(HttpClient& client, const std::function<void(qint64, qint64)>& progress,
                 const std::function<bool()>& cancelled) {
    // With neither callback given, as in the version checks, the client keeps its Progress member
    // as it was.
    if (progress || cancelled) {
        client.Progress = [progress, cancelled](qint64 received, qint64 total) {
            // Cancellation is tested before the progress is passed on, and false tells the client
            // to give up the transfer.
            if (cancelled && cancelled()) return false;
            // A total that is unknown or zero is not reported, because the panel's range is set
            // from it. Such a download runs without a moving bar but can still be cancelled.
            if (progress && total > 0) progress(total, received);
            return true;
        };
    }
}
} // namespace

// Returns whether the text was fetched. The optional unreachable flag is written on each call,
// success included, so a caller can reuse one variable for several requests without clearing it.
bool TFTAVR::FetchUrl(const QString& url, QByteArray* body,
                      const std::function<void(qint64, qint64)>& progress,
                      const std::function<bool()>& cancelled, bool* unreachable) {
    HttpClient client;
    SetupHttpClient(client);
    // Only the short information files are read into memory; they hold one line.
    client.MaxBodyBytes = 64 * 1024;
    SetProgress(client, progress, cancelled);
    const bool ok = client.Get(url, body);
    // A server that answered (even "not found") was reached; no answer at all means the check could not run.
    const HttpClient::Error error = client.LastError();
    if (unreachable)
        *unreachable = !ok && (error == HttpClient::Error::Connect || error == HttpClient::Error::Timeout ||
                               error == HttpClient::Error::Other);
    return ok;
}

// Has no size limit of its own, unlike FetchUrl, because archives are written to disk and may be
// far larger than an information file.
bool TFTAVR::FetchUrlToFile(const QString& url, const QString& fileName,
                            const std::function<void(qint64, qint64)>& progress,
                            const std::function<bool()>& cancelled) {
    HttpClient client;
    SetupHttpClient(client);
    SetProgress(client, progress, cancelled);
    return client.GetToFile(url, fileName);
}

// Returns true only for a version strictly newer than the running one. The address is written only
// then, so on false the caller's string is unchanged. An unreachable server also gives false and
// can be told apart only through the flag.
bool TFTAVR::ProgramUpdateAvailable(QString* url, bool* unreachable) {
    QByteArray text;
    if (!FetchUrl(WebUpdate.InfoUrl, &text, {}, {}, unreachable)) return false;
    const Update::ProgramInfo info = Update::ParseProgramInfo(text);
    if (info.version.isEmpty()) return false;
    // Zero means the same version, so a server that names the running version offers nothing.
    if (Update::CompareVersions(info.version, AppInfo->FullVersionText()) <= 0) return false;
    if (url) *url = info.url;
    return true;
}

// Returns the archive address when the server's version of this component is newer than the
// installed one, otherwise an empty string. The version is written only together with a non-empty
// address. Kinds other than Help are looked up in the report information file.
QString TFTAVR::CheckComponentUpdate(int kind, int* version, bool* unreachable) {
    const QString infoUrl = kind == Update::Help ? AppInfo->HelpInfoUrl : AppInfo->ReportInfoUrl;
    QByteArray text;
    // A failed request leaves the text empty, which names no version.
    FetchUrl(infoUrl, &text, {}, {}, unreachable);
    const Update::InfoFile info = Update::ParseInfoFile(text);
    if (info.version == -1) return QString();
    const QString url = Update::NewerArchive(info, Update::InstalledVersion(ReportFolderOf(*this), kind));
    // The version goes to the caller, not into ComponentUpdateVersion: a download that runs meanwhile
    // records the version of its own archive.
    if (!url.isEmpty() && version) *version = info.version;
    return url;
}

// Runs on the checking thread and only sets flags; TimerNWTimer shows the result. The order is
// program, help, reports, and the first find ends the search, so at most one of the three found
// flags is set. With checking switched off it returns before the timer starts and the panel stays
// as it is.
void TFTAVR::ThreadExecute(WorkerThread& thread) {
    if (!AppConfig || !AppConfig->CheckNewVersion) return;
    ProgramUpdateFound = HelpUpdateFound = ReportUpdateFound = UpdateCheckFailed = false;
    WebUpdate.InfoUrl = AppInfo->UpdateInfoUrl;
    bool unreachable = false;
    // No address is kept, since this check only announces. AnovaverzeExecute asks the server again
    // when the user acts on the hint.
    ProgramUpdateFound = ProgramUpdateAvailable(nullptr, &unreachable);
    bool failed = unreachable;
    if (!ProgramUpdateFound && !thread.TerminateRequested()) {
        HelpUpdateFound = !CheckComponentUpdate(Update::Help, nullptr, &unreachable).isEmpty();
        failed = failed || unreachable;
    }
    if (!ProgramUpdateFound && !HelpUpdateFound && !thread.TerminateRequested()) {
        ReportUpdateFound = !CheckComponentUpdate(Update::Reports, nullptr, &unreachable).isEmpty();
        failed = failed || unreachable;
    }
    // A failure counts only when nothing was found. If the program check got no answer but the
    // help check found a newer archive, failed is true and yet the panel offers the help update.
    UpdateCheckFailed = failed && !ProgramUpdateFound && !HelpUpdateFound && !ReportUpdateFound;
    WebUpdate.InfoUrl = AppInfo->UpdateInfoUrl;
    // When the window is closing, the timer must not be started, because its handler works with
    // the panel.
    if (thread.TerminateRequested()) return;
    // The flags are written before the timer starts and read only when it fires.
    WorkerThread::StartOnUiThread(TimerNW);
}

void TFTAVR::TimerNWTimer() {
    // Stopping first makes the timer fire once per check.
    TimerNW->stop();
    TUpdatePanel* panel = UpdatePanel();
    if (!ProgramUpdateFound && !HelpUpdateFound && !ReportUpdateFound) {
        panel->StopAnimation();
        panel->SetStyle(TUpdatePanel::ProgressStyle);
        panel->SetText(UpdateCheckFailed ? kFailedPanelText : kCurrentPanelText);
        return;
    }
    panel->SetStyle(TUpdatePanel::AnimationStyle);
    panel->SetAnimationDelay(5000);
    panel->StartAnimation();
    // ThreadExecute sets at most one of these flags, so the three lines do not overwrite each
    // other's text.
    if (ProgramUpdateFound) panel->SetText(QStringLiteral(">> Aktualizovat program <<"));
    if (HelpUpdateFound) panel->SetText(QStringLiteral(">> Aktualizovat nápovědu <<"));
    if (ReportUpdateFound) panel->SetText(QStringLiteral(">> Aktualizovat reporty <<"));
}

void TFTAVR::ShowUpdateHint(const QString& text) {
    TUpdatePanel* panel = UpdatePanel();
    panel->SetStyle(TUpdatePanel::AnimationStyle);
    panel->StartAnimation();
    panel->SetText(text);
}

// The sender's object name narrows the check: NovverzeHelp looks only at the help, NovverzeReport
// only at the reports, and any other sender or none goes through program, help and reports in
// turn. The first newer item ends the run whether the user accepts or declines; a declined one
// stays in the panel as a hint.
void TFTAVR::AnovaverzeExecute(QObject* sender) {
    const QString from = sender ? sender->objectName() : QString();
    const bool helpOnly = from == QLatin1String("NovverzeHelp");
    const bool reportsOnly = from == QLatin1String("NovverzeReport");
    if (!AppInfo) return;
    // One download at a time: a second start would change what the running one installs.
    if (!ThreadUpdate->Terminated()) {
        Ui::Message(this,
                    QStringLiteral("Stahování aktualizace ještě probíhá, počkejte prosím na jeho dokončení."),
                    QStringLiteral("Nová verze?"), Ui::Icon::Information);
        return;
    }
    WebUpdate.InfoUrl = AppInfo->UpdateInfoUrl;
    bool failed = false;
    bool unreachable = false;
    // The steps sit in a lambda called on the spot, so that each early return inside still reaches
    // the reset of the information address below it.
    [&] {
        if (!helpOnly && !reportsOnly) {
            QString url;
            const bool found = ProgramUpdateAvailable(&url, &unreachable);
            // The flag is rewritten by the next request, so each result is gathered into failed
            // before moving on.
            failed = failed || unreachable;
            if (found) {
                if (Ui::Ask(this,
                            QStringLiteral("Nová verze byla nalezena, chcete nyní provést aktualizaci?"),
                            kFoundCaption)) {
                    // The program is not replaced while it runs: the user gets the page of the new version.
                    Ui::OpenAddress(this, Update::IsDownloadAddress(url) ? url : AppInfo->ProductPageUrl);
                } else {
                    ShowUpdateHint(QStringLiteral(">> Aktualizovat program <<"));
                }
                return;
            }
        }
        if (!reportsOnly) {
            int version = 0;
            const QString url = CheckComponentUpdate(Update::Help, &version, &unreachable);
            failed = failed || unreachable;
            if (!url.isEmpty()) {
                if (Ui::Ask(
                        this,
                        QStringLiteral("Nová verze nápovědy byla nalezena, chcete nyní provést aktualizaci?"),
                        kFoundCaption))
                    StartComponentUpdate(Update::Help, url, version);
                else
                    ShowUpdateHint(QStringLiteral(">> Aktualizovat nápovědu <<"));
                return;
            }
        }
        if (!helpOnly) {
            int version = 0;
            const QString url = CheckComponentUpdate(Update::Reports, &version, &unreachable);
            failed = failed || unreachable;
            if (!url.isEmpty()) {
                if (Ui::Ask(
                        this,
                        QStringLiteral("Nová verze reportů byla nalezena, chcete nyní provést aktualizaci?"),
                        kFoundCaption))
                    StartComponentUpdate(Update::Reports, url, version);
                else
                    ShowUpdateHint(QStringLiteral(">> Aktualizovat reporty <<"));
                return;
            }
        }
        TUpdatePanel* panel = UpdatePanel();
        if (failed) {
            // Nothing newer was found only because the server did not answer: that is no current version.
            panel->SetText(kFailedPanelText);
            Ui::Message(this,
                        QStringLiteral("Novou verzi se nepodařilo ověřit, server aktualizací není dostupný. "
                                       "Zkontrolujte připojení k internetu a nastavení proxy serveru."),
                        QStringLiteral("Nová verze?"), Ui::Icon::Warning);
            return;
        }
        panel->SetText(kCurrentPanelText);
        Ui::Message(this, QStringLiteral("Používáte aktuální verzi programu"), QStringLiteral("Nová verze?"),
                    Ui::Icon::Information);
    }();
    WebUpdate.InfoUrl = AppInfo->UpdateInfoUrl;
}

// Returns false without touching anything while a download runs. The three fields are set before
// Execute because ThreadUpdateExecute reads the kind and address from them, and TimerUpdateTimer
// later the kind and version.
bool TFTAVR::StartComponentUpdate(int kind, const QString& url, int version) {
    // The running download reads the kind and the address; they never change under it.
    if (!ThreadUpdate->Terminated()) return false;
    ComponentUpdateKind = kind;
    ComponentUpdateUrl = url;
    ComponentUpdateVersion = version;
    return ThreadUpdate->Execute();
}

// Runs on the download thread: it fetches the archive to the temporary folder, stores the outcome
// and hands over to TimerUpdateTimer, which installs it. Queued calls keep their order, so the
// panel sees begin, positions and end in sequence.
void TFTAVR::ThreadUpdateExecute(WorkerThread& thread) {
    // Progress is drawn on the user-interface thread; the download only posts it there.
    auto post = [this](std::function<void()> f) {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    };
    bool begun = false;
    auto progress = [&](qint64 total, qint64 done) {
        // The size is first known with the first progress report, so the panel's range is set
        // then, and only once.
        if (!begun) {
            begun = true;
            // The posted calls run after this one has returned, so they take their numbers by
            // value.
            post([this, total] { DownloadWorkBegin(total); });
        }
        post([this, done] { DownloadWork(done); });
    };
    ComponentUpdateFile = AppInfo->TempFolder + Update::ArchiveFileName(ComponentUpdateKind);
    // The address comes from the server: only a web address is fetched, never a local file. The archive
    // goes straight into its file, whole or not at all (a broken download never replaces the archive of an
    // earlier one), so its size costs no memory.
    const bool ok = Update::IsDownloadAddress(ComponentUpdateUrl) &&
                    FetchUrlToFile(ComponentUpdateUrl, ComponentUpdateFile, progress,
                                   [&thread] { return thread.TerminateRequested(); });
    post([this] { DownloadWorkEnd(); });
    if (thread.TerminateRequested()) return; // the program is closing
    // Written before the timer starts, so the handler on the user-interface thread finds the
    // finished result.
    downloadOk_ = ok;
    WorkerThread::StartOnUiThread(TimerUpdate);
}

void TFTAVR::DownloadWorkBegin(qint64 total) {
    TUpdatePanel* panel = UpdatePanel();
    panel->StopAnimation();
    panel->SetStyle(TUpdatePanel::ProgressStyle);
    // The range is set before the position, which counts bytes against this total.
    panel->SetMaximum(total);
    panel->SetPosition(0);
    panel->SetText(QStringLiteral("Stahuji aktualizace..."));
}

void TFTAVR::DownloadWork(qint64 done) {
    TUpdatePanel* panel = UpdatePanel();
    panel->SetStyle(TUpdatePanel::ProgressStyle);
    panel->SetPosition(done);
    panel->SetText(QStringLiteral("Stahuji aktualizace..."));
}

// Posted after failed and cancelled downloads too, so the panel does not keep a half-filled bar.
void TFTAVR::DownloadWorkEnd() {
    TUpdatePanel* panel = UpdatePanel();
    panel->SetMaximum(0);
    panel->SetPosition(0);
    panel->SetText(QString());
}

// Installs what the download thread left in ComponentUpdateFile, after a second question to the
// user. Declining leaves the archive and the recorded version as they are.
void TFTAVR::TimerUpdateTimer() {
    TimerUpdate->stop();
    const bool help = ComponentUpdateKind == Update::Help;
    const QString failed = QStringLiteral("Aktualizace se nezdařila");
    if (!downloadOk_) {
        // Nothing arrived whole, so there is nothing to offer for installation.
        Ui::Message(this, failed, QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    if (!Ui::Ask(this,
                 help ? QStringLiteral("Nová verze nápovědy byla stažena, chcete nyní provést aktualizaci?")
                      : QStringLiteral("Nové verze reportů byly staženy, chcete nyní provést aktualizaci?"),
                 QStringLiteral("Nová verze stažena")))
        return;

    const QString reportFolder = ReportFolderOf(*this);
    if (reportFolder.isEmpty()) {
        Ui::Message(this, failed, QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    const QString target = Update::TargetFolder(reportFolder, ComponentUpdateKind);
    QDir().mkpath(target);
    // The window is created once, owned by the main window and only hidden afterwards, so its old
    // lines and position are cleared before it is shown again.
    if (!PB) {
        PB = new ProgressWindow(this);
        PB->setObjectName(QStringLiteral("PB"));
    }
    PB->ClearLines();
    PB->AddLine(QString());
    PB->SetTitle(QStringLiteral("Aktualizace ..."));
    PB->SetProgress(0);
    PB->show();
    QString error;
    const bool ok = ExtractZip(
        ComponentUpdateFile, target, [this](const ZipExtractEvent& e) { ZipProgress(e); }, &error);
    PB->hide();
    if (ok) {
        // Recorded only after the whole archive was unpacked. After a failure the old version
        // stays on record, so the next check can offer the same update again.
        Update::RecordInstalledVersion(reportFolder, ComponentUpdateKind, ComponentUpdateVersion);
        Ui::Message(this,
                    help ? QStringLiteral("Aktualizace nápovědy byla v pořádku provedena")
                         : QStringLiteral("Aktualizace reportů byla v pořádku provedena"),
                    QStringLiteral("Informace"), Ui::Icon::Information);
    } else {
        qWarning("Update not installed: %s", qPrintable(error));
        Ui::Message(this, failed, QStringLiteral("Informace"), Ui::Icon::Information);
    }
}

// Called back by ExtractZip while it unpacks. Each new file replaces the previous line, so the
// window shows one entry such as "3/12 index.htm".
void TFTAVR::ZipProgress(const ZipExtractEvent& e) {
    if (!PB) return;
    switch (e.kind) {
    case ZipExtractEvent::NewFile:
        PB->ClearLines();
        PB->AddLine(QStringLiteral("<li>%1/%2 %3</li>")
                        .arg(e.fileNumber)
                        .arg(e.fileCount)
                        .arg(e.fileName.toHtmlEscaped()));
        break;
    case ZipExtractEvent::Progress:
        // Whole percent: 50 of 200 bytes gives 25. An empty file has a total of zero, which shows
        // 0 instead of dividing by it.
        PB->SetProgress(e.bytesDone > 0 && e.bytesTotal > 0 ? int(100 * e.bytesDone / e.bytesTotal) : 0);
        break;
    case ZipExtractEvent::EndOfBatch:
        PB->SetProgress(0);
        break;
    }
}
