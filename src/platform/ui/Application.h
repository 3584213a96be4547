#pragma once
// The application object. An exception that an event handler does not catch ends up here: its message is
// shown in a message box and the program goes on with the next event.
#include <QApplication>
#include <exception>

class Application : public QApplication {
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
    // The box for an exception: its text, or an empty text for an exception that is no std::exception.
    static void ShowException(const std::exception* exception);
};
