#include "platform/ui/WebViews.h"

#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

const WebViewApi::Calls* Calls() {
    static const WebViewApi::Calls* calls = [] {
        const WebViewApi::Calls* found = nullptr;
#ifdef TAVRINO_WEB_MODULE
        // Only the module built with the program, from the program's own folder.
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVRINO_WEB_MODULE));
        if (!module.load()) {
            qWarning("web views: %s", qPrintable(module.errorString()));
            return found;
        }
        auto entry = reinterpret_cast<TavrinoWebCalls>(module.resolve("tavrino_web_calls"));
        if (entry) found = entry();
        if (!found || found->version != WebViewApi::Version) {
            qWarning("web views: the module does not match the program");
            found = nullptr;
        }
#endif
        return found;
    }();
    return calls;
}

void OpenOutside(const QString& address) {
    Launcher::OpenWebAddress(address);
}

} // namespace

namespace WebViews {

bool Available() {
    return Calls() != nullptr;
}

QWidget* Create(QWidget* parent, Kind kind) {
    const WebViewApi::Calls* calls = Calls();
    return calls ? calls->create(parent, kind, &OpenOutside) : nullptr;
}

void Navigate(QWidget* view, const QUrl& address) {
    if (const WebViewApi::Calls* calls = Calls(); calls && view) calls->navigate(view, address);
}

void ShowFile(QWidget* view, const QString& path) {
    if (const WebViewApi::Calls* calls = Calls(); calls && view) calls->showFile(view, path);
}

} // namespace WebViews
