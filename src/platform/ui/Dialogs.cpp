/*
 * Puts the program's questions to the user: messages, file and folder choices, a text prompt and
 * modal dialogs. One process-wide handler is looked up on each call; while it is set, the question
 * is packed into a Request and the handler's QVariant is converted to the result, otherwise a Qt
 * window opens and blocks until it is closed. The message functions all end in ShowMessage, so the
 * choice between handler, plain box and scrolling window is made there once.
 */
#include "platform/ui/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/ui/LongMessage.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TaskDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QScreen>

namespace Ui {
namespace {
// Built at the first call, so it is ready even if a static initialiser elsewhere sets the handler.
Handler& CurrentHandler() {
    static Handler handler;
    return handler;
}

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

// Replaces the former handler without keeping it; one that tests false brings the windows back.
void SetHandler(Handler handler) {
    CurrentHandler() = std::move(handler);
}

// False means nobody was asked and answer is untouched. True means the handler ran, even if it
// returned an invalid QVariant.
bool AskInstalledHandler(const Request& request, QVariant& answer) {
    if (!CurrentHandler()) return false;
    answer = CurrentHandler()(request);
    return true;
}

namespace {
QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                        Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, bool onTop) {
    if (CurrentHandler()) {
        Request r;
        r.kind = Request::Message;
        r.text = text;
        r.caption = caption;
        r.icon = icon;
        r.buttons = buttons;
        r.defaultButton = defaultButton;
        r.onTop = onTop;
        // An answer that does not convert to a number becomes 0, which is NoButton, so Ask takes
        // it as a refusal.
        return QMessageBox::StandardButton(CurrentHandler()(r).toInt());
    }
    // A text a message box cannot show whole on the screen stands in a window where it wraps and scrolls.
    const QWidget* over = parent ? parent->window() : QApplication::activeWindow();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a parent or an active window the primary screen's free area counts; without a screen
    // the rectangle is null.
    const QRect room = over ? ScreenFit::Room(over) : screen ? screen->availableGeometry() : QRect();
    // Measured with the font set for QMessageBox, which may differ from the application's general
    // font.
    if (!FitsMessageBox(text, QApplication::font("QMessageBox"), room)) {
        TLongMessage window(parent, text, caption, ToQt(icon), buttons, defaultButton);
        // The flag must be set before the window is shown, because changing window flags hides a
        // visible widget.
        if (onTop) window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return window.Execute();
    }
    QMessageBox box(ToQt(icon), caption, text, buttons, parent);
    // With NoButton the box picks its default button itself.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
    return ShowMessage(parent, text, caption, icon, buttons, defaultButton, false);
}

QMessageBox::StandardButton MessageOnTop(QWidget* parent, const QString& text, const QString& caption,
                                         Icon icon) {
    return ShowMessage(parent, text, caption, icon, QMessageBox::Ok, QMessageBox::NoButton, true);
}

// True only for OK; Cancel or a dismissed box gives false.
bool Ask(QWidget* parent, const QString& text, const QString& caption) {
    return Message(parent, text, caption, Icon::Question, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

// Returns the button rather than a bool, so that with withCancel a caller can tell No from Cancel.
QMessageBox::StandardButton AskYesNo(QWidget* parent, const QString& text, const QString& caption,
                                     bool withCancel) {
    QMessageBox::StandardButtons b = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) b |= QMessageBox::Cancel;
    return Message(parent, text, caption, Icon::Question, b);
}

// Call only after checking that a handler is set; there is no fallback to a window here.
static QVariant Ask(Request::Kind kind, const QString& caption, const QString& dir, const QString& filter) {
    Request r;
    r.kind = kind;
    r.caption = caption;
    r.directory = dir;
    r.filter = filter;
    return CurrentHandler()(r);
}

// An empty string means that no file was chosen.
QString OpenFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter) {
    if (CurrentHandler()) return Ask(Request::OpenFile, caption, directory, filter).toString();
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QStringList OpenFiles(QWidget* parent, const QString& caption, const QString& directory,
                      const QString& filter) {
    // A handler may also answer with a single string, which QVariant turns into a list of one.
    if (CurrentHandler()) return Ask(Request::OpenFiles, caption, directory, filter).toStringList();
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString SaveFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter) {
    if (CurrentHandler()) return Ask(Request::SaveFile, caption, directory, filter).toString();
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& directory) {
    if (CurrentHandler()) return Ask(Request::ChooseFolder, caption, directory, QString()).toString();
    return QFileDialog::getExistingDirectory(parent, caption, directory);
}

// A null string means cancelled, while an empty but non-null one means an empty text was
// confirmed. Callers must test isNull, not isEmpty, to tell them apart.
QString InputText(QWidget* parent, const QString& caption, const QString& label, const QString& defaultText) {
    if (CurrentHandler()) {
        Request r;
        r.kind = Request::InputText;
        r.caption = caption;
        r.text = label;
        // The default text travels in the directory field, as text already holds the label.
        r.directory = defaultText;
        QVariant v = CurrentHandler()(r);
        return v.isNull() ? QString() : v.toString();
    }
    bool ok = false;
    QString s = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, defaultText, &ok);
    // A null text confirmed with OK is made non-null, or it would read as a cancel.
    return ok ? (s.isNull() ? QStringLiteral("") : s) : QString();
}

int RunModal(QDialog& dialog) {
    // Over the window it belongs to (the one the user is in, when it was made without one), whole on the
    // screen; placed before a test's script sees it, as the user would see it.
    ScreenFit::Open(&dialog, dialog.parentWidget() ? dialog.parentWidget() : QApplication::activeWindow());
    if (CurrentHandler()) {
        Request r;
        r.kind = Request::Modal;
        r.caption = dialog.windowTitle();
        r.dialog = &dialog;
        // The handler gets the live dialog and its number stands for the result of exec, which is
        // not called; no usable number gives 0, QDialog::Rejected.
        return CurrentHandler()(r).toInt();
    }
    return dialog.exec();
}

// On failure the warning is shown first, so false comes back only after it has been answered.
bool OpenAddress(QWidget* parent, const QString& target) {
    if (Launcher::Open(target)) return true;
    Message(parent,
            QStringLiteral("Adresu „%1“ se nepodařilo otevřít. Zkontrolujte, zda je v systému nastaven "
                           "výchozí internetový prohlížeč.")
                .arg(target.trimmed()),
            QStringLiteral("Upozornění"), Icon::Warning);
    return false;
}

} // namespace Ui
