#include "app/ReadyNotice.h"

#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>

namespace {

// "at NAME X Y" per visible widget that TAVRINO_READY_WIDGETS names (names split by commas): the middle of
// the first shown widget of that name, in screen coordinates.
QByteArray WidgetPlaces() {
    QByteArray lines;
    const QStringList names = qEnvironmentVariable("TAVRINO_READY_WIDGETS").split(QLatin1Char(','));
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QWidget* w = top->objectName() == name ? top : top->findChild<QWidget*>(name);
            // A command is clicked through the first button that shows it.
            if (!w)
                if (auto* action = top->findChild<QAction*>(name))
                    for (QObject* o : action->associatedObjects())
                        if (auto* button = qobject_cast<QWidget*>(o); button && button->isVisible()) {
                            w = button;
                            break;
                        }
            if (!w || !w->isVisible()) continue;
            const QPoint at = w->mapToGlobal(w->rect().center());
            lines += "at " + name.toUtf8() + ' ' + QByteArray::number(at.x()) + ' ' +
                     QByteArray::number(at.y()) + '\n';
            break;
        }
    }
    return lines;
}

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
                if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
                // Where the widgets a driver from outside will click are, before the line that says the
                // list is shown, so that a reader who sees that line has them all.
                f.write(WidgetPlaces());
                f.write("shown\n");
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
