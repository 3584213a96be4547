/*
 * Builds an editor's picture page and turns its buttons, file drops and image clicks into steps
 * over the owner's list or into calls of PictureCommands. The rows and the current index live in
 * model_, while picture_ and shown_ hold what was last read for the image. SetOwner comes first
 * and Load then fills the list. After that a move changes model_ and AfterScroll brings the
 * controls and the image in line with it. Commands that add pictures make sure the list is loaded,
 * run, and on a change read it again before a row is chosen.
 */
#include "pictures/PicturePage.h"

#include "db/Dbhlavni.h"
#include "pictures/Nahled.h"
#include "pictures/PictureCommands.h"
#include "pictures/Slideshow.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An empty name keeps the object name set when the control was built, so an editor passes just the
// names it needs.
void Rename(QWidget* w, const QString& name) {
    if (!name.isEmpty()) w->setObjectName(name);
}

} // namespace

// Builds the page from top to bottom: command bar, path row, picture panel, moving buttons. No
// rows are read here, so the page starts as an empty list. db is kept by reference and must
// outlive the page.
PicturePage::PicturePage(QWidget* parent, TFdb& db, PictureKind kind, bool mediumEditor, const Names& names)
    : QWidget(parent), db_(db), kind_(kind), mediumEditor_(mediumEditor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Bar = new QToolBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Makes one button and stores it through the reference to the member pointer. A target that is
    // not a tool bar must already have its layout, as pathRow does before its export buttons are
    // made. Empty text gives an icon-only button with an empty tool tip, which is why such buttons
    // get their tip after the call.
    auto button = [this](QToolButton*& b, const char* name, const QString& text, QStyle::StandardPixmap icon,
                         QWidget* into) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        if (auto* bar = qobject_cast<QToolBar*>(into))
            bar->addWidget(b);
        else
            into->layout()->addWidget(b);
    };
    const bool cover = kind == PictureKind::FilmCover || kind == PictureKind::MediumCover;
    button(SBdisk, "SBdisk", QStringLiteral("Vložit z disku"), QStyle::SP_DirOpenIcon, Bar);
    button(SBclipboard, "SBclipboard",
           cover ? QStringLiteral("ze schránky") : QStringLiteral("Vložit ze schránky"),
           QStyle::SP_FileDialogContentsView, Bar);
    button(SBweb, "SBweb", cover ? QStringLiteral("z internetu") : QStringLiteral("Vložit z internetu"),
           QStyle::SP_ArrowDown, Bar);
    // The kind is tested before mediumEditor, so a film cover page gets the first label whatever
    // the flag says.
    button(SBtakeover, "SBtakeover",
           kind == PictureKind::FilmCover ? QStringLiteral("z media, kolekce")
           : mediumEditor                 ? QStringLiteral("z filmu, kolekce")
                                          : QStringLiteral("z filmů, kolekce"),
           QStyle::SP_FileLinkIcon, Bar);
    SBtakeover->setVisible(cover);
    button(SBdelete, "SBdelete", QStringLiteral("Smazat"), QStyle::SP_TrashIcon, Bar);
    layout->addWidget(Bar);

    // The path of the current file with the export buttons on the same line.
    auto* pathRow = new QWidget(this);
    pathRow->setObjectName(QStringLiteral("PathRow"));
    auto* pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(4, 0, 4, 0);
    PathPanel = new QLabel(pathRow);
    PathPanel->setObjectName(QStringLiteral("PathPanel"));
    PathPanel->setTextFormat(Qt::RichText);
    // The ignored width keeps a long path from widening the page; the label takes whatever room
    // the export buttons leave.
    PathPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pathLayout->addWidget(PathPanel, 1);
    button(SBexport, "SBexport", QString(), QStyle::SP_DialogSaveButton, pathRow);
    SBexport->setToolTip(QStringLiteral("Uložit obrázek"));
    button(SBexportall, "SBexportall", QString(), QStyle::SP_DirIcon, pathRow);
    SBexportall->setToolTip(QStringLiteral("Uložit všechny obrázky"));
    layout->addWidget(pathRow);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Image = new QLabel(Panel);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(120, 120);
    // With its size hint ignored, the label gets its size from the panel and not from the pixmap
    // in it. Otherwise a large picture would push the layout apart instead of being fitted.
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter watches for the click that opens the preview.
    Image->installEventFilter(this);
    panelLayout->addWidget(Image);
    layout->addWidget(Panel, 1);

    auto* steps = new QToolBar(this);
    steps->setObjectName(QStringLiteral("Steps"));
    button(SBfirst, "SBfirst", QString(), QStyle::SP_MediaSkipBackward, steps);
    SBfirst->setToolTip(QStringLiteral("První"));
    button(SBprior, "SBprior", QString(), QStyle::SP_ArrowLeft, steps);
    SBprior->setToolTip(QStringLiteral("Předchozí"));
    Counter = new QLabel(QStringLiteral("0 z 0"), this);
    Counter->setObjectName(QStringLiteral("Counter"));
    Counter->setAlignment(Qt::AlignCenter);
    Counter->setMinimumWidth(60);
    steps->addWidget(Counter);
    button(SBnext, "SBnext", QString(), QStyle::SP_ArrowRight, steps);
    SBnext->setToolTip(QStringLiteral("Další"));
    button(SBlast, "SBlast", QString(), QStyle::SP_MediaSkipForward, steps);
    SBlast->setToolTip(QStringLiteral("Poslední"));
    steps->addSeparator();
    button(SBslide, "SBslide", QStringLiteral("Prezentace"), QStyle::SP_MediaPlay, steps);
    button(SBdefault, "SBdefault", QStringLiteral("Výchozí pro tisk"), QStyle::SP_DialogApplyButton, steps);
    SBdefault->setVisible(PictureStore::Info(kind).hasDefault);
    layout->addWidget(steps);

    // Runs after every control exists and has its generic name; SBdisk and the other buttons of
    // the command bar always keep theirs.
    Rename(Image, names.image);
    Rename(Counter, names.counter);
    Rename(PathPanel, names.path);
    Rename(Panel, names.panel);
    Rename(SBfirst, names.first);
    Rename(SBprior, names.prior);
    Rename(SBnext, names.next);
    Rename(SBlast, names.last);
    Rename(SBdefault, names.setDefault);
    Rename(SBslide, names.slideshow);
    Rename(SBexport, names.exportOne);
    Rename(SBexportall, names.exportAll);

    connect(SBdisk, &QToolButton::clicked, this, &PicturePage::AddFromDisk);
    connect(SBclipboard, &QToolButton::clicked, this, &PicturePage::AddFromClipboard);
    connect(SBweb, &QToolButton::clicked, this, &PicturePage::AddFromUrl);
    connect(SBtakeover, &QToolButton::clicked, this, &PicturePage::TakeOver);
    connect(SBdelete, &QToolButton::clicked, this, &PicturePage::DeleteCurrent);
    connect(SBdefault, &QToolButton::clicked, this, &PicturePage::SetDefaultForPrint);
    connect(SBexport, &QToolButton::clicked, this, &PicturePage::ExportCurrent);
    connect(SBexportall, &QToolButton::clicked, this, &PicturePage::ExportAll);
    connect(SBfirst, &QToolButton::clicked, this, &PicturePage::First);
    connect(SBprior, &QToolButton::clicked, this, &PicturePage::Prior);
    connect(SBnext, &QToolButton::clicked, this, &PicturePage::Next);
    connect(SBlast, &QToolButton::clicked, this, &PicturePage::Last);
    connect(SBslide, &QToolButton::clicked, this, &PicturePage::ShowSlideshow);
    PictureCommands::AcceptFileDrops(Panel, [this](const QStringList& files) { AddDropped(files); });

    // Before the first load the page shows an empty list with every button that needs a picture off.
    for (QToolButton* b :
         {SBfirst, SBprior, SBnext, SBlast, SBslide, SBdefault, SBexport, SBexportall, SBdelete})
        b->setEnabled(false);
}

