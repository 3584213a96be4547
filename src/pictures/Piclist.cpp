/*
 * Lets the user pick pictures from a single row of thumbnails. AddPicture decodes a file and hangs
 * the caller's tag on its list item; after the modal run SelectedTags gives the tags back. The
 * save button and a double click both go through SBsaveClick, which is the one place that sets
 * Accepted to true.
 */
#include "pictures/Piclist.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kThumb = 200;

// A thumbnail decoded at its small size straight from the file; a file that cannot be read shows a grey
// square, so the user still sees that the cover exists.
QPixmap Thumbnail(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    // The size usually comes from the file's header, before decoding. A 1000 x 500 picture is then
    // decoded at 200 x 100; one that already fits keeps its size.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kThumb || size.height() > kThumb))
        reader.setScaledSize(size.scaled(kThumb, kThumb, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    QPixmap square(kThumb, kThumb);
    // A new pixmap has undefined contents, so the margins around a smaller picture must be cleared
    // first.
    square.fill(Qt::transparent);
    QPainter p(&square);
    if (image.isNull()) {
        p.fillRect(square.rect(), QColor(0xd0, 0xd0, 0xd0));
    } else {
        // Still needed when the reader could not tell the size beforehand and decoded the picture
        // in full.
        const QImage fitted =
            image.width() > kThumb || image.height() > kThumb
                ? image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : image;
        // Centred without enlarging: a 200 x 100 picture starts at (0, 50).
        p.drawImage((kThumb - fitted.width()) / 2, (kThumb - fitted.height()) / 2, fitted);
    }
    return square;
}
} // namespace

TFpiclist::TFpiclist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fpiclist"));
    setWindowTitle(QStringLiteral("Výběr obalů"));
    setFixedSize(738, 242 + 60);

    auto* layout = new QVBoxLayout(this);
    PL = new QListWidget(this);
    PL->setObjectName(QStringLiteral("PL"));
    PL->setViewMode(QListView::IconMode);
    PL->setFlow(QListView::LeftToRight);
    PL->setWrapping(false);
    PL->setMovement(QListView::Static);
    PL->setResizeMode(QListView::Adjust);
    PL->setIconSize(QSize(kThumb, kThumb));
    PL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PL->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(PL, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBsave = new QPushButton(QStringLiteral("Uložit"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    SBsave->setDefault(true);
    SBsave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    SBstorno->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    connect(SBsave, &QPushButton::clicked, this, &TFpiclist::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFpiclist::SBstornoClick);
    // The double click confirms the whole selection, not just the clicked item.
    connect(PL, &QListWidget::itemDoubleClicked, this, [this] { SBsaveClick(); });
}

void TFpiclist::AddPicture(const QString& caption, const QString& fileName, const QString& tag) {
    auto* item = new QListWidgetItem(QIcon(Thumbnail(fileName)), caption, PL);
    // The tag identifies the picture for the caller, as two items may have the same caption.
    item->setData(Qt::UserRole, tag);
    item->setToolTip(fileName);
}

int TFpiclist::Count() const {
    return PL->count();
}

QStringList TFpiclist::SelectedTags() const {
    QStringList tags;
    for (int i = 0; i < PL->count(); ++i)
        if (PL->item(i)->isSelected()) tags << PL->item(i)->data(Qt::UserRole).toString();
    // Empty when nothing is selected, even after a confirmed dialog, so the caller must check for
    // that.
    return tags;
}

void TFpiclist::SBsaveClick() {
    // Set before the dialog ends. Closing by Esc or the title bar bypasses both handlers and
    // leaves the initial false.
    Accepted = true;
    accept();
}

void TFpiclist::SBstornoClick() {
    Accepted = false;
    reject();
}
