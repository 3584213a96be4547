// The film editor as a window: made with its pages, filled when first shown, moved through by its pages and
// function keys, and closed; a close without a save undoes what was written at once.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "film/AddfilmInternal.h"
#include "online/KvlData.h"
#include "online/Najit.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using AddfilmInternal::Button;
using AddfilmInternal::Named;
using FilmEditorRules::Page;

// Builds the controls and their connections only; film data is loaded in FormShow, after the
// opener has filled the state fields.
TFaddfilm::TFaddfilm(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), DbWindow(db), Config(config) {
    setObjectName(QStringLiteral("TFaddfilm"));
    setWindowTitle(QStringLiteral("Přidej/edituj film"));
    setMinimumSize(800, 600);
    auto* layout = new QVBoxLayout(this);
    PCmain = Named<QTabWidget>(this, "PCmain");
    layout->addWidget(PCmain);
    BuildFilmPage();
    BuildCastPage();
    BuildDetailPage();
    BuildMediumPage();
    BuildOtherPages();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBuloz = Button(this, "SBuloz", QStringLiteral("F2 Uložit film"));
    SBstorno = Button(this, "SBstorno", QStringLiteral("Storno"));
    SBprevzit = Button(this, "SBprevzit", QStringLiteral("Převzít uložené údaje"));
    SBprevzit->setToolTip(QStringLiteral("Načíst do editoru údaje, které mezitím uložil jiný uživatel"));
    SBprevzit->hide();
    buttons->addWidget(SBprevzit);
    buttons->addWidget(SBuloz);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBuloz, &QPushButton::clicked, this, &TFaddfilm::SBulozClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFaddfilm::SBstornoClick);
    connect(SBprevzit, &QPushButton::clicked, this, &TFaddfilm::SBprevzitClick);
    // Connected after the pages are built; PCmainChange also ignores changes until shown_ is set,
    // so building the tabs loads nothing.
    connect(PCmain, &QTabWidget::currentChanged, this, &TFaddfilm::PCmainChange);
    BuildShortcuts();

    TimerNet = Named<QTimer>(this, "TimerNet");
    TimerNet->setSingleShot(true);
    TimerNet->setInterval(300);
    connect(TimerNet, &QTimer::timeout, this, &TFaddfilm::TimerNetTimer);
    BuildOnlineLinks();
    // The editor opens where and as large as the user left it.
    if (DbWindow.Placements) DbWindow.Placements->RestorePlacement(QStringLiteral("Faddfilm\\"), this);
}

// Defined here because the unique_ptr members need the complete TFnajit and TKvlData to delete
// them, and the header only declares those classes.
TFaddfilm::~TFaddfilm() = default;

