#pragma once
// Every message box, question, file or folder chooser, text input and modal run of a form goes through here,
// so that tests can answer them (see SetHandler) and nothing modal ever blocks a test.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

namespace Ui {

enum class Icon { None, Information, Warning, Critical, Question };

struct Request {
    enum Kind { Message, OpenFile, OpenFiles, SaveFile, ChooseFolder, Modal, InputText };
    Kind kind = Message;
    QString caption;
    QString text;      // message text, input label
    QString directory; // start folder or file of a chooser, default text of an input
    QString filter;    // chooser filter ("Databáze (*.kvl7)")
    Icon icon = Icon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Message: the button that Enter presses (NoButton: the message box chooses its own).
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QDialog* dialog = nullptr; // Modal
    bool onTop = false;        // Message: stays above the other programs' windows too
};

// A handler answers a request: Message -> int (a QMessageBox::StandardButton), OpenFile/SaveFile/ChooseFolder
// -> QString (empty when cancelled), OpenFiles -> QStringList, Modal -> int (QDialog::DialogCode),
// InputText -> QString (a null QVariant when cancelled).
using Handler = std::function<QVariant(const Request&)>;
// Installs a handler in place of the real widgets; an empty handler restores them.
void SetHandler(Handler handler);

// A message box; returns the button pressed.
QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                    Icon icon = Icon::Warning,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A message box with OK that stays above every window on the desktop, not only above the program's own: for
// a refusal the user must see even when another program was brought forward meanwhile.
QMessageBox::StandardButton MessageOnTop(QWidget* parent, const QString& text, const QString& caption,
                                         Icon icon);
// The main window's question: question icon, OK and Cancel; true for OK.
bool Ask(QWidget* parent, const QString& text, const QString& caption);
// A question with Yes and No (and optionally Cancel); returns the button pressed.
QMessageBox::StandardButton AskYesNo(QWidget* parent, const QString& text, const QString& caption,
                                     bool withCancel = false);

QString OpenFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
QStringList OpenFiles(QWidget* parent, const QString& caption, const QString& directory,
                      const QString& filter);
QString SaveFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& directory);
// Returns the text typed, or a null QString when cancelled.
QString InputText(QWidget* parent, const QString& caption, const QString& label, const QString& defaultText);

// Opens a web or mail address (or an existing file) through the launcher; when nothing could open it, the
// user is told so. True when it was handed to the desktop.
bool OpenAddress(QWidget* parent, const QString& target);

// Shows a dialog modally and returns its result code.
int RunModal(QDialog& dialog);

} // namespace Ui