// Depends on both the kind and the editor. The commands that bring in new pictures get it, but
// TakeOver does not.
QString PicturePage::Letter() const {
    return PictureCommands::LetterFor(kind_, mediumEditor_);
}

// Neither the rows nor loaded_ change here. On a page that is already loaded EnsureLoaded would
// keep the former owner's list, so a change of owner has to be followed by Load.
void PicturePage::SetOwner(const QString& ownerId, const QString& mediumId, const QString& collectionId) {
    owner_ = ownerId;
    medium_ = mediumId;
    collection_ = collectionId;
}

bool PicturePage::Load() {
    QVector<PictureNavigatorModel::Row> rows;
    // Reads into a local list first, so a failed statement leaves the model, the controls and
    // loaded_ as they were.
    if (!PictureNavigatorModel::ReadRows(*db_.UniDatabase, kind_, owner_, &rows)) return false;
    model_.SetRows(db_.DbConfig ? db_.DbConfig->PictureBase : QString(), kind_, owner_, std::move(rows));
    // Set for an empty result too, so an owner without pictures is not queried again by each
    // EnsureLoaded.
    loaded_ = true;
    if (model_.Count() == 0) {
        Counter->setText(QStringLiteral("0 z 0"));
        for (QToolButton* b :
             {SBfirst, SBprior, SBnext, SBlast, SBslide, SBexport, SBexportall, SBdefault, SBdelete})
            b->setEnabled(false);
        // Drops the picture shown before, which may belong to another owner; AfterScroll does not
        // clear it on an empty list.
        picture_ = QPixmap();
        shown_ = Shown::Nothing;
        UpdateImage();
        PathPanel->clear();
        return true;
    }
    model_.First();
    AfterScroll();
    // Has to follow AfterScroll, which turns SBdefault off on a default row; here it goes on again
    // for whichever row is first.
    for (QToolButton* b : {SBslide, SBexport, SBexportall, SBdefault, SBdelete})
        b->setEnabled(true);
    return true;
}