void TFaddfilm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFaddfilm::FormShow() {
    // Show events can come more than once. A second run would take the snapshots again, after
    // links may have changed, and a cancelled edit would then restore the changed state.
    if (shown_) return;
    shown_ = true;
    if (ExistingFilm) {
        bool ok = false;
        // Read into a local first, so a failed read leaves StoredAtOpen.links as it was.
        const FilmSave::StoredLinks links = FilmSave::ReadLinks(*DbWindow.UniDatabase, FilmId, &ok);
        if (ok) StoredAtOpen.links = links;
    }
    // All three snapshots are taken now, before any handler can change a link.
    LoadCrew(true);
    LoadCountries(true);
    {
        // The cast page loads on its first opening, but the undo needs the cast as it is now, so
        // the rows are read here too. They go into the snapshot only when the whole read
        // succeeded, and castSnapshotTaken_ records that.
        QVector<FilmEditorRules::CastRow> cast;
        QString error;
        if (FilmEditorRules::LoadCastRows(*DbWindow.UniDatabase, FilmId, &cast, &error)) {
            Snapshot.cast = cast;
            castSnapshotTaken_ = true;
            const auto texts = FilmEditorRules::JoinCast(cast);
            CastText = texts.all;
            Ehlavni_role->setText(texts.main);
        }
    }
    LoadGenreAndLanguageChecks(true, true);
    // The genre links are put back too when the editor closes without a save.
    FilmEditorRules::LoadIds(*DbWindow.UniDatabase, FilmEditorRules::GenresSql(FilmId), &Snapshot.genres,
                             nullptr);
    // The quick loan is offered from today until tomorrow: opened on 30 April, it runs to 1 May.
    Dod->setDate(Clock::Today());
    Ddo->setDate(Clock::Today().addDays(1));
    DBzakaznik->clear();
    if (DataSet* contacts = DbWindow.UQzakaznik; contacts && contacts->IsOpen()) {
        const int name = contacts->FieldIndex(QStringLiteral("jmenoprijmeni"));
        const int idField = contacts->FieldIndex(QStringLiteral("id"));
        // Each item shows the contact's name and carries the id as its data. If either column is
        // missing, the loop ends at once and the list stays empty.
        for (int row = 0; name >= 0 && idField >= 0 && row < contacts->RecordCount(); ++row)
            DBzakaznik->addItem(contacts->RowText(row, name), contacts->RowValue(row, idField));
    }
    // Has to come before the start page is chosen below, since that choice can run PCmainChange,
    // which reads these flags.
    CastPending = true;
    BonusPending = true;
    HasBooklet = false;
    BookletChanged = false;

    bool ok = false;
    BookletBytes =
        DbWindow.UniDatabase->ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                          QStringLiteral("film_id='") + FilmId + QLatin1Char('\''), &ok);
    Ibooklet->clear();
    BookletPicture = QPixmap();
    if (ok && !BookletBytes.isEmpty()) {
        QImage image;
        // JPEG is tried first, then whatever format Qt recognises from the bytes. HasBooklet
        // becomes true only for a picture that could be decoded.
        if (image.loadFromData(BookletBytes, "JPEG") || image.loadFromData(BookletBytes)) {
            BookletPicture = QPixmap::fromImage(image);
            FitImageStretch(Ibooklet);
            HasBooklet = true;
        }
    }

    if (KvlId > 0) SBakt->setEnabled(true);
    UpdateFavouriteLinkMenu();

    // The index n is shared by this array, Config.ShowFilmPages and StartPage, so the order must
    // not change on its own: StartPage 2 opens TSdetail.
    const QWidget* pages[8] = {TSfilm, TSobsazeni, TSdetail, TSobaly, TSgalerie, TSceny, TSavi, TSmedium};
    for (int n = 0; n < 8; ++n) {
        bool visible = Config.ShowFilmPages[n];
        if (n == Page::PageMedium && FromMediumEditor) visible = false;
        // A hidden tab keeps its index, so indexOf and PageOf go on working for the pages behind
        // it.
        PCmain->setTabVisible(PCmain->indexOf(const_cast<QWidget*>(pages[n])), visible);
    }
    // A start page that is hidden, or a number outside 1 to 7, leaves the current tab. As shown_
    // is already true, switching the tab also loads the chosen page through PCmainChange.
    if (StartPage >= 1 && StartPage <= 7) {
        const int index = PCmain->indexOf(const_cast<QWidget*>(pages[StartPage]));
        if (PCmain->isTabVisible(index)) PCmain->setCurrentIndex(index);
    }
    if (PCmain->currentWidget() == TSfilm) Enazev->setFocus();

    // The nine names are used by position: 0 to 2 for the check boxes, 3 and 4 for the labels of
    // the numeric fields, 5 to 8 for those of the text fields.
    const auto& names = Config.UserFieldNames;
    CheckV1->setText(names[0]);
    CheckV2->setText(names[1]);
    CheckV3->setText(names[2]);
    LSEV1->setText(names[3]);
    LSEV2->setText(names[4]);
    LEV1->setText(names[5]);
    LEV2->setText(names[6]);
    LEV3->setText(names[7]);
    LEV4->setText(names[8]);
    UQbonusAfterScroll();
    UQcenyAfterScroll();
}

// Compares the page widgets instead of counting tabs, so the result does not depend on the tab
// order. An index without a widget, such as -1, counts as the film page.
FilmEditorRules::Page TFaddfilm::PageOf(int tabIndex) const {
    const QWidget* w = PCmain->widget(tabIndex);
    if (w == TSobsazeni) return Page::PageCast;
    if (w == TSdetail) return Page::PageDetail;
    if (w == TSmedium) return Page::PageMedium;
    if (w == TSobaly) return Page::PageCovers;
    if (w == TSgalerie) return Page::PageGallery;
    if (w == TSceny) return Page::PagePrizes;
    if (w == TSavi) return Page::PageAvi;
    return Page::PageFilm;
}

