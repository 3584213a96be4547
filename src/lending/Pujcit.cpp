#include "lending/Pujcit.h"

#include "catalogue/CataloguePart.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "lending/LendingGrid.h"
#include "media/Vybermedium.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
std::vector<GridColumn> Columns(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<GridColumn> columns;
    for (auto [field, caption] : list)
        columns.push_back(GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), 0});
    return columns;
}

std::vector<GridColumn> MediumColumns() {
    auto c = Columns({{"id", "Id"},
                      {"pocetfilmu", "Filmů"},
                      {"datum", "Datum"},
                      {"cislo", "Číslo média"},
                      {"carovy_kod", "Čárový kód"},
                      {"kdispozici", "K dispozici"},
                      {"typ", "Typ"},
                      {"lokace", "Umístění"},
                      {"medium", "Médium"},
                      {"nazev", "Název"},
                      {"ksmedii", "KS medií"},
                      {"nakupni_cena", "Nákupní cena"},
                      {"pujcovne", "Půjčovné"},
                      {"reserve", "Rezervováno"},
                      {"datum_editace", "Datum editace"},
                      {"velikost", "Velikost"},
                      {"region", "Region"},
                      {"copyprotected", "Copyprotected"},
                      {"vlicislo", "Číslo typu"},
                      {"stav", "Stav"}});
    c[2].type = c[14].type = 3;
    c[11].type = c[12].type = 4;
    return c;
}

std::vector<GridColumn> FilmColumns() {
    auto c = Columns({{"id", "Id"},
                      {"shlednuto", "Shlédnuto"},
                      {"cislo", "Číslo filmu"},
                      {"datum", "Datum"},
                      {"typ", "Typ"},
                      {"nazev", "Název"},
                      {"original_nazev", "Originální název"},
                      {"rezie", "Režie"},
                      {"zeme", "Země"},
                      {"herci", "Herci"},
                      {"rok", "Rok"},
                      {"delka", "Délka"},
                      {"hodnoceni", "Hodnocení"},
                      {"zanr", "Žánr"},
                      {"zvuky", "Zvuky"},
                      {"titulky", "Titulky"},
                      {"carovy_kod", "Čárový kód"},
                      {"umisteni", "Umístění"},
                      {"distributor", "Distributor"},
                      {"edice", "Edice"},
                      {"kdispozici", "K dispozici"},
                      {"reserve", "Rezervováno"},
                      {"status", "Status"},
                      {"ks", "Ks k dispozici"},
                      {"dks", "Celkem ks"},
                      {"cislomedia", "Číslo média"},
                      {"hlavni_role", "Hlavní role"},
                      {"kolekce", "Kolekce"},
                      {"medium_id", "Médium Id"}});
    c[1].type = 2;
    c[3].type = 3;
    return c;
}

QString Quoted(const QString& text) {
    return FilterExpression::EscapeText(text);
}

void SelectionMenu(QTableView* grid, const char* prefix) {
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("PM") + QLatin1String(prefix));
    auto item = [&](const char* suffix, const char* caption, void (*run)(QTableView*)) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QStringLiteral("PM") + QLatin1String(prefix) + QLatin1String(suffix));
        QObject::connect(a, &QAction::triggered, grid, [grid, run] { run(grid); });
    };
    item("vse", "Vybrat vše", &LendingGrid::SelectAll);
    item("zvse", "Zrušit výběr všech", &LendingGrid::ClearSelection);
    item("ivse", "Invertovat výběr", &LendingGrid::InvertSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}
} // namespace

