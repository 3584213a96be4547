#include "pictures/Mediacenter.h"

#include "catalogue/CataloguePart.h"
#include "catalogue/ViewBookletSource.h"
#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "settings/IconLists.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
constexpr int CaptionHeight = 36; // two lines of the name
constexpr int Margin = 6;
constexpr int PanelHeight = 40;

// The tile of a film: its booklet (or the grey placeholder) above its name, the chosen tile highlighted.
class TileDelegate : public QStyledItemDelegate {
public:
    TileDelegate(QListView* view, BookletCache* pictures)
        : QStyledItemDelegate(view), view_(view), pictures_(pictures) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return view_->gridSize();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        auto* model = qobject_cast<const DataSetModel*>(index.model());
        if (!model) return;
        const DataSet* films = model->Set();
        const int row = index.row();
        const QRect tile = QRect(option.rect.topLeft(), view_->gridSize()).adjusted(2, 2, -2, -2);
        const QPalette& pal = view_->palette();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected) painter->fillRect(tile, pal.color(QPalette::Highlight));

        const QRect box = PictureBox(tile);
        const int idField = films->FieldIndex(QStringLiteral("id"));
        const qint64 id = idField >= 0 ? films->RowValue(row, idField).toLongLong() : 0;
        BookletCache::State state = BookletCache::State::None;
        const QImage picture = id > 0 ? pictures_->Picture(id, box.size(), &state) : QImage();
        if (state == BookletCache::State::Shown && !picture.isNull()) {
            const QRect at(QPoint(box.left() + (box.width() - picture.width()) / 2,
                                  box.top() + (box.height() - picture.height()) / 2),
                           picture.size());
            painter->drawImage(at, picture);
        } else if (state != BookletCache::State::Pending) {
            const QRect at(box.left() + (box.width() - TFmediacenter::PlaceholderWidth) / 2,
                           box.top() + (box.height() - TFmediacenter::PlaceholderHeight) / 2,
                           TFmediacenter::PlaceholderWidth, TFmediacenter::PlaceholderHeight);
            painter->fillRect(at, QColor(0xc0, 0xc0, 0xc0));
            painter->setPen(QColor(0x80, 0x80, 0x80));
            painter->drawRect(at.adjusted(0, 0, -1, -1));
        }

        const int nameField = films->FieldIndex(QStringLiteral("nazev"));
        const QString name = nameField >= 0 ? films->RowText(row, nameField) : QString();
        const QRect caption(tile.left() + Margin, box.bottom() + 1, tile.width() - 2 * Margin, CaptionHeight);
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        const QFontMetrics fm(view_->font());
        // Two lines at most; a longer name ends in an ellipsis.
        const QString shown =
            fm.elidedText(name, Qt::ElideRight, caption.width() * 2 - fm.averageCharWidth() * 2);
        painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
        painter->restore();
    }

    static QRect PictureBox(const QRect& tile) {
        return QRect(tile.left() + Margin, tile.top() + Margin, tile.width() - 2 * Margin,
                     tile.height() - 2 * Margin - CaptionHeight);
    }

private:
    QListView* view_;
    BookletCache* pictures_;
};
} // namespace

