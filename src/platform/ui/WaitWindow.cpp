#include "platform/ui/WaitWindow.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <thread>

namespace Ui {

namespace {

// The window with "Zrušit"; closing it (Esc, the title bar) counts as "Zrušit" too.
class WaitWindow : public QDialog {
public:
    WaitWindow(QWidget* parent, const QString& text, std::function<void()> cancel)
        : QDialog(parent), cancel_(std::move(cancel)) {
        setObjectName(QLatin1String(WaitWindowName));
        setWindowTitle(QString::fromUtf8("Čekejte, prosím"));
        setWindowModality(Qt::ApplicationModal);
        label_ = new QLabel(text, this);
        label_->setObjectName(QStringLiteral("Ltext"));
        label_->setWordWrap(true);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0); // nothing to count while a server is silent
        button_ = new QPushButton(QString::fromUtf8("Zrušit"), this);
        button_->setObjectName(QLatin1String(WaitCancelName));
        connect(button_, &QPushButton::clicked, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        layout->addWidget(bar);
        layout->addWidget(button_, 0, Qt::AlignRight);
        setMinimumWidth(340);
    }
    // What the window says while it waits; once "Zrušit" was pressed it says that it is being stopped.
    void SetText(const QString& text) {
        if (button_->isEnabled() && label_->text() != text) label_->setText(text);
    }
    void reject() override {
        // The window stays until the work has ended; it only says that it is being stopped.
        if (!button_->isEnabled()) return;
        button_->setEnabled(false);
        label_->setText(QString::fromUtf8("Ruším…"));
        cancel_();
    }

private:
    std::function<void()> cancel_;
    QLabel* label_;
    QPushButton* button_;
};

} // namespace

void Post(QObject* context, std::function<void()> f) {
    if (context->thread() == QThread::currentThread())
        f();
    else
        QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

bool WaitsBeside() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

bool WaitFor(QWidget* parent, const Wait& wait) {
    if (!WaitsBeside()) {
        wait.work();
        return true;
    }
    bool stopped = false;
    const auto stop = [&] {
        if (stopped) return;
        stopped = true;
        if (wait.stop) wait.stop();
    };

    std::atomic<bool> done{false};
    std::thread worker([&] {
        wait.work();
        done = true;
    });

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool windowDue = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) {
            loop.quit();
            return;
        }
        if (!stopped && wait.tick && !wait.tick()) stop();
        if (!windowDue && clock.elapsed() >= WaitWindowDelayMs) {
            windowDue = true;
            loop.quit();
        }
    });
    poll.start();
    // A quick answer shows no window; the user's input waits for it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<WaitWindow> window;
    if (!done) {
        QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
        window = std::make_unique<WaitWindow>(owner, wait.text, stop);
        if (stopped) window->reject(); // the tick stopped it already: say so
        window->show();
        loop.exec();
    }
    poll.stop();
    worker.join();
    // What the work posted for this thread comes before whatever the caller does next, and the tick sees the
    // work's last state once (also when it ended before the first tick).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (!stopped && wait.tick) wait.tick();
    return !stopped;
}

bool ShowWaitUntil(QWidget* parent, const QString& text, const std::function<bool()>& ended,
                   const std::function<void()>& stop) {
    return ShowWaitUntil(
        parent, [&text] { return text; }, ended, stop);
}

bool ShowWaitUntil(QWidget* parent, const std::function<QString()>& text, const std::function<bool()>& ended,
                   const std::function<void()>& stop) {
    bool stopped = false;
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    WaitWindow window(owner, text(), [&] {
        if (stopped) return;
        stopped = true;
        stop();
    });
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended())
            loop.quit();
        else
            window.SetText(text());
    });
    if (!ended()) {
        poll.start();
        window.show();
        loop.exec();
    }
    return !stopped;
}

void InstallServerWaitWindow() {
    Connection::WaitWindow window;
    window.waitsBeside = WaitsBeside;
    window.show = [](const std::function<QString()>& text, const std::function<bool()>& ended,
                     const std::function<void()>& stop) { ShowWaitUntil(nullptr, text, ended, stop); };
    Connection::InstallWaitWindow(std::move(window));
}

bool WaitForResult(QWidget* parent, const QString& text, const std::function<bool()>& work,
                   const std::function<void()>& stop) {
    Wait wait;
    wait.text = text;
    wait.stop = stop;
    bool ok = false;
    wait.work = [&ok, &work] { ok = work(); };
    WaitFor(parent, wait);
    return ok;
}

} // namespace Ui