bool PicturePage::EnsureLoaded() {
    // A failed first load leaves loaded_ false, so the next command tries again.
    return loaded_ || Load();
}

// Does not move the model: callers set the current row first and then call this.
void PicturePage::AfterScroll() {
    const int count = model_.Count();
    const int index = model_.Index();
    // With three rows and index 0, next and last are on while first and prior are off; at index 2
    // it is the other way round.
    SBnext->setEnabled(model_.CanNext());
    SBlast->setEnabled(model_.CanLast());
    SBfirst->setEnabled(model_.CanFirst());
    SBprior->setEnabled(model_.CanPrior());
    Counter->setText(model_.Counter());
    if (count == 0 || index < 0) {
        PathPanel->clear();
        return;
    }
    const PictureNavigatorModel::Row& row = model_.Rows().at(index);
    // A row that is already the default has nothing to set, so its button goes off.
    if (PictureStore::Info(kind_).hasDefault) SBdefault->setEnabled(!row.isDefault);
    // Empty when the stored name is not a bare file name. The panel then shows the stored name
    // itself, and the image becomes the placeholder.
    const QString path = model_.CurrentPath();
    // The stored name comes from the database: it is shown as text, never as markup.
    PathPanel->setText(QStringLiteral("<b>Cesta k obrázku:</b> ") +
                       (path.isEmpty() ? row.file : QDir::toNativeSeparators(path)).toHtmlEscaped());
    // A file that cannot be read shows the placeholder: the picture of the row before belongs to another
    // picture, and may be another owner's.
    shown_ = PictureNavigator::ReadPicture(path, &picture_);
    UpdateImage();
}

void PicturePage::UpdateImage() {
    // A picture larger than the panel is fitted into it; a smaller one keeps its own size.
    PictureNavigator::ShowIn(Image, shown_, picture_);
}

// The four moves redraw only when the model reports a move, so a refused step does not read the
// file again.
void PicturePage::First() {
    if (model_.First()) AfterScroll();
}
void PicturePage::Prior() {
    if (model_.Prior()) AfterScroll();
}
void PicturePage::Next() {
    if (model_.Next()) AfterScroll();
}
void PicturePage::Last() {
    if (model_.Last()) AfterScroll();
}

bool PicturePage::Locate(const QString& rowId) {
    if (!model_.Locate(rowId)) return false;
    AfterScroll();
    return true;
}

// Gives the stored name, not the full path, and an empty string when there is no current row.
QString PicturePage::CurrentFile() const {
    const int i = model_.Index();
    return i >= 0 ? model_.Rows().at(i).file : QString();
}

// ---- preview and slideshow ----

void PicturePage::ShowPreview() {
    // A placeholder or an empty image has nothing to enlarge, so the click is ignored.
    if (shown_ != Shown::Picture) return;
    PictureViews::ShowPreview(this, picture_);
}

