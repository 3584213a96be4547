/*
 * Runs the dialog that adds or edits one collection: its fields on one page, its cover pictures on
 * the other. The two are stored differently. Fields wait for SBsaveClick, which gathers them and
 * calls CollectionRules::Save, while covers go through PictureStore or the PicturePage navigator
 * as soon as they are added, so reject has to discard those of a new collection that was not
 * saved. The cover list is read late: CoversToLoad marks it as unread, and steps that depend on it
 * call LoadCovers first. Adding from the internet and taking over both finish with AfterAdding,
 * then Report.
 */
#include "media/Addkolekce.h"

#include "db/Dbhlavni.h"
#include "media/CollectionRules.h"
#include "media/MediaCommands.h"
#include "media/MediaPart.h"
#include "pictures/Addwebimage.h"
#include "pictures/Piclist.h"
#include "pictures/PicturePage.h"
#include "pictures/PictureStore.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "settings/Nastavodkazy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The navigator and the PictureStore calls must agree on this kind, or a picture added here would
// be stored under another kind than the one listed.
constexpr PictureKind kKind = PictureKind::CollectionCover;
const QString kLetter = QStringLiteral("k");

// One cover offered for taking over.
struct PictureChoice {
    // The name of the medium or film that owns the cover, so several covers of one owner share a
    // caption.
    QString caption;
    QString path; // the file to show; may be empty
    QString tag;  // the cover's row id
};

// The covers shown as pictures in "Výběr obalů", several may be picked; gives the tags of the picked ones in
// list order, none when cancelled.
QStringList ChoosePictures(QWidget* parent, const QList<PictureChoice>& pictures) {
    // The picker lives only in this function, so its choice is read before it returns. A cancelled
    // dialog and an accepted one with nothing picked both give an empty list.
    TFpiclist picker(parent);
    for (const PictureChoice& p : pictures)
        picker.AddPicture(p.caption, p.path, p.tag);
    Ui::RunModal(picker);
    return picker.Accepted ? picker.SelectedTags() : QStringList();
}

// The parent owns the button; the caller still has to put it into a layout and connect it.
QToolButton* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Builds the controls but fills in no values of a collection.
TFaddkolekce::TFaddkolekce(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), Db(db), config_(config) {
    setObjectName(QStringLiteral("Faddkolekce"));
    setWindowTitle(QStringLiteral("Přidání kolekce"));
    CreateControls();
}

TFaddkolekce::~TFaddkolekce() = default;

