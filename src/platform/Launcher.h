#pragma once
// Opens web and mail addresses, files and folders with the desktop's handlers. Only http, https, ftp and
// mailto addresses and existing files or folders are opened; a program is never run.
#include <QString>
#include <QUrl>
#include <functional>

namespace Launcher {
// True when the target was accepted and handed to the desktop.
bool Open(const QString& target);
// The check alone: the URL the target would open, or an invalid URL when it is refused.
QUrl Resolve(const QString& target);
// Tests: receive the accepted URLs instead of the desktop.
void SetHandler(std::function<void(const QUrl&)> handler);
// Tests: receive the accepted URLs and answer whether the desktop could open them.
void SetAnsweringHandler(std::function<bool(const QUrl&)> handler);
} // namespace Launcher
