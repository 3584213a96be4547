#include "media/Addmedium.h"

#include "db/Dbhlavni.h"
#include "db/LostCommit.h"
#include "db/RowCheck.h"
#include "film/FilmDelete.h"
#include "film/FilmPart.h"
#include "film/KeptNumbers.h"
#include "film/MediumLoans.h"
#include "media/MediaCommands.h"
#include "media/MediaPart.h"
#include "media/MediumFilmEditor.h"
#include "media/MediumRules.h"
#include "pictures/PicturePage.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CellColours.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "settings/Nastavodkazy.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyleOptionProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using CodeList = ListSql::CodeList;

namespace {

const QString kPlacementPath = QStringLiteral("Faddmedium\\");
// The films grid's columns drawn by the editor.
constexpr int kRatingColumn = 6;
constexpr int kOwnRatingColumn = 7;

QToolButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QSpinBox* NewSpin(QWidget* parent, const char* name, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    return s;
}

// Prices keep their cents: the spin boxes show two decimals.
QDoubleSpinBox* NewPrice(QWidget* parent, const char* name) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setDecimals(2);
    s->setRange(0, 99999999);
    return s;
}

template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QWidget* WithButton(QWidget* parent, QWidget* field, QToolButton* button) {
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(button);
    return box;
}

QString ComboId(const QComboBox* combo, const QString& fallback) {
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : fallback;
}

} // namespace

TFaddmedium::TFaddmedium(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), Db(db), config_(config) {
    setObjectName(QStringLiteral("Faddmedium"));
    setWindowTitle(QStringLiteral("Přidej/Edituj medium"));
    FormCreate();
}

TFaddmedium::~TFaddmedium() = default;

QString TFaddmedium::RegionItemText(int item) {
    static const char* const texts[] = {
        " 0. Bez omezení",
        " 1. USA, Kanada",
        " 2. Západní Evropa, Japonsko, Jižní Afrika",
        " 3. Jihovýchodní Asie",
        " 4. Austrálie, Jižní Amerika",
        " 5. Východní Evropa, Rusko, Afrika",
        " 6. Čína",
        " A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní Ásie",
        " B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland",
        " C. Rusko, Indie, Čína a zbytek svět"};
    return QString::fromUtf8(texts[item]);
}

