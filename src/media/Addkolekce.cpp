#include "media/Addkolekce.h"

#include "app/Appconfig.h"
#include "app/Messages.h"
#include "db/Dbhlavni.h"
#include "media/CollectionRules.h"
#include "media/CollectionServices.h"
#include "media/MediaCommands.h"
#include "pictures/PictureStore.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "platform/ui/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr PictureKind kKind = PictureKind::CollectionCover;
const QString kLetter = QStringLiteral("k");

QToolButton* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TFaddkolekce::TFaddkolekce(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), Db(db), config_(config) {
    setObjectName(QStringLiteral("Faddkolekce"));
    setWindowTitle(QStringLiteral("Přidání kolekce"));
    CreateControls();
}

TFaddkolekce::~TFaddkolekce() = default;

void TFaddkolekce::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("AdvOfficePager1"));
    layout->addWidget(Pages);

    // ---- "Kolekce" ----
    auto* fieldsPage = new QWidget(Pages);
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    auto* info = new QGroupBox(QStringLiteral("Informace o kolekci"), fieldsPage);
    auto* form = new QFormLayout(info);
    Edatum = new QDateEdit(info);
    Edatum->setObjectName(QStringLiteral("Edatum"));
    Edatum->setCalendarPopup(true);
    form->addRow(QStringLiteral("Datum založení"), Edatum);
    auto* nameRow = new QHBoxLayout;
    Enazev = new QLineEdit(info);
    Enazev->setObjectName(QStringLiteral("Enazev"));
    NameError = new FieldErrorHint(info);
    NameError->setObjectName(QStringLiteral("NameError"));
    nameRow->addWidget(Enazev);
    nameRow->addWidget(NameError);
    form->addRow(QStringLiteral("Název kolekce"), nameRow);
    SEcislo = new QSpinBox(info);
    SEcislo->setObjectName(QStringLiteral("SEcislo"));
    SEcislo->setRange(0, 999999999);
    form->addRow(QStringLiteral("Čislo"), SEcislo);
    CheckKomplet = new QCheckBox(QStringLiteral("Kompletní"), info);
    CheckKomplet->setObjectName(QStringLiteral("CheckKomplet"));
    form->addRow(QString(), CheckKomplet);
    auto* codeRow = new QHBoxLayout;
    Eckod = new QLineEdit(info);
    Eckod->setObjectName(QStringLiteral("Eckod"));
    SBbarcode = NewButton(info, "SBbarcode", QStringLiteral("..."));
    codeRow->addWidget(Eckod);
    codeRow->addWidget(SBbarcode);
    form->addRow(QStringLiteral("Čárový kód"), codeRow);
    Etema = new QLineEdit(info);
    Etema->setObjectName(QStringLiteral("Etema"));
    form->addRow(QStringLiteral("Téma"), Etema);
    auto* lengthRow = new QHBoxLayout;
    SEdelka = new QSpinBox(info);
    SEdelka->setObjectName(QStringLiteral("SEdelka"));
    SEdelka->setRange(-999999999, 999999999);
    SBsectidelku = NewButton(info, "SBsectidelku", QStringLiteral("Sečíst délky médií"));
    lengthRow->addWidget(SEdelka);
    lengthRow->addWidget(new QLabel(QStringLiteral("min."), info));
    lengthRow->addWidget(SBsectidelku);
    form->addRow(QStringLiteral("Délka"), lengthRow);
    auto* priceRow = new QHBoxLayout;
    SEnc = new QDoubleSpinBox(info);
    SEnc->setObjectName(QStringLiteral("SEnc"));
    SEnc->setDecimals(2); // the stored cents survive an unchanged save
    SEnc->setRange(-999999999, 999999999);
    SEnc->setSingleStep(1);
    Lmena = new QLabel(info);
    Lmena->setObjectName(QStringLiteral("Lmena"));
    SBsecticeny = NewButton(info, "SBsecticeny", QStringLiteral("Sečíst ceny médií"));
    priceRow->addWidget(SEnc);
    priceRow->addWidget(Lmena);
    priceRow->addWidget(SBsecticeny);
    form->addRow(QStringLiteral("Nákupní cena"), priceRow);
    Leditovano = new QLabel(info);
    Leditovano->setObjectName(QStringLiteral("Leditovano"));
    form->addRow(QString(), Leditovano);
    fieldsLayout->addWidget(info);
    auto* desc = new QGroupBox(QStringLiteral("Popis/Info"), fieldsPage);
    auto* descLayout = new QVBoxLayout(desc);
    Minfo = new QPlainTextEdit(desc);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    descLayout->addWidget(Minfo);
    fieldsLayout->addWidget(desc);
    Pages->addTab(fieldsPage, QStringLiteral("Kolekce"));

    // ---- "Obaly" ----
    auto* coversPage = new QWidget(Pages);
    auto* coversLayout = new QVBoxLayout(coversPage);
    auto* bar = new QToolBar(coversPage);
    bar->setObjectName(QStringLiteral("ATBobaly"));
    auto newAction = [this](QToolBar* b, const char* name, const QString& text) {
        auto* a = b->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    AVlozitzdisku = newAction(bar, "AdvToolBarButton8", QStringLiteral("Vložit z disku"));
    AzeSchranky = newAction(bar, "AdvToolBarButton9", QStringLiteral("ze schránky"));
    AzInternetu = newAction(bar, "AdvToolBarButton10", QStringLiteral("z internetu"));
    ASmazat = newAction(bar, "AdvToolBarButton11", QStringLiteral("Smazat"));
    SB2 = NewButton(bar, "SB2", QStringLiteral("Odkazy"));
    auto* links = new QMenu(SB2);
    for (int i = 0; i < int(config_.FavouriteLinks.size()); ++i) {
        const TFavouriteLink& link = config_.FavouriteLinks[i];
        auto* item = links->addAction(link.Caption.isEmpty() ? link.Url : link.Caption);
        item->setObjectName(QStringLiteral("http%1").arg(i + 1));
    }
    SB2->setMenu(links);
    SB2->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(SB2);
    SBnastavdefault = newAction(bar, "SBnastavdefault", QStringLiteral("Výchozí pro tisk"));
    SBvyber = newAction(bar, "SBvyber", QStringLiteral("z filmu, média"));
    coversLayout->addWidget(bar);
    auto* navi = new QToolBar(coversPage);
    navi->setObjectName(QStringLiteral("ATBobalynavi"));
    SBfirstobal = newAction(navi, "SBfirstobal", QStringLiteral("|<"));
    SBpriorobal = newAction(navi, "SBpriorobal", QStringLiteral("<"));
    Lpocetobal = new QLabel(QStringLiteral("0 z 0"), navi);
    Lpocetobal->setObjectName(QStringLiteral("Lpocetobal"));
    navi->addWidget(Lpocetobal);
    SBnextobal = newAction(navi, "SBnextobal", QStringLiteral(">"));
    SBlastobal = newAction(navi, "SBlastobal", QStringLiteral(">|"));
    SBslideobal = newAction(navi, "SBslideobal", QStringLiteral("Prezentace"));
    coversLayout->addWidget(navi);
    auto* pathRow = new QHBoxLayout;
    Pcestaobal = new QLabel(coversPage);
    Pcestaobal->setObjectName(QStringLiteral("Pcestaobal"));
    Pcestaobal->setTextFormat(Qt::RichText);
    SBexportobalyall = NewButton(coversPage, "SBexportobalyall", QStringLiteral("Exportovat vše"));
    SBexportobaly = NewButton(coversPage, "SBexportobaly", QStringLiteral("Exportovat"));
    pathRow->addWidget(Pcestaobal, 1);
    pathRow->addWidget(SBexportobalyall);
    pathRow->addWidget(SBexportobaly);
    coversLayout->addLayout(pathRow);
    Pobal = new QWidget(coversPage);
    Pobal->setObjectName(QStringLiteral("Pobal"));
    Pobal->setAcceptDrops(true);
    Pobal->installEventFilter(this);
    auto* pictureLayout = new QVBoxLayout(Pobal);
    Iobal = new QLabel(Pobal);
    Iobal->setObjectName(QStringLiteral("Iobal"));
    Iobal->setAlignment(Qt::AlignCenter);
    Iobal->setMinimumSize(200, 200);
    Iobal->installEventFilter(this);
    pictureLayout->addWidget(Iobal);
    coversLayout->addWidget(Pobal, 1);
    Pages->addTab(coversPage, QStringLiteral("Obaly"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBsave = NewButton(this, "SBsave", QStringLiteral("F2 Uložit"));
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    auto* f2 = new QAction(QStringLiteral("F2"), this);
    f2->setObjectName(QStringLiteral("F1"));
    f2->setShortcut(Qt::Key_F2);
    addAction(f2);

    connect(f2, &QAction::triggered, this, [this] {
        if (SBsave->isEnabled()) SBsaveClick();
    });
    connect(SBsave, &QToolButton::clicked, this, &TFaddkolekce::SBsaveClick);
    connect(SBstorno, &QToolButton::clicked, this, &TFaddkolekce::SBstornoClick);
    connect(SBbarcode, &QToolButton::clicked, this, &TFaddkolekce::SBbarcodeClick);
    connect(SBsectidelku, &QToolButton::clicked, this, &TFaddkolekce::SBsectidelkuClick);
    connect(SBsecticeny, &QToolButton::clicked, this, &TFaddkolekce::SBsecticenyClick);
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        if (CoversToLoad) LoadCovers();
    });
    connect(AVlozitzdisku, &QAction::triggered, this, &TFaddkolekce::AddFromDisk);
    connect(AzeSchranky, &QAction::triggered, this, &TFaddkolekce::AddFromClipboard);
    connect(AzInternetu, &QAction::triggered, this, &TFaddkolekce::AddFromInternet);
    connect(ASmazat, &QAction::triggered, this, &TFaddkolekce::DeleteCover);
    connect(SBnastavdefault, &QAction::triggered, this, &TFaddkolekce::SetDefaultCover);
    connect(SBvyber, &QAction::triggered, this, &TFaddkolekce::TakeOverCovers);
    connect(SBfirstobal, &QAction::triggered, this, [this] { MoveToCover(0); });
    connect(SBpriorobal, &QAction::triggered, this, [this] { MoveToCover(CurrentCover - 1); });
    connect(SBnextobal, &QAction::triggered, this, [this] { MoveToCover(CurrentCover + 1); });
    connect(SBlastobal, &QAction::triggered, this, [this] { MoveToCover(int(Covers.size()) - 1); });
    connect(SBslideobal, &QAction::triggered, this, &TFaddkolekce::Slideshow);
    connect(SBexportobalyall, &QToolButton::clicked, this, &TFaddkolekce::ExportAllCovers);
    connect(SBexportobaly, &QToolButton::clicked, this, &TFaddkolekce::ExportCover);
    connect(SB2, &QToolButton::clicked, this, [this] { CollectionServices::EditLinks(this); });
    ShowCover();
}