// Creates both pages and the buttons first and connects the signals at the end, when the widgets
// the handlers use exist.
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
    // A spin box stops at 99 unless given a range; a larger stored number would be cut to 99 on
    // loading and then saved that way.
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
    // The wide range also leaves room for the sum that SBsectidelkuClick puts here.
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
        // A link without a caption is listed by its address.
        auto* item = links->addAction(link.Caption.isEmpty() ? link.Url : link.Caption);
        // Names count from 1, so the first link is "http1" while its index is 0.
        item->setObjectName(QStringLiteral("http%1").arg(i + 1));
        // Captures the index by value; the reference "link" ends with each turn of the loop and
        // could not be used at the click.
        connect(item, &QAction::triggered, this,
                [this, i] { FavouriteLinks::Open(this, config_.FavouriteLinks[size_t(i)].Url); });
    }
    SB2->setMenu(links);
    // Splits the button in two: the arrow opens the menu of links, while a click on the button
    // itself emits clicked, which is connected below to editing the links.
    SB2->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(SB2);
    SBvyber = newAction(bar, "SBvyber", QStringLiteral("z filmu, média"));
    coversLayout->addWidget(bar);
    // The navigator of the editors, with the collection's own tool bar above it in place of its commands.
    PGobaly = new PicturePage(coversPage, Db, kKind, false,
                              {"Iobal", "Lpocetobal", "Pcestaobal", "Pobal", "SBfirstobal", "SBpriorobal",
                               "SBnextobal", "SBlastobal", "SBnastavdefault", "SBslideobal", "SBexportobaly",
                               "SBexportobalyall"});
    PGobaly->setObjectName(QStringLiteral("PGobaly"));
    PGobaly->Bar->hide();
    coversLayout->addWidget(PGobaly, 1);
    // From here to Iobal the members are second names for the navigator's own widgets, not copies.
    // They can be set only after PGobaly is built, and they stay in its ownership.
    SBfirstobal = PGobaly->SBfirst;
    SBpriorobal = PGobaly->SBprior;
    SBnextobal = PGobaly->SBnext;
    SBlastobal = PGobaly->SBlast;
    SBslideobal = PGobaly->SBslide;
    SBnastavdefault = PGobaly->SBdefault;
    Lpocetobal = PGobaly->Counter;
    Pcestaobal = PGobaly->PathPanel;
    SBexportobaly = PGobaly->SBexport;
    SBexportobalyall = PGobaly->SBexportall;
    Pobal = PGobaly->Panel;
    Iobal = PGobaly->Image;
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
    // A shortcut works only once its action belongs to a widget; being a child of the dialog is
    // not enough.
    addAction(f2);

    // The shortcut does not pass through the button, so the button's disabled state has to be
    // checked here.
    connect(f2, &QAction::triggered, this, [this] {
        if (SBsave->isEnabled()) SBsaveClick();
    });
    connect(SBsave, &QToolButton::clicked, this, &TFaddkolekce::SBsaveClick);
    connect(SBstorno, &QToolButton::clicked, this, &TFaddkolekce::SBstornoClick);
    connect(SBbarcode, &QToolButton::clicked, this, &TFaddkolekce::SBbarcodeClick);
    connect(SBsectidelku, &QToolButton::clicked, this, &TFaddkolekce::SBsectidelkuClick);
    connect(SBsecticeny, &QToolButton::clicked, this, &TFaddkolekce::SBsecticenyClick);
    // Connected after both tabs are added, because adding the first tab already emits
    // currentChanged. Covers are read at the first change of page, and later changes find
    // CoversToLoad false.
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        if (CoversToLoad) LoadCovers();
    });
    // From disk, the clipboard, drops and deleting are the navigator's own commands; the collection adds
    // the internet through its service and takes covers over from its media and films.
    connect(AVlozitzdisku, &QAction::triggered, PGobaly, [this] {
        if (CoversToLoad) LoadCovers();
        PGobaly->AddFromDisk();
    });
    connect(AzeSchranky, &QAction::triggered, PGobaly, [this] {
        if (CoversToLoad) LoadCovers();
        PGobaly->AddFromClipboard();
    });
    connect(ASmazat, &QAction::triggered, PGobaly, &PicturePage::DeleteCurrent);
    connect(AzInternetu, &QAction::triggered, this, &TFaddkolekce::AddFromInternet);
    connect(SBvyber, &QAction::triggered, this, &TFaddkolekce::TakeOverCovers);
    // Without a Media object the click does nothing.
    connect(SB2, &QToolButton::clicked, this, [this] {
        if (Db.Media) Db.Media->EditFavouriteLinks(this);
    });
}

