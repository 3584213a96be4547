/*
 * Opens one picture in a small modal window. ShowPreview sizes and centres the window, then hands
 * over the picture; SetPicture keeps it at full size, and Fit scales from that original after a
 * resize, so repeated resizing loses no quality. A left click arrives through the label's event
 * filter and Esc through an action, and both close the window.
 */
#include "pictures/Nahled.h"

#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

TFinahled::TFinahled(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Finahled"));
    setWindowTitle(QStringLiteral("Náhled"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Inahled = new QLabel(this);
    Inahled->setObjectName(QStringLiteral("Inahled"));
    Inahled->setAlignment(Qt::AlignCenter);
    // With the Ignored policy the label does not insist on its pixmap's size; otherwise the window
    // could not shrink below the picture it shows.
    Inahled->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Inahled->installEventFilter(this);
    layout->addWidget(Inahled);
    // The menu never pops up; it only carries the Esc key of the window.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PMesc = PopupMenu1->addAction(QStringLiteral("esc"));
    PMesc->setObjectName(QStringLiteral("PMesc"));
    PMesc->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(PMesc);
    connect(PMesc, &QAction::triggered, this, &TFinahled::PMescClick);
}

// A 60 x 50 picture gives 100 x 80. The minimum width is applied last, so it wins over the
// screen's limit.
QSize TFinahled::WindowSize(const QSize& picture, const QSize& screen) {
    int height = picture.height() + 30;
    if (height >= screen.height()) height = screen.height();
    int width = picture.width() + 15;
    if (width >= screen.width()) width = screen.width();
    if (width < 100) width = 100;
    return QSize(width, height);
}

void TFinahled::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    Fit();
}

void TFinahled::Fit() {
    if (picture_.isNull()) {
        Inahled->clear();
        return;
    }
    // At least 1 x 1, since scaling to an empty size gives a null pixmap. Pictures smaller than
    // the label are enlarged.
    const QSize room = Inahled->size().expandedTo(QSize(1, 1));
    Inahled->setPixmap(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFinahled::InahledClick() {
    close();
}

void TFinahled::PMescClick() {
    close();
}

bool TFinahled::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Inahled && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        InahledClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFinahled::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Fit();
}

namespace PictureViews {

void ShowPreview(QWidget* parent, const QPixmap& picture) {
    if (picture.isNull() || picture.height() < 1) return;
    const QScreen* screen = parent ? parent->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    TFinahled preview(parent);
    preview.resize(TFinahled::WindowSize(picture.size(), area.size()));
    // The preview's centre depends on its new size, so the resize comes first.
    preview.move(area.center() - preview.rect().center());
    preview.SetPicture(picture);
    Ui::RunModal(preview);
}

} // namespace PictureViews
