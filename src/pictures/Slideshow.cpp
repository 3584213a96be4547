/*
 * Shows picture files as a column of thumbnails beside one large picture, in a modal dialog that
 * can also fill the screen. Adding an item only records its path. When the dialog is shown, the
 * pending paths go to a pool thread, and ApplyLoaded later puts the decoded images into the items
 * on the GUI thread. The current index ties the thumbnail row to the large view, and ShowCurrent
 * brings both in line with it. Full screen moves the control itself into another window, so it has
 * to be moved back before the dialog goes.
 */
#include "pictures/Slideshow.h"

#include "db/Dbhlavni.h"
#include "pictures/Nahled.h"
#include "pictures/PictureNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kPlacementPath = QStringLiteral("Fslideshow\\");

// Pictures are kept no larger than the screen: a slideshow of many photographs must not hold them all at
// their full size.
QSize PictureLimit() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Takes the larger value in each direction: a 640x480 screen gives 800x600. Without a screen a
    // fixed size is used.
    return screen ? screen->size().expandedTo(QSize(800, 600)) : QSize(1920, 1200);
}

// Returns exactly one image for each path, in the same order, and a null image for an empty path
// or an unreadable file. ApplyLoaded matches results to items by position, so leaving out a failed
// file would shift all the pictures after it.
QVector<QImage> ReadPictures(const QStringList& files, const QSize& limit) {
    // The pool's thread serves other work afterwards: its priority is lowered for the reading alone.
    QThread* thread = QThread::currentThread();
    const QThread::Priority before = thread->priority();
    thread->setPriority(QThread::LowestPriority);
    QVector<QImage> out;
    out.reserve(files.size());
    for (const QString& file : files) {
        QImageReader reader(file);
        // Applies the orientation stored in the file, so the size check below sees the picture as
        // it will be shown. With a limit of 1920x1080, a 4000x3000 picture shrinks to 1440x1080.
        reader.setAutoTransform(true);
        QImage image = file.isEmpty() ? QImage() : reader.read();
        if (!image.isNull() && (image.width() > limit.width() || image.height() > limit.height()))
            image = image.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        out.append(image);
    }
    // A thread whose priority was never set reports InheritPriority, which setPriority does not
    // accept, so normal priority is used instead.
    thread->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
    return out;
}

} // namespace

// ---- the control ----

TSlideShowControl::TSlideShowControl(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    host_ = new QMainWindow(this);
    host_->setObjectName(QStringLiteral("SlideHost"));
    // A main window is a top-level window by default; this flag embeds it in the control, where it
    // offers dock areas for the tool bar's panel.
    host_->setWindowFlags(Qt::Widget);
    outer->addWidget(host_);
    auto* centre = new QWidget(host_);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    thumbnails_ = new QListWidget(centre);
    thumbnails_->setObjectName(QStringLiteral("Thumbnails"));
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
    thumbnails_->setGridSize(QSize(ThumbnailWidth + 10, ThumbnailHeight + 10));
    thumbnails_->setFixedWidth(ThumbnailWidth + 30);
    thumbnails_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(thumbnails_);
    view_ = new QLabel(centre);
    view_->setObjectName(QStringLiteral("View"));
    view_->setAlignment(Qt::AlignCenter);
    // Without this the pixmap's size would act as the label's size hint, and a large picture would
    // push the layout apart. Now the label takes whatever room is left.
    view_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Docking the tool bar can resize the view while the control keeps its size, so the control's
    // own resizeEvent is not enough.
    view_->installEventFilter(this);
    row->addWidget(view_, 1);
    host_->setCentralWidget(centre);
    connect(thumbnails_, &QListWidget::currentRowChanged, this, [this](int r) {
        // Row -1 means that the list has no current row. The comparison with current_ ends the
        // loop in which ShowCurrent selects a row and so raises this signal again.
        if (r >= 0 && r != current_) SetCurrentIndex(r);
    });
    connect(&watcher_, &QFutureWatcherBase::finished, this, &TSlideShowControl::ApplyLoaded);
}

TSlideShowControl::~TSlideShowControl() {
    // The reading touches nothing of the control, yet its pictures are of no use to anyone afterwards.
    watcher_.waitForFinished();
}

void TSlideShowControl::Clear() {
    // A running load is finished and applied first; otherwise its pictures could land on items
    // added later at the same positions.
    WaitForLoading();
    items_.clear();
    thumbnails_->clear();
    current_ = -1;
    ShowCurrent();
}