void TFaddfilm::PCmainChange(int index) {
    if (!shown_) return;
    switch (PageOf(index)) {
    case Page::PageCast:
        // The pending flag limits the load to the first visit; coming back to the page keeps the
        // rows already in the table.
        if (CastPending) {
            LoadCast(true);
            CastPending = false;
        }
        break;
    case Page::PagePrizes:
        if (BonusPending) {
            LoadPrizeList();
            LoadBonusList();
            BonusPending = false;
        }
        break;
    case Page::PageMedium:
        // Unlike the other pages, the loan group is set up on every visit. PCMChange is called
        // directly because the inner tab may already stand on the covers or prints, in which case
        // it sends no change signal of its own.
        UpdateLoanGroup();
        PCMChange();
        break;
    case Page::PageCovers:
        if (FilmCoversPending) LoadFilmCovers();
        FilmCoversPending = false;
        break;
    case Page::PageGallery:
        if (GalleryPending) LoadGallery();
        GalleryPending = false;
        break;
    default:
        break;
    }
}

void TFaddfilm::PCMChange() {
    // An inner tab change while another main page is open loads nothing; PCmainChange calls this
    // again once the medium page is opened.
    if (!shown_ || PCmain->currentWidget() != TSmedium) return;
    if (PCM->currentWidget() == TSpotisky && MediumPrintsPending) {
        LoadMediumPrints();
        MediumPrintsPending = false;
    } else if (PCM->currentWidget() == TSMobaly && MediumCoversPending) {
        LoadMediumCovers();
        MediumCoversPending = false;
    }
}

// The key and the current page give the object name of a button, which is then looked up among the
// dialog's children; renaming a button therefore breaks its key. Returns true only when a button
// was really clicked.
bool TFaddfilm::FunctionKey(int key) {
    const QString target = FilmEditorRules::FunctionKeyTarget(key, PageOf(PCmain->currentIndex()));
    if (target.isEmpty()) return false;
    auto* button = findChild<QAbstractButton*>(target);
    // A key acts only while its button does: a disabled button's command has nothing to work on.
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

void TFaddfilm::SBstornoClick() {
    // Must be set before reject(), which leads through done() to FormCloseQuery, where this flag
    // decides whether the undo runs.
    RollBackOnClose = true;
    Saved = false;
    reject();
}

void TFaddfilm::DropTextInfoDrop(const QString& text) {
    REobsah->append(text);
}

bool TFaddfilm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == REobsah->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        // The cast fits both events, as QDragEnterEvent derives from QDropEvent. Data without text
        // goes back to the control's own handling.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasText()) return false;
        if (event->type() == QEvent::Drop) DropTextInfoDrop(drop->mimeData()->text());
        // The drag has to be accepted on entering, or no drop follows. Returning true keeps the
        // text control from inserting the same text a second time.
        drop->acceptProposedAction();
        return true;
    }
    if (watched == Ibooklet && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        IbookletClick();
        return true;
    }
    // A click on a read-only crew field opens the people editor of its profession.
    if (event->type() == QEvent::MouseButtonRelease) {
        // The profession property is what marks a crew field; its number tells ShowPeople which
        // profession to edit. Other line edits fall through to the base class.
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property("profession").isValid()) {
            ShowPeople(edit->property("profession").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFaddfilm::FormCloseQuery() {
    if (!RollBackOnClose) return true;
    // The changed flags tell the undo which kinds of links were touched, and the snapshot holds
    // what they were at opening. filmInserted reports whether an earlier save attempt already
    // inserted the film row.
    FilmEditorRules::UndoInput input;
    input.filmId = FilmId;
    input.mediumId = MediumId;
    input.existingFilm = ExistingFilm;
    input.filmInserted = SaveProgress.filmInserted;
    input.crewChanged = CrewChanged;
    input.castChanged = CastChanged;
    input.countriesChanged = CountriesChanged;
    input.genresChanged = GenresChanged;
    input.snapshot = Snapshot;
    QString error;
    const QString pictureBase = DbWindow.DbConfig ? DbWindow.DbConfig->PictureBase : QString();
    if (FilmEditorRules::RunUndo(*DbWindow.UniDatabase, input, FromMediumEditor, pictureBase, &error))
        return true;
    Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    return false;
}

void TFaddfilm::done(int result) {
    // Closing is always allowed; a close without a save undoes what was written at once.
    if (!closing_) {
        // Set before the undo, so that a second call of done(), for example while the error
        // message is open, does not run the undo again.
        closing_ = true;
        FormCloseQuery();
    }
    // Stored after a save and after a cancel alike. QDialog::done comes last because it ends the
    // modal run, and the opener must not continue before the undo has finished.
    if (DbWindow.Placements) DbWindow.Placements->StorePlacement(QStringLiteral("Faddfilm\\"), this);
    QDialog::done(result);
}
