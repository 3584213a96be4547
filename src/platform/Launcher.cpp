#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace Launcher {
namespace {
std::function<bool(const QUrl&)>& CurrentHandler() {
    static std::function<bool(const QUrl&)> handler;
    return handler;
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
bool Hand(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    if (CurrentHandler()) return CurrentHandler()(url);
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

void SetAnsweringHandler(std::function<bool(const QUrl&)> handler) {
    CurrentHandler() = std::move(handler);
}
} // namespace Launcher
