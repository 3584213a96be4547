/*
 * Answers the program's dialogs from a queue that a test fills beforehand, so no window waits for
 * a user. While the object lives it is the handler of the Ui requests: each request is recorded,
 * then answered automatically, from the front of the queue, or with a refusal that is also noted
 * as unexpected.
 */
#include "support/DialogScript.h"

DialogScript::DialogScript() {
    // The handler holds a pointer to this object, which must therefore stay where it is until the
    // destructor removes the handler. A second script replaces the first one's handler, and
    // destroying either leaves none.
    Ui::SetHandler([this](const Ui::Request& r) { return Answer(r); });
}

DialogScript::~DialogScript() {
    Ui::SetHandler({});
}

DialogScript& DialogScript::Button(QMessageBox::StandardButton button) {
    answers_.push_back([button](const Ui::Request&) { return QVariant(int(button)); });
    return *this;
}
DialogScript& DialogScript::File(const QString& path) {
    answers_.push_back([path](const Ui::Request&) { return QVariant(path); });
    return *this;
}
DialogScript& DialogScript::Files(const QStringList& paths) {
    answers_.push_back([paths](const Ui::Request&) { return QVariant(paths); });
    return *this;
}
DialogScript& DialogScript::Text(const QString& text) {
    answers_.push_back([text](const Ui::Request&) { return QVariant(text); });
    return *this;
}
// Message boxes get Cancel here even if they do not offer that button. A declined text input is an
// invalid QVariant, distinct from an empty text that was entered.
QVariant DialogScript::Declined(const Ui::Request& r) {
    switch (r.kind) {
    case Ui::Request::Message:
        return int(QMessageBox::Cancel);
    case Ui::Request::Modal:
        return int(QDialog::Rejected);
    case Ui::Request::OpenFiles:
        return QStringList();
    case Ui::Request::InputText:
        return QVariant();
    default:
        return QString();
    }
}
DialogScript& DialogScript::Cancel() {
    answers_.push_back(&DialogScript::Declined);
    return *this;
}
DialogScript& DialogScript::Enter() {
    answers_.push_back([](const Ui::Request& r) { return QVariant(int(r.defaultButton)); });
    return *this;
}
DialogScript& DialogScript::Modal(std::function<int(QDialog&)> fill) {
    // The dialog is handed over when its turn comes, and the number the function returns becomes
    // the dialog's result.
    answers_.push_back([fill](const Ui::Request& r) -> QVariant {
        return r.dialog ? fill(*r.dialog) : int(QDialog::Rejected);
    });
    return *this;
}
DialogScript& DialogScript::AutoOkMessages(bool on) {
    autoOk_ = on;
    return *this;
}

QStringList DialogScript::MessageTexts() const {
    QStringList out;
    for (const auto& r : Asked)
        if (r.kind == Ui::Request::Message) out << r.text;
    return out;
}

QVariant DialogScript::Answer(const Ui::Request& r) {
    Asked.append(r);
    // Only messages that offer OK without Cancel, Yes or No are confirmed here, and they use up no
    // queued answer. Real questions still need one.
    if (autoOk_ && r.kind == Ui::Request::Message && (r.buttons & QMessageBox::Ok) &&
        !(r.buttons & (QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No)))
        return int(QMessageBox::Ok);
    if (answers_.empty()) {
        Unexpected.append(r);
        switch (r.kind) {
        case Ui::Request::Message:
            // With the queue empty, the most cautious button offered is taken: a Yes/No question
            // gets No.
            return int((r.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel
                       : (r.buttons & QMessageBox::No)   ? QMessageBox::No
                                                         : QMessageBox::Ok);
        case Ui::Request::Modal:
            return int(QDialog::Rejected);
        case Ui::Request::OpenFiles:
            return QStringList();
        case Ui::Request::InputText:
            return QVariant();
        default:
            return QString();
        }
    }
    // The answer leaves the queue before it runs, because a modal's function may open further
    // dialogs that come back here and must find the next answer in front. Its kind is not compared
    // with the request's, so the script has to follow the order of the dialogs.
    auto f = std::move(answers_.front());
    answers_.pop_front();
    return f(r);
}
