#include "app/ReadyNotice.h"

#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

namespace {

class Watch : public QObject {
public:
    explicit Watch(const QString& file) : QObject(qApp), file_(file) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* grid = viewport ? qobject_cast<DataGrid*>(viewport->parentWidget()) : nullptr;
        if (!grid) return false;
        QWidget* window = grid->window();
        auto* db = qobject_cast<TFdb*>(window);
        for (QWidget* w = grid; !db && w; w = w->parentWidget())
            db = qobject_cast<TFdb*>(w);
        if (!db || db->DBGfilm != grid) return false;
        DataSet* list = grid->List();
        if (!list || !list->IsOpen() || list->RecordCount() == 0) return false;
        // Written after this paint has run, so that the moment includes it.
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                QFile f(file_);
                if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write("shown\n");
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QString file_;
};

} // namespace

namespace ReadyNotice {

void WatchIfAsked() {
    const QString file = qEnvironmentVariable("TAVRINO_READY_FILE");
    if (file.isEmpty()) return;
    qApp->installEventFilter(new Watch(file));
}

} // namespace ReadyNotice