void TFaddmedium::FormCreate() {
    Connection* conn = Db.UniDatabase.get();
    auto query = [&](const char* name) {
        auto* q = new DataSet(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetConnection(conn);
        return q;
    };
    UQmediumfilm = query("UQmediumfilm");
    UQfilm = query("UQfilm");
    UQvypujcky = query("UQvypujcky");
    CreateControls();
    CreateShortcuts();
    setMinimumSize(792, 520);
    if (Db.Placements) Db.Placements->RestorePlacement(kPlacementPath, this);
    DPaddmedium->IniFile = config_.DockIniFile;
    DPaddmedium->Persistent = !config_.DockIniFile.isEmpty();
    DPaddmedium->LoadLayout();
    PrintsPending = true;
    CoversPending = true;
}

void TFaddmedium::CreateControls() {
    auto* root = new QVBoxLayout(this);

    Pvrch = Named(new QWidget(this), "Pvrch");
    auto* top = new QVBoxLayout(Pvrch);
    top->setContentsMargins(0, 0, 0, 0);
    PC = Named(new QTabWidget(Pvrch), "PC");
    top->addWidget(PC);

    // ---- Informace o mediu ----
    TSmedium = Named(new QWidget(PC), "TSmedium");
    PC->addTab(TSmedium, QStringLiteral("Informace o mediu"));
    auto* mediumPage = new QHBoxLayout(TSmedium);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    auto* regionColumn = new QVBoxLayout;
    mediumPage->addLayout(left, 3);
    mediumPage->addLayout(right, 3);
    mediumPage->addLayout(regionColumn, 2);
    Enazev = Named(new QLineEdit(TSmedium), "Enazev");
    Enazev->setMaxLength(80);
    left->addRow(QStringLiteral("Název média"), Enazev);
    Datum = Named(new QDateEdit(TSmedium), "Datum");
    Datum->setCalendarPopup(true);
    Datum->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Leditovano = Named(new QLabel(TSmedium), "Leditovano");
    auto* dateRow = new QWidget(TSmedium);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(Datum);
    dateLayout->addWidget(Leditovano, 1);
    left->addRow(QStringLiteral("Datum založení"), dateRow);
    SEcislo = NewSpin(TSmedium, "SEcislo", 2147483647);
    left->addRow(QStringLiteral("Čislo média"), SEcislo);
    Eckod = Named(new QLineEdit(TSmedium), "Eckod");
    Eckod->setMaxLength(30);
    SBbarcode = NewButton(TSmedium, "SBbarcode", QStringLiteral("..."));
    SBbarcode->setToolTip(QStringLiteral("Čárový kód umístění"));
    left->addRow(QStringLiteral("Čárový kód"), WithButton(TSmedium, Eckod, SBbarcode));
    SEcislotyp = NewSpin(TSmedium, "SEcislotyp", 2147483647);
    CBtyp = Named(new QComboBox(TSmedium), "CBtyp");
    SpeedButton1 = NewButton(TSmedium, "SpeedButton1", QStringLiteral("..."));
    auto* typeRow = new QWidget(TSmedium);
    auto* typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(SEcislotyp);
    typeLayout->addWidget(CBtyp, 1);
    typeLayout->addWidget(SpeedButton1);
    left->addRow(QStringLiteral("Číslo/typ"), typeRow);
    // The length with its button and the reading of a disc stand in the first column, which has rows to
    // spare: the second column stays narrow enough to leave the regions the room their names need, and the
    // disc buttons are both on view (their keys click them only then).
    SEdelka = NewSpin(TSmedium, "SEdelka", 2147483647);
    SEdelka->setSuffix(QStringLiteral(" min."));
    SBsectidelku = NewButton(TSmedium, "SBsectidelku", QStringLiteral("Sečíst délky filmů"));
    left->addRow(QStringLiteral("Délka"), WithButton(TSmedium, SEdelka, SBsectidelku));
    ATBmedium = Named(new QToolBar(TSmedium), "ATBmedium");
    SBnacistzdvd = NewButton(ATBmedium, "SBnacistzdvd", QStringLiteral("F10 Načíst údaje z DVD"));
    SBnacistzblueray = NewButton(ATBmedium, "SBnacistzblueray", QStringLiteral("F11 Načíst údaje z Blu-ray"));
    connect(SBnacistzdvd, &QToolButton::clicked, this, &TFaddmedium::SBnacistzdvdClick);
    connect(SBnacistzblueray, &QToolButton::clicked, this, &TFaddmedium::SBnacistzbluerayClick);
    ATBmedium->addWidget(SBnacistzdvd);
    ATBmedium->addWidget(SBnacistzblueray);
    left->addRow(ATBmedium);
    LEregion = Named(new QLineEdit(TSmedium), "LEregion");
    LEregion->setReadOnly(true);
    LEregionList = Named(new QListWidget(TSmedium), "LEregionList");
    // The long region names wrap onto further lines: the narrow column shows them whole, not cut at its edge.
    LEregionList->setWordWrap(true);
    LEregionList->setResizeMode(QListView::Adjust);
    for (int i = 0; i < 10; ++i) {
        auto* item = new QListWidgetItem(RegionItemText(i), LEregionList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(LEregionList, &QListWidget::itemChanged, this, [this] { UpdateRegionText(); });
    regionColumn->addWidget(new QLabel(QStringLiteral("Region:"), TSmedium));
    regionColumn->addWidget(LEregion);
    regionColumn->addWidget(LEregionList, 1);

    CBlokace = Named(new QComboBox(TSmedium), "CBlokace");
    SpeedButton3 = NewButton(TSmedium, "SpeedButton3", QStringLiteral("..."));
    right->addRow(QStringLiteral("Umístění:"), WithButton(TSmedium, CBlokace, SpeedButton3));
    CBmedium = Named(new QComboBox(TSmedium), "CBmedium");
    SpeedButton2 = NewButton(TSmedium, "SpeedButton2", QStringLiteral("..."));
    right->addRow(QStringLiteral("Medium:"), WithButton(TSmedium, CBmedium, SpeedButton2));
    CBmenu = Named(new QComboBox(TSmedium), "CBmenu");
    SB1 = NewButton(TSmedium, "SB1", QStringLiteral("..."));
    right->addRow(QStringLiteral("Menu:"), WithButton(TSmedium, CBmenu, SB1));
    SEvelikostmedia = NewSpin(TSmedium, "SEvelikostmedia", 65000);
    right->addRow(QStringLiteral("Velikost média:"), SEvelikostmedia);
    SEksmedii = NewSpin(TSmedium, "SEksmedii", 65000);
    right->addRow(QStringLiteral("Ks médií:"), SEksmedii);
    CheckCopyprotected =
        Named(new QCheckBox(QStringLiteral("Copyprotected"), TSmedium), "CheckCopyprotected");
    CheckVyrazeno = Named(new QCheckBox(QStringLiteral("Vyřazeno"), TSmedium), "CheckVyrazeno");
    right->addRow(CheckCopyprotected);
    right->addRow(CheckVyrazeno);

    // ---- Obaly, Potisky ----
    auto picturePage = [this](const char* name, const QString& caption, PictureKind kind,
                              const PicturePage::Names& names, const char* linksName) {
        auto* page = Named(new QWidget(PC), name);
        PC->addTab(page, caption);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new PicturePage(page, Db, kind, true, names);
        l->addWidget(navigator);
        // The favourite links of the settings; the button itself edits them.
        auto* links = NewButton(navigator->Bar, linksName, QStringLiteral("Odkazy"));
        links->setMenu(PMro);
        links->setPopupMode(QToolButton::MenuButtonPopup);
        connect(links, &QToolButton::clicked, this, &TFaddmedium::SB2Click);
        navigator->Bar->addWidget(links);
        return std::make_pair(navigator, links);
    };
    PMro = Named(new QMenu(this), "PMro");
    for (int i = 1; i <= 8; ++i) {
        QAction* item = PMro->addAction(QString());
        item->setObjectName(QStringLiteral("http%1").arg(i));
        connect(item, &QAction::triggered, this,
                [this, i] { FavouriteLinks::Open(this, config_.FavouriteLinks[size_t(i - 1)].Url); });
        FavouriteLinkItems << item;
    }
    std::tie(PGobaly, AdvToolBarButton5) =
        picturePage("TSobaly", QStringLiteral("Obaly"), PictureKind::MediumCover,
                    {"Iobal", "Lpocetobal", "Pcestaobal", "Pobal", "SBfirstobal", "SBpriorobal", "SBnextobal",
                     "SBlastobal", "SBnastavdefault", "SBslideobal", "SBexportobaly", "SBexportobalyall"},
                    "AdvToolBarButton5");
    std::tie(PGpotisky, SB2) =
        picturePage("TSpotisky", QStringLiteral("Potisky"), PictureKind::MediumPrint,
                    {"Ipotisk", "Lpocetpotisk", "Pcestapotisk", "Ppotisk", "SBfirstpotisk", "SBpriorpotisk",
                     "SBnextpotisk", "SBlastpotisk", "SBnastavdefaultpotisk", "SBslidepotisk",
                     "SBexportpotisky", "SBexportpotiskyall"},
                    "SB2");
    PGobaly->setObjectName(QStringLiteral("PGobaly"));
    PGpotisky->setObjectName(QStringLiteral("PGpotisky"));
    TSobaly = PC->widget(1);
    TSpotisky = PC->widget(2);
    Pobal = PGobaly->Panel;
    Ppotisk = PGpotisky->Panel;
    Lpocetobal = PGobaly->Counter;
    Lpocetpotisk = PGpotisky->Counter;

    // ---- Půjčovna ----
    TSpujcovna = Named(new QWidget(PC), "TSpujcovna");
    PC->addTab(TSpujcovna, QStringLiteral("Půjčovna"));
    auto* lendPage = new QHBoxLayout(TSpujcovna);
    auto* lendForm = new QFormLayout;
    lendPage->addLayout(lendForm);
    CBstav = Named(new QComboBox(TSpujcovna), "CBstav");
    SpeedButton4 = NewButton(TSpujcovna, "SpeedButton4", QStringLiteral("..."));
    lendForm->addRow(QStringLiteral("Stav média:"), WithButton(TSpujcovna, CBstav, SpeedButton4));
    SEdks = NewSpin(TSpujcovna, "SEdks", 65000);
    lendForm->addRow(QStringLiteral("Ks k půjčení:"), SEdks);
    SEpc = NewPrice(TSpujcovna, "SEpc");
    lendForm->addRow(QStringLiteral("Cena za půjčení:"), SEpc);
    SEnc = NewPrice(TSpujcovna, "SEnc");
    lendForm->addRow(QStringLiteral("Nákupní cena:"), SEnc);
    if (!config_.Currency.isEmpty()) {
        SEpc->setSuffix(QLatin1Char(' ') + config_.Currency);
        SEnc->setSuffix(QLatin1Char(' ') + config_.Currency);
    }
    auto* quick = Named(new QGroupBox(QStringLiteral("Rychlé půjčení"), TSpujcovna), "GBpujceni");
    lendPage->addWidget(quick, 1);
    auto* quickLayout = new QFormLayout(quick);
    DBzakaznik = Named(new QComboBox(quick), "DBzakaznik");
    quickLayout->addRow(QStringLiteral("Komu"), DBzakaznik);
    Dod = Named(new QDateEdit(quick), "Dod");
    Ddo = Named(new QDateEdit(quick), "Ddo");
    for (QDateEdit* d : {Dod, Ddo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    }
    quickLayout->addRow(QStringLiteral("Datum zapůjčení"), Dod);
    quickLayout->addRow(QStringLiteral("Do kdy vrátit"), Ddo);
    SBpujcit = NewButton(quick, "SBpujcit", QStringLiteral("Pujčit"));
    SBvratit = NewButton(quick, "SBvratit", QStringLiteral("Vrátit"));
    auto* lendButtons = new QWidget(quick);
    auto* lendButtonsLayout = new QHBoxLayout(lendButtons);
    lendButtonsLayout->setContentsMargins(0, 0, 0, 0);
    lendButtonsLayout->addWidget(SBpujcit);
    lendButtonsLayout->addWidget(SBvratit);
    lendButtonsLayout->addStretch();
    quickLayout->addRow(lendButtons);
    DBvypujcky = Named(new QTableView(quick), "DBvypujcky");
    DBvypujcky->setModel(new DataSetModel(UQvypujcky,
                                          {{QStringLiteral("jmeno"), QStringLiteral("Jméno")},
                                           {QStringLiteral("prijmeni"), QStringLiteral("Příjmení")},
                                           {QStringLiteral("datum_pujcky"), QStringLiteral("Půjčeno"), 3},
                                           {QStringLiteral("datum_konce"), QStringLiteral("Vrátit"), 3}},
                                          DBvypujcky));
    quickLayout->addRow(DBvypujcky);
    connect(UQvypujcky, &DataSet::AfterScroll, this, [this] {
        const bool rows = UQvypujcky->IsOpen() && UQvypujcky->RecordCount() > 0;
        SBvratit->setEnabled(rows);
        DBvypujcky->setEnabled(rows);
    });

    // ---- the films of the medium, with their tool bar in a dock panel of its own ----
    Pspodek = Named(new QWidget(this), "Pspodek");
    auto* bottom = new QVBoxLayout(Pspodek);
    bottom->setContentsMargins(0, 0, 0, 0);
    DockHost = Named(new QMainWindow(Pspodek), "DockHost");
    // A main window always makes itself a top-level window; this one lives inside the editor.
    DockHost->setWindowFlags(Qt::Widget);
    bottom->addWidget(DockHost);
    DPaddmedium = new TDockPanel(QStringLiteral("DPaddmedium"), DockHost, QStringLiteral("dpaddmedium"));
    ATBfilm = Named(new QToolBar(QStringLiteral("Menu"), DockHost), "ATBfilm");
    // The film buttons open the film editor for a film of this medium; they come with it.
    SBpridatfilm = NewButton(ATBfilm, "SBpridatfilm", QStringLiteral("F5 Přidat"));
    SBeditujfilm = NewButton(ATBfilm, "SBeditujfilm", QStringLiteral("F4 Editovat"));
    SBpridatkvl = NewButton(ATBfilm, "SBpridatkvl", QStringLiteral("F8 Přidat z KVL"));
    SBduplikujfilm = NewButton(ATBfilm, "SBduplikujfilm", QStringLiteral("F3 Duplikovat"));
    SBFsmaz = NewButton(ATBfilm, "SBFsmaz", QStringLiteral("Smazat"));
    // A new film can always be added; the others act on a film of the list.
    for (QToolButton* b : {SBpridatfilm, SBeditujfilm, SBpridatkvl, SBduplikujfilm, SBFsmaz}) {
        b->setEnabled(b == SBpridatfilm);
        ATBfilm->addWidget(b);
    }
    DPaddmedium->AddToolBar(ATBfilm);
    DBGfmed = Named(new DataGrid(DockHost), "DBGfmed");
    DBGfmed->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGfmed->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGfmed->setModel(
        new DataSetModel(UQmediumfilm,
                         {{QStringLiteral("id"), QStringLiteral("Id")},
                          {QStringLiteral("poradi"), QStringLiteral("Pořadí"), 1},
                          {QStringLiteral("datum"), QStringLiteral("Datum vložení"), 3},
                          {QStringLiteral("cislo"), QStringLiteral("Číslo filmu"), 1},
                          {QStringLiteral("nazev"), QStringLiteral("Název")},
                          {QStringLiteral("original_nazev"), QStringLiteral("Původní název")},
                          {QStringLiteral("hodnoceni"), QStringLiteral("Hodnocení"), 1},
                          {QStringLiteral("vhodnoceni"), QStringLiteral("Vlastní hodnocení"), 1}},
                         DBGfmed));
    DBGfmed->horizontalHeader()->setSectionHidden(0, true);
    FollowCurrentRow(DBGfmed, UQmediumfilm);
    // The rating draws as a bar of per cent, the own rating as stars; the text colours alternate by the
    // settings.
    for (int column : {kRatingColumn, kOwnRatingColumn})
        DBGfmed->Column(column).mode = DataGrid::DrawMode::BackgroundOnly;
    DBGfmed->CustomDrawCell = [this](QPainter* painter, int column, int row, const QRect& cell, bool) {
        if (row >= UQmediumfilm->RecordCount()) return;
        if (column == kRatingColumn) {
            const int field = UQmediumfilm->FieldIndex(QStringLiteral("hodnoceni"));
            QStyleOptionProgressBar bar;
            bar.rect = cell.adjusted(2, 2, -2, -2);
            bar.minimum = 0;
            bar.maximum = 100;
            bar.progress = std::clamp(int(UQmediumfilm->RowValue(row, field).toInt()), 0, 100);
            bar.text = QString::number(bar.progress) + QLatin1Char('%');
            bar.textVisible = true;
            bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
            DBGfmed->style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, DBGfmed);
        } else if (column == kOwnRatingColumn) {
            const int field = UQmediumfilm->FieldIndex(QStringLiteral("vhodnoceni"));
            const int value = UQmediumfilm->RowValue(row, field).toInt();
            const int stars = value >= 1 && value <= 5 ? value : 0;
            const QFontMetrics fm = painter->fontMetrics();
            const int step = fm.horizontalAdvance(QChar(0x2605)) + 1;
            for (int i = 0; i < 5; ++i) {
                painter->setPen(i < stars ? QColor(0xE0, 0xA0, 0x00) : QColor(Qt::lightGray));
                painter->drawText(QRect(cell.left() + 2 + i * step, cell.top(), step, cell.height()),
                                  Qt::AlignVCenter | Qt::AlignLeft,
                                  QString(QChar(i < stars ? 0x2605 : 0x2606)));
            }
        }
    };
    DBGfmed->CellFormatting = [this](int, int row, bool selected, QColor& text) {
        QColor colour;
        if (FilmRowTextColour(row, selected, &colour)) text = colour;
    };
    DockHost->setCentralWidget(DBGfmed);

    // ---- bottom bar ----
    auto* bar = new QHBoxLayout;
    SBsave = NewButton(this, "SBsave", QStringLiteral("F2 Uložit medium"));
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    SBprevzit = NewButton(this, "SBprevzit", QStringLiteral("Převzít uložené údaje"));
    SBprevzit->setToolTip(QStringLiteral("Načíst do editoru údaje, které mezitím uložil jiný uživatel"));
    SBprevzit->hide();
    bar->addStretch();
    bar->addWidget(SBprevzit);
    bar->addWidget(SBsave);
    bar->addWidget(SBstorno);

    root->addWidget(Pvrch);
    root->addWidget(Pspodek, 1);
    root->addLayout(bar);
    Pvrch->setFixedHeight(250);

    connect(PC, &QTabWidget::currentChanged, this, [this] { PCChange(); });
    connect(SBsave, &QToolButton::clicked, this, &TFaddmedium::SBsaveClick);
    connect(SBstorno, &QToolButton::clicked, this, &TFaddmedium::SBstornoClick);
    connect(SBprevzit, &QToolButton::clicked, this, &TFaddmedium::SBprevzitClick);
    connect(CBtyp, &QComboBox::activated, this, [this] { CBtypChange(); });
    connect(SBbarcode, &QToolButton::clicked, this, &TFaddmedium::SBbarcodeClick);
    connect(SBpujcit, &QToolButton::clicked, this, &TFaddmedium::SBpujcitClick);
    connect(SBvratit, &QToolButton::clicked, this, &TFaddmedium::SBvratitClick);
    for (QToolButton* b : {SBpridatfilm, SBeditujfilm, SBpridatkvl, SBduplikujfilm})
        connect(b, &QToolButton::clicked, this, [this, b] { SBpridatfilmClick(b->objectName()); });
    connect(SBFsmaz, &QToolButton::clicked, this, &TFaddmedium::SBFsmazClick);
    connect(SBsectidelku, &QToolButton::clicked, this, &TFaddmedium::SBsectidelkuClick);
    connect(UQmediumfilm, &DataSet::AfterScroll, this, &TFaddmedium::UQmediumfilmAfterScroll);
    connect(UQmediumfilm, &DataSet::ViewReset, this, &TFaddmedium::UQmediumfilmAfterScroll);
    connect(UQfilm, &DataSet::AfterScroll, this, &TFaddmedium::UQmediumfilmAfterScroll);
    const std::pair<QToolButton*, CodeList> codeListButtons[] = {{SpeedButton1, CodeList::Typ},
                                                                 {SpeedButton2, CodeList::Medium},
                                                                 {SpeedButton3, CodeList::Lokace},
                                                                 {SpeedButton4, CodeList::Stav},
                                                                 {SB1, CodeList::Menu}};
    for (auto [button, list] : codeListButtons)
        connect(button, &QToolButton::clicked, this, [this, list] { EditCodeListOf(int(list)); });
}

// The function keys live in a menu that never pops up; each clicks its button, and only while that button
// can be clicked.
void TFaddmedium::CreateShortcuts() {
    PMhlavni = new QMenu(this);
    PMhlavni->setObjectName(QStringLiteral("PMhlavni"));
    const struct {
        const char* name;
        Qt::Key key;
        QToolButton* button;
    } keys[] = {{"F1", Qt::Key_F2, SBsave},
                {"f31", Qt::Key_F3, SBduplikujfilm},
                {"f41", Qt::Key_F4, SBeditujfilm},
                {"f51", Qt::Key_F5, SBpridatfilm},
                {"f81", Qt::Key_F8, SBpridatkvl},
                {"f101", Qt::Key_F10, SBnacistzdvd},
                {"f111", Qt::Key_F11, SBnacistzblueray}};
    for (const auto& k : keys) {
        auto* a = PMhlavni->addAction(k.button->text());
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(QKeySequence(k.key));
        a->setShortcutContext(Qt::WindowShortcut);
        QToolButton* button = k.button;
        connect(a, &QAction::triggered, this, [button] {
            if (button->isEnabled() && button->isVisibleTo(button->window())) button->click();
        });
        addAction(a);
    }
}

// ---- regions ----

void TFaddmedium::SetRegions(const MediumRules::Regions& regions) {
    const QSignalBlocker block(LEregionList);
    for (int i = 0; i < MediumRules::RegionCount; ++i)
        LEregionList->item(i + 1)->setCheckState(regions[i] ? Qt::Checked : Qt::Unchecked);
    UpdateRegionText();
}

MediumRules::Regions TFaddmedium::Regions() const {
    MediumRules::Regions r{};
    for (int i = 0; i < MediumRules::RegionCount; ++i)
        r[i] = LEregionList->item(i + 1)->checkState() == Qt::Checked;
    return r;
}

void TFaddmedium::SetNoRestriction(bool on) {
    const QSignalBlocker block(LEregionList);
    LEregionList->item(0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    UpdateRegionText();
}

void TFaddmedium::UpdateRegionText() {
    QStringList ticked;
    for (int i = 0; i < LEregionList->count(); ++i)
        if (LEregionList->item(i)->checkState() == Qt::Checked) ticked << LEregionList->item(i)->text();
    LEregion->setText(ticked.join(QLatin1Char(';')));
}

// ---- queries ----

bool TFaddmedium::LoadMediumFilms() {
    UQmediumfilm->Close();
    UQmediumfilm->SetSql(QStringLiteral("select * from film where  medium_id=") +
                         Db.EscapeSqlText(MediumId.isEmpty() ? QStringLiteral("0") : MediumId));
    const bool ok = UQmediumfilm->Open();
    if (!ok) UQmediumfilm->Close();
    // An empty list makes no move, yet the film buttons must follow it.
    UQmediumfilmAfterScroll();
    return ok;
}

bool TFaddmedium::LoadMediumCovers() {
    PGobaly->SetOwner(MediumId, MediumId, CollectionId);
    return PGobaly->Load();
}

bool TFaddmedium::LoadMediumPrints() {
    PGpotisky->SetOwner(MediumId);
    return PGpotisky->Load();
}

bool TFaddmedium::LoadMediumLoans() {
    return Db.OpenQuery(UQvypujcky,
                        QStringLiteral("select i.*,z.jmeno,z.prijmeni from z_item as i, zakaznik as z "
                                       "where i.zakaznik_id=z.id and i.medium_id='") +
                            Db.EscapeSqlText(MediumId) + QLatin1Char('\''));
}

// ---- pages ----

void TFaddmedium::PCChange() {
    QWidget* page = PC->currentWidget();
    if (page == TSpujcovna) {
        // A medium that is not saved yet has no row to lend: the loan waits for the first save.
        SBpujcit->setEnabled(AvailablePieces > 0 && HasContacts && ExistingMedium);
        if (AvailablePieces == TotalPieces) {
            SBvratit->setEnabled(false);
            DBvypujcky->setEnabled(false);
        } else {
            SBvratit->setEnabled(true);
            DBvypujcky->setEnabled(true);
            LoadMediumLoans();
        }
    } else if (page == TSobaly && CoversPending) {
        LoadMediumCovers();
        UpdateFavouriteLinkMenu();
        CoversPending = false;
    } else if (page == TSpotisky && PrintsPending) {
        LoadMediumPrints();
        UpdateFavouriteLinkMenu();
        PrintsPending = false;
    }
    PCChanging(PC->currentIndex());
}

void TFaddmedium::PCChanging(int index) {
    QWidget* page = PC->widget(index);
    const bool picturesPage = page == TSobaly || page == TSpotisky;
    // The picture pages take the whole window; the others share it with the films.
    Pspodek->setVisible(!picturesPage);
    if (picturesPage) {
        Pvrch->setMinimumHeight(0);
        Pvrch->setMaximumHeight(QWIDGETSIZE_MAX);
        static_cast<QBoxLayout*>(layout())->setStretchFactor(Pvrch, 1);
    } else {
        Pvrch->setFixedHeight(250);
        static_cast<QBoxLayout*>(layout())->setStretchFactor(Pvrch, 0);
    }
}

// ---- code lists, barcode ----

void TFaddmedium::EditCodeListOf(int list) {
    const struct {
        CodeList list;
        const char* table;
        bool colour;
        QComboBox* combo;
        QString* field;
    } buttons[] = {{CodeList::Typ, "c_typ", true, CBtyp, &TypeId},
                   {CodeList::Medium, "c_medium", false, CBmedium, &KindId},
                   {CodeList::Lokace, "c_lokace", true, CBlokace, &LocationId},
                   {CodeList::Stav, "c_stav", true, CBstav, &ConditionId},
                   {CodeList::Menu, "c_menu", false, CBmenu, &MenuId}};
    for (const auto& b : buttons) {
        if (int(b.list) != list) continue;
        if (Db.EditCodeList(QString::fromLatin1(b.table), false, b.colour))
            Db.FillCodeListCombo(Db.CodeListQuery(b.list), b.combo, b.field->toInt(), true);
        return;
    }
}

void TFaddmedium::SBbarcodeClick() {
    QString barcode;
    if (MediaCommands::GenerateLocationBarcode(this, Db, Eckod->text(), QString::number(SEcislo->value()),
                                               &barcode))
        Eckod->setText(barcode);
}

// ---- lending ----

void TFaddmedium::SBpujcitClick() {
    if (!SBpujcit->isEnabled()) return;
    const int contact = DBzakaznik->currentIndex() >= 0 ? DBzakaznik->currentData().toInt() : -1;
    MediumLoans* loans = Db.Film ? Db.Film->Loans : nullptr;
    if (!loans) {
        Ui::Message(this, QStringLiteral("Půjčování z editoru média zatím není k dispozici."),
                    QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    // The pieces change only for a loan that was really made.
    if (!loans->Lend(this, Db, MediumId, contact, SEpc->value(), Dod->date(), Ddo->date())) return;
    --AvailablePieces;
    LoanChanged = true;
    PCChange();
}

void TFaddmedium::SBvratitClick() {
    if (!UQvypujcky->IsOpen() || UQvypujcky->RecordCount() == 0) return;
    MediumLoans* loans = Db.Film ? Db.Film->Loans : nullptr;
    if (!loans) {
        Ui::Message(this, QStringLiteral("Vracení z editoru média zatím není k dispozici."),
                    QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    if (!loans->Return(this, Db, MediumId, UQvypujcky->Int(QStringLiteral("id")))) return;
    ++AvailablePieces;
    LoanChanged = true;
    PCChange();
}

// ---- the films of the medium ----

void TFaddmedium::UQmediumfilmAfterScroll() {
    const bool rows = HasRows(UQmediumfilm);
    for (QToolButton* b : {SBeditujfilm, SBpridatkvl, SBduplikujfilm, SBFsmaz})
        b->setEnabled(rows);
}

void TFaddmedium::SBpridatfilmClick(const QString& senderName) {
    MediumFilmEditor::Open(*this, senderName);
}

void TFaddmedium::SBFsmazClick() {
    if (!HasRows(UQmediumfilm)) {
        Ui::Message(this, MessageText(9), MessageText(1), Ui::Icon::Warning);
        return;
    }
    QList<int> selected;
    if (DBGfmed->selectionModel())
        for (const QModelIndex& i : DBGfmed->selectionModel()->selectedRows())
            selected << i.row();
    std::sort(selected.begin(), selected.end());
    const int idField = UQmediumfilm->FieldIndex(QStringLiteral("id"));
    const bool several = selected.size() >= 2;
    QVector<FilmDelete::Film> films;
    int last = UQmediumfilm->RecNo();
    if (several) {
        const QString question = MessageText(127) + QStringLiteral(" více filmů zaráz? (") +
                                 QString::number(selected.size()) + QStringLiteral(" filmů)");
        if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
        for (int row : selected)
            films.append({UQmediumfilm->RowText(row, idField), MediumId});
        last = selected.last();
    } else {
        const QString question = MessageText(75) + QLatin1Char(' ') +
                                 UQmediumfilm->Text(QStringLiteral("nazev")) + QStringLiteral(" (") +
                                 UQmediumfilm->Text(QStringLiteral("original_nazev")) + QStringLiteral(")?");
        if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
        films.append({UQmediumfilm->Text(QStringLiteral("id")), MediumId});
    }
    // The medium stays even without films: it is being edited.
    const FilmDelete::Outcome out = FilmDelete::DeleteFilms(
        *Db.UniDatabase, films, true, several, Db.DbConfig ? Db.DbConfig->PictureBase : QString());
    if (out.result != FilmDelete::Outcome::Deleted) {
        Ui::Message(this, FilmDelete::OutcomeMessage(out), MessageText(1),
                    out.result == FilmDelete::Outcome::Lent ? Ui::Icon::Warning : Ui::Icon::Critical);
        return;
    }
    // The film that followed the last deleted row stays current.
    const int next = last + 1 < UQmediumfilm->RecordCount() ? last + 1 : last;
    const QString keep = UQmediumfilm->RowText(next, idField);
    DBGfmed->clearSelection();
    LoadMediumFilms();
    UQmediumfilm->Locate(QStringLiteral("id"), keep);
    if (Db.UQfilm && Db.UQfilm->IsOpen()) Db.UQfilm->Refresh();
    Db.OpenMediumFilmsQuery();
}

void TFaddmedium::SBsectidelkuClick() {
    bool ok = false;
    QSqlQuery q =
        Db.UniDatabase->Select(QStringLiteral("select sum(delka) as celkem from film where medium_id='") +
                                   Db.EscapeSqlText(MediumId) + QLatin1Char('\''),
                               &ok);
    if (!ok) {
        Ui::Message(this, Db.UniDatabase->LastError(), MessageText(1), Ui::Icon::Critical);
        return;
    }
    // No films give an empty sum, which counts as 0.
    bool number = false;
    const double sum = q.next() ? q.value(0).toString().toDouble(&number) : 0;
    SEdelka->setValue(number ? int(sum) : 0);
}

bool TFaddmedium::FilmRowTextColour(int row, bool selected, QColor* colour) const {
    const TListLook& look = config_.FilmList;
    const CellColours::Alternating alt{look.UseColours, look.Background, look.TextColour, look.AltBackground,
                                       look.AltTextColour};
    const std::optional<QColor> c = CellColours::AlternatingText(alt, row, selected, false);
    if (!c) return false;
    *colour = *c;
    return true;
}

void TFaddmedium::UpdateFavouriteLinkMenu() {
    for (int i = 0; i < FavouriteLinkItems.size() && i < int(config_.FavouriteLinks.size()); ++i) {
        const TFavouriteLink& link = config_.FavouriteLinks[size_t(i)];
        FavouriteLinkItems[i]->setText(link.Caption.isEmpty() ? link.Url : link.Caption);
    }
}

void TFaddmedium::SB2Click() {
    if (Db.Media && Db.Media->EditFavouriteLinks(this)) UpdateFavouriteLinkMenu();
}

// ---- type ----

void TFaddmedium::CBtypChange() {
    TypeId = ComboId(CBtyp, TypeId);
    SEcislotyp->setValue(
        int(Db.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"),
                          QStringLiteral(" and typ_id='") + Db.EscapeSqlText(TypeId) + QLatin1Char('\''))));
}

// ---- save ----

void TFaddmedium::SBsaveClick() {
    const int newTotal = SEdks->value();
    if (PrintsPending) LoadMediumPrints();
    if (CoversPending) LoadMediumCovers();
    HasPrints = PGpotisky->HasPictures() ? 1 : 0;
    HasCovers = PGobaly->HasPictures() ? 1 : 0;
    // A new medium takes its code-list ids from the combos; one that is empty has no row to name.
    if (!ExistingMedium)
        for (const auto& [combo, caption] : {std::pair<QComboBox*, const char*>{CBtyp, "Typ"},
                                             {CBmedium, "Medium"},
                                             {CBlokace, "Umístění"},
                                             {CBstav, "Stav média"},
                                             {CBmenu, "Menu"}})
            if (combo->currentIndex() < 0) {
                Ui::Message(
                    this,
                    QStringLiteral("Médium nelze uložit, číselník „%1“ nemá žádnou použitelnou položku.")
                        .arg(QString::fromUtf8(caption)),
                    MessageText(1), Ui::Icon::Warning);
                return;
            }
    const QString menuId = ComboId(CBmenu, MenuId);
    const QString typeId = ComboId(CBtyp, TypeId);
    const QString locationId = ComboId(CBlokace, LocationId);
    const QString kindId = ComboId(CBmedium, KindId);
    const QString conditionId = ComboId(CBstav, ConditionId);

    if (!SettleLostSave()) return;
    int total = TotalPieces;
    int available = AvailablePieces;
    if (!MediumRules::ApplyPieces(newTotal, total, available)) {
        Ui::Message(this, MessageText(133), MessageText(1), Ui::Icon::Warning);
        return;
    }

    MediumRules::MediumValues v;
    v.datum = Datum->date();
    v.datumEditace = Clock::Today();
    v.cislo = SEcislo->value();
    v.carovyKod = Eckod->text();
    v.menuId = menuId;
    v.typId = typeId;
    v.lokaceId = locationId;
    v.stavId = conditionId;
    v.kindId = kindId;
    v.copyProtected = CheckCopyprotected->isChecked();
    v.vyrazeno = CheckVyrazeno->isChecked();
    v.vlicislo = SEcislotyp->value();
    v.hasPrints = HasPrints;
    v.hasCovers = HasCovers;
    v.velikost = SEvelikostmedia->value();
    v.delka = SEdelka->value();
    v.regions = Regions();
    v.ksmedii = SEksmedii->value();
    v.nakupniCena = SEnc->value();
    v.pujcovne = SEpc->value();
    if (ExistingMedium)
        v.unchanged = KeptNumbers::LeftAsRead(
            StoredAtOpen, {{QStringLiteral("nakupni_cena"), SEnc}, {QStringLiteral("pujcovne"), SEpc}});
    v.nazev = Enazev->text();
    v.ks = available;
    v.dks = total;
    if (ExistingMedium) v.ksChange = total - TotalPieces;

    MediumRules::SaveRequest request;
    request.existing = ExistingMedium;
    request.mediumId = MediumId;
    request.intoCollection = IntoCollection;
    request.collectionId = CollectionId;
    MediumRules::Outcome outcome = MediumRules::Save(*Db.UniDatabase, v, request, StoredAtOpen);
    if (outcome.changed) {
        // Another user changed the medium since the editor read it: save over it, or keep the editor open
        // with the means to take the stored values in.
        const QString question = RowCheck::MergeQuestion(
            QStringLiteral("Médium"), MediumRules::FieldCaptions(outcome.changedColumns), SBprevzit->text());
        if (Ui::AskYesNo(this, question, windowTitle()) != QMessageBox::Yes) {
            SBprevzit->show();
            return;
        }
        outcome = MediumRules::Save(*Db.UniDatabase, v, request, StoredAtOpen, true);
    }
    if (outcome.deleted) {
        Ui::Message(this, outcome.error, windowTitle(), Ui::Icon::Warning);
        return;
    }
    if (!outcome.ok) {
        // Nothing was written (or, when the commit's answer was lost, nobody can tell: its text says so,
        // and the next save finds it out); the user's input stays in the window.
        LostRows = outcome.lost;
        LostPieces = {total, available};
        Ui::Message(this,
                    (Db.UniDatabase->CommitOutcomeUnknown()
                         ? QString()
                         : QStringLiteral("Médium se nepodařilo uložit: ")) +
                        outcome.error,
                    MessageText(1), Ui::Icon::Critical);
        return;
    }
    MenuId = menuId;
    TypeId = typeId;
    LocationId = locationId;
    KindId = kindId;
    ConditionId = conditionId;
    TotalPieces = total;
    AvailablePieces = available;

    DataSet* media = Db.UQmedium;
    const qint64 id = MediumId.toLongLong();
    if (!ExistingMedium && (MediumId == QLatin1String("1") || media->Filtered() || !media->IsOpen() ||
                            media->RecordCount() == 0)) {
        Db.OpenMediumQuery();
        media->Locate(QStringLiteral("id"), id);
    } else {
        // The new or edited row is read back into the list where it stands, then the list is sorted again.
        media->RefreshRow(id);
        media->SetIndexFieldNames(media->IndexFieldNames());
        media->Locate(QStringLiteral("id"), id);
    }
    RefreshFilmRows();
    Saved = true;
    accept();
}

bool TFaddmedium::SettleLostSave() {
    QList<LostCommit::Row> rows;
    if (!LostCommit::Settle(this, *Db.UniDatabase, &LostRows, windowTitle(), &rows)) return false;
    if (rows.isEmpty()) return true;
    // The stored save is this editor's: a new medium is saved again as an update of its own row, and what
    // it wrote is the state the next save compares with, not another user's change.
    for (const LostCommit::Row& row : std::as_const(rows)) {
        if (row.made) {
            ExistingMedium = true;
            StoredAtOpen = row.now;
        } else {
            LostCommit::TakeWritten(row, &StoredAtOpen);
        }
    }
    TotalPieces = LostPieces.first;
    AvailablePieces = LostPieces.second;
    Saved = true;
    return true;
}

void TFaddmedium::ApplyStoredValues(const QVariantMap& row) {
    auto has = [&](const char* column) { return row.contains(QLatin1String(column)); };
    auto number = [&](const char* column) {
        return int(DataSet::IntValue(row.value(QLatin1String(column))));
    };
    // Dates as the providers give them, or as older catalogues wrote them.
    auto date = [&](const char* column) {
        const QVariant v = row.value(QLatin1String(column));
        const QDate d = v.toDate();
        return d.isValid() ? d : DateText::Parse(v.toString());
    };
    // A code list with no row in use leaves its combo empty; the medium then keeps the id it names.
    const struct {
        const char* column;
        CodeList list;
        QComboBox* combo;
        QString* field;
    } lists[] = {{"menu_id", CodeList::Menu, CBmenu, &MenuId},
                 {"typ_id", CodeList::Typ, CBtyp, &TypeId},
                 {"medium_id", CodeList::Medium, CBmedium, &KindId},
                 {"lokace_id", CodeList::Lokace, CBlokace, &LocationId},
                 {"stav_id", CodeList::Stav, CBstav, &ConditionId}};
    for (const auto& l : lists) {
        if (!has(l.column)) continue;
        const int id = number(l.column);
        const int shown = Db.FillCodeListCombo(Db.CodeListQuery(l.list), l.combo, id, true);
        *l.field = QString::number(l.combo->count() > 0 ? shown : id);
    }
    if (has("nazev")) Enazev->setText(row.value(QStringLiteral("nazev")).toString());
    if (has("datum")) Datum->setDate(date("datum"));
    if (has("datum_editace"))
        Leditovano->setText(QStringLiteral("Editováno ") + DateText::Format(date("datum_editace")));
    if (has("carovy_kod")) Eckod->setText(row.value(QStringLiteral("carovy_kod")).toString());
    if (has("copyprotected")) CheckCopyprotected->setChecked(number("copyprotected") != 0);
    if (has("vyrazeno")) CheckVyrazeno->setChecked(number("vyrazeno") != 0);
    const std::pair<const char*, QSpinBox*> spins[] = {{"cislo", SEcislo},
                                                       {"vlicislo", SEcislotyp},
                                                       {"velikost", SEvelikostmedia},
                                                       {"ksmedii", SEksmedii},
                                                       {"delka", SEdelka}};
    for (const auto& [column, spin] : spins)
        if (has(column)) spin->setValue(number(column));
    if (has("region1")) {
        MediumRules::Regions regions{};
        for (int i = 0; i < MediumRules::RegionCount; ++i)
            regions[i] = DataSet::IntValue(row.value(MediumRules::RegionColumn(i))) != 0;
        SetRegions(regions);
    }
    if (has("nakupni_cena")) SEnc->setValue(row.value(QStringLiteral("nakupni_cena")).toDouble());
    if (has("pujcovne")) SEpc->setValue(row.value(QStringLiteral("pujcovne")).toDouble());
    // The pieces move together, so the count lent stays whatever the total says.
    if (has("dks")) {
        TotalPieces = number("dks");
        AvailablePieces = number("ks");
        SEdks->setValue(TotalPieces);
    }
}

void TFaddmedium::SBprevzitClick() {
    Connection& conn = *Db.UniDatabase;
    bool ok = false;
    const QVariantMap now = RowCheck::Read(conn, QStringLiteral("medium"), MediumId, &ok);
    if (!ok) {
        Ui::Message(this, conn.LastError(), windowTitle(), Ui::Icon::Critical);
        return;
    }
    if (now.isEmpty()) {
        Ui::Message(this, RowCheck::DeletedText(QStringLiteral("Médium")), windowTitle(), Ui::Icon::Warning);
        return;
    }
    const QStringList changed =
        RowCheck::ChangedColumns(StoredAtOpen, now, MediumRules::EditedColumns(), MediumRules::ShownValue);
    QVariantMap taken{{QStringLiteral("datum_editace"), now.value(QStringLiteral("datum_editace"))}};
    for (const QString& column : changed)
        taken.insert(column, now.value(column));
    // The regions are one field: all their columns or none; the pieces go with their total.
    if (std::any_of(changed.cbegin(), changed.cend(),
                    [](const QString& c) { return c.startsWith(QLatin1String("region")); }))
        for (int i = 0; i < MediumRules::RegionCount; ++i)
            taken.insert(MediumRules::RegionColumn(i), now.value(MediumRules::RegionColumn(i)));
    if (taken.contains(QStringLiteral("dks")))
        taken.insert(QStringLiteral("ks"), now.value(QStringLiteral("ks")));
    ApplyStoredValues(taken);
    // What is stored now is what the next save compares with.
    StoredAtOpen = now;
    SBprevzit->hide();
}

// The film list shows columns of each film's medium.
void TFaddmedium::RefreshFilmRows() {
    DataSet* films = Db.UQfilm;
    if (!films || !films->IsOpen()) return;
    if (FilmAdded) {
        films->Refresh();
        return;
    }
    if (!UQmediumfilm->IsOpen()) return;
    for (int row = 0; row < UQmediumfilm->RecordCount(); ++row) {
        UQmediumfilm->MoveTo(row);
        const qint64 film = UQmediumfilm->Int(QStringLiteral("id"));
        if (films->Locate(QStringLiteral("id"), film, Db.LocateOptions)) films->RefreshRow(film);
    }
}

void TFaddmedium::SBstornoClick() {
    reject();
}

// ---- showing and closing ----

void TFaddmedium::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFaddmedium::FormShow() {
    Dod->setDate(Clock::Today());
    Ddo->setDate(Clock::Today().addDays(1));
    // The contacts for a quick loan.
    DBzakaznik->clear();
    if (DataSet* contacts = Db.UQzakaznik; contacts && contacts->IsOpen()) {
        for (int row = 0; row < contacts->RecordCount(); ++row) {
            const int name = contacts->FieldIndex(QStringLiteral("jmenoprijmeni"));
            const int idField = contacts->FieldIndex(QStringLiteral("id"));
            if (name < 0 || idField < 0) break;
            DBzakaznik->addItem(contacts->RowText(row, name), contacts->RowValue(row, idField));
        }
    }
    LoadMediumFilms();
    // Every film of the medium must be found in the film list while the editor is open.
    if (DataSet* films = Db.UQfilm) {
        SavedFilmFilter = films->Filter();
        SavedFilmFiltered = films->Filtered();
        if (films->IsOpen() && SavedFilmFiltered) films->SetFiltered(false);
        films->SetFilter(QString());
    }
    Enazev->setFocus();
}

void TFaddmedium::FormCloseQuery() {
    if (closing_) return;
    closing_ = true;
    if (DataSet* films = Db.UQfilm) {
        films->SetFilter(SavedFilmFilter);
        if (films->IsOpen() || !SavedFilmFiltered) films->SetFiltered(SavedFilmFiltered);
    }
    if (Db.Placements) Db.Placements->StorePlacement(kPlacementPath, this);
    if (DPaddmedium->Persistent) DPaddmedium->SaveLayout();
}

void TFaddmedium::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    QDialog::closeEvent(event);
}

void TFaddmedium::done(int result) {
    if (shown_) FormCloseQuery();
    QDialog::done(result);
}
