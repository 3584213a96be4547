/*
 * Catches what event handlers throw before it passes into Qt's event loop, shows it in a box and
 * returns false, so the event counts as not handled.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Dialogs.h"

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(&e);
    } catch (...) {
        ShowException(nullptr);
    }
    return false;
}

void Application::ShowException(const std::exception* exception) {
    const QString text = exception ? QString::fromUtf8(exception->what()) : QString();
    Ui::Message(activeWindow(), text, QStringLiteral("Chyba"), Ui::Icon::Critical);
}