// The currency is read when the dialog is shown, not when it is built, so the label follows the
// configuration of that moment.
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
    // Removes the hint left by an earlier attempt with an empty name.
    NameError->Clear();
    // HasPictures below answers from the loaded list. If the cover page was never opened, a
    // collection with covers would otherwise be saved as having none.
    if (CoversToLoad) LoadCovers();
    CollectionRules::CollectionValues v;
    v.hasCovers = PGobaly->HasPictures();
    v.nakupniCena = SEnc->value();
    v.delka = SEdelka->value();
    v.datum = Edatum->date();
    // The edit date is the day of saving; it is not taken from a field.
    v.datumEditace = Clock::Today();
    v.cislo = SEcislo->value();
    v.kompletni = CheckKomplet->isChecked();
    v.nazev = Enazev->text();
    v.tema = Etema->text();
    v.carovyKod = Eckod->text();
    v.info = Minfo->toPlainText();
    CollectionRules::Outcome out =
        CollectionRules::Save(*Db.UniDatabase, v, CollectionId, ExistingCollection, StoredAtOpen);
    if (out.changed) {
        // Another user changed the collection since the editor read it: overwrite, or keep the editor open.
        if (Ui::AskYesNo(this, out.error, windowTitle()) != QMessageBox::Yes) return;
        // The final true asks for overwriting. The same values are sent again, and the new result
        // replaces the first, so the checks below judge whichever save ran last.
        out = CollectionRules::Save(*Db.UniDatabase, v, CollectionId, ExistingCollection, StoredAtOpen, true);
    }
    // Tested before out.ok so that a deleted collection gets its own warning instead of the
    // general save error.
    if (out.deleted) {
        Ui::Message(this, out.error, windowTitle(), Ui::Icon::Warning);
        return;
    }
    if (!out.ok) {
        Ui::Message(this, MessageText(21) + QLatin1Char('\n') + out.error, MessageText(1),
                    Ui::Icon::Critical);
        return;
    }
    // From here on the covers belong to a stored collection, and the test in reject must not let
    // them be discarded.
    Saved = true;
    accept();
}

void TFaddkolekce::SBstornoClick() {
    reject();
}

