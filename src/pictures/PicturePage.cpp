#include "pictures/PicturePage.h"

#include "db/Dbhlavni.h"
#include "pictures/PictureCommands.h"
#include "platform/db/Connection.h"

#include <QLabel>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

PicturePage::PicturePage(QWidget* parent, TFdb& db, PictureKind kind, bool mediumEditor)
    : QWidget(parent), db_(db), kind_(kind), mediumEditor_(mediumEditor) {
    auto* layout = new QVBoxLayout(this);
    Bar = new QToolBar(this);
    Bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](QToolButton*& b, const char* name, const QString& text, QStyle::StandardPixmap icon,
                         QToolBar* bar = nullptr) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        (bar ? bar : Bar)->addWidget(b);
    };
    const bool cover = kind == PictureKind::FilmCover || kind == PictureKind::MediumCover;
    button(SBdisk, "SBdisk", QStringLiteral("Vložit z disku"), QStyle::SP_DirOpenIcon);
    button(SBclipboard, "SBclipboard", QStringLiteral("ze schránky"), QStyle::SP_FileDialogContentsView);
    button(SBweb, "SBweb", QStringLiteral("z internetu"), QStyle::SP_ArrowDown);
    button(SBtakeover, "SBtakeover",
           kind == PictureKind::FilmCover ? QStringLiteral("z media, kolekce")
                                          : QStringLiteral("z filmů, kolekce"),
           QStyle::SP_FileLinkIcon);
    SBtakeover->setVisible(cover);
    button(SBdelete, "SBdelete", QStringLiteral("Smazat"), QStyle::SP_TrashIcon);
    button(SBdefault, "SBdefault", QStringLiteral("Výchozí pro tisk"), QStyle::SP_DialogApplyButton);
    SBdefault->setVisible(PictureStore::Info(kind).hasDefault);
    button(SBexport, "SBexport", QString(), QStyle::SP_DialogSaveButton);
    SBexport->setToolTip(QStringLiteral("Uložit obrázek"));
    button(SBexportall, "SBexportall", QString(), QStyle::SP_DirIcon);
    SBexportall->setToolTip(QStringLiteral("Uložit všechny obrázky"));
    layout->addWidget(Bar);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(120, 120);
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image, 1);

    auto* steps = new QToolBar(this);
    button(SBprior, "SBprior", QString(), QStyle::SP_ArrowLeft, steps);
    Counter = new QLabel(QStringLiteral("0 z 0"), this);
    Counter->setObjectName(QStringLiteral("Counter"));
    steps->addWidget(Counter);
    button(SBnext, "SBnext", QString(), QStyle::SP_ArrowRight, steps);
    layout->addWidget(steps);

    connect(SBdisk, &QToolButton::clicked, this, [this] {
        const auto out = PictureCommands::AddFromDisk(this, db_, kind_, owner_, Letter(), HasPictures());
        After(out.lastRowId, out.changed);
    });
    connect(SBclipboard, &QToolButton::clicked, this, [this] {
        const auto out = PictureCommands::AddFromClipboard(this, db_, kind_, owner_, Letter(), HasPictures());
        After(out.lastRowId, out.changed);
    });
    connect(SBweb, &QToolButton::clicked, this, [this] {
        const auto out = PictureCommands::AddFromUrl(this, db_, kind_, owner_, Letter(), HasPictures());
        After(out.lastRowId, out.changed);
    });
    connect(SBtakeover, &QToolButton::clicked, this, [this] {
        const auto out =
            PictureCommands::TakeOver(this, db_, kind_, owner_, medium_, collection_, HasPictures());
        After(out.lastRowId, out.changed);
    });
    connect(SBdelete, &QToolButton::clicked, this, [this] {
        if (current_ < 0) return;
        const auto out = PictureCommands::DeletePicture(this, db_, kind_, rows_[current_].id);
        if (out.changed) {
            Load();
            Show(rows_.isEmpty() ? -1 : 0);
        }
    });
    connect(SBdefault, &QToolButton::clicked, this, [this] {
        if (current_ < 0) return;
        const auto out = PictureCommands::SetDefaultForPrint(this, db_, kind_, owner_, rows_[current_].id);
        After(out.lastRowId, out.changed);
    });
    connect(SBexport, &QToolButton::clicked, this,
            [this] { PictureCommands::ExportOne(this, db_, kind_, CurrentFile()); });
    connect(SBexportall, &QToolButton::clicked, this,
            [this] { PictureCommands::ExportAll(this, db_, kind_, owner_); });
    connect(SBprior, &QToolButton::clicked, this, [this] { Show(current_ - 1); });
    connect(SBnext, &QToolButton::clicked, this, [this] { Show(current_ + 1); });
    PictureCommands::AcceptFileDrops(Image, [this](const QStringList& files) {
        const auto out =
            PictureCommands::AddDropped(this, db_, kind_, owner_, Letter(), files, HasPictures());
        After(out.lastRowId, out.changed);
    });
    Show(-1);
}

QString PicturePage::Letter() const {
    return PictureCommands::LetterFor(kind_, mediumEditor_);
}

void PicturePage::SetOwner(const QString& ownerId, const QString& mediumId, const QString& collectionId) {
    owner_ = ownerId;
    medium_ = mediumId;
    collection_ = collectionId;
    Load();
}

void PicturePage::After(qint64 rowId, bool changed) {
    if (changed) Load(rowId);
}

void PicturePage::Load(qint64 showRowId) {
    rows_.clear();
    const PictureStore::KindInfo info = PictureStore::Info(kind_);
    bool ok = false;
    QSqlQuery q = db_.UniDatabase->Select(
        QStringLiteral("select id,file%1 from %2 where %3='%4' order by id")
            .arg(info.hasDefault ? QStringLiteral(",default_") + info.ownerWord : QString(), info.table,
                 info.ownerColumn, db_.EscapeSqlText(owner_)),
        &ok);
    while (ok && q.next())
        rows_.append({q.value(0).toString(), q.value(1).toString(),
                      info.hasDefault && q.value(2).toString() == QLatin1String("1")});
    int index = int(rows_.size()) - 1;
    for (int i = 0; i < rows_.size(); ++i)
        if (showRowId >= 0 && rows_[i].id == QString::number(showRowId)) index = i;
    Show(index);
}

QString PicturePage::CurrentFile() const {
    return current_ >= 0 && current_ < rows_.size() ? rows_[current_].file : QString();
}

void PicturePage::Show(int index) {
    current_ = rows_.isEmpty() ? -1 : qBound(0, index, int(rows_.size()) - 1);
    Counter->setText(current_ < 0 ? QStringLiteral("0 z 0")
                                  : QStringLiteral("%1 z %2").arg(current_ + 1).arg(rows_.size()));
    const bool any = current_ >= 0;
    SBprior->setEnabled(any && current_ > 0);
    SBnext->setEnabled(any && current_ < rows_.size() - 1);
    SBdelete->setEnabled(any);
    SBexport->setEnabled(any);
    SBexportall->setEnabled(any);
    SBdefault->setEnabled(any && !rows_[current_].isDefault);
    // A missing file shows nothing rather than the previous picture.
    Image->clear();
    if (!any) return;
    PictureStore store = PictureCommands::StoreOf(db_);
    const QPixmap picture(store.PathOf(kind_, rows_[current_].file));
    if (picture.isNull()) return;
    Image->setPixmap(picture.width() > Image->width() || picture.height() > Image->height()
                         ? picture.scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : picture);
    Image->setToolTip(store.PathOf(kind_, rows_[current_].file));
}

void PicturePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (current_ >= 0) Show(current_);
}