TFpujcit::TFpujcit(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : PickerDialog(parent), MediumQuery(db.UQmedium), FilmQuery(db.UQfilm), DbWindow(&db), config_(config),
      newDays_(config.NewDays), dockIni_(config.DockIniFile) {
    setObjectName(QStringLiteral("Fpujcit"));
    setWindowTitle(QStringLiteral("Půjčit"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);

    // Medium page.
    TSmedium = new QWidget(PC);
    TSmedium->setObjectName(QStringLiteral("TSmedium"));
    auto* mediumLayout = new QVBoxLayout(TSmedium);
    mediumLayout->setContentsMargins(0, 0, 0, 0);
    // Each page's tool bars live in dock panels of a main window inside the page, around the grid.
    auto dockHost = [](QWidget* page, const char* name) {
        auto* host = new QMainWindow(page);
        host->setObjectName(QString::fromLatin1(name));
        // A main window always makes itself a top-level window; this one lives inside the dialog.
        host->setWindowFlags(Qt::Widget);
        page->layout()->addWidget(host);
        return host;
    };
    QMainWindow* mediumHost = dockHost(TSmedium, "DockHostmedium");
    DockPanels[0] =
        new TDockPanel(QStringLiteral("pujcitmedium"), mediumHost, QStringLiteral("pujcitmedium"));
    DockPanels[1] = new TDockPanel(QStringLiteral("pujcitmedium1"), mediumHost,
                                   QStringLiteral("pujcitmedium1"), Qt::BottomToolBarArea);
    DPpujcitmedium = new QToolBar(mediumHost);
    DPpujcitmedium->setObjectName(QStringLiteral("DPpujcitmedium"));
    SBhledejmedium = DPpujcitmedium->addAction(QStringLiteral("F8"));
    SBhledejmedium->setObjectName(QStringLiteral("SBhledejmedium"));
    SBMdefiltr = DPpujcitmedium->addAction(QStringLiteral("F9 Deaktivuj filtr"));
    SBMdefiltr->setObjectName(QStringLiteral("SBMdefiltr"));
    SBFMvlastni = DPpujcitmedium->addAction(QString::fromUtf8("Vlastní filtry"));
    SBFMvlastni->setObjectName(QStringLiteral("SBFMvlastni"));
    auto edit = [](QToolBar* bar, const char* name, const QString& hint) {
        auto* e = new QLineEdit(bar);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(hint);
        bar->addWidget(e);
        return e;
    };
    auto check = [](QToolBar* bar, const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, bar);
        c->setObjectName(QString::fromLatin1(name));
        bar->addWidget(c);
        return c;
    };
    Ehledejmedium = edit(DPpujcitmedium, "Ehledejmedium", QStringLiteral("hledej..."));
    DPpujcitmedium->addSeparator();
    CheckFMnazev = check(DPpujcitmedium, "CheckFMnazev", QString());
    EFMnazev = edit(DPpujcitmedium, "EFMnazev", QStringLiteral("název"));
    CheckFMckod = check(DPpujcitmedium, "CheckFMckod", QString());
    EFMckod = edit(DPpujcitmedium, "EFMckod", QStringLiteral("čárový kód"));
    CheckFMnovinky = check(DPpujcitmedium, "CheckFMnovinky", QStringLiteral("Novinky"));
    CheckFMpujceno = check(DPpujcitmedium, "CheckFMpujceno", QStringLiteral("Půjčeno"));
    CheckFMreserve = check(DPpujcitmedium, "CheckFMreserve", QStringLiteral("Rezervováno"));
    DockPanels[0]->AddToolBar(DPpujcitmedium);
    DBGmedium = LendingGrid::Make(mediumHost, "DBGmedium", MediumQuery, MediumColumns());
    DBGmedium->setColumnHidden(0, true);
    LendingGrid::ColourRows(DBGmedium, MediumQuery, config.MediumList);
    SelectionMenu(DBGmedium, "M");
    mediumHost->setCentralWidget(DBGmedium);
    PC->addTab(TSmedium, QStringLiteral("Podle médií"));

    // Film page.
    TSfilm = new QWidget(PC);
    TSfilm->setObjectName(QStringLiteral("TSfilm"));
    (new QVBoxLayout(TSfilm))->setContentsMargins(0, 0, 0, 0);
    QMainWindow* filmHost = dockHost(TSfilm, "DockHostfilm");
    DockPanels[2] = new TDockPanel(QStringLiteral("pujcitfilm"), filmHost, QStringLiteral("pujcitfilm"));
    DockPanels[3] = new TDockPanel(QStringLiteral("pujcitfilm1"), filmHost, QStringLiteral("pujcitfilm1"),
                                   Qt::BottomToolBarArea);
    DPpujcitfilm = new QToolBar(filmHost);
    DPpujcitfilm->setObjectName(QStringLiteral("DPpujcitfilm"));
    SBhledejfilm = DPpujcitfilm->addAction(QStringLiteral("F8"));
    SBhledejfilm->setObjectName(QStringLiteral("SBhledejfilm"));
    SBFdefiltr = DPpujcitfilm->addAction(QStringLiteral("F9 Deaktivuj filtr"));
    SBFdefiltr->setObjectName(QStringLiteral("SBFdefiltr"));
    SBFFvlastni = DPpujcitfilm->addAction(QString::fromUtf8("Vlastní filtry"));
    SBFFvlastni->setObjectName(QStringLiteral("SBFFvlastni"));
    Ehledejfilm = edit(DPpujcitfilm, "Ehledejfilm", QStringLiteral("hledej..."));
    DPpujcitfilm->addSeparator();
    CheckFFnazev = check(DPpujcitfilm, "CheckFFnazev", QString());
    EFFnazev = edit(DPpujcitfilm, "EFFnazev", QStringLiteral("název"));
    DockPanels[2]->AddToolBar(DPpujcitfilm);
    DBGfilm = LendingGrid::Make(filmHost, "DBGfilm", FilmQuery, FilmColumns());
    DBGfilm->setColumnHidden(0, true);
    DBGfilm->setColumnHidden(6, true);
    LendingGrid::ColourRows(DBGfilm, FilmQuery, config.FilmList);
    SelectionMenu(DBGfilm, "F");
    filmHost->setCentralWidget(DBGfilm);
    PC->addTab(TSfilm, QStringLiteral("Podle filmů"));

    SBsave = AddButtons(layout, "SBsave", QStringLiteral("F2 Půjčit"), Accepted);

    SBhledejmedium->setEnabled(false);
    SBMdefiltr->setEnabled(false);
    SBhledejfilm->setEnabled(false);
    SBFdefiltr->setEnabled(false);
    connect(Ehledejmedium, &QLineEdit::textChanged, this, &TFpujcit::EhledejmediumChange);
    connect(Ehledejfilm, &QLineEdit::textChanged, this, &TFpujcit::EhledejfilmChange);
    connect(SBhledejmedium, &QAction::triggered, this, &TFpujcit::SBhledejmediumClick);
    connect(SBhledejfilm, &QAction::triggered, this, &TFpujcit::SBhledejfilmClick);
    for (QCheckBox* box : {CheckFMnazev, CheckFMckod, CheckFMnovinky, CheckFMpujceno, CheckFMreserve})
        connect(box, &QCheckBox::clicked, this, &TFpujcit::FilterMedia);
    connect(CheckFFnazev, &QCheckBox::clicked, this, &TFpujcit::FilterFilms);
    connect(EFMnazev, &QLineEdit::textChanged, this, [this](const QString& t) {
        CheckFMnazev->setChecked(!t.isEmpty());
        FilterMedia();
    });
    connect(EFMckod, &QLineEdit::textChanged, this, [this](const QString& t) {
        CheckFMckod->setChecked(!t.isEmpty());
        FilterMedia();
    });
    connect(EFFnazev, &QLineEdit::textChanged, this, [this](const QString& t) {
        CheckFFnazev->setChecked(!t.isEmpty());
        FilterFilms();
    });
    connect(SBMdefiltr, &QAction::triggered, this, &TFpujcit::SBMdefiltrClick);
    connect(SBFdefiltr, &QAction::triggered, this, &TFpujcit::SBFdefiltrClick);
    connect(SBFMvlastni, &QAction::triggered, this, &TFpujcit::SBFMvlastniClick);
    connect(SBFFvlastni, &QAction::triggered, this, &TFpujcit::SBFFvlastniClick);
    connect(PC, &QTabWidget::currentChanged, this, &TFpujcit::PCChange);
    // A filter that leaves the page's list empty disables the confirm button at once.
    auto updateSave = [this] {
        SBsave->setEnabled(HasRowsToConfirm(MediumPage() ? MediumQuery : FilmQuery));
    };
    connect(MediumQuery, &DataSet::ViewReset, this, updateSave);
    connect(FilmQuery, &DataSet::ViewReset, this, updateSave);
    connect(SBsave, &QPushButton::clicked, this, &TFpujcit::SBsaveClick);
    connect(DBGmedium, &QAbstractItemView::doubleClicked, SBsave, &QPushButton::click);
    connect(DBGfilm, &QAbstractItemView::doubleClicked, SBsave, &QPushButton::click);
    connect(AddKey("F21", Qt::Key_F2), &QAction::triggered, SBsave, &QPushButton::click);
    connect(AddKey("F81", Qt::Key_F8), &QAction::triggered, this, [this] {
        QAction* a = MediumPage() ? SBhledejmedium : SBhledejfilm;
        if (a->isEnabled()) a->trigger();
    });
    connect(AddKey("F91", Qt::Key_F9), &QAction::triggered, this, [this] {
        QAction* a = MediumPage() ? SBMdefiltr : SBFdefiltr;
        if (a->isEnabled()) a->trigger();
    });
}

int TFpujcit::Execute() {
    const QString placement = QStringLiteral("Fpujcit\\");
    for (TDockPanel* panel : DockPanels) {
        panel->IniFile = dockIni_;
        panel->Persistent = !dockIni_.isEmpty();
        panel->LoadLayout();
    }
    if (DbWindow->Placements) DbWindow->Placements->RestorePlacement(placement, this);
    FormShow();
    const int result = Ui::RunModal(*this);
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(placement, this);
    for (TDockPanel* panel : DockPanels)
        if (panel->Persistent) panel->SaveLayout();
    return result;
}

void TFpujcit::FormShow() {
    Accepted = false;
    DbWindow->Catalogue->ApplyGridLook(DBGmedium);
    DbWindow->Catalogue->ApplyGridLook(DBGfilm);
    LendingGrid::FitCaptions(DBGmedium);
    LendingGrid::FitCaptions(DBGfilm);
    PC->setCurrentWidget(TSmedium);
    PCChange();
    Ehledejmedium->setFocus();
}

bool TFpujcit::MediumPage() const {
    return PC->currentWidget() == TSmedium;
}

void TFpujcit::EhledejmediumChange(const QString& text) {
    if (text.isEmpty()) {
        MediumQuery->SetFiltered(false);
        SBhledejmedium->setEnabled(false);
        return;
    }
    ApplyFilter(MediumQuery, TFvybermedium::SearchExpression(text));
    SBhledejmedium->setEnabled(true);
}

void TFpujcit::EhledejfilmChange(const QString& text) {
    if (text.isEmpty()) {
        ApplyFilter(FilmQuery, QString());
        SBhledejfilm->setEnabled(false);
        return;
    }
    static const char* const columns[] = {
        "nazev",        "d_nazev",  "original_nazev", "rezie",        "zeme",          "kolekce_nazev",
        "kolekce_tema", "namet",    "scenar",         "kamera",       "hudba",         "zvuk",
        "zanr",         "zvuky",    "titulky",        "v_text1",      "v_text2",       "v_text3",
        "v_text4",      "umisteni", "edice",          "norma_obrazu", "format_obrazu", "status",
        "carovy_kod",   "herci"};
    const QString s = Quoted(text.toLower());
    const QString d = Quoted(TFdb::FoldDiacritics(text.toLower()));
    QStringList terms;
    for (const char* column : columns) {
        // A column the list lacks would make the whole expression fail; it can hold no match anyway.
        if (!FilmQuery->HasField(QString::fromLatin1(column))) continue;
        terms << QString::fromLatin1(column) + QStringLiteral(" like '%") +
                     (qstrcmp(column, "d_nazev") == 0 ? d : s) + QStringLiteral("%'");
    }
    ApplyFilter(FilmQuery, QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    SBhledejfilm->setEnabled(true);
}

void TFpujcit::SBhledejmediumClick() {
    Ehledejmedium->clear();
    MediumQuery->SetFiltered(false);
    SBhledejmedium->setEnabled(false);
    Ehledejmedium->setFocus();
}

void TFpujcit::SBhledejfilmClick() {
    Ehledejfilm->clear();
    FilmQuery->SetFiltered(false);
    SBhledejfilm->setEnabled(false);
    Ehledejfilm->setFocus();
}

void TFpujcit::FilterMedia() {
    TFvybermedium::Panel p;
    p.name = CheckFMnazev->isChecked();
    p.news = CheckFMnovinky->isChecked();
    p.barcode = CheckFMckod->isChecked();
    p.lent = CheckFMpujceno->isChecked();
    p.reserved = CheckFMreserve->isChecked();
    p.nameText = EFMnazev->text();
    p.barcodeText = EFMckod->text();
    const QString filter = TFvybermedium::PanelExpression(p, Clock::Today(), newDays_);
    ApplyFilter(MediumQuery, filter);
    SBMdefiltr->setEnabled(!filter.isEmpty());
}

void TFpujcit::FilterFilms() {
    const QString filter = CheckFFnazev->isChecked() ? QStringLiteral(" nazev like '%") +
                                                           Quoted(EFFnazev->text()) + QStringLiteral("%' ")
                                                     : QString();
    ApplyFilter(FilmQuery, filter);
    SBFdefiltr->setEnabled(!filter.isEmpty());
}

void TFpujcit::SBMdefiltrClick() {
    MediumQuery->SetFiltered(false);
    MediumQuery->SetFilter(QString());
    {
        const QSignalBlocker b1(EFMckod), b2(EFMnazev);
        EFMckod->clear();
        EFMnazev->clear();
    }
    CheckFMnazev->setChecked(false);
    CheckFMckod->setChecked(false);
    SBMdefiltr->setEnabled(false);
    SBFMvlastni->setToolTip(QString());
}

void TFpujcit::SBFdefiltrClick() {
    FilmQuery->SetFiltered(false);
    FilmQuery->SetFilter(QString());
    {
        const QSignalBlocker block(EFFnazev);
        EFFnazev->clear();
    }
    CheckFFnazev->setChecked(false);
    SBFdefiltr->setEnabled(false);
    SBFFvlastni->setToolTip(QString());
}

// A saved filter replaces the page's filter expression; the window remembers the filter chosen last.
void TFpujcit::SBFMvlastniClick() {
    QString name;
    if (!PickSavedFilter(this, *DbWindow, config_, 1, *MediumQuery, &name)) return;
    SBFMvlastni->setToolTip(name);
    SBMdefiltr->setEnabled(true);
}

void TFpujcit::SBFFvlastniClick() {
    QString name;
    if (!PickSavedFilter(this, *DbWindow, config_, 0, *FilmQuery, &name)) return;
    SBFFvlastni->setToolTip(name);
    SBFdefiltr->setEnabled(true);
}

void TFpujcit::PCChange() {
    SBsave->setEnabled(HasRowsToConfirm(MediumPage() ? MediumQuery : FilmQuery));
    (MediumPage() ? Ehledejmedium : Ehledejfilm)->setFocus();
}

void TFpujcit::SBsaveClick() {
    if (!HasRowsToConfirm(MediumPage() ? MediumQuery : FilmQuery)) return;
    Accepted = true;
    accept();
}