// Storno, the Esc key and closing the window all end here, because QDialog routes the last two
// through reject. Cleaning up in SBstornoClick alone would miss them.
void TFaddkolekce::reject() {
    // The covers of a new collection that is not stored would otherwise wait for the next new collection.
    if (!ExistingCollection && !Saved) {
        // A new collection already has a CollectionId, under which its covers were stored. An
        // existing collection skips this step, so cancelling does not take back changes to its
        // covers.
        const CollectionRules::Outcome out =
            CollectionRules::DiscardCovers(*Db.UniDatabase, CollectionId, PictureBase());
        // A failed clean-up is only reported; the dialog closes all the same, so the user is not
        // held in it.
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

// Replaces the length with the sum for this CollectionId. When the sum cannot be read, ok stays
// false and the field keeps its value instead of dropping to 0. Nothing is stored until the
// collection is saved.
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

// Reads the list whatever the flag says, so AfterAdding uses it to refresh as well. The flag is
// cleared first, so a handler running during the load does not start another. The owner must be
// set before Load, which lists that owner's pictures.
void TFaddkolekce::LoadCovers() {
    CoversToLoad = false;
    PGobaly->SetOwner(CollectionId);
    PGobaly->Load();
}

// Brings an index outside the list to the nearest end: with 5 covers, 9 becomes 4 and -1 becomes
// 0. The empty list has to leave first, since std::clamp is undefined when the upper bound, here
// -1, is below the lower one.
void TFaddkolekce::MoveToCover(int index) {
    if (CoverCount() == 0) return;
    const int at = std::clamp(index, 0, CoverCount() - 1);
    // The navigator is moved by row id, so the position is first turned into the id of the cover
    // there.
    PGobaly->Locate(PGobaly->Model().Rows().at(at).id);
}

int TFaddkolekce::CoverCount() const {
    return PGobaly->Count();
}

// Problems is replaced even by an empty list, so it describes the last operation only. Several
// problems are shown in one message, a line each.
void TFaddkolekce::Report(const QStringList& problems) {
    Problems = problems;
    if (!problems.isEmpty())
        Ui::Message(this, problems.join(QLatin1Char('\n')), QStringLiteral("Informace"), Ui::Icon::Warning);
}

// Reloads first, because Locate can find the new row only in a fresh list. An empty id, or one
// that is not found, leads to the last cover instead.
void TFaddkolekce::AfterAdding(const QString& lastRowId) {
    LoadCovers();
    if (lastRowId.isEmpty() || !PGobaly->Locate(lastRowId)) PGobaly->Last();
}

// ---- adding ----

void TFaddkolekce::AddFromInternet() {
    TFaddwebimage dialog(this, Db.Config, Db.Placements);
    Ui::RunModal(dialog);
    // Accepting the dialog without a picture counts as cancelling.
    if (!dialog.Accepted || dialog.Picture().isNull()) return;
    const QImage image = dialog.Picture();
    if (CoversToLoad) LoadCovers();
    // Must be asked after the list is loaded and before the picture is added: it tells whether
    // this is the collection's first cover, which then needs to be made the default.
    const bool had = PGobaly->HasPictures();
    PictureStore store(*Db.UniDatabase, PictureBase());
    const PictureStore::Added a = store.AddImage(kKind, CollectionId, kLetter, image);
    QStringList problems;
    // The default is looked after only when the picture was stored, so a failure gives one message
    // and not two.
    if (!a.ok)
        problems << a.error;
    else if (!had && !store.EnsureDefaultImage(kKind, CollectionId))
        problems << store.LastError();
    // The list is refreshed before the message appears, also when adding failed. The empty id
    // moves to the last cover.
    AfterAdding(QString());
    Report(problems);
}

// Offers the covers of the collection's media and of the films on them, then has PictureStore take
// over the picked ones. Covers of all media come first and the films follow medium by medium: with
// media A and B the order is A, B, films of A, films of B.
void TFaddkolekce::TakeOverCovers() {
    Connection& conn = *Db.UniDatabase;
    PictureStore store(conn, PictureBase());
    QList<PictureChoice> choices;
    // The column name goes into the query as it is, so only the fixed names medium_id and film_id
    // are passed; the id is escaped.
    auto addCovers = [&](const QString& ownerColumn, const QString& ownerId, const QString& caption) {
        QSqlQuery q = conn.Select(QStringLiteral("select id, file from obaly where %1='%2' order by id")
                                      .arg(ownerColumn, Db.EscapeSqlText(ownerId)));
        while (q.next())
            choices.push_back({caption, store.PathOf(kKind, q.value(1).toString()), q.value(0).toString()});
    };
    // The media are copied out before further queries run, and the list serves both passes below.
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
        // The films are copied out too, so this query is read to its end before addCovers runs its
        // own.
        QList<QPair<QString, QString>> films;
        while (f.next())
            films << qMakePair(f.value(0).toString(), f.value(1).toString());
        for (const auto& [id, name] : films)
            addCovers(QStringLiteral("film_id"), id, name);
    }
    // Stops before the picker, which would have nothing to show.
    if (choices.isEmpty()) {
        Ui::Message(this, QStringLiteral("Nejsou k dispozici obaly ke sdílení"), QStringLiteral("Informace"),
                    Ui::Icon::Information);
        return;
    }
    const QStringList chosen = ChoosePictures(this, choices);
    // Cancelling ends without a message and changes nothing.
    if (chosen.isEmpty()) return;
    if (CoversToLoad) LoadCovers();
    // HasPictures is read from the list loaded just above and tells TakeOver whether the
    // collection had covers before this batch.
    const PictureStore::Batch b = store.TakeOver(kKind, CollectionId, chosen, PGobaly->HasPictures());
    QStringList problems = b.failures;
    // A cover that fails does not hide the others' result: its failure and a failed default are
    // gathered and reported together.
    if (!b.defaultError.isEmpty()) problems << b.defaultError;
    // A negative lastRowId means there is no row to go to, and the empty string sends AfterAdding
    // to the last cover; 41 becomes "41" and is looked up.
    AfterAdding(b.lastRowId >= 0 ? QString::number(b.lastRowId) : QString());
    Report(problems);
}
