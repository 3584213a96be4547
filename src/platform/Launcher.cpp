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

bool Open(const QString& target) {
    const QUrl url = Resolve(target);
    if (!url.isValid() || url.isEmpty()) return false;
    if (CurrentHandler()) return CurrentHandler()(url);
    return QDesktopServices::openUrl(url);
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
