#pragma once
// Scripted answers for the dialog seam (platform/ui/Dialogs.h). Queue answers in the order the code asks;
// every request is recorded. A request with no answer queued is answered with Cancel / an empty text and
// recorded as unexpected, so a test never blocks on a modal window.
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QVariant>
#include <deque>
#include <functional>

class DialogScript {
public:
    DialogScript();  // installs itself
    ~DialogScript(); // uninstalls

    // Answers, taken in order whatever the kind of request.
    DialogScript& Button(QMessageBox::StandardButton button);
    DialogScript& File(const QString& path); // OpenFile, SaveFile, ChooseFolder
    DialogScript& Files(const QStringList& paths);
    DialogScript& Text(const QString& text); // InputText
    DialogScript& Cancel();                  // any kind
    // Enter at a message box: its default button.
    DialogScript& Enter();
    // The answer that declines a request of any kind: Cancel, Rejected, nothing chosen, no text.
    static QVariant Declined(const Ui::Request& r);
    // A modal dialog: the function may fill the dialog and returns its result code.
    DialogScript& Modal(std::function<int(QDialog&)> fill);
    template <class T> DialogScript& ModalOf(std::function<int(T&)> fill) {
        return Modal([fill](QDialog& d) {
            auto* t = dynamic_cast<T*>(&d);
            return t ? fill(*t) : int(QDialog::Rejected);
        });
    }
    // Messages are answered with OK without taking an answer from the queue.
    DialogScript& AutoOkMessages(bool on = true);

    QList<Ui::Request> Asked;      // every request, in order
    QList<Ui::Request> Unexpected; // requests that found no answer
    int PendingAnswers() const { return int(answers_.size()); }
    // The texts of the message boxes shown, in order.
    QStringList MessageTexts() const;

private:
    QVariant Answer(const Ui::Request& r);
    std::deque<std::function<QVariant(const Ui::Request&)>> answers_;
    bool autoOk_ = false;
};
