/*
 * Steps through the stored pictures of one owner. The model holds the rows and the current index,
 * which is -1 exactly when there are no rows; the widget passes its calls to the model and then
 * runs ShowCurrent, which reads the current file, sets the buttons and counter and emits
 * currentChanged. The decoded picture stays in picture_, so a resize only scales it again and does
 * not read the file.
 */
#include "pictures/PictureNavigator.h"

#include "platform/db/Connection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text must convert completely: 12 passes, while 12a, an empty text and a number beyond 64
// bits fail.
bool IsWholeNumber(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

// ---- the model ----

bool PictureNavigatorModel::ReadRows(Connection& conn, PictureKind kind, const QString& ownerId,
                                     QVector<Row>* rows) {
    // Rows are gathered locally, so a failed query leaves the caller's vector as it was. An owner
    // id that is not a whole number is no failure: it gives true and an empty list.
    QVector<Row> read;
    // The owner id is written into the statement bare, so only a whole number is ever written.
    if (IsWholeNumber(ownerId.trimmed())) {
        const auto info = PictureStore::Info(kind);
        bool ok = false;
        // In the order of adding: an update moves a row to the end of the table on some servers, and a
        // list that changed its order after "Výchozí pro tisk" would lose the user's place.
        // A row without a file holds a new medium's id for its editor (a claim); it is no picture.
        QSqlQuery q =
            conn.Select(QStringLiteral("select * from %1 where %2=%3 and file is not null order by id")
                            .arg(info.table, info.ownerColumn, ownerId.trimmed()),
                        &ok);
        if (!ok) return false;
        // The statement selects every column, so positions are found by name. A missing column
        // gives -1, and its value then reads as empty or false instead of failing.
        const int idField = q.record().indexOf(QStringLiteral("id"));
        const int fileField = q.record().indexOf(QStringLiteral("file"));
        // Kinds without a default have no such column to look for. The flag is compared as trimmed
        // text turned into a number, so a text column holding "1 " counts as set and a null does
        // not.
        const int flagField =
            info.hasDefault ? q.record().indexOf(QStringLiteral("default_") + info.ownerWord) : -1;
        while (q.next())
            read.append(Row{idField >= 0 ? q.value(idField).toString() : QString(),
                            fileField >= 0 ? q.value(fileField).toString() : QString(),
                            flagField >= 0 && q.value(flagField).toString().trimmed().toInt() == 1});
    }
    *rows = std::move(read);
    return true;
}

bool PictureNavigatorModel::Load(Connection& conn, const QString& pictureBase, PictureKind kind,
                                 const QString& ownerId) {
    QVector<Row> rows;
    const bool ok = ReadRows(conn, kind, ownerId, &rows);
    // A failed read shows an empty list rather than the previous owner's pictures.
    SetRows(pictureBase, kind, ownerId, ok ? std::move(rows) : QVector<Row>());
    return ok;
}

void PictureNavigatorModel::SetRows(const QString& pictureBase, PictureKind kind, const QString& ownerId,
                                    QVector<Row> rows) {
    base_ = pictureBase;
    kind_ = kind;
    owner_ = ownerId;
    rows_ = std::move(rows);
    // Any new list starts at its first row. A caller that wants to keep the user's place has to
    // call Locate or Last after loading.
    index_ = rows_.isEmpty() ? -1 : 0;
}

void PictureNavigatorModel::Clear() {
    // The picture base and the kind stay, which is harmless because paths are built only for
    // existing rows.
    rows_.clear();
    owner_.clear();
    index_ = -1;
}

bool PictureNavigatorModel::First() {
    return MoveTo(0);
}
bool PictureNavigatorModel::Prior() {
    return MoveTo(index_ - 1);
}
bool PictureNavigatorModel::Next() {
    return MoveTo(index_ + 1);
}
bool PictureNavigatorModel::Last() {
    return MoveTo(Count() - 1);
}

// The single gate for changing the position, so the step methods need no checks of their own. On
// an empty list Last asks for -1 and First for 0, and both are refused; a refused move leaves the
// index alone.
bool PictureNavigatorModel::MoveTo(int index) {
    if (index < 0 || index >= Count()) return false;
    index_ = index;
    return true;
}

bool PictureNavigatorModel::Locate(const QString& rowId) {
    // Ids are compared as text, so 07 does not find 7. Without a match the current row stays.
    for (int i = 0; i < Count(); ++i)
        if (rows_.at(i).id == rowId) return MoveTo(i);
    return false;
}

QString PictureNavigatorModel::Counter() const {
    // Index 0 of five rows reads "1 z 5"; the empty list's -1 gives "0 z 0".
    return QString::number(index_ + 1) + QStringLiteral(" z ") + QString::number(Count());
}

QString PictureNavigatorModel::PathOf(const Row& row) const {
    // The store's path rule needs no database; an unopened connection stands in. It is never destroyed: a
    // connection's end looks into Qt SQL's list of connections, which may be gone by the time statics end.
    static Connection& none = *new Connection;
    return PictureStore(none, base_).PathOf(kind_, row.file);
}

QString PictureNavigatorModel::CurrentPath() const {
    return index_ < 0 ? QString() : PathOf(rows_.at(index_));
}

QStringList PictureNavigatorModel::Paths() const {
    QStringList out;
    for (const Row& row : rows_) {
        const QString path = PathOf(row);
        // Rows without a path are left out, so a position in this list need not equal the row's
        // index in the model.
        if (!path.isEmpty()) out << path;
    }
    return out;
}

// ---- the widget ----

PictureNavigator::PictureNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image"));
    image_->setAlignment(Qt::AlignCenter);
    // An explicit minimum replaces the label's own, which follows its pixmap and would keep the
    // window from shrinking after a large picture.
    image_->setMinimumSize(120, 120);
    image_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    image_->installEventFilter(this);
    layout->addWidget(image_, 1);

    auto* bar = new QHBoxLayout();
    // Adds the button to the bar as it creates it, so the order of the calls is the order on
    // screen; the counter is therefore built between "<" and ">".
    auto button = [this, bar](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        // A click on the bar leaves the keyboard focus where the user was working.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    first_ = button("First", QStringLiteral("|<"), QStringLiteral("První"));
    prior_ = button("Prior", QStringLiteral("<"), QStringLiteral("Předchozí"));
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("Counter"));
    counter_->setAlignment(Qt::AlignCenter);
    counter_->setMinimumWidth(60);
    bar->addWidget(counter_);
    next_ = button("Next", QStringLiteral(">"), QStringLiteral("Další"));
    last_ = button("Last", QStringLiteral(">|"), QStringLiteral("Poslední"));
    bar->addStretch(1);
    slide_ = button("Slideshow", QStringLiteral("Prezentace"), QString());
    slide_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addLayout(bar);

    connect(first_, &QToolButton::clicked, this, [this] { Move(&PictureNavigatorModel::First); });
    connect(prior_, &QToolButton::clicked, this, [this] { Move(&PictureNavigatorModel::Prior); });
    connect(next_, &QToolButton::clicked, this, [this] { Move(&PictureNavigatorModel::Next); });
    connect(last_, &QToolButton::clicked, this, [this] { Move(&PictureNavigatorModel::Last); });
    connect(slide_, &QToolButton::clicked, this, &PictureNavigator::slideshowRequested);
    // Comes last because it touches the buttons, the counter and the image. It puts the new widget
    // into its empty state.
    ShowCurrent();
}