void TSlideShowControl::AddItem(const QString& file) {
    // The position in items_ is also the row in the thumbnail list, so the two must grow together.
    // The picture stays null until a load delivers it.
    items_.append(Item{file, QImage(), true});
    auto* item = new QListWidgetItem(thumbnails_);
    item->setSizeHint(QSize(ThumbnailWidth + 6, ThumbnailHeight + 6));
    if (current_ < 0) {
        current_ = 0;
        ShowCurrent();
    }
}

QString TSlideShowControl::ItemFile(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index).file : QString();
}

// Null for an index out of range as well as for an item not yet loaded or unreadable. ShowCurrent
// relies on this when the index is -1.
QImage TSlideShowControl::ItemPicture(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index).picture : QImage();
}

void TSlideShowControl::SetCurrentIndex(int index) {
    if (items_.isEmpty()) return;
    const int n = int(items_.size());
    // Wraps round at both ends; the second modulo is needed because % keeps the sign in C++. With
    // 5 items, -1 becomes 4 and 5 becomes 0.
    current_ = ((index % n) + n) % n;
    ShowCurrent();
}

void TSlideShowControl::FlagAllForLoading() {
    for (Item& item : items_)
        item.pending = true;
}

bool TSlideShowControl::IsLoading() const {
    return watcher_.isRunning();
}

// Returns false only while a load is running; items added meanwhile stay pending until the next
// call. With nothing pending it returns true and starts nothing.
bool TSlideShowControl::StartLoading() {
    if (IsLoading()) return false;
    loading_.clear();
    QStringList files;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].pending) {
            // Remembers which item each path came from, since only the pending ones are sent.
            loading_ << i;
            files << items_[i].file;
        }
    if (loading_.isEmpty()) return true;
    // The limit is worked out here on the GUI thread, and the task gets its own copies of the list
    // and the size, so it never touches the control.
    watcher_.setFuture(QtConcurrent::run(ReadPictures, files, PictureLimit()));
    return true;
}

void TSlideShowControl::WaitForLoading() {
    // A non-empty loading_ marks results not yet applied. They are applied here at once, without
    // waiting for the finished signal to arrive through the event loop.
    if (loading_.isEmpty()) return;
    watcher_.waitForFinished();
    ApplyLoaded();
}

void TSlideShowControl::ApplyLoaded() {
    // Reached both from the finished signal and from WaitForLoading. Whichever comes first empties
    // loading_, and the other then returns here.
    if (loading_.isEmpty() || !watcher_.isFinished()) return;
    const QVector<QImage> pictures = watcher_.result();
    const QVector<int> done = std::exchange(loading_, {});
    for (int i = 0; i < done.size() && i < pictures.size(); ++i) {
        const int at = done[i];
        if (at >= items_.size()) continue;
        items_[at].picture = pictures[i];
        items_[at].pending = false;
        UpdateThumbnail(at);
    }
    // Done once after the loop, since the current picture may be among those just loaded.
    ShowCurrent();
}

