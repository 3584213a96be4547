#pragma once
// Opens web and mail addresses, files and folders with the desktop's handlers. Only http, https, ftp and
// mailto addresses and existing files or folders are opened; a program is never run.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace Launcher {
// True when the target was accepted and handed to the desktop.
bool Open(const QString& target);
// The check alone: the URL the target would open, or an invalid URL when it is refused.
QUrl Resolve(const QString& target);

// A film's own file: opened only when it is an existing regular, non-executable file whose extension is one
// of the video patterns below (letter case ignored). Anything else is refused and nothing runs; the caller
// shows the path to the user.
QUrl ResolveVideoFile(const QString& path);
bool OpenVideoFile(const QString& path);
// A film's web link: only http, https and ftp addresses (no mail, no files).
QUrl ResolveWebAddress(const QString& address);
bool OpenWebAddress(const QString& address);
// The video file patterns, in the order the file import lists them ("*.avi", "*.m1v", ... "*.rmp4").
const QStringList& VideoFilePatterns();

// Told, later, of an accepted target that no program of the desktop could open (the opener ended with an
// error). Without a notifier such a failure goes unsaid.
void SetFailureNotifier(std::function<void(const QUrl&)> notifier);
// The target as it may be shown in a message: a file's path, or an address without its query and user part,
// which can hold a login.
QString DisplayName(const QUrl& url);

// Tests: receive the accepted URLs instead of the desktop.
void SetHandler(std::function<void(const QUrl&)> handler);
// Tests: receive the accepted URLs and answer whether the desktop could open them.
void SetAnsweringHandler(std::function<bool(const QUrl&)> handler);
} // namespace Launcher