bool PictureNavigator::Load(Connection& conn, const QString& pictureBase, PictureKind kind,
                            const QString& ownerId) {
    const bool ok = model_.Load(conn, pictureBase, kind, ownerId);
    ShowCurrent();
    return ok;
}

void PictureNavigator::SetRows(const QString& pictureBase, PictureKind kind, const QString& ownerId,
                               QVector<PictureNavigatorModel::Row> rows) {
    model_.SetRows(pictureBase, kind, ownerId, std::move(rows));
    ShowCurrent();
}

void PictureNavigator::Clear() {
    model_.Clear();
    ShowCurrent();
}

void PictureNavigator::Move(bool (PictureNavigatorModel::*step)()) {
    // At either end of the list the step fails, and the file is neither read again nor announced
    // as changed.
    if ((model_.*step)()) ShowCurrent();
}

void PictureNavigator::ShowCurrent() {
    first_->setEnabled(model_.CanFirst());
    prior_->setEnabled(model_.CanPrior());
    next_->setEnabled(model_.CanNext());
    last_->setEnabled(model_.CanLast());
    slide_->setEnabled(model_.CanSlideshow());
    counter_->setText(model_.Counter());
    // Cleared here because an empty list does not reach ReadPicture, and the last owner's picture
    // would otherwise stay in memory.
    picture_ = QPixmap();
    // No rows leaves the image blank, while a row whose file cannot be read gets the placeholder,
    // so the user can tell a missing file from a missing picture.
    shown_ = model_.Index() < 0 ? Shown::Nothing : ReadPicture(model_.CurrentPath(), &picture_);
    UpdateImage();
    // Sent after loading too, even if the index is 0 as before, because the row behind it may be
    // another one.
    emit currentChanged(model_.Index());
}

void PictureNavigator::UpdateImage() {
    ShowIn(image_, shown_, picture_);
}

PictureNavigator::Shown PictureNavigator::ReadPicture(const QString& path, QPixmap* picture) {
    *picture = QPixmap();
    if (path.isEmpty()) return Shown::Placeholder;
    // The format follows the file's content, so a picture saved under another extension still shows.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return Shown::Placeholder;
    *picture = QPixmap::fromImage(image);
    return Shown::Picture;
}

void PictureNavigator::ShowIn(QLabel* image, Shown shown, const QPixmap& picture) {
    // A label not yet laid out can be tiny or empty; the lower bound keeps the sizes below usable.
    const QSize room = image->contentsRect().size().expandedTo(QSize(40, 40));
    switch (shown) {
    case Shown::Nothing:
        image->clear();
        break;
    case Shown::Placeholder:
        // Two thirds of the room: 300 x 240 gives a placeholder of 200 x 160.
        image->setPixmap(Placeholder(QSize(room.width() * 2 / 3, room.height() * 2 / 3)));
        break;
    case Shown::Picture:
        // Pictures are only shrunk. One that fits is shown at its own size, so small scans do not
        // become blurred.
        image->setPixmap(picture.width() <= room.width() && picture.height() <= room.height()
                             ? picture
                             : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        break;
    }
}

QPixmap PictureNavigator::Placeholder(const QSize& size) {
    // A painter cannot work on a null pixmap, hence at least one pixel each way.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(QColor(0xd0, 0xd0, 0xd0));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // drawRect paints its right and bottom lines one pixel beyond the given size, so without the
    // adjustment they would fall outside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Obrázek nenalezen"));
    return pixmap;
}

bool PictureNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit imageClicked();
    // The click is announced but not consumed, so the label still receives the event.
    return QWidget::eventFilter(watched, event);
}

void PictureNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateImage();
}