void TSlideShowControl::UpdateThumbnail(int index) {
    QListWidgetItem* item = thumbnails_->item(index);
    if (!item) return;
    const QImage& picture = items_[index].picture;
    item->setIcon(picture.isNull() ? QIcon()
                                   : QIcon(QPixmap::fromImage(
                                         picture.scaled(QSize(ThumbnailWidth, ThumbnailHeight),
                                                        Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

void TSlideShowControl::ShowCurrent() {
    if (current_ >= 0 && thumbnails_->currentRow() != current_) thumbnails_->setCurrentRow(current_);
    const QImage picture = ItemPicture(current_);
    if (picture.isNull()) {
        view_->clear();
        return;
    }
    // A view not yet laid out may have no size; at least 1x1 keeps the scaling valid. Pictures are
    // only ever shrunk: 1600x900 in a view of 800x600 becomes 800x450, while 400x300 stays as it
    // is.
    const QSize room = view_->size().expandedTo(QSize(1, 1));
    QPixmap shown = QPixmap::fromImage(picture);
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    view_->setPixmap(shown);
}

void TSlideShowControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ShowCurrent();
}

bool TSlideShowControl::eventFilter(QObject* watched, QEvent* event) {
    // Only watches the resize; the event still goes on to the label.
    if (watched == view_ && event->type() == QEvent::Resize) ShowCurrent();
    return QWidget::eventFilter(watched, event);
}

void TSlideShowControl::EnterFullScreen() {
    if (fullWindow_) return;
    const QScreen* screen = window()->screen();
    // The place in the home layout must be noted before setParent takes the control out of it.
    // LeaveFullScreen uses both values to put it back.
    homeParent_ = parentWidget();
    auto* box = homeParent_ ? qobject_cast<QBoxLayout*>(homeParent_->layout()) : nullptr;
    homeIndex_ = box ? box->indexOf(this) : -1;
    // A window of the slideshow's own, so the modal slideshow does not block it.
    auto* full = new QWidget(window(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    full->setObjectName(QStringLiteral("SlideFullScreen"));
    auto* layout = new QVBoxLayout(full);
    layout->setContentsMargins(0, 0, 0, 0);
    setParent(full);
    layout->addWidget(this);
    // setParent hides a widget, so it has to be shown again.
    show();
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), full);
    // Escape only emits the signal; the control stays in full screen until its owner calls
    // LeaveFullScreen.
    connect(esc, &QShortcut::activated, this, &TSlideShowControl::fullScreenEscape);
    fullWindow_ = full;
    // The whole screen also where no window manager honours the full-screen state.
    if (screen) full->setGeometry(screen->geometry());
    full->showFullScreen();
}

void TSlideShowControl::LeaveFullScreen() {
    if (!fullWindow_) return;
    QWidget* full = fullWindow_;
    fullWindow_ = nullptr;
    // Must come before the window is deleted, because a widget deletes its children with it.
    setParent(homeParent_);
    // An unknown position falls back to the first. The stretch of 1 is the one the dialog's
    // constructor gave the control.
    if (auto* box = homeParent_ ? qobject_cast<QBoxLayout*>(homeParent_->layout()) : nullptr)
        box->insertWidget(homeIndex_ < 0 ? 0 : homeIndex_, this, 1);
    show();
    // Deleted later, not at once: the call may come from the Escape shortcut, which is a child of
    // this window and still running its signal.
    full->deleteLater();
}

// ---- the window ----

TFslideshow::TFslideshow(QWidget* parent, TAppIniStorage* placements, const QString& dockIniFile)
    : QDialog(parent), placements_(placements) {
    setObjectName(QStringLiteral("Fslideshow"));
    setWindowTitle(QStringLiteral("Prezentace"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Slide = new TSlideShowControl(this);
    Slide->setObjectName(QStringLiteral("Slide"));
    layout->addWidget(Slide, 1);

    // The tool bar and its dock panel live in the control's host, not in the dialog, so they move
    // along into full screen and the buttons stay within reach.
    ATBslide = new QToolBar(QStringLiteral("Prezentace"), Slide->Host());
    ATBslide->setObjectName(QStringLiteral("ATBslide"));
    ATBslide->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(ATBslide);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ATBslide->addWidget(b);
        return b;
    };
    SBprev = button("SBprev", QStringLiteral("Předcházející"), QStyle::SP_MediaSeekBackward);
    SBprehrat = button("SBprehrat", QStringLiteral("Přehrát"), QStyle::SP_MediaPlay);
    SBnext = button("SBnext", QStringLiteral("Další"), QStyle::SP_MediaSeekForward);
    ATBslide->addSeparator();
    SBfullscreen = button("SBfullscreen", QStringLiteral("Na celou obrazovku"), QStyle::SP_TitleBarMaxButton);
    DPslideshow = new TDockPanel(QStringLiteral("DPslideshow"), Slide->Host(), QStringLiteral("slideshow"));
    DPslideshow->AddToolBar(ATBslide);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFixedHeight(40);
    Panel->installEventFilter(this);
    SBstorno = new QPushButton(QStringLiteral("Zpět"), Panel);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press this one and close
    // the slideshow.
    SBstorno->setAutoDefault(false);
    SBstorno->installEventFilter(this);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    layout->addWidget(Panel);
    ApplyFormIcons(this);
    FullScreen = false;

    // Size and centre are set first as defaults; a stored placement is restored over them.
    resize(775, 549);
    setMinimumSize(775, 549);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (placements_) placements_->RestorePlacement(kPlacementPath, this);
    DPslideshow->IniFile = dockIniFile;
    // Without a file name the layout is not persistent, and done() then skips saving it.
    DPslideshow->Persistent = !dockIniFile.isEmpty();
    DPslideshow->LoadLayout();

    connect(SBprev, &QToolButton::clicked, this, &TFslideshow::SBprevClick);
    connect(SBnext, &QToolButton::clicked, this, &TFslideshow::SBnextClick);
    connect(SBprehrat, &QToolButton::clicked, this, &TFslideshow::SBprehratClick);
    connect(SBfullscreen, &QToolButton::clicked, this, &TFslideshow::SBfullscreenClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFslideshow::SBstornoClick);
    // Esc inside full-screen mode leaves it the same way as the button, so the button's caption follows.
    connect(Slide, &TSlideShowControl::fullScreenEscape, this, [this] {
        // The click handler toggles, so without this check a stray signal would enter full screen
        // instead of leaving it.
        if (FullScreen) SBfullscreenClick();
    });
    CentreStorno();
}

TFslideshow::~TFslideshow() {
    // Does nothing if done() has already left full screen; it covers a dialog destroyed without
    // being closed.
    Slide->LeaveFullScreen();
    Slide->WaitForLoading();
}

int TFslideshow::CentredLeft(int width, int buttonWidth) {
    // Both halves are rounded down separately: width 775 and button 75 give 387 - 37 = 350.
    return width / 2 - buttonWidth / 2;
}

void TFslideshow::CentreStorno() {
    SBstorno->move(CentredLeft(Panel->width(), SBstorno->width()),
                   (Panel->height() - SBstorno->height()) / 2);
}

void TFslideshow::SBprevClick() {
    // May pass -1, and the next button may pass the item count; SetCurrentIndex wraps both.
    Slide->SetCurrentIndex(Slide->CurrentIndex() - 1);
}

void TFslideshow::SBnextClick() {
    Slide->SetCurrentIndex(Slide->CurrentIndex() + 1);
}

void TFslideshow::SBprehratClick() {
    Slide->StartLoading();
}

// Once the dialog is built, the flag and the caption change only here. Escape and done() go
// through this method too, so both stay in step with the control.
void TFslideshow::SBfullscreenClick() {
    if (FullScreen) {
        Slide->LeaveFullScreen();
        FullScreen = false;
        SBfullscreen->setText(QStringLiteral("Na celou obrazovku"));
    } else {
        Slide->EnterFullScreen();
        FullScreen = true;
        SBfullscreen->setText(QStringLiteral("Zrušit na celou obrazovku"));
    }
}

void TFslideshow::SBstornoClick() {
    reject();
}

void TFslideshow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing reads all files again. Items should be added before the dialog is shown, as
    // those added later wait for another StartLoading.
    Slide->FlagAllForLoading();
    Slide->update();
    Slide->StartLoading();
}

void TFslideshow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    CentreStorno();
}

bool TFslideshow::eventFilter(QObject* watched, QEvent* event) {
    // The centred position depends on both sizes, so the panel and the button are both watched.
    if ((watched == Panel || watched == SBstorno) && event->type() == QEvent::Resize) CentreStorno();
    return QDialog::eventFilter(watched, event);
}

// QDialog leads the back button, Escape and the close box here through reject. Full screen is left
// first, so that the control and its dock panel are back in the dialog when placement and layout
// are saved.
void TFslideshow::done(int result) {
    if (FullScreen) SBfullscreenClick();
    if (placements_) placements_->StorePlacement(kPlacementPath, this);
    if (DPslideshow->Persistent) DPslideshow->SaveLayout();
    QDialog::done(result);
}

namespace PictureViews {

void ShowSlideshow(QWidget* parent, TAppIniStorage* placements, const QString& dockIniFile,
                   const QStringList& files) {
    // The dialog lives until RunModal returns; its destructor then waits for a load still running.
    TFslideshow show(parent, placements, dockIniFile);
    for (const QString& file : files)
        show.Slide->AddItem(file);
    Ui::RunModal(show);
}

void ShowNavigatorSlideshow(PictureNavigator& navigator, TAppIniStorage* placements,
                            const QString& dockIniFile) {
    TFslideshow show(navigator.window(), placements, dockIniFile);
    PictureNavigatorModel& model = navigator.Model();
    // The walk uses the navigator's own model, so the picture it shows moves along. Each path is
    // taken before Next, so the first is not skipped; an empty model opens an empty slideshow.
    if (model.First()) navigator.ShowCurrent();
    for (int i = 0; i < model.Count(); ++i) {
        show.Slide->AddItem(model.CurrentPath());
        if (model.Next()) navigator.ShowCurrent();
    }
    Ui::RunModal(show);
}

void Attach(PictureNavigator& navigator, TFdb& db, bool preview) {
    // The navigator is the context object, so the connections end with it. The window is captured
    // by reference and must live as long as they do; its placements and settings are read at each
    // request.
    QObject::connect(&navigator, &PictureNavigator::slideshowRequested, &navigator, [&navigator, &db] {
        ShowNavigatorSlideshow(navigator, db.Placements, db.Config ? db.Config->DockIniFile : QString());
    });
    if (preview)
        QObject::connect(&navigator, &PictureNavigator::imageClicked, &navigator, [&navigator] {
            if (navigator.WhatIsShown() == PictureNavigator::Shown::Picture)
                ShowPreview(&navigator, navigator.Picture());
        });
}

} // namespace PictureViews
