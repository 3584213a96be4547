#include "platform/ui/WebViews.h"

#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own setter of the application-wide shared context (exported by QtGui, declared in a private header):
// the web engine installs its context the same way when it is set up before the application.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The web engine hands its pages to the windows as OpenGL textures, which needs the application's shared
// context. Making that context loads the OpenGL driver (a quarter of a second and tens of megabytes at every
// start under X), while most sessions never show a web page: so it is made here, before the engine's module
// loads, and not at start. The windows made before it pick it up when they first compose a web view.
void ShareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    // Set even when it cannot be made (no OpenGL on this display), as Qt does at start: the engine then
    // draws its pages without it, while without any shared context it fails.
    context->create();
    qt_gl_set_global_share_context(context);
}

const WebViewApi::Calls* Calls() {
    static const WebViewApi::Calls* calls = [] {
        const WebViewApi::Calls* found = nullptr;
#ifdef TAVRINO_WEB_MODULE
        // Only the module built with the program, from the program's own folder.
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" TAVRINO_WEB_MODULE));
        ShareOpenGLContexts();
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