void PicturePage::ShowSlideshow() {
    if (!EnsureLoaded()) return;
    TFslideshow show(window(), db_.Placements, db_.Config ? db_.Config->DockIniFile : QString());
    // The list is walked row by row, so the navigator ends on the last picture.
    model_.First();
    if (model_.Count() > 0) AfterScroll();
    show.Slide->Clear();
    for (int i = 0; i < model_.Count(); ++i) {
        // Each row adds an entry, even one whose path is empty, unlike the model's Paths(). With
        // three rows the third Next() is refused, so the page stays on index 2.
        show.Slide->AddItem(model_.CurrentPath());
        Next();
    }
    Ui::RunModal(show);
    // Without the flag the page stays on the last picture, where the walk left it.
    if (BackToFirstAfterSlideshow) First();
}

// ---- commands ----

void PicturePage::AfterAdding(bool changed, qint64 rowId) {
    // Nothing was stored, so the list and the current row stay as they are.
    if (!changed) return;
    Load();
    // Load went to the first row, so the new one has to be found again. A rowId of 17 is looked up
    // as "17"; with -1, or an id not in the list, the page goes to the last row, which is the
    // newest because rows come in the order they were added.
    if (rowId < 0 || !Locate(QString::number(rowId))) Last();
    emit rowsChanged();
}

void PicturePage::AddFromDisk() {
    // The list must be loaded before HasPictures() is asked, since an unread list would count as
    // one without pictures. The other adding commands do the same.
    if (!EnsureLoaded()) return;
    const auto out = PictureCommands::AddFromDisk(this, db_, kind_, owner_, Letter(), HasPictures());
    AfterAdding(out.changed, -1);
}

void PicturePage::AddFromClipboard() {
    if (!EnsureLoaded()) return;
    const auto out = PictureCommands::AddFromClipboard(this, db_, kind_, owner_, Letter(), HasPictures());
    AfterAdding(out.changed, -1);
}

void PicturePage::AddFromUrl() {
    if (!EnsureLoaded()) return;
    const auto out = PictureCommands::AddFromUrl(this, db_, kind_, owner_, Letter(), HasPictures());
    AfterAdding(out.changed, -1);
}

void PicturePage::AddDropped(const QStringList& files) {
    if (files.isEmpty() || !EnsureLoaded()) return;
    const auto out = PictureCommands::AddDropped(this, db_, kind_, owner_, Letter(), files, HasPictures());
    AfterAdding(out.changed, -1);
}

void PicturePage::TakeOver() {
    if (!EnsureLoaded()) return;
    const auto out = PictureCommands::TakeOver(this, db_, kind_, owner_, medium_, collection_, HasPictures());
    // The one command that reports a row id, so the page can go to the row taken over.
    AfterAdding(out.changed, out.lastRowId);
}

void PicturePage::DeleteCurrent() {
    const int i = model_.Index();
    // The index is -1 on an empty or unread list.
    if (i < 0) return;
    const auto out = PictureCommands::DeletePicture(this, db_, kind_, model_.Rows().at(i).id);
    if (!out.changed) return;
    // The deleted row is gone, so the page goes to the first remaining one, or to the empty state
    // after the last was deleted.
    Load();
    emit rowsChanged();
}

void PicturePage::SetDefaultForPrint() {
    const int i = model_.Index();
    if (i < 0) return;
    // A copy, because Load replaces the rows and the id is still needed for Locate afterwards.
    const QString id = model_.Rows().at(i).id;
    const auto out = PictureCommands::SetDefaultForPrint(this, db_, kind_, owner_, id);
    if (!out.changed) return;
    Load();
    // Returns from the first row to the chosen one. Its AfterScroll also sets SBdefault by the
    // flag just read, which Load had overridden.
    Locate(id);
}

void PicturePage::ExportCurrent() {
    PictureCommands::ExportOne(this, db_, kind_, CurrentFile());
}

void PicturePage::ExportAll() {
    if (!HasPictures()) return;
    PictureCommands::ExportAll(this, db_, kind_, owner_);
}

bool PicturePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowPreview();
        // The release is consumed here; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PicturePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fits the image again from the unscaled picture_, so repeated resizing neither reads the file
    // nor loses quality.
    UpdateImage();
}
