#include "app/Nastaveni.h"

#include "app/Hlavni.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "online/OnlineCommands.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridLook.h"
#include "platform/ui/Inspector.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using Kind = TInspector::Kind;

TColourSelector::TColourSelector(const QString& name, const QString& caption, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(name);
    setToolTip(caption);
    setMinimumWidth(90);
    connect(this, &QPushButton::clicked, this, &TColourSelector::Choose);
}

void TColourSelector::SetColor(const QColor& color) {
    color_ = color;
    QPixmap swatch(28, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void TColourSelector::Choose() {
    QColorDialog dialog(color_, this);
    if (Ui::RunModal(dialog) == QDialog::Accepted) SetColor(dialog.currentColor());
}

namespace {
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The film rows keep their country, subtitle and audio texts ready-made in the chosen naming; the database
// window makes them anew (a window without that operation keeps the texts it has).
template <class Db> void RegenerateFilmLanguageTexts(Db* db) {
    if constexpr (requires { db->RegenerateFilmLanguageColumns(); }) db->RegenerateFilmLanguageColumns();
}

QWidget* PageWith(QWidget* content, const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(content);
    return page;
}
} // namespace

TFnastaveni::TFnastaveni(QWidget* parent, TMyAppConfig* config, TFdb* database)
    : QDialog(parent), Database(database), config_(config) {
    if (!config_ && FTAVR) config_ = FTAVR->AppConfig;
    setObjectName(QStringLiteral("Fnastaveni"));
    setWindowTitle(U("Nastavení programu"));
    resize(760, 560);
    BuildPages();
    FormCreate();
    // The items hold the settings from the start, so that a dialog run without being shown saves what it
    // shows.
    FormShow();
    shown_ = true;
}

void TFnastaveni::BuildPages() {
    auto* layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);

    // ---- Obecné ----
    NI = new TInspector(QStringLiteral("NI"));
    NI->AddGroup(U("Databáze"));
    NI->AddItem("NCheckOAutoOpenDb", Kind::Check, U("Automaticky otevřít poslední  otevřenou"));
    NI->AddGroup(U("Záložka po startu"));
    NI->AddItem("NRadioOFilm", Kind::Radio, U("Film"), "zalozka");
    NI->AddItem("NRadioOMedium", Kind::Radio, U("Médium"), "zalozka");
    NI->AddItem("NRadioOKolekce", Kind::Radio, U("Kolekce"), "zalozka");
    NI->AddItem("NRadioOZakaznik", Kind::Radio, U("Kontakty"), "zalozka");
    NI->AddGroup(U("Novinky"));
    NI->AddItem("NSEONovinky", Kind::Spin, U("Stáří záznamů v databázi"), U("dnů"));
    NI->AddGroup(U("Výpůjčky"));
    NI->AddItem("NCheckOVypujcky", Kind::Check, U("Upozorňovat"));
    NI->AddItem("NSEOVypujckyDny", Kind::Spin, U("po uplynutí"), U("dnů"));
    NI->AddGroup(U("Zálohování"));
    NI->AddItem("NEOzaloha", Kind::Folder, U("Adresář pro zálohu"));
    NI->AddGroup(U("Ostatní"));
    NI->AddItem("NCheckOOveritNovouVerzi", Kind::Check, U("Kontrolovat po startu novější verzi"));
    NI->AddItem("NCheckOExterniProhlizec", Kind::Check, U("Otevírat KVL v externím prohlížeči"));
    NI->AddItem("NEOmena", Kind::Text, U("Měna"));
    TSobecne = PageWith(NI, "TSobecne");
    PC->addTab(TSobecne, U("Obecné"));

    // ---- Vzhled ----
    NIvzhled = new TInspector(QStringLiteral("NIvzhled"));
    NIvzhled->AddGroup(U("Zobrazit záložky"));
    NIvzhled->AddItem("NCheckVFilm", Kind::Check, U("Film"));
    NIvzhled->AddItem("NCheckVMedium", Kind::Check, U("Médium"));
    NIvzhled->AddItem("NCheckVKolekce", Kind::Check, U("Kolekce"));
    NIvzhled->AddItem("NCheckVPujcovna", Kind::Check, U("Půjčovna"));
    NIvzhled->AddItem("NCheckVKvl", Kind::Check, U("KVL"));
    NIvzhled->AddItem("NCheckVTv", Kind::Check, U("TV program"));
    NIvzhled->AddGroup(U("Zobrazit záložky u filmu"));
    NIvzhled->AddItem("NCheckVF1", Kind::Check, U("Základní info"));
    NIvzhled->AddItem("NCheckVF2", Kind::Check, U("Obsazení"));
    NIvzhled->AddItem("NCheckVF3", Kind::Check, U("Detail"));
    NIvzhled->AddItem("NCheckVF4", Kind::Check, U("Obaly"));
    NIvzhled->AddItem("NCheckVF41", Kind::Check, U("Galerie"));
    NIvzhled->AddItem("NCheckVF5", Kind::Check, U("Bonusy/Ceny"));
    NIvzhled->AddItem("NCheckVF6", Kind::Check, U("Avi/DivX"));
    NIvzhled->AddItem("NCheckVF7", Kind::Check, U("Médium"));
    TSvzhled = PageWith(NIvzhled, "TSvzhled");
    PC->addTab(TSvzhled, U("Vzhled"));

    // ---- Databáze ----
    auto sortGroup = [](TInspector* ni, QChar l) {
        ni->AddGroup(U("Přehled"));
        ni->AddGroup(U("Řadit po startu"), 1);
        ni->AddItem(QStringLiteral("NCB%1raditpodle").arg(l), Kind::IndexCombo, U("Podle"));
        ni->AddItem(QStringLiteral("NCB%1raditsmer").arg(l), Kind::ListCombo, U("Směr"));
        ni->AddItem(QStringLiteral("NRB%1nakonec").arg(l), Kind::Radio, U("Na konec"),
                    QStringLiteral("start"));
        ni->AddItem(QStringLiteral("NRB%1nazacatek").arg(l), Kind::Radio, U("Na začátek"),
                    QStringLiteral("start"));
    };
    NIfilm = new TInspector(QStringLiteral("NIfilm"));
    sortGroup(NIfilm, QLatin1Char('F'));
    NIfilm->AddGroup(U("Vlastní položky"));
    const char* const customCaptions[9] = {"Vlastní ano/ne 1",   "Vlastní ano/ne 2",     "Vlastní ano/ne 3",
                                           "Vlastní celé číslo", "Vlastní reálné číslo", "Vlastní text 1",
                                           "Vlastní text 2",     "Vlastní text 3",       "Vlastní text 4"};
    for (int i = 0; i < 9; ++i)
        NIfilm->AddItem(QStringLiteral("EFvp%1").arg(i + 1), Kind::Text, U(customCaptions[i]));
    NIfilm->AddGroup(U("Výchozí hodnoty"));
    NIfilm->AddItem("NCBFvhtyp", Kind::Combo, U("Typ"));
    NIfilm->AddItem("NCBFvhfilm", Kind::Combo, U("Film"));
    NIfilm->AddItem("NCBFvhfobrazu", Kind::Combo, U("Formát obrazu"));
    NIfilm->AddItem("NCBFvhnobrazu", Kind::Combo, U("Norma obrazu"));
    NIfilm->AddItem("NCBFvhstatus", Kind::Combo, U("Status"));
    NIfilm->AddItem("NCBFvhedice", Kind::Combo, U("Edice"));
    NIfilm->AddItem("NCBFvhdistributor", Kind::Combo, U("Distributor"));
    NIfilm->AddItem("NFvhodnoceni", Kind::Buttons, U("Vlastní hodnocení"), QString(),
                    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5"), U("–")});
    NIfilm->AddItem("NSEFvhkvalita", Kind::Spin, U("Kvalita obrazu"));
    NIfilm->AddItem("NCheckFvhshlednuto", Kind::Check, U("Shlédnuto"));
    NIfilm->AddGroup(U("Zemi zobrazit jako"));
    NIfilm->AddItem("NRBFZ1", Kind::Radio, U("Název"), QStringLiteral("zeme"));
    NIfilm->AddItem("NRBFZ2", Kind::Radio, U("Vlastní název"), QStringLiteral("zeme"));
    NIfilm->AddItem("NRBFZ3", Kind::Radio, U("Zkratku"), QStringLiteral("zeme"));
    NIfilm->AddGroup(U("Titulky zobrazit jako"));
    NIfilm->AddItem("NRBFT1", Kind::Radio, U("Název"), QStringLiteral("titulky"));
    NIfilm->AddItem("NRBFT2", Kind::Radio, U("Zkratku"), QStringLiteral("titulky"));
    NIfilm->AddGroup(U("Zvuky zobrazit jako"));
    NIfilm->AddItem("NRBFZVUKY1", Kind::Radio, U("Název"), QStringLiteral("zvuky"));
    NIfilm->AddItem("NRBFZVUKY2", Kind::Radio, U("Zkratku"), QStringLiteral("zvuky"));
    NIfilm->AddGroup(U("Speciální nastavení"));
    NIfilm->AddItem("NCheckFdouble", Kind::Check, U("Kontrolovat duplicitu při ukládání"));
    NIfilm->AddItem("NCheckFupper", Kind::Check, U("Převádět název filmu automaticky na velká písmena"));

    NImedium = new TInspector(QStringLiteral("NImedium"));
    sortGroup(NImedium, QLatin1Char('M'));
    NImedium->AddGroup(U("Výchozí hodnoty"));
    NImedium->AddItem("NCBMvhtyp", Kind::Combo, U("Typ"));
    NImedium->AddItem("NCBMvhmedium", Kind::Combo, U("Medium"));
    NImedium->AddItem("NCBMvhumisteni", Kind::Combo, U("Umístění"));
    NImedium->AddItem("NCBMvhstav", Kind::Combo, U("Stav média"));
    NImedium->AddItem("NSEMvhkvalita", Kind::Spin, U("Kvalita obrazu"));
    NImedium->AddItem("NCheckMregion", Kind::Check, U("Všechny regiony"));
    const char* const regions[6] = {"1.USA, Kanada",
                                    "2. Západní Evropa, Japonsko, Jižní Afrika",
                                    "3. Jihovýchodní Asie",
                                    "4. Austrálie, Jižní Amerika",
                                    "5. Východní Evropa, Rusko, Afrika",
                                    "6. Čína"};
    for (int i = 0; i < 6; ++i)
        NImedium->AddChildItem("NCheckMregion", QStringLiteral("NCheckMR%1").arg(i + 1), Kind::Check,
                               U(regions[i]));
    NImedium->AddItem("NSEMvhvelikost", Kind::Spin, U("Velikost média"));
    NImedium->AddItem("NSEMvhksmedii", Kind::Spin, U("KS médií"));
    NImedium->AddItem("NCheckMvhcopy", Kind::Check, U("Copyprotected"));
    NImedium->AddItem("NCheckMvhvyrazeno", Kind::Check, U("Vyřazeno"));
    NImedium->AddItem("NSEMvhnc", Kind::Decimal, U("Nákupní cena"));
    NImedium->AddItem("NSEMvhpc", Kind::Decimal, U("Půjčovné"));
    NImedium->AddItem("NSEMvhksp", Kind::Spin, U("KS k půjčení"));

    NIkolekce = new TInspector(QStringLiteral("NIkolekce"));
    sortGroup(NIkolekce, QLatin1Char('K'));
    NIkolekce->AddGroup(U("Výchozí hodnoty"));
    NIkolekce->AddItem("NCheckKvhkompletni", Kind::Check, U("Kompletní"));

    NIzakaznik = new TInspector(QStringLiteral("NIzakaznik"));
    sortGroup(NIzakaznik, QLatin1Char('Z'));
    NIzakaznik->AddGroup(U("Výchozí hodnoty"));
    NIzakaznik->AddItem("NCheckZvhspolehlivy", Kind::Check, U("Spolehlivý"));
    NIzakaznik->AddItem("NCheckZvhnovinky", Kind::Check, U("Zasílat novinky"));
    NIzakaznik->AddItem("NSEZvhsleva", Kind::Spin, U("Sleva"));

    AdvOfficePager2 = new QTabWidget;
    AdvOfficePager2->setObjectName(QStringLiteral("AdvOfficePager2"));
    AdvOfficePager2->addTab(PageWith(NIfilm, "AdvOfficePage5"), U("Film"));
    AdvOfficePager2->addTab(PageWith(NImedium, "AdvOfficePage6"), U("Médium"));
    AdvOfficePager2->addTab(PageWith(NIkolekce, "AdvOfficePage7"), U("Kolekce"));
    AdvOfficePager2->addTab(PageWith(NIzakaznik, "AdvOfficePage8"), U("Kontakty"));
    TSdatabaze = PageWith(AdvOfficePager2, "TSdatabaze");
    PC->addTab(TSdatabaze, U("Databáze"));

    // ---- Přehledy ----
    AdvOfficePager1 = new QTabWidget;
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->addTab(ListColourPage(QLatin1Char('F')), U("Film"));
    AdvOfficePager1->addTab(ListColourPage(QLatin1Char('M')), U("Médium"));
    AdvOfficePager1->addTab(ListColourPage(QLatin1Char('K')), U("Kolekce"));
    AdvOfficePager1->addTab(ListColourPage(QLatin1Char('Z')), U("Kontakty"));
    NIprehled = new TInspector(QStringLiteral("NIprehled"));
    NIprehled->AddGroup(U("Hlavička"));
    NIprehled->AddItem("NCBHtema", Kind::Combo, U("Barevné téma"));
    NIprehled->AddItem("NAHzarovnani", Kind::Buttons, U("Zarovnání"), QString(),
                       {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")});
    NIprehled->AddItem("NFSHstyl", Kind::Toggles, U("Styl"), QString(),
                       {QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline")});
    NIprehled->AddGroup(U("Přehled"));
    NIprehled->AddItem("NFNHfont", Kind::FontName, U("Font"));
    NIprehled->AddItem("NSEHvelikost", Kind::Spin, U("Velikost"));
    NIprehled->AddItem("NSEHvyskaradku", Kind::Spin, U("Výška řádku"));
    NG = new QTableWidget(2, 3);
    NG->setObjectName(QStringLiteral("NG"));
    NG->setHorizontalHeaderLabels({U("Číslo"), U("Název"), U("Originál název")});
    auto* all = new QWidget;
    all->setObjectName(QStringLiteral("AdvOfficePage4"));
    auto* allLayout = new QHBoxLayout(all);
    allLayout->addWidget(NIprehled, 1);
    auto* previewBox = new QVBoxLayout;
    auto* heading = new QLabel(U("Náhled"));
    heading->setObjectName(QStringLiteral("Náhled"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    previewBox->addWidget(heading);
    previewBox->addWidget(NG, 1);
    allLayout->addLayout(previewBox, 1);
    AdvOfficePager1->addTab(all, U("Vše"));
    TSprehled = PageWith(AdvOfficePager1, "TSprehled");
    PC->addTab(TSprehled, U("Přehledy"));

    // ---- Připojení ----
    NIpripojeni = new TInspector(QStringLiteral("NIpripojeni"));
    NIpripojeni->AddGroup(U("Proxy server"));
    NIpripojeni->AddItem("NCheckPuseproxy", Kind::Check, U("Používám PROXY server"));
    NIpripojeni->AddChildItem("NCheckPuseproxy", "EPhost", Kind::Text, U("Host"));
    NIpripojeni->AddChildItem("NCheckPuseproxy", "NSEPport", Kind::Text, U("Port"));
    NIpripojeni->AddItem("NCheckPovereni", Kind::Check, U("Vyžaduje ověření"));
    NIpripojeni->AddChildItem("NCheckPovereni", "EPjmeno", Kind::Text, U("Jméno"));
    NIpripojeni->AddChildItem("NCheckPovereni", "EPheslo", Kind::Password, U("Heslo"));
    NIftp = new TInspector(QStringLiteral("NIftp"));
    NIftp->AddGroup(U("FTP"));
    NIftp->AddItem("EFhost", Kind::Text, U("Host"));
    NIftp->AddItem("NSEFport", Kind::Spin, U("Port"));
    NIftp->AddItem("EFjmeno", Kind::Text, U("Jméno"));
    NIftp->AddItem("EFheslo", Kind::Password, U("Heslo"));
    NIftp->AddItem("EFfolder", Kind::Text, U("Vzdálený adresář"));
    NIftp->AddItem("NCheckFpassive", Kind::Check, U("Použít pasivni režim přenosu"));
    NIsmtp = new TInspector(QStringLiteral("NIsmtp"));
    NIsmtp->AddGroup(U("SMTP"));
    NIsmtp->AddItem("EShost", Kind::Text, U("Host"));
    NIsmtp->AddItem("NSESport", Kind::Text, U("Port"));
    NIsmtp->AddItem("NCheckSover", Kind::Check, U("Vyžaduje ověření"));
    NIsmtp->AddChildItem("NCheckSover", "ESjmeno", Kind::Text, U("Jméno"));
    NIsmtp->AddChildItem("NCheckSover", "ESheslo", Kind::Password, U("Heslo"));
    NIsmtp->AddItem("NCheckSssl", Kind::Check, U("Použít SSL zabezpečení"));
    NIsmtp->AddGroup(U("Odchozí email"));
    NIsmtp->AddItem("ESemail", Kind::Text, U("Email"));
    NIsmtp->AddItem("ESjemail", Kind::Text, U("Jméno"));
    // The account on KVL that the service's commands act for, and where the service is.
    NIkvl = new TInspector(QStringLiteral("NIkvl"));
    NIkvl->AddGroup(U("Účet na KVL"));
    NIkvl->AddItem("EKemail", Kind::Text, U("Email"));
    NIkvl->AddItem("EKheslo", Kind::Password, U("Heslo"));
    NIkvl->AddGroup(U("Služba KVL"));
    NIkvl->AddItem("EKserver", Kind::Text, U("Adresa služby"));
    PCproxy = new QTabWidget;
    PCproxy->setObjectName(QStringLiteral("PCproxy"));
    TSproxy = PageWith(NIpripojeni, "TSproxy");
    TSftp = PageWith(NIftp, "TSftp");
    TSsmtp = PageWith(NIsmtp, "TSsmtp");
    TSkvl = PageWith(NIkvl, "TSkvl");
    PCproxy->addTab(TSproxy, U("Proxy server"));
    PCproxy->addTab(TSftp, U("FTP"));
    PCproxy->addTab(TSsmtp, U("SMTP"));
    PCproxy->addTab(TSkvl, U("KVL"));
    TSpripojeni = PageWith(PCproxy, "TSpripojeni");
    PC->addTab(TSpripojeni, U("Připojení"));

    // ---- TV špion ----
    NItvspion = new TInspector(QStringLiteral("NItvspion"));
    NItvspion->AddGroup(U("Nastavení TV špiona"));
    NItvspion->AddItem("NCheckTVactive", Kind::Check, U("Aktivní TV špion (odškrknutím jej vypnete)"));
    NItvspion->AddItem("NCheckTV24", Kind::Check, U("Po startu ukázat špiony na následujícíh 24 hodin"));
    TStvspion = PageWith(NItvspion, "TStvspion");
    PC->addTab(TStvspion, U("TV špion"));

    // ---- buttons ----
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBuloz = new QPushButton(U("F2 Uložit nastavení"), this);
    SBuloz->setObjectName(QStringLiteral("SBuloz"));
    SBuloz->setAutoDefault(false);
    IconSets::SetImageIndex(SBuloz, IconIndex::Save);
    SBstorno = new QPushButton(U("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    buttons->addWidget(SBuloz);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    PMhlavni = new QMenu(this);
    PMhlavni->setObjectName(QStringLiteral("PMhlavni"));
    F21 = PMhlavni->addAction(QStringLiteral("F2"));
    F21->setObjectName(QStringLiteral("F21"));
    F21->setShortcut(QKeySequence(Qt::Key_F2));
    F21->setShortcutContext(Qt::WindowShortcut);
    addAction(F21);

    connect(SBuloz, &QPushButton::clicked, this, &TFnastaveni::SBulozClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFnastaveni::SBstornoClick);
    connect(F21, &QAction::triggered, this, &TFnastaveni::F21Click);
    connect(PC, &QTabWidget::currentChanged, this, &TFnastaveni::PCChange);
    connect(NIprehled, &TInspector::AfterEdit, this, &TFnastaveni::NIprehledAfterEdit);
    connect(SBfkop, &QPushButton::clicked, this, &TFnastaveni::SBfkopClick);
    connect(SBmkop, &QPushButton::clicked, this, &TFnastaveni::SBmkopClick);
    connect(SBkkop, &QPushButton::clicked, this, &TFnastaveni::SBkkopClick);
    connect(SBkzak, &QPushButton::clicked, this, &TFnastaveni::SBkzakClick);
}

QWidget* TFnastaveni::ListColourPage(QChar l) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QString p = QStringLiteral("NC") + l;
    const char* const roles[4] = {"podklad", "text", "apodklad", "atext"};
    const char* const labels[4] = {"Podklad", "Text", "Alternativní podklad", "Alternativní text"};
    int row = 0;
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(U(labels[i])), row, 0);
        grid->addWidget(new TColourSelector(p + QLatin1String(roles[i]), U(labels[i])), row++, 1);
    }
    // The check boxes of the film page carry an "N"; the others do not.
    const QString checkPrefix =
        l == QLatin1Char('F') ? QStringLiteral("NCheckF") : QStringLiteral("Check") + l;
    auto* usebp = new QCheckBox(U("Použít barvy v přehledu"));
    usebp->setObjectName(checkPrefix + QStringLiteral("usebp"));
    grid->addWidget(usebp, row++, 0, 1, 2);
    struct State {
        const char* role;
        const char* label;
    };
    QList<State> states;
    if (l == QLatin1Char('F'))
        states = {{"brpujcene", "Půjčené"},
                  {"brreserve", "Rezervované"},
                  {"brshlednute", "Shlédnuté"},
                  {"brnovinky", "Novinky"}};
    else if (l == QLatin1Char('M'))
        states = {{"brpujcene", "Půjčené"}, {"brreserve", "Rezervované"}};
    else if (l == QLatin1Char('K'))
        states = {{"brkompletni", "Kompletní"}};
    else
        states = {{"brspolehlivy", "Spolehlivý"}};
    for (const State& s : states) {
        grid->addWidget(new QLabel(U(s.label)), row, 0);
        grid->addWidget(new TColourSelector(p + QLatin1String(s.role), U(s.label)), row++, 1);
    }
    auto* usebr = new QCheckBox(U("Použít barevné rozlišení"));
    usebr->setObjectName(checkPrefix + QStringLiteral("usebr"));
    grid->addWidget(usebr, row++, 0, 1, 2);
    QList<State> kinds;
    if (l == QLatin1Char('F'))
        kinds = {{"CheckFBRtyp", "Barevně odlišit typ"},
                 {"CheckFBRstatus", "Barevně odlišit status"},
                 {"CheckFBRzanr", "Barevně odlišit žánry"}};
    else if (l == QLatin1Char('M'))
        kinds = {{"CheckMBRtyp", "Barevně odlišit typ"},
                 {"CheckMBRlokace", "Barevně odlišit umístění"},
                 {"CheckMBRstav", "Barevně odlišit stav"}};
    for (const State& k : kinds) {
        auto* c = new QCheckBox(U(k.label));
        c->setObjectName(QLatin1String(k.role));
        grid->addWidget(c, row++, 0, 1, 2);
    }
    auto* combo = new QComboBox;
    combo->addItems(NastaveniForm::CopyTargets(l));
    combo->setCurrentIndex(-1);
    auto* copy = new QPushButton(U("Zkopírovat nastavení barev do "));
    switch (l.unicode()) {
    case 'F':
        CBpbfilm = combo, SBfkop = copy, combo->setObjectName("CBpbfilm"), copy->setObjectName("SBfkop");
        break;
    case 'M':
        CBpbmedium = combo, SBmkop = copy, combo->setObjectName("CBpbmedium"), copy->setObjectName("SBmkop");
        break;
    case 'K':
        CBpbkolekce = combo, SBkkop = copy, combo->setObjectName("CBpbkolekce"),
        copy->setObjectName("SBkkop");
        break;
    default:
        CBpbzakaznik = combo, SBkzak = copy, combo->setObjectName("CBpbzakaznik"),
        copy->setObjectName("SBkzak");
    }
    grid->addWidget(copy, row, 0);
    grid->addWidget(combo, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QList<TInspector*> TFnastaveni::Inspectors() const {
    return {NI,        NIvzhled,    NIfilm, NImedium, NIkolekce, NIzakaznik,
            NIprehled, NIpripojeni, NIftp,  NIsmtp,   NIkvl,     NItvspion};
}

void TFnastaveni::FormCreate() {
    ApplyFormIcons(this);
    if (!Database && FTAVR && FTAVR->MDItab)
        if (QMdiSubWindow* active = FTAVR->MDItab->activeSubWindow())
            Database = qobject_cast<TFdb*>(active->widget());
    // The preview's two sample rows.
    const char* const rows[2][3] = {{"1", "Nejaky nazev", "Nejaky orig nazev"},
                                    {"2", "Nejaky nazev 2", "Nejaky orig nazev 2"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            NG->setItem(r, c, new QTableWidgetItem(QLatin1String(rows[r][c])));
}

void TFnastaveni::showEvent(QShowEvent* event) {
    // The items take the settings once, when the dialog is first shown.
    if (!shown_) FormShow();
    shown_ = true;
    QDialog::showEvent(event);
}

void TFnastaveni::FormShow() {
    if (!config_) return;
    PC->setCurrentIndex(0);
    AdvOfficePager1->setCurrentIndex(0);
    AdvOfficePager2->setCurrentIndex(0);
    PCproxy->setCurrentIndex(0);
    // The code lists of the database window give the default-value combos their lines.
    TFdb* db = Database;
    loaded_ = NastaveniForm::Load(*config_, [db](ListSql::CodeList list) {
        QStringList lines;
        DataSet* q = db ? db->CodeListQuery(list) : nullptr;
        if (!q) return lines;
        const int field = q->FieldIndex(QStringLiteral("nazev"));
        if (field < 0) return lines;
        for (int row = 0; row < q->RecordCount(); ++row)
            lines << q->RowText(row, field);
        return lines;
    });
    WriteForm(loaded_);
    UpdatePreview();
}

void TFnastaveni::FillComboFromQuery(ListSql::CodeList list, const QString& item) {
    QStringList lines;
    if (DataSet* q = Database ? Database->CodeListQuery(list) : nullptr) {
        const int field = q->FieldIndex(QStringLiteral("nazev"));
        for (int row = 0; field >= 0 && row < q->RecordCount(); ++row)
            lines << q->RowText(row, field);
    }
    for (TInspector* ni : Inspectors())
        if (ni->HasItem(item)) ni->SetLines(item, lines);
}

void TFnastaveni::WriteForm(const TNastaveniForm& form) {
    for (TInspector* ni : Inspectors()) {
        ni->blockSignals(true);
        for (const QString& name : ni->ItemNames()) {
            if (form.Lines.contains(name)) ni->SetLines(name, form.Lines.value(name));
            if (form.Values.contains(name)) ni->SetValue(name, form.Values.value(name));
        }
        ni->blockSignals(false);
    }
    for (const QString& name : NastaveniForm::ColourItems())
        if (auto* s = findChild<TColourSelector*>(name)) s->SetColor(form.Values.value(name).value<QColor>());
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (!c->objectName().isEmpty() && form.Values.contains(c->objectName()))
            c->setChecked(form.Values.value(c->objectName()).toBool());
}

TNastaveniForm TFnastaveni::ReadForm() const {
    TNastaveniForm f;
    f.LoadedColourTexts = loaded_.LoadedColourTexts;
    for (TInspector* ni : Inspectors())
        for (const QString& name : ni->ItemNames())
            f.Values.insert(name, ni->Value(name));
    for (const QString& name : NastaveniForm::ColourItems())
        if (auto* s = findChild<TColourSelector*>(name)) f.Values.insert(name, s->Color());
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (!c->objectName().isEmpty() && !f.Values.contains(c->objectName()))
            f.Values.insert(c->objectName(), c->isChecked());
    return f;
}

void TFnastaveni::SBulozClick() {
    if (!config_) return;
    const bool languageChanged = NastaveniForm::Save(ReadForm(), *config_);
    // Every request reads the account and the address when it is made, so they hold from now on; the
    // service's home page follows its address.
    config_->ServiceHomeUrl = OnlineCommands::ServiceHomeAddress(config_->ServiceBaseUrl);
    config_->Save();
    if (Database) {
        Database->Catalogue->ApplyCurrencyText();
        Database->Catalogue->ApplyLookSettings();
        Database->Catalogue->ApplyCustomFieldCaptions();
        // The swatch columns follow their switches (the genre colours are read when they are switched on).
        Database->Catalogue->ApplySwatchModes();
        // The film list shows its country, subtitle and audio texts in the new naming.
        if (languageChanged) {
            RegenerateFilmLanguageTexts(Database);
            if (Database->UQfilm) Database->UQfilm->Refresh();
        }
    }
    accept();
}

void TFnastaveni::ShowAccountPage() {
    PC->setCurrentWidget(TSpripojeni);
    PCproxy->setCurrentWidget(TSkvl);
    NIkvl->SelectFirstEditable();
}

void TFnastaveni::F21Click() {
    SBuloz->click();
}
void TFnastaveni::SBstornoClick() {
    reject();
}

void TFnastaveni::PCChange() {
    QWidget* page = PC->currentWidget();
    if (page == TSobecne)
        NI->SelectFirstEditable();
    else if (page == TSvzhled)
        NIvzhled->SelectFirstEditable();
    else if (page == TStvspion)
        NItvspion->SelectFirstEditable();
    else if (page == TSpripojeni)
        for (TInspector* ni : {NIpripojeni, NIftp, NIsmtp, NIkvl})
            ni->SelectFirstEditable();
    else if (page == TSdatabaze)
        for (TInspector* ni : {NIfilm, NImedium, NIkolekce, NIzakaznik})
            ni->SelectFirstEditable();
}

void TFnastaveni::Copy(QChar from, QComboBox* combo) {
    TNastaveniForm f = ReadForm();
    NastaveniForm::CopyColours(f, from, combo->currentIndex());
    for (const QString& name : NastaveniForm::ColourItems())
        if (auto* s = findChild<TColourSelector*>(name)) s->SetColor(f.Values.value(name).value<QColor>());
}

void TFnastaveni::SBfkopClick() {
    Copy(QLatin1Char('F'), CBpbfilm);
}
void TFnastaveni::SBmkopClick() {
    Copy(QLatin1Char('M'), CBpbmedium);
}
void TFnastaveni::SBkkopClick() {
    Copy(QLatin1Char('K'), CBpbkolekce);
}
void TFnastaveni::SBkzakClick() {
    Copy(QLatin1Char('Z'), CBpbzakaznik);
}

void TFnastaveni::NIprehledAfterEdit() {
    UpdatePreview();
}

void TFnastaveni::UpdatePreview() {
    GridLook::ApplyHeaderTheme(NG->horizontalHeader(),
                               NIprehled->Value(QStringLiteral("NCBHtema")).toString());
    NG->verticalHeader()->setDefaultSectionSize(
        qMax(1, NIprehled->Value(QStringLiteral("NSEHvyskaradku")).toInt()));
    QFont f = NG->font();
    const QString family = NIprehled->Value(QStringLiteral("NFNHfont")).toString();
    if (!family.isEmpty()) f.setFamily(family);
    const int size = NIprehled->Value(QStringLiteral("NSEHvelikost")).toInt();
    if (size > 0) f.setPointSize(size);
    // Unlike the stored setting, the preview shows several styles at once.
    const int styles = NIprehled->Value(QStringLiteral("NFSHstyl")).toInt();
    f.setBold(styles & 1);
    f.setItalic(styles & 2);
    f.setUnderline(styles & 4);
    NG->setFont(f);
    const int align = NIprehled->Value(QStringLiteral("NAHzarovnani")).toInt();
    if (align >= 0) {
        const Qt::Alignment a = align == 0 ? Qt::AlignLeft : align == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        NG->horizontalHeader()->setDefaultAlignment(a | Qt::AlignVCenter);
    }
    NG->viewport()->update();
}