void TFaddkolekce::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Lmena->setText(config_.Currency);
    Enazev->setFocus();
}

// ---- save and cancel ----

void TFaddkolekce::SBsaveClick() {
    if (Enazev->text().isEmpty()) {
        NameError->Raise(QStringLiteral("Musíte mít vypněný název"));
        return;
    }
    NameError->Clear();
    if (CoversToLoad) LoadCovers();
    CollectionRules::CollectionValues v;
    v.hasCovers = !Covers.isEmpty();
    v.nakupniCena = SEnc->value();
    v.delka = SEdelka->value();
    v.datum = Edatum->date();
    v.datumEditace = Clock::Today();
    v.cislo = SEcislo->value();
    v.kompletni = CheckKomplet->isChecked();
    v.nazev = Enazev->text();
    v.tema = Etema->text();
    v.carovyKod = Eckod->text();
    v.info = Minfo->toPlainText();
    const CollectionRules::Outcome out =
        CollectionRules::Save(*Db.UniDatabase, v, CollectionId, ExistingCollection);
    if (!out.ok) {
        Ui::Message(this, MessageText(21) + QLatin1Char('\n') + out.error, MessageText(1),
                    Ui::Icon::Critical);
        return;
    }
    Saved = true;
    accept();
}

void TFaddkolekce::SBstornoClick() {
    reject();
}

