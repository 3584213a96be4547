#include "platform/db/IdleWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

namespace IdleWork {

namespace {

// Below the repaint requests of the widgets (low priority), so that a window shown in the same pass is
// painted before the work starts.
constexpr int kPriority = int(Qt::LowEventPriority) - 100;

struct Item {
    QPointer<QObject> owner;
    std::function<void()> work;
};

class WorkEvent : public QEvent {
public:
    explicit WorkEvent(Item item) : QEvent(QEvent::User), item_(std::move(item)) {}
    Item item_;
};

class Receiver : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        Item& item = static_cast<WorkEvent*>(e)->item_;
        if (item.owner) item.work();
        return true;
    }
};

int holds = 0;
std::vector<Item> held;

void Send(Item item) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    static QPointer<Receiver> receiver;
    if (!receiver) receiver = new Receiver(app);
    QCoreApplication::postEvent(receiver, new WorkEvent(std::move(item)), kPriority);
}

} // namespace

void Post(QObject* owner, std::function<void()> work) {
    Item item{QPointer<QObject>(owner), std::move(work)};
    if (holds > 0)
        held.push_back(std::move(item));
    else
        Send(std::move(item));
}

Hold::Hold() {
    ++holds;
}

Hold::~Hold() {
    if (--holds > 0 || held.empty()) return;
    // A window shown after its lists loaded lays out its views on zero timers before it paints them: the
    // held work goes behind the events posted by then, then behind the timers started by then, and then
    // behind the repaints those timers asked for.
    auto items = std::make_shared<std::vector<Item>>();
    items->swap(held);
    Send(Item{QPointer<QObject>(QCoreApplication::instance()), [items] {
                  auto* timer = new QTimer(QCoreApplication::instance());
                  timer->setSingleShot(true);
                  QObject::connect(timer, &QTimer::timeout, timer, [items, timer] {
                      for (Item& item : *items)
                          Send(std::move(item));
                      timer->deleteLater();
                  });
                  timer->start(0);
              }});
}

} // namespace IdleWork