TFmediacenter::TFmediacenter(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(&db) {
    setObjectName(QStringLiteral("Fmediacenter"));
    setWindowTitle(QString::fromUtf8("Přehled"));
    // Covers the screen and stays above the other windows while it is open.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    // The window's booklet pictures, shared with its film cards; read by film id only when a tile shows.
    pictures_ = db.Catalogue->BookletPictures;
    if (!pictures_)
        pictures_ = std::make_shared<BookletCache>(
            db.Catalogue->Booklets ? db.Catalogue->Booklets
                                   : std::make_shared<StoredBookletSource>(db.UniDatabase.get()));

    SL = new QListView(this);
    SL->setObjectName(QStringLiteral("SL"));
    SL->setViewMode(QListView::IconMode);
    SL->setFlow(QListView::LeftToRight);
    SL->setWrapping(true);
    SL->setMovement(QListView::Static);
    SL->setResizeMode(QListView::Adjust);
    SL->setUniformItemSizes(true);
    SL->setLayoutMode(QListView::Batched); // a long list is laid out in steps, the first screen at once
    SL->setBatchSize(500);
    SL->setSelectionMode(QAbstractItemView::SingleSelection);
    SL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SL->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    SL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // the tile width does not jump with the bar
    SL->setItemDelegate(new TileDelegate(SL, pictures_.get()));
    connect(pictures_.get(), &BookletCache::Ready, SL->viewport(), qOverload<>(&QWidget::update));
    model_ = new DataSetModel(db.UQfilm, {GridColumn{QStringLiteral("nazev"), QString::fromUtf8("Název"), 0}},
                              this);
    SL->setModel(model_);
    FollowCurrentRow(SL, db.UQfilm);
    if (db.UQfilm && db.UQfilm->RecNo() >= 0 && db.UQfilm->RecNo() < model_->rowCount())
        SL->setCurrentIndex(model_->index(db.UQfilm->RecNo(), 0));
    SL->installEventFilter(this);
    SL->viewport()->installEventFilter(this);
    connect(SL, &QAbstractItemView::doubleClicked, this, &TFmediacenter::SLItemDblClick);
    PMsl = new QMenu(this);
    PMsl->setObjectName(QStringLiteral("PMsl"));
    PMprehrat = PMsl->addAction(QString::fromUtf8("Přehrát"));
    PMprehrat->setObjectName(QStringLiteral("PMprehrat"));
    PMzavrit = PMsl->addAction(QString::fromUtf8("Zavřít"));
    PMzavrit->setObjectName(QStringLiteral("PMzavrit"));
    PMzavrit->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(PMzavrit);
    connect(PMprehrat, &QAction::triggered, this, &TFmediacenter::PMprehratClick);
    connect(PMzavrit, &QAction::triggered, this, &TFmediacenter::PMzavritClick);
    SL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SL, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMsl->popup(SL->viewport()->mapToGlobal(at)); });

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFixedHeight(PanelHeight);
    SBstorno = new QPushButton(QString::fromUtf8("Zpět"), Panel);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    connect(SBstorno, &QPushButton::clicked, this, &TFmediacenter::SBstornoClick);
    auto* panelLayout = new QHBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 4, 0, 4);
    panelLayout->addStretch();
    panelLayout->addWidget(SBstorno);
    panelLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SL, 1);
    layout->addWidget(Panel);
    ApplyFormIcons(this);
    FormCanResize(width());
}

TFmediacenter::~TFmediacenter() = default;

int TFmediacenter::Execute() {
    setWindowState(Qt::WindowFullScreen);
    return Ui::RunModal(*this);
}

QString TFmediacenter::PlayPath(const QString& file, const QString& folder) {
    if (file.isEmpty()) return QString();
    const QString path = folder.isEmpty() ? file : TFdb::AddTrailingBackslash(folder) + file;
    return QDir::current().absoluteFilePath(path);
}

void TFmediacenter::PlayCurrent() {
    DataSet* films = DbWindow->UQfilm;
    if (!films || !films->IsOpen() || films->RecordCount() == 0 || films->RecNo() < 0) return;
    const QString path =
        PlayPath(films->Text(QStringLiteral("file")), films->Text(QStringLiteral("file_path")));
    // A film without a file, or whose file is not there, plays nothing and says nothing.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    // Only a plain video file is handed to the desktop; a program or any other file named by a film's row
    // is never opened from here.
    if (!Launcher::OpenVideoFile(path))
        Ui::Message(this, QString::fromUtf8("Soubor nelze přehrát, není to videosoubor:\n") + path,
                    QString::fromUtf8("Přehled"), Ui::Icon::Warning);
}

void TFmediacenter::SLItemDblClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    PlayCurrent();
}

void TFmediacenter::PMprehratClick() {
    PlayCurrent();
}

void TFmediacenter::SBstornoClick() {
    reject();
}

void TFmediacenter::PMzavritClick() {
    reject();
}

void TFmediacenter::FormCanResize(int width) {
    columns_ = ColumnsFor(width);
    const int shown = qMax(1, columns_);
    const int available = qMax(ColumnWidth, SL->viewport()->width());
    const int tileWidth = qMax(40, available / shown);
    // Booklets stand upright (about 155 x 212): the picture box keeps that shape.
    const int pictureHeight = (tileWidth - 2 * Margin - 4) * 212 / 155;
    const QSize grid(tileWidth, pictureHeight + 2 * Margin + CaptionHeight + 4);
    if (SL->gridSize() != grid) SL->setGridSize(grid);
}

void TFmediacenter::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormCanResize(width());
}

void TFmediacenter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        PMzavritClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFmediacenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SL && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        PMzavritClick();
        return true;
    }
    if (watched == SL->viewport() && event->type() == QEvent::Resize) FormCanResize(width());
    return QDialog::eventFilter(watched, event);
}
