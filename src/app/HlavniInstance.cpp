// The main window's single-instance hand-over, its tray icon and the catalogue files dropped on it.
#include "app/Hlavni.h"
#include "app/Instance.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {
// The tray picture: drawn, so that it exists whatever icon theme the desktop has.
QIcon TrayPicture() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2b, 0x55, 0x80));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
    return QIcon(pixmap);
}
} // namespace

void TFTAVR::AttachAppInstance(TAppInstance* instance) {
    AppInstance1 = instance;
    if (!instance) return;
    connect(instance, &TAppInstance::UserNotify, this, &TFTAVR::AppInstance1UserNotify);
    connect(instance, &TAppInstance::CmdLineReceived, this, &TFTAVR::AppInstance1CmdLineReceived);
}

void TFTAVR::AppInstance1Rejected(TAppInstance& instance, const QStringList& commandLine) {
    // The running copy brings itself forward on this code; a desktop does not let another process raise it.
    instance.Notify(TAppInstance::ShowNotification, commandLine);
}

void TFTAVR::AppInstance1CmdLineReceived(const QStringList&) {
    // The program takes no command-line arguments.
}

void TFTAVR::AppInstance1UserNotify(int code) {
    if (code != TAppInstance::ShowNotification) return;
    TrayDblClick();
}

void TFTAVR::TrayClick() {}

void TFTAVR::TrayDblClick() {
    if (closed_) return;
    if (Tray && Tray->isVisible()) {
        AzobrazitztrayExecute();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TFTAVR::AdotrayExecute() {
    // Without a notification area there would be no way back: the command then does nothing.
    if (!TrayAvailable()) return;
    if (!Tray) {
        Tray = new QSystemTrayIcon(TrayPicture(), this);
        Tray->setObjectName(QStringLiteral("Tray"));
        Tray->setToolTip(AppInfo ? AppInfo->ProductName : QString());
        PMtray = new QMenu(this);
        PMtray->setObjectName(QStringLiteral("PMtray"));
        PMtray->addAction(Azobrazitztray);
        PMtray->addAction(Aseznampripomenuti);
        PMtray->addAction(Akonec);
        Tray->setContextMenu(PMtray);
        connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) TrayDblClick();
            if (reason == QSystemTrayIcon::Trigger) TrayClick();
        });
    }
    Tray->show();
    hide();
}

void TFTAVR::AzobrazitztrayExecute() {
    if (closed_) return; // the program is ending; its settings are gone
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    if (Tray) Tray->hide();
    CreateTaskbarButtons();
}

bool TFTAVR::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && ApplicationEvents1Message(event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TFTAVR::ApplicationEvents1Message(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!e->mimeData()->hasUrls()) return false;
        e->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove:
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasUrls()) return false;
        const QList<QUrl> urls = e->mimeData()->urls();
        e->acceptProposedAction();
        // One catalogue at a time: a drop of several files opens nothing.
        if (urls.size() != 1 || !urls.first().isLocalFile()) return true;
        const QString path = urls.first().toLocalFile();
        if (!IsCatalogueFileName(path)) return true;
        DroppedDatabasePending = true;
        DroppedDatabasePath = path;
        Aotevridb->trigger();
        return true;
    }
    default:
        return false;
    }
}
