#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Launcher {
namespace {
std::function<bool(const QUrl&)>& CurrentHandler() {
    static std::function<bool(const QUrl&)> handler;
    return handler;
}
std::function<void(const QUrl&)>& FailureNotifier() {
    static std::function<void(const QUrl&)> notifier;
    return notifier;
}
} // namespace

QUrl Resolve(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty()) return QUrl();
    static const char* const schemes[] = {"http", "https", "ftp", "mailto"};
    const int colon = t.indexOf(QLatin1Char(':'));
    if (colon > 1) { // a one-letter scheme would be a Windows drive
        const QString scheme = t.left(colon).toLower();
        for (const char* s : schemes)
            if (scheme == QLatin1String(s)) {
                QUrl url(t, QUrl::TolerantMode);
                return url.isValid() ? url : QUrl();
            }
    }
    QFileInfo info(t);
    if (!info.isAbsolute() || !info.exists()) return QUrl();
    if (info.isFile() && info.isExecutable()) return QUrl(); // never run a program
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

namespace {
void TellFailure(const QUrl& url) {
    if (FailureNotifier()) FailureNotifier()(url);
}

// xdg-open answers only by its exit status whether some program took the target (3: no program for it, 4: the
// program failed), so it is run and watched rather than started and forgotten. A successful opener usually
// ends at once; one that waits for the program it started is left running when the program ends (the process
// object is deliberately not destroyed then, which would kill the program the user is looking at).
bool OpenWithXdgOpen(const QString& opener, const QUrl& url) {
    auto* process = new QProcess();
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, url](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) TellFailure(url);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, url](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         TellFailure(url);
                         process->deleteLater();
                     });
    process->start();
    return true;
}

bool Hand(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    if (CurrentHandler()) return CurrentHandler()(url);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QCoreApplication::instance()) return OpenWithXdgOpen(opener, url);
    return QDesktopServices::openUrl(url);
}
} // namespace

bool Open(const QString& target) {
    return Hand(Resolve(target));
}

const QStringList& VideoFilePatterns() {
    static const QStringList patterns = {"*.avi", "*.m1v", "*.m2v", "*.m4v", "*.m2p", "*.mpg",
                                         "*.asf", "*.wmv", "*.mkv", "*.mov", "*.mp4", "*.rmp4"};
    return patterns;
}

QUrl ResolveVideoFile(const QString& path) {
    const QString t = path.trimmed();
    if (t.isEmpty()) return QUrl();
    const QFileInfo info(t);
    // A symbolic link is judged by what it points at: isFile / isExecutable follow it.
    if (!info.isAbsolute() || !info.exists() || !info.isFile() || info.isExecutable()) return QUrl();
    const QString suffix = QStringLiteral("*.") + info.suffix().toLower();
    if (!VideoFilePatterns().contains(suffix)) return QUrl();
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

bool OpenVideoFile(const QString& path) {
    return Hand(ResolveVideoFile(path));
}

QUrl ResolveWebAddress(const QString& address) {
    const QUrl url = Resolve(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return url;
    return QUrl();
}

bool OpenWebAddress(const QString& address) {
    return Hand(ResolveWebAddress(address));
}

void SetHandler(std::function<void(const QUrl&)> handler) {
    if (!handler) {
        CurrentHandler() = nullptr;
        return;
    }
    CurrentHandler() = [handler = std::move(handler)](const QUrl& url) {
        handler(url);
        return true;
    };
}

void SetFailureNotifier(std::function<void(const QUrl&)> notifier) {
    FailureNotifier() = std::move(notifier);
}

QString DisplayName(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void SetAnsweringHandler(std::function<bool(const QUrl&)> handler) {
    CurrentHandler() = std::move(handler);
}
} // namespace Launcher