void TFaddkolekce::reject() {
    // The covers of a new collection that is not stored would otherwise wait for the next new collection.
    if (!ExistingCollection && !Saved) {
        const CollectionRules::Outcome out =
            CollectionRules::DiscardCovers(*Db.UniDatabase, CollectionId, PictureBase());
        if (!out.ok)
            Ui::Message(this, QStringLiteral("Obaly nové kolekce nelze odstranit: ") + out.error,
                        MessageText(1), Ui::Icon::Warning);
    }
    QDialog::reject();
}

// ---- fields ----

void TFaddkolekce::SBbarcodeClick() {
    QString barcode;
    if (MediaCommands::GenerateLocationBarcode(this, Db, Eckod->text(), QString::number(SEcislo->value()),
                                               &barcode))
        Eckod->setText(barcode);
}

void TFaddkolekce::SBsectidelkuClick() {
    bool ok = false;
    const qint64 sum = CollectionRules::SumLengths(*Db.UniDatabase, CollectionId, &ok);
    if (ok) SEdelka->setValue(int(sum));
}

void TFaddkolekce::SBsecticenyClick() {
    bool ok = false;
    const double sum = CollectionRules::SumPrices(*Db.UniDatabase, CollectionId, &ok);
    if (ok) SEnc->setValue(sum);
}

// ---- the cover list ----

QString TFaddkolekce::PictureBase() const {
    return Db.DbConfig ? Db.DbConfig->PictureBase : QString();
}

QString TFaddkolekce::FolderSetting() const {
    return Db.Config ? Db.Config->LastPictureFolder : config_.LastPictureFolder;
}

void TFaddkolekce::SetFolderSetting(const QString& folder) {
    if (Db.Config) Db.Config->LastPictureFolder = folder;
}

void TFaddkolekce::LoadCovers() {
    CoversToLoad = false;
    Covers.clear();
    bool ok = false;
    QSqlQuery q = Db.UniDatabase->Select(
        QStringLiteral("select id, file, default_kolekce from obaly where kolekce_id='%1' order by id")
            .arg(Db.EscapeSqlText(CollectionId)),
        &ok);
    if (ok)
        while (q.next())
            Covers.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() == 1});
    CurrentCover = Covers.isEmpty() ? -1 : 0;
    ShowCover();
}

void TFaddkolekce::MoveToCover(int index) {
    if (Covers.isEmpty()) return;
    CurrentCover = std::clamp(index, 0, int(Covers.size()) - 1);
    ShowCover();
}

void TFaddkolekce::ShowCover() {
    const int count = int(Covers.size());
    const bool rows = count > 0;
    const bool atStart = !rows || CurrentCover <= 0;
    const bool atEnd = !rows || CurrentCover >= count - 1;
    SBfirstobal->setEnabled(!atStart);
    SBpriorobal->setEnabled(!atStart);
    SBnextobal->setEnabled(!atEnd);
    SBlastobal->setEnabled(!atEnd);
    for (QAction* a : {SBslideobal, SBnastavdefault})
        a->setEnabled(rows);
    SBexportobaly->setEnabled(rows);
    SBexportobalyall->setEnabled(rows);
    ASmazat->setEnabled(rows);
    Lpocetobal->setText(QStringLiteral("%1 z %2").arg(rows ? CurrentCover + 1 : 0).arg(count));
    if (!rows) {
        Pcestaobal->clear();
        Iobal->clear();
        return;
    }
    const Cover& c = Covers[CurrentCover];
    SBnastavdefault->setEnabled(!c.isDefault);
    PictureStore store(*Db.UniDatabase, PictureBase());
    const QString path = store.PathOf(kKind, c.file);
    // The stored name comes from the database: shown as text, never as markup.
    Pcestaobal->setText(QStringLiteral("<b>Cesta k obrázku:</b> ") +
                        (path.isEmpty() ? QStringLiteral("(neplatný název %1)").arg(c.file.toHtmlEscaped())
                                        : QDir::toNativeSeparators(path).toHtmlEscaped()));
    QPixmap picture;
    if (!path.isEmpty() && picture.load(path))
        Iobal->setPixmap(picture.scaled(Iobal->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFaddkolekce::Report(const QStringList& problems) {
    Problems = problems;
    if (!problems.isEmpty())
        Ui::Message(this, problems.join(QLatin1Char('\n')), QStringLiteral("Informace"), Ui::Icon::Warning);
}

void TFaddkolekce::AfterAdding(int countBefore, const QString& lastRowId) {
    Q_UNUSED(countBefore);
    LoadCovers();
    int at = int(Covers.size()) - 1;
    for (int i = 0; i < Covers.size(); ++i)
        if (!lastRowId.isEmpty() && Covers[i].id == lastRowId) at = i;
    MoveToCover(at);
}

// ---- adding ----

void TFaddkolekce::AddFromDisk() {
    const QStringList files =
        Ui::OpenFiles(this, QStringLiteral("Vložit z disku"), FolderSetting(),
                      QStringLiteral("Obrázky (*.jpg *.jpeg *.png *.bmp *.gif);;Vše (*)"));
    if (files.isEmpty()) return;
    if (CoversToLoad) LoadCovers();
    SetFolderSetting(QFileInfo(files.last()).absolutePath());
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Batch b =
        store.AddFiles(kKind, CollectionId, kLetter, files, false, !Covers.isEmpty());
    QStringList problems = b.failures;
    if (!b.defaultError.isEmpty()) problems << b.defaultError;
    AfterAdding(int(Covers.size()), QString());
    Report(problems);
}

void TFaddkolekce::AddFromClipboard() {
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) return;
    if (CoversToLoad) LoadCovers();
    const bool had = !Covers.isEmpty();
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Added a = store.AddImage(kKind, CollectionId, kLetter, image);
    QStringList problems;
    if (!a.ok)
        problems << a.error;
    else if (!had && !store.EnsureDefaultImage(kKind, CollectionId))
        problems << store.LastError();
    AfterAdding(int(Covers.size()), QString());
    Report(problems);
}

void TFaddkolekce::AddFromInternet() {
    if (!CollectionServices::HasWebImage()) {
        Ui::Message(this, QStringLiteral("Vložení obrázku z internetu není k dispozici."),
                    QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    const QImage image = CollectionServices::WebPicture(this, Db);
    if (image.isNull()) return;
    if (CoversToLoad) LoadCovers();
    const bool had = !Covers.isEmpty();
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Added a = store.AddImage(kKind, CollectionId, kLetter, image);
    QStringList problems;
    if (!a.ok)
        problems << a.error;
    else if (!had && !store.EnsureDefaultImage(kKind, CollectionId))
        problems << store.LastError();
    AfterAdding(int(Covers.size()), QString());
    Report(problems);
}

void TFaddkolekce::AddDroppedFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    if (CoversToLoad) LoadCovers();
    PictureStore store(*Db.UniDatabase, PictureBase());
    // A dropped file that is no picture is passed over quietly, as the user dropped it by mistake.
    const PictureStore::Batch b =
        store.AddFiles(kKind, CollectionId, kLetter, files, true, !Covers.isEmpty());
    AfterAdding(int(Covers.size()), QString());
    Problems = b.failures;
}

bool TFaddkolekce::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Pobal && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
        return true;
    }
    if (watched == Pobal && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        QStringList files;
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
        e->acceptProposedAction();
        AddDroppedFiles(files);
        return true;
    }
    if (watched == Iobal && event->type() == QEvent::MouseButtonRelease) {
        Preview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFaddkolekce::TakeOverCovers() {
    Connection& conn = *Db.UniDatabase;
    PictureStore store(conn, PictureBase());
    QList<CollectionServices::PictureChoice> choices;
    auto addCovers = [&](const QString& ownerColumn, const QString& ownerId, const QString& caption) {
        QSqlQuery q = conn.Select(QStringLiteral("select id, file from obaly where %1='%2' order by id")
                                      .arg(ownerColumn, Db.EscapeSqlText(ownerId)));
        while (q.next())
            choices.push_back({caption, store.PathOf(kKind, q.value(1).toString()), q.value(0).toString()});
    };
    QList<QPair<QString, QString>> media;
    QSqlQuery m = conn.Select(QStringLiteral("select id, nazev from medium where kolekce_id='%1' order by id")
                                  .arg(Db.EscapeSqlText(CollectionId)));
    while (m.next())
        media << qMakePair(m.value(0).toString(), m.value(1).toString());
    for (const auto& [id, name] : media)
        addCovers(QStringLiteral("medium_id"), id, name);
    for (const auto& medium : media) {
        QSqlQuery f =
            conn.Select(QStringLiteral("select id, nazev from film where medium_id='%1' order by id")
                            .arg(Db.EscapeSqlText(medium.first)));
        QList<QPair<QString, QString>> films;
        while (f.next())
            films << qMakePair(f.value(0).toString(), f.value(1).toString());
        for (const auto& [id, name] : films)
            addCovers(QStringLiteral("film_id"), id, name);
    }
    if (choices.isEmpty()) {
        Ui::Message(this, QStringLiteral("Nejsou k dispozici obaly ke sdílení"), QStringLiteral("Informace"),
                    Ui::Icon::Information);
        return;
    }
    const QStringList chosen = CollectionServices::PickPictures(this, choices);
    if (chosen.isEmpty()) return;
    if (CoversToLoad) LoadCovers();
    const PictureStore::Batch b = store.TakeOver(kKind, CollectionId, chosen, !Covers.isEmpty());
    QStringList problems = b.failures;
    if (!b.defaultError.isEmpty()) problems << b.defaultError;
    AfterAdding(int(Covers.size()), b.lastRowId >= 0 ? QString::number(b.lastRowId) : QString());
    Report(problems);
}

// ---- delete, default, export ----

void TFaddkolekce::DeleteCover() {
    if (CurrentCover < 0) return;
    if (Ui::Message(this, QStringLiteral("Opravdu chcete smazat obrázek?"), MessageText(1),
                    Ui::Icon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Deleted d = store.Delete(kKind, Covers[CurrentCover].id);
    const int at = CurrentCover;
    LoadCovers();
    MoveToCover(at);
    Report(d.ok && d.error.isEmpty() ? QStringList() : QStringList{d.error});
}

void TFaddkolekce::SetDefaultCover() {
    if (CurrentCover < 0) return;
    const QString id = Covers[CurrentCover].id;
    PictureStore store(*Db.UniDatabase, PictureBase());
    const bool ok = store.SetDefaultForPrint(kKind, CollectionId, id);
    AfterAdding(int(Covers.size()), id);
    Report(ok ? QStringList() : QStringList{store.LastError()});
}

void TFaddkolekce::ExportAllCovers() {
    const QString folder = Ui::ChooseFolder(this, QStringLiteral("Exportovat obrázky"), FolderSetting());
    if (folder.isEmpty()) return;
    if (!QFileInfo(folder).isDir()) {
        Ui::Message(this, MessageText(115), MessageText(1), Ui::Icon::Warning);
        return;
    }
    ProgressWindow* progress = Db.Progress;
    if (progress) {
        progress->SetTitle(QStringLiteral("Exportuji obrázky"));
        progress->ClearLines();
        progress->show();
    }
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Export e =
        store.ExportAll(kKind, CollectionId, folder, [progress](const QString& line) {
            if (progress) progress->AddLine(line);
        });
    if (progress) progress->hide();
    QStringList problems = e.failures;
    if (!e.ok) problems << e.error;
    Report(problems);
}

void TFaddkolekce::ExportCover() {
    if (CurrentCover < 0) return;
    const QString file = Covers[CurrentCover].file;
    QString extension = PictureStore::ExtensionOf(file);
    if (extension.isEmpty()) extension = QStringLiteral(".jpg");
    const QString target = Ui::SaveFile(this, QStringLiteral("Exportovat obrázek"),
                                        QDir(FolderSetting()).filePath(QStringLiteral("export") + extension),
                                        QStringLiteral("Obrázky (*%1)").arg(extension));
    if (target.isEmpty()) return;
    PictureStore store(*Db.UniDatabase, PictureBase());
    QString error;
    if (!store.ExportOne(kKind, file, target, &error)) Report({error});
}

// ---- showing ----

QSize TFaddkolekce::PreviewWindowSize(const QSize& picture, const QSize& screen, QSize* shownPicture) {
    QSize shown = picture;
    int height = picture.height() + 30;
    if (height >= screen.height()) {
        height = screen.height();
        shown = shown.scaled(QSize(shown.width(), height - 30), Qt::KeepAspectRatio);
    }
    int width = shown.width() + 15;
    if (width >= screen.width()) {
        width = screen.width();
        shown = shown.scaled(QSize(width - 15, shown.height()), Qt::KeepAspectRatio);
    }
    width = std::max(width, 100);
    if (shownPicture) *shownPicture = shown;
    return QSize(width, height);
}

void TFaddkolekce::Preview() {
    const QPixmap picture = Iobal->pixmap();
    if (picture.isNull() || CurrentCover < 0) return;
    QPixmap full;
    const QString path =
        PictureStore(*Db.UniDatabase, PictureBase()).PathOf(kKind, Covers[CurrentCover].file);
    if (path.isEmpty() || !full.load(path)) full = picture;
    if (full.height() <= 0) return;
    const QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize(1600, 1000);
    QSize shown;
    const QSize window = PreviewWindowSize(full.size(), available, &shown);
    QDialog preview(this);
    preview.setObjectName(QStringLiteral("Finahled"));
    preview.resize(window);
    auto* layout = new QVBoxLayout(&preview);
    auto* label = new QLabel(&preview);
    label->setObjectName(QStringLiteral("Inahled"));
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(full.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(label);
    Ui::RunModal(preview);
}

void TFaddkolekce::Slideshow() {
    if (Covers.isEmpty()) return;
    PictureStore store(*Db.UniDatabase, PictureBase());
    QStringList paths;
    for (const Cover& c : Covers) {
        const QString path = store.PathOf(kKind, c.file);
        if (!path.isEmpty()) paths << path;
    }
    QDialog show(this);
    show.setObjectName(QStringLiteral("Fslideshow"));
    show.resize(800, 600);
    auto* layout = new QVBoxLayout(&show);
    auto* label = new QLabel(&show);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    int at = 0;
    auto showNext = [&] {
        if (paths.isEmpty()) return;
        QPixmap p;
        if (p.load(paths[at % paths.size()]))
            label->setPixmap(
                p.scaled(show.size() - QSize(20, 20), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        ++at;
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &show, showNext);
    showNext();
    timer.start(3000);
    Ui::RunModal(show);
    MoveToCover(int(Covers.size()) - 1);
}
