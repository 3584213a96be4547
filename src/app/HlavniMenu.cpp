// The main window's actions, main menu, quick-command tool bar and status bar, and the commands that only
// launch the window or operation of another part of the program.
#include "app/Hlavni.h"

#include "backup/BackupCommands.h"
#include "db/DatabaseCommands.h"
#include "db/Dbhlavni.h"
#include "db/NewDatabase.h"
#include "film/FilmCommands.h"
#include "import/ImportCommands.h"
#include "lending/LendingCommands.h"
#include "media/MediaCommands.h"
#include "online/OnlineCommands.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "reports/ReportCommands.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/Clock.h"
#include "platform/DateText.h"

namespace {
// A code list of the database window: its action, caption, table and whether the editor shows
// abbreviations and colours.
struct CodeList {
    // Object name of the action. CreateActions assigns it, and CodeListExecute compares against it
    // to find the row again when the command is triggered.
    const char* action;
    const char* caption;
    // Passed to EditCodeList as Latin-1, so it has to stay plain ASCII, unlike the caption, which
    // is read as UTF-8.
    const char* table;
    bool abbreviations;
    bool colour;
};
// The order must match codeListMembers in CreateActions, which pairs the rows with the action
// members by position. The country list has no row because it opens an editor of its own.
const CodeList kCodeLists[] = {
    {"AciselnikZanr", "Žánr", "c_zanr", false, true},
    {"AciselnikKanaly", "Kanály", "c_kanal", false, false},
    {"AciselnikTyp", "Typ", "c_typ", false, true},
    {"AciselnikFormat", "Formát obrazu", "c_format", false, false},
    {"AciselnikNorma", "Norma obrazu", "c_norma", false, false},
    {"AciselnikMenu", "Film/menu", "c_menu", false, false},
    {"AciselnikStatus", "Status", "c_status", false, true},
    {"AciselnikDistributor", "Distributor", "c_distributor", false, false},
    {"AciselnikBonus", "Bonus", "c_bonus", false, false},
    {"AciselnikSoutez", "Soutěž", "c_soutez", false, false},
    {"AciselnikKategorie", "Kategorie soutěže", "c_kategorie", false, false},
    {"AciselnikMedium", "Médium", "c_medium", false, false},
    {"AciselnikEdice", "Edice", "c_edice", false, false},
    {"AciselnikLokace", "Umístění", "c_lokace", false, true},
    {"AciselnikStavMedia", "Stav média", "c_stav", false, true},
};

// The colour schemes in menu order (groups split by separators): number, caption, main-menu item, popup item.
struct Scheme {
    // The number given to the styler and kept in the settings. A negative number marks a
    // separator, and the other fields of that row are null.
    int number;
    const char* caption;
    const char* mainItem;
    const char* popupItem;
};
// The rows follow the menu, not the numbers, so a scheme can be moved between groups without
// changing what is stored. The numbers themselves must not be reassigned, since AppConfig->Styler
// refers to them.
const Scheme kSchemes[] = {
    {0, "Office 2003 Blue", "Office2003Blue1", "Office2003Blue2"},
    {3, "Office 2003 Classic", "Office2003Classic1", "Office2003Classic2"},
    {2, "Office 2003 Olive", "Office20031", "Office1"},
    {1, "Office 2003 Silver", "Office20032", "Office2"},
    {-1, nullptr, nullptr, nullptr},
    {5, "Office 2007 Obsidian", "Office2007Black1", "Office2007Black2"},
    {4, "Office 2007 Luna", "Office2007Luna1", "Office2007Luna2"},
    {9, "Office 2007 Silver", "Office2007Silver1", "Office2007Silver2"},
    {-1, nullptr, nullptr, nullptr},
    {15, "Office 2010 Black", "Office2010Black1", "Office2010Black2"},
    {13, "Office 2010 Blue", "Office2010Blue1", "Office2010Blue2"},
    {14, "Office 2010 Silver", "Office2010Silver1", "Office2010Silver2"},
    {-1, nullptr, nullptr, nullptr},
    {6, "Windows XP", "WindowsXp1", "WindowsXp2"},
    {10, "Windows Vista", "WindowsVista1", "WindowsVista2"},
    {11, "Windows 7", "Windows71", "Windows1"},
    {12, "Terminál", "erminl1", "erminl2"},
    {7, "Whidbey", "Whidbey1", "Whidbey2"},
};
// Ticked while the menus are being built; ApplyStoredColourScheme later moves the tick to the
// scheme in use.
const int kDesignScheme = 13;

// The items and tool-bar buttons that work on the active database window; everything else stays enabled
// whatever the active child is. The two online-service dialogs take the active child as their database
// without testing it, so their items are here too.
const char* const kDbItems[] = {
    "Statistika2",
    "TiskStatistiky",
    "TiskFilmMM",
    "TiskKatalogMM",
    "TiskMediumMM",
    "TiskKolekceMM",
    "TiskZakaznikMM",
    "TiskNavrharMM",
    "CiselnikyMM",
    "Nastavenprogramu1",
    "PMulozprehledy",
    "PMstatistikyvyber",
    "Export1",
    "Import1",
    "PMhromadnyexport",
    "PMhromadnezmeny",
    "PMhromadnypresun",
    "Zmnitinformaceodatabzi1",
    "PMhromadnyemail",
    "PMzaloha",
    "PMPfilm",
    "PMPmedium",
    "PMPkolekce",
    "PMPzakaznik",
    "Vystavitfilmotekunakvl1",
    "Importovatfilmotekuzkvl1",
};
// Names of buttons in ATB1. They need a list apart from kDbItems because a button made by
// CreateQuickToolBar does not follow the enabled state of its action.
const char* const kDbButtons[] = {"SBstatistika",        "SBtisky",  "SBreportdesigner", "SBciselniky",
                                  "SBnastaveniprogramu", "SBzaloha", "SBexport"};

// Tells the main window which status bar panel was clicked. A QLabel has no clicked signal, so one
// filter per label watches its events and carries the panel's index.
class PanelClickFilter : public QObject {
public:
    PanelClickFilter(TFTAVR* owner, int index) : QObject(owner), owner_(owner), index_(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The release of any mouse button counts. The event is passed on afterwards, so the label
        // still handles it as usual.
        if (event->type() == QEvent::MouseButtonRelease) owner_->StatusBarPanelClick(index_);
        return QObject::eventFilter(watched, event);
    }

private:
    TFTAVR* owner_;
    int index_;
};

// Holds a status bar panel whose text changes often (the list's count, on every key of a quick search)
// outside the status bar's layout: a label there lays the whole main window out again whenever its text
// changes. The panel fills its holder, and the holder takes the place the status bar gives it.
class StatusTextHolder : public QWidget {
public:
    // Hands the label out through the reference, because the caller fills and watches the label
    // but places the holder in the status bar.
    StatusTextHolder(QStatusBar* bar, QLabel*& panel) : QWidget(bar), panel_(new QLabel(this)) {
        panel = panel_;
    }
    // The width comes from the minimum that CreateStatusBar sets and never from the text, so a
    // longer text asks for no more room. The height follows the font and the label's margins.
    QSize sizeHint() const override {
        const QMargins m = panel_->contentsMargins();
        return QSize(minimumWidth(), panel_->fontMetrics().height() + m.top() + m.bottom());
    }

protected:
    // The holder has no layout, so the label has to be fitted by hand at every change of size.
    void resizeEvent(QResizeEvent*) override { panel_->setGeometry(rect()); }

private:
    QLabel* panel_;
};
} // namespace

// Creates a command under a list object and registers it with the main window. The object name
// matters: pictures and code lists are looked up by it.
QAction* TFTAVR::NewAction(QObject* list, const char* name, const QString& caption) {
    auto* a = new QAction(caption, list);
    a->setObjectName(QString::fromUtf8(name));
    addAction(a); // its shortcut works in the whole window
    return a;
}

// Adds a menu item that forwards its click to a shared action. With a null action the caller
// connects the item itself; with a null name the item cannot be found by name later.
QAction* TFTAVR::MenuItem(QMenu* menu, const char* name, const QString& caption, QAction* action) {
    // An item of its own, so that enabling it (UpdateMainActions) leaves the action and its other places
    // alone.
    QAction* item = menu->addAction(caption);
    if (name) item->setObjectName(QString::fromUtf8(name));
    // One-way link: triggering the item triggers the action, but a later change of the action's
    // text, tick or enabled state does not reach the item.
    if (action) connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

// Has to run before CreateMainMenu and CreateQuickToolBar. Both copy the action pointers made
// here, and an item built from a null pointer would have no command behind it.
void TFTAVR::CreateActions() {
    // Plain objects that only own and group the actions. They are children of the window, so a
    // recursive findChild on the window still reaches the actions.
    auto* manager = new QObject(this);
    manager->setObjectName(QStringLiteral("AManager"));
    auto* codeLists = new QObject(this);
    codeLists->setObjectName(QStringLiteral("ActionList1"));
    // Connects the action to a member and returns it, so that creating, connecting and assigning
    // fit in one statement.
    auto on = [this](QAction* a, auto handler) {
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto act = [&](const char* name, const char* caption) {
        return NewAction(manager, name, QString::fromUtf8(caption));
    };

    Awizard = on(act("Awizard", "Průvodce"), &TFTAVR::AwizardExecute);
    Anovadb = on(act("Anovadb", "Nová databáze"), &TFTAVR::AnovadbExecute);
    Aotevridb = act("Aotevridb", "Otevřít databázi");
    // The action passes itself along, as AotevridbExecute also serves the last database, the
    // sample, the speed slots and the timer, and its argument says which of them asked.
    connect(Aotevridb, &QAction::triggered, this, [this] { AotevridbExecute(Aotevridb); });
    Aconnect = on(act("Aconnect", "Připojit se k databázi"), &TFTAVR::AconnectExecute);
    Aotevrilastdb = on(act("Aotevrilastdb", "Otevřít poslední databázi"), &TFTAVR::AotevrilastdbExecute);
    Azavritdb = on(act("Azavritdb", "Zavřít okno"), &TFTAVR::AzavritdbExecute);
    Adotray = on(act("Adotray", "Mimimalizovat do systémové oblasti"), &TFTAVR::AdotrayExecute);
    Akonec = on(act("Akonec", "Ukončit program"), &TFTAVR::AkonecExecute);
    Azobrazitztray = on(act("Azobrazitztray", "Zobrazit aplikaci"), &TFTAVR::AzobrazitztrayExecute);

    Aimportz6 = on(act("Aimportz6", "Import z verze 6.xx"), &TFTAVR::Aimportz6Execute);
    Aimportz5 = on(act("Aimportz5", "Import z verze 5.xx"), &TFTAVR::Aimportz5Execute);
    Aimportxls = on(act("Aimportxls", "Importovat z Excelu"), &TFTAVR::AimportxlsExecute);
    Aimportfile = on(act("Aimportfile", "Importovat ze souborů"), &TFTAVR::AimportfileExecute);
    Aimportxlszak = on(act("Aimportxlszak", "Importovat z Excelu kontakty"), &TFTAVR::AimportxlszakExecute);
    Ahromadnyexport = on(act("Ahromadnyexport", "Hromadný export obrázků"), &TFTAVR::AhromadnyexportExecute);
    Ahromadnezmeny = on(act("Ahromadnezmeny", "Hromadné změny"), &TFTAVR::AhromadnezmenyExecute);
    Ahromadnypresun = on(act("Ahromadnypresun", "Hromadný přesun"), &TFTAVR::AhromadnypresunExecute);
    Azmenitinfodb = on(act("Azmenitinfodb", "Změnit informace o databázi"), &TFTAVR::AzmenitinfodbExecute);
    Ahromadnyemail = on(act("Ahromadnyemail", "Hromadné odeslání emailu"), &TFTAVR::AhromadnyemailExecute);
    Azaloha = on(act("Azaloha", "Zálohování a obnova"), &TFTAVR::AzalohaExecute);

    Areportfilm = on(act("Areportfilm", "Tisk filmů"), &TFTAVR::AreportfilmExecute);
    Atiskkatalogu = on(act("Atiskkatalogu", "Tisk katalogu"), &TFTAVR::AtiskkataloguExecute);
    Atiskmedii = on(act("Atiskmedii", "Tisk médií"), &TFTAVR::AtiskmediiExecute);
    Atiskkolekci = on(act("Atiskkolekci", "Tisk kolekcí"), &TFTAVR::AtiskkolekciExecute);
    Astatistikyvyber = on(act("Astatistikyvyber", "Tisk statistik"), &TFTAVR::AstatistikyvyberExecute);
    Avzhledstranky = on(act("Avzhledstranky", "Vzhled stránky"), &TFTAVR::AvzhledstrankyExecute);
    Areportdesigner = on(act("Areportdesigner", "Navrhář tiskových sestav"), &TFTAVR::AreportdesignerExecute);
    Astatistika = on(act("Astatistika", "Statistika"), &TFTAVR::AstatistikaExecute);
    Atiskstatistiky = on(act("Atiskstatistiky", "Tisk statistiky"), &TFTAVR::AtiskstatistikyExecute);
    Atiskzakaznik = on(act("Atiskzakaznik", "Tisk kontaktů"), &TFTAVR::AtiskzakaznikExecute);

    Anastaveniprogramu =
        on(act("Anastaveniprogramu", "Nastavení programu"), &TFTAVR::AnastaveniprogramuExecute);
    Aulozprehledy = on(act("Aulozprehledy", "Uložit konfiguraci přehledů"), &TFTAVR::AulozprehledyExecute);
    Anastavodkazy = on(act("Anastavodkazy", "Nastavení oblíbených odkazů"), &TFTAVR::AnastavodkazyExecute);

    Aexportkvl = on(act("Aexportkvl", "Vystavit filmotéku na KVL"), &TFTAVR::AexportkvlExecute);
    // The accented letter in the name is deliberate as far as the code goes: kPictures looks for
    // the same spelling, written there as bytes.
    Aimportkvl = on(act("Aímportkvl", "Importovat filmotéku z KVL"), &TFTAVR::AimportkvlExecute);
    Aseznampripomenuti = on(act("Aseznampripomenuti", "Seznam špionů"), &TFTAVR::AseznampripomenutiExecute);
    Anastavenispionu = act("Anastavenispionu", "Nastavení špionů");
    connect(Anastavenispionu, &QAction::triggered, this,
            [this] { OpenServicePage(QStringLiteral("20"), QStringLiteral("-1"), true); });

    Anapoveda = on(act("Anapoveda", "Nápověda"), &TFTAVR::AnapovedaExecute);
    // Help is asked for with F1 from every window of the program.
    Anapoveda->setShortcut(QKeySequence(Qt::Key_F1));
    // The default context would limit the key to the main window, and F1 would do nothing in a
    // separate dialog window.
    Anapoveda->setShortcutContext(Qt::ApplicationShortcut);
    Anovaverze = act("Anovaverze", "Zjistit novější verzi");
    connect(Anovaverze, &QAction::triggered, this, [this] { AnovaverzeExecute(Anovaverze); });
    Awebkvl = on(act("Awebkvl", "Korvalis"), &TFTAVR::AwebkvlExecute);
    Aoprogramu = on(act("Aoprogramu", "O programu"), &TFTAVR::AoprogramuExecute);

    Aukazka = on(act("Aukazka", "Ukázková databáze"), &TFTAVR::AukazkaExecute);
    // The arrays count from 0 while names and commands count from 1: i = 0 gives Aspeed1 and calls
    // AspeedExecute(1), which goes back to element 0.
    for (int i = 0; i < 7; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        Aspeed[i] = NewAction(manager, QByteArray("Aspeed" + n).constData(), QString());
        connect(Aspeed[i], &QAction::triggered, this, [this, i] { AspeedExecute(i + 1); });
        Anastavspeed[i] =
            NewAction(manager, QByteArray("Anastavspeed" + n).constData(),
                      QStringLiteral("Nastavit databázi pro rychlou volbu ") + QString::fromLatin1(n));
        connect(Anastavspeed[i], &QAction::triggered, this, [this, i] { AnastavspeedExecute(i + 1); });
    }

    // Addresses of the members in the order of kCodeLists. Row 2, for example, is AciselnikTyp in
    // both. A row added to one must be added to the other at the same place, or actions land in
    // the wrong members or past the end.
    QAction** codeListMembers[] = {
        &AciselnikZanr,      &AciselnikKanaly, &AciselnikTyp,         &AciselnikFormat, &AciselnikNorma,
        &AciselnikMenu,      &AciselnikStatus, &AciselnikDistributor, &AciselnikBonus,  &AciselnikSoutez,
        &AciselnikKategorie, &AciselnikMedium, &AciselnikEdice,       &AciselnikLokace, &AciselnikStavMedia};
    for (int i = 0; i < int(std::size(kCodeLists)); ++i) {
        QAction* a = NewAction(codeLists, kCodeLists[i].action, QString::fromUtf8(kCodeLists[i].caption));
        connect(a, &QAction::triggered, this, [this, a] { CodeListExecute(a); });
        *codeListMembers[i] = a;
    }
    // Created apart from the loop because CodeListExecute recognises it by its pointer and not
    // through the table.
    AciselnikZeme = NewAction(codeLists, "AciselnikZeme", QStringLiteral("Země"));
    connect(AciselnikZeme, &QAction::triggered, this, [this] { CodeListExecute(AciselnikZeme); });
}

// Builds the menu from the actions of CreateActions. It also makes the PMbarvy popup, which
// CreateQuickToolBar looks up, so it has to run between those two.
void TFTAVR::CreateMainMenu() {
    // The menu bar sits inside a tool bar, which lets RestoreDockLayout give it to DPmain and
    // handle it like any other bar.
    TBhlavni = new QToolBar(QStringLiteral("Hlavní menu"), this);
    TBhlavni->setObjectName(QStringLiteral("TBhlavni"));
    MainMenu = new QMenuBar(TBhlavni);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Without this a desktop with a global menu could take the menu out of the tool bar.
    MainMenu->setNativeMenuBar(false);
    TBhlavni->addWidget(MainMenu);
    addToolBar(Qt::TopToolBarArea, TBhlavni);

    // Names both the submenu and its action. AssignPictures finds the menu, while the kDbItems
    // search looks for an action, as with "Export1" or "CiselnikyMM".
    auto sub = [](QMenu* parent, const char* name, const QString& caption) {
        QMenu* m = parent->addMenu(caption);
        if (name) {
            m->setObjectName(QString::fromUtf8(name));
            m->menuAction()->setObjectName(QString::fromUtf8(name));
        }
        return m;
    };
    // Here only the menu gets the name, not its action, so a top-level menu could not be enabled
    // through kDbItems.
    auto top = [this](const char* name, const QString& caption) {
        QMenu* m = MainMenu->addMenu(caption);
        if (name) m->setObjectName(QString::fromUtf8(name));
        return m;
    };
    auto item = [this](QMenu* menu, const char* name, const char* caption, QAction* action) {
        return MenuItem(menu, name, QString::fromUtf8(caption), action);
    };
    // For items without a shared action: the click goes straight to a member of the window.
    auto call = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* i = MenuItem(menu, name, QString::fromUtf8(caption), nullptr);
        connect(i, &QAction::triggered, this, handler);
        return i;
    };

    // Soubor
    QMenu* soubor = top("Soubor1", QStringLiteral("Soubor"));
    item(soubor, "Prvodce1", "Průvodce", Awizard);
    item(soubor, "Novdatabze1", "Nová databáze", Anovadb);
    item(soubor, "Otevtdatabzi1", "Otevřít databázi", Aotevridb);
    item(soubor, "Pipojitsekdatabzi1", "Připojit se k databázi", Aconnect);
    item(soubor, "Otevtposledndatabzi1", "Otevřít poslední databázi", Aotevrilastdb);
    // Kept in a member in addition to its name, as the matching button SBzavri_ is, because
    // neither of them is in the database lists.
    ZavriOknoMM_ = item(soubor, "ZavriOknoMM", "Zavřít okno", Azavritdb);
    soubor->addSeparator();
    item(soubor, "Mimimalizovatdosystmovoblasti1", "Mimimalizovat do systémové oblasti", Adotray);
    item(soubor, "Ukonitprogram1", "Ukončit program", Akonec);

    // Nástroje
    QMenu* nastroje = top("Nstroje1", QStringLiteral("Nástroje"));
    // Export1 and Import1 are in kDbItems, so each submenu is switched as a whole and its items
    // need no entries of their own.
    QMenu* exportMenu = sub(nastroje, "Export1", QStringLiteral("Export"));
    call(exportMenu, "Exportfilmdoexcelusimple1", "Export filmů do Excelu (jednoduchý)",
         &TFTAVR::Exportfilmdoexcelusimple1Click);
    call(exportMenu, "Exportfilmdoexcelu1", "Export filmů do Excelu", &TFTAVR::Exportfilmdoexcelu1Click);
    call(exportMenu, "ExportfilmdoHTML1", "Export filmů do HTML", &TFTAVR::ExportfilmdoHTML1Click);
    QMenu* importMenu = sub(nastroje, "Import1", QStringLiteral("Import"));
    item(importMenu, "Importzverze6xx1", "Import z verze 6.xx", Aimportz6);
    // Not the same command as Aimportz5: this one imports into the database window in front,
    // whereas the action first creates a new catalogue.
    call(importMenu, "PMimportz5", "Import z verze 5.xx", &TFTAVR::PMimportz5Click);
    item(importMenu, "ImportovatzExcelu1", "Importovat z Excelu", Aimportxls);
    item(importMenu, "Importovatzesouboru1", "Importovat ze souborů", Aimportfile);
    importMenu->addSeparator();
    item(importMenu, "ImportovatzExcelukontakty1", "Importovat z Excelu kontakty", Aimportxlszak);
    item(nastroje, "PMhromadnyexport", "Hromadný export obrázků", Ahromadnyexport);
    item(nastroje, "PMhromadnezmeny", "Hromadné změny", Ahromadnezmeny);
    item(nastroje, "PMhromadnypresun", "Hromadný přesun", Ahromadnypresun);
    item(nastroje, "Zmnitinformaceodatabzi1", "Změnit informace o databázi", Azmenitinfodb);
    nastroje->addSeparator();
    item(nastroje, "PMhromadnyemail", "Hromadné odeslání emailu", Ahromadnyemail);
    nastroje->addSeparator();
    item(nastroje, "PMzaloha", "Zálohování a obnova", Azaloha);

    // Tisk
    QMenu* tisk = top("Tisk1", QStringLiteral("Tisk"));
    item(tisk, "TiskFilmMM", "Tisk filmů", Areportfilm);
    item(tisk, "TiskKatalogMM", "Tisk katalogu", Atiskkatalogu);
    item(tisk, "TiskMediumMM", "Tisk médií", Atiskmedii);
    item(tisk, "TiskKolekceMM", "Tisk kolekcí", Atiskkolekci);
    item(tisk, "TiskZakaznikMM", "Tisk kontaktů", Atiskzakaznik);
    item(tisk, "PMstatistikyvyber", "Tisk statistik", Astatistikyvyber);
    item(tisk, "Vzhledstrnky1", "Vzhled stránky", Avzhledstranky);
    item(tisk, "TiskNavrharMM", "Navrhář tiskových sestav", Areportdesigner);

    // Oblíbené odkazy: the captions come from the settings (UpdateFavouriteLinkMenu).
    QMenu* odkazy = top("Oblbenodkazy1", QStringLiteral("Oblíbené odkazy"));
    // The name counts from 1 and the handler's index from 0, so http1 opens the first link of the
    // settings. The temporary name may go at the end of the statement, since MenuItem copies it.
    for (int i = 0; i < 8; ++i) {
        QAction* link =
            MenuItem(odkazy, QByteArray("http" + QByteArray::number(i + 1)).constData(), QString(), nullptr);
        connect(link, &QAction::triggered, this, [this, i] { FavouriteLinkClick(i); });
    }
    item(odkazy, "Nastavenoblbenchodkaz1", "Nastavení oblíbených odkazů", Anastavodkazy);

    // Statistika
    QMenu* statistika = top("Statistika1", QStringLiteral("Statistika"));
    item(statistika, "Statistika2", "Statistika", Astatistika);
    item(statistika, "TiskStatistiky", "Tisk statistiky", Atiskstatistiky);

    // Nastavení
    QMenu* nastaveni = top("Nastaven1", QStringLiteral("Nastavení"));
    item(nastaveni, "Nastavenprogramu1", "Nastavení programu", Anastaveniprogramu);
    item(nastaveni, "PMulozprehledy", "Uložit konfiguraci přehledů", Aulozprehledy);
    QMenu* ciselniky = sub(nastaveni, "CiselnikyMM", QStringLiteral("Číselníky"));
    auto codeListItems = [this](QMenu* menu, bool withCountries) {
        // The groups are divided by separators. The null pointer marks the place of the country
        // list, which needs a caption different from its action's text.
        const QList<QAction*> order[] = {
            {AciselnikZanr, AciselnikKanaly, AciselnikTyp, nullptr, AciselnikFormat, AciselnikNorma,
             AciselnikMenu, AciselnikStatus},
            {AciselnikDistributor, AciselnikBonus, AciselnikSoutez, AciselnikKategorie},
            {AciselnikMedium, AciselnikEdice, AciselnikLokace, AciselnikStavMedia}};
        // Separators go between groups only, so the menu does not begin with one.
        bool first = true;
        for (const auto& group : order) {
            if (!first) menu->addSeparator();
            first = false;
            for (QAction* a : group) {
                if (!a) { // the country list sits among the others, under a longer caption
                    if (withCountries)
                        MenuItem(menu, nullptr, QStringLiteral("Země (zvuk,titulky)"), AciselnikZeme);
                    continue;
                }
                MenuItem(menu, nullptr, a->text(), a);
            }
        }
    };
    codeListItems(ciselniky, true);
    ciselniky->addSeparator();
    QMenu* barcode = sub(ciselniky, "Barcode1", QStringLiteral("Barcode"));
    const char* const barcodeItems[][2] = {{"PMBmistnost", "Místnost"},
                                           {"PMBumisteni", "Umístění"},
                                           {"PMBpolicka", "Polička"},
                                           {"PMBrada", "Řada"},
                                           {"PMBkrabicka", "Krabička"}};
    // The row number is passed on and cast to MediaCommands::BarcodePart in PMBmistnostClick, so
    // the rows must stay in the order of that enumeration.
    for (int kind = 0; kind < 5; ++kind) {
        QAction* b =
            MenuItem(barcode, barcodeItems[kind][0], QString::fromUtf8(barcodeItems[kind][1]), nullptr);
        connect(b, &QAction::triggered, this, [this, kind] { PMBmistnostClick(kind); });
    }

    QMenu* schemes = sub(nastaveni, "Barevn0sch0ma1", QStringLiteral("Barevné schéma"));
    auto* popupSchemes = new QMenu(this);
    // CreateQuickToolBar and TickSchemeItems both find the popup by this name.
    popupSchemes->setObjectName(QStringLiteral("PMbarvy"));
    // Two groups, because each menu shows its own tick. In a single exclusive group, ticking the
    // item of one menu would clear the other.
    auto* mainGroup = new QActionGroup(schemes);
    auto* popupGroup = new QActionGroup(popupSchemes);
    for (const Scheme& s : kSchemes) {
        if (s.number < 0) {
            schemes->addSeparator();
            popupSchemes->addSeparator();
            continue;
        }
        // Each scheme is added twice, once to the main menu and once to the popup, with the same
        // number and handler but different object names.
        for (auto [menu, group, name] : {std::tuple{schemes, mainGroup, s.mainItem},
                                         std::tuple{popupSchemes, popupGroup, s.popupItem}}) {
            QAction* a = MenuItem(menu, name, QString::fromUtf8(s.caption), nullptr);
            a->setCheckable(true);
            a->setChecked(s.number == kDesignScheme);
            // TickSchemeItems compares this value to find the items of a scheme, for example 13
            // for Office 2010 Blue.
            a->setData(s.number);
            group->addAction(a);
            const int number = s.number;
            connect(a, &QAction::triggered, this, [this, number] { ColourSchemeClick(number); });
        }
    }

    QMenu* icons = sub(nastaveni, "Vzhledikon1", QStringLiteral("Vzhled ikon"));
    auto* iconGroup = new QActionGroup(icons);
    const char* const iconItems[][2] = {
        {"PMsupervistaicons", "Vista 24"}, {"PMstrokeicons", "Stroke 24"}, {"PMxmacicons", "XMAC 24"}};
    // The position in iconItems is the icon set's number, which ApplyIconSet writes to the
    // settings. Reordering the rows would change the meaning of a stored number.
    for (int set = 0; set < 3; ++set) {
        QAction* a = MenuItem(icons, iconItems[set][0], QString::fromUtf8(iconItems[set][1]), nullptr);
        a->setCheckable(true);
        iconGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, set] { ApplyIconSet(set); });
    }

    QMenu* panely = sub(nastaveni, "Panely1", QStringLiteral("Panely"));
    QMenu* hlavniOkno = sub(panely, "Hlavnokno1", QStringLiteral("Hlavní okno"));
    // PanelItemClick tests for this name to look for the bar in the main window; the bars of the
    // other panel items are searched for in the active child.
    QAction* nastrojeItem = MenuItem(hlavniOkno, "PMMnastroje", QStringLiteral("Nástroje"), nullptr);
    nastrojeItem->setCheckable(true);
    nastrojeItem->setChecked(true);
    connect(nastrojeItem, &QAction::triggered, this,
            [this, nastrojeItem] { PanelItemClick(nastrojeItem, "ATB1"); });
    struct PanelItem {
        const char* item;
        const char* caption;
        // Object name of the bar inside a database window, used both to show or hide it and to
        // read its state.
        const char* toolBar;
    };
    const struct {
        const char* menu;
        const char* caption;
        PanelItem items[3];
    } panelMenus[] = {
        {"PMPfilm",
         "Film",
         {{"PMFmenu", "Menu", "ATBfilm1"},
          {"PMFfiltry", "Filtry", "ATBfilm2"},
          {"PMFfiltryaz", "Filtry A-Z", "ATBfilm3"}}},
        {"PMPmedium",
         "Médium",
         {{"PMMmenu", "Menu", "ATBmedium1"},
          {"PMMfiltry", "Filtry", "ATBmedium2"},
          {"PMMfiltryaz", "Filtry A-Z", "ATBmedium3"}}},
        {"PMPkolekce",
         "Kolekce",
         {{"PMKmenu", "Menu", "ATBkolekce1"},
          {"PMKfiltry", "Filtry", "ATBkolekce2"},
          {"PMKfiltryaz", "Filtry A-Z", "ATBkolekce3"}}},
        // For contacts "Filtry" switches the letter bar and "Filtry A-Z" the filter bar.
        {"PMPzakaznik",
         "Kontakty",
         {{"PMZmenu", "Menu", "ATBzakaznik1"},
          {"PMZfiltry", "Filtry", "ATBzakaznik2"},
          {"PMZfiltryaz", "Filtry A-Z", "ATBzakaznik3"}}},
    };
    // Builds one submenu for each part of the database window. The submenus are in kDbItems, so
    // they are switched together with the other database commands.
    for (const auto& pm : panelMenus) {
        QMenu* m = sub(panely, pm.menu, QString::fromUtf8(pm.caption));
        for (const PanelItem& p : pm.items) {
            QAction* a = MenuItem(m, p.item, QString::fromUtf8(p.caption), nullptr);
            a->setCheckable(true);
            // Only a starting value: TickPanelItems sets the tick from the real state of the bar.
            a->setChecked(true);
            // The property makes the item visible to TickPanelItems, which skips every action
            // without it.
            a->setProperty("panelBar", QString::fromLatin1(p.toolBar));
            // Only the pointer is captured. It refers to a string literal, so it stays valid after
            // the local table is gone.
            const char* bar = p.toolBar;
            connect(a, &QAction::triggered, this, [this, a, bar] { PanelItemClick(a, bar); });
        }
    }
    QMenu* defaults = sub(nastaveni, "Vchozinastaven1", QStringLiteral("Výchozí nastavení"));
    call(defaults, "Rozestavenmenu1", "Rozestavení lišt", &TFTAVR::Rozestavenmenu1Click);
    call(defaults, "Poziceoken1", "Pozice oken", &TFTAVR::Poziceoken1Click);
    call(defaults, "Pozicepehled1", "Pozice přehledů", &TFTAVR::Pozicepehled1Click);

    // KVL: pages of the online service by their codes.
    auto page = [this](QMenu* menu, const char* name, const char* caption, int code) {
        // The code is turned into text when the item is clicked: the item with code 5 opens page
        // "5". All pages get the same two remaining arguments.
        QAction* a = MenuItem(menu, name, QString::fromUtf8(caption), nullptr);
        connect(a, &QAction::triggered, this,
                [this, code] { OpenServicePage(QString::number(code), QStringLiteral("-1"), true); });
    };
    QMenu* kvl = top("PMkvlcz", QStringLiteral("KVL"));
    QMenu* profil = sub(kvl, "Mkprofil2", QStringLiteral("Můj profil"));
    page(profil, "Mkprofil1", "Můj profil", 5);
    page(profil, "Mojezprvy1", "Moje zprávy", 8);
    page(profil, "MojeNej1", "Moje nej", 6);
    page(profil, "Mojehodnocen1", "Moje hodnocení", 7);
    page(profil, "Mojefilmotka1", "Moje filmotéka", 9);
    page(profil, "PMMojekomente1", "Moje komentáře", 13);
    page(profil, "PMMojechcividt1", "Moje chci vidět", 14);
    page(profil, "PMMojekefty1", "Moje kšefty", 15);
    page(profil, "Mojenastaven1", "Moje nastavení", 10);
    kvl->addSeparator();
    item(kvl, "Vystavitfilmotekunakvl1", "Vystavit filmotéku na KVL", Aexportkvl);
    page(kvl, "PMzobrazitfilmoteku", "Zobrazit filmotéku na KVL", 19);
    item(kvl, "Importovatfilmotekuzkvl1", "Importovat filmotéku z KVL", Aimportkvl);
    kvl->addSeparator();
    page(kvl, "PMKatalogfilmaosobnost1", "Katalog filmů a osobností", 1);
    page(kvl, "KVLcz2", "Korvalis", 0);
    page(kvl, "Strnkyprogramu1", "Stránky programu", 11);

    // TV špion
    QMenu* tv = top("TVspion1", QStringLiteral("TV špion"));
    item(tv, "Seznamspionu1", "Seznam špionů", Aseznampripomenuti);
    item(tv, "Nastavenispionu1", "Nastavení špionů", Anastavenispionu);
    QAction* howItWorks = MenuItem(tv, "Jaktofunguje1", QStringLiteral("Jak to funguje?"), nullptr);
    connect(howItWorks, &QAction::triggered, this, [this] {
        // The settings are tested at the click and not while the menu is built, since they can
        // come or go in between.
        if (AppConfig) OnlineCommands::ShowTvSpyHelp(*Spy, *AppConfig);
    });
    tv->addSeparator();
    page(tv, "Prvb1", "Právě běží", 21);
    page(tv, "Dnesod16001", "Dnes od 16:00", 22);
    page(tv, "Dnesod20001", "Dnes od 20:00", 23);

    // Nápověda
    QMenu* napoveda = top("Npovda1", QStringLiteral("Nápověda"));
    item(napoveda, "Npovda2", "Nápověda", Anapoveda);
    napoveda->addSeparator();
    item(napoveda, "Novverze1", "Zjistit novější verzi", Anovaverze);
    QAction* helpUpdate =
        MenuItem(napoveda, "NovverzeHelp", QStringLiteral("Zjistit novější verzi nápovědy"), nullptr);
    // The update items share one command and differ only in the object they pass, so the captured
    // pointer must be the item itself.
    connect(helpUpdate, &QAction::triggered, this, [this, helpUpdate] { AnovaverzeExecute(helpUpdate); });
    QAction* reportUpdate = MenuItem(napoveda, "NovverzeReport",
                                     QStringLiteral("Zjistit novější verzi tiskových reportů"), nullptr);
    connect(reportUpdate, &QAction::triggered, this,
            [this, reportUpdate] { AnovaverzeExecute(reportUpdate); });
    napoveda->addSeparator();
    item(napoveda, "Korvalis1", "Korvalis", Awebkvl);
    item(napoveda, "Oprogramu1", "O programu", Aoprogramu);

    // Collected last, when all the menus exist. A name that is not found is left out silently, and
    // the item then stays enabled without a database.
    for (const char* name : kDbItems)
        if (auto* a = findChild<QAction*>(QString::fromUtf8(name))) dbItems_ << a;
}

// Builds the bar of quick buttons. It relies on the actions and on the PMbarvy menu, so
// CreateActions and CreateMainMenu have to come first.
void TFTAVR::CreateQuickToolBar() {
    ATB1 = new QToolBar(QStringLiteral("Rychlé volby"), this);
    ATB1->setObjectName(QStringLiteral("ATB1"));
    ATB1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Starts a new row, so that the buttons come below the menu bar and not beside it.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, ATB1);

    // Makes a button with an action to trigger, a menu to open, or both left out. The hint serves
    // as text too, for the time before ApplyIconSet switches the bar to pictures.
    auto button = [this](const char* name, const char* hint, QAction* action, QMenu* dropDown = nullptr) {
        auto* b = new QToolButton(ATB1);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setText(QString::fromUtf8(hint));
        // Connected rather than set as the default action, so the button keeps its own text,
        // picture and enabled state.
        if (action) connect(b, &QToolButton::clicked, action, &QAction::trigger);
        if (dropDown) {
            b->setMenu(dropDown);
            // The menu opens at the first press; the buttons that have one are given no action of
            // their own.
            b->setPopupMode(QToolButton::InstantPopup);
        }
        ATB1->addWidget(b);
        return b;
    };
    auto dropItem = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* a = MenuItem(menu, nullptr, QString::fromUtf8(caption), nullptr);
        connect(a, &QAction::triggered, this, handler);
    };

    // The same actions as in the main menu, but as one flat list without groups, in which the
    // country list is fourth.
    auto* codeListMenu = new QMenu(this);
    codeListMenu->setObjectName(QStringLiteral("PMciselniky"));
    for (QAction* a :
         {AciselnikZanr, AciselnikKanaly, AciselnikTyp, AciselnikZeme, AciselnikFormat, AciselnikNorma,
          AciselnikMenu, AciselnikStatus, AciselnikDistributor, AciselnikBonus, AciselnikSoutez,
          AciselnikKategorie, AciselnikMedium, AciselnikEdice, AciselnikLokace, AciselnikStavMedia})
        MenuItem(codeListMenu, nullptr,
                 a == AciselnikZeme ? QStringLiteral("Země (zvuk,titulky)") : a->text(), a);
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("PMtisky"));
    for (QAction* a : {Areportfilm, Atiskkatalogu, Atiskmedii, Atiskkolekci, Astatistikyvyber})
        MenuItem(printMenu, nullptr, a->text(), a);
    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("PMexport"));
    dropItem(exportMenu, "Export filmů do excelu", &TFTAVR::Exportfilmdoexcelu1Click);
    dropItem(exportMenu, "Export filmů do HTML", &TFTAVR::ExportfilmdoHTML1Click);

    button("SBnovadb", "Nová databáze", Anovadb);
    button("SBotevridb", "Otevřít databázi", Aotevridb);
    button("SBconnect", "Připojení k databázi", Aconnect);
    ATB1->addSeparator();
    button("SBnapoveda", "Nápověda", Anapoveda);
    button("SBoprogramu", "O programu", Aoprogramu);
    ATB1->addSeparator();
    button("SBstatistika", "Statistika", Astatistika);
    button("SBciselniky", "Čísleníky", nullptr, codeListMenu);
    ATB1->addSeparator();
    button("SBnastaveniprogramu", "Nastavení programu", Anastaveniprogramu);
    // The popup was filled by CreateMainMenu. If it were not found, the button would be made
    // without a menu.
    button("SBbarvy", "Barevná schémata", nullptr, findChild<QMenu*>(QStringLiteral("PMbarvy")));
    button("SBtisky", "Tisk", nullptr, printMenu);
    button("SBreportdesigner", "Report designer", Areportdesigner);
    button("SBzaloha", "Záloha a obnova", Azaloha);
    ATB1->addSeparator();
    ATB1->addSeparator();
    button("SBexport", "Export", nullptr, exportMenu);
    SBzavri_ = button("SBzavri", "Zavřít", Azavritdb);

    // Only the bar is searched, after all its buttons have been added. As with the menu items, an
    // unknown name is skipped.
    for (const char* name : kDbButtons)
        if (auto* b = ATB1->findChild<QToolButton*>(QString::fromUtf8(name))) dbButtons_ << b;
}

// Creates the six panels and the clock that fills two of them. The panels are addressed by index
// everywhere, in statusPanels_ as well as in StatusBarPanelClick.
void TFTAVR::CreateStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(bar);
    // 0 text, 1 text, 2 updates, 3 date, 4 time, 5 the online indicator.
    const int widths[] = {200, 100, 200, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        QLabel* panel = nullptr;
        // What is placed and what is written to differ for panel 0: the holder goes into the bar
        // while panel receives the label inside it. For the others both are the same label.
        QWidget* placed =
            i == 0 ? static_cast<QWidget*>(new StatusTextHolder(bar, panel)) : (panel = new QLabel(bar));
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        // Zero means no minimum, so the date, the time and the indicator take the width of their
        // content.
        if (widths[i]) placed->setMinimumWidth(widths[i]);
        // These two are fixed and not just given a minimum: a long text in panel 1 stays within
        // 100 pixels and does not push the others aside.
        if (i == 1 || i == 2) panel->setFixedWidth(widths[i]);
        // The filter goes on the label even for panel 0, since the label covers its holder and
        // receives the clicks.
        panel->installEventFilter(new PanelClickFilter(this, i));
        // Only panel 0 stretches, so it takes up the width left over by the rest.
        bar->addWidget(placed, i == 0 ? 1 : 0);
        statusPanels_[i] = panel;
    }
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("StatusClock"));
    // Reads the clock once for both panels, so date and time belong to the same moment even at
    // midnight. Hours have no leading zero: 9:05:07.
    auto tick = [this] {
        const QDateTime now = Clock::Now();
        statusPanels_[3]->setText(DateText::Format(now.date()));
        statusPanels_[4]->setText(now.time().toString(QStringLiteral("h:mm:ss")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(1000);
    // The first timeout comes after a second; this call fills the two panels at once.
    tick();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void TFTAVR::CodeListExecute(QAction* action) {
    // The code lists belong to the database window in front; the commands are enabled only with one.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (!db) return;
    // Handled before the search because the country list is not in kCodeLists.
    if (action == AciselnikZeme) {
        db->EditCountryCodeList();
        return;
    }
    for (const CodeList& c : kCodeLists) {
        // Found by object name. AciselnikZanr, for example, leads to EditCodeList("c_zanr", false,
        // true): no abbreviations, but colours.
        if (action->objectName() != QLatin1String(c.action)) continue;
        db->EditCodeList(QString::fromLatin1(c.table), c.abbreviations, c.colour);
        // The audio languages combine the countries with the active channels.
        if (action == AciselnikKanaly) db->OpenAudioLanguageQuery();
        return;
    }
}

// The statistics window gets a callback for its printing, which opens the same report window as
// the menu command does.
void TFTAVR::AstatistikaExecute() {
    // Enabled only with a database window in front; the statistics are those of that window's catalogue.
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild()))
        ReportCommands::ShowStatistics(this, *db, [this] { AstatistikyvyberExecute(); });
}
void TFTAVR::AreportdesignerExecute() {
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild()); db && AppConfig)
        ReportCommands::DesignReport(this, *db, *AppConfig);
}

void TFTAVR::AvzhledstrankyExecute() {
    // A reference, so the assignment at the end changes the settings in memory. They reach the
    // file only when AppConfig is saved.
    auto& margins = AppConfig->PageMargins;
    QPrinter printer;
    // The stored order is left, top, right, bottom in millimetres. Reading and writing back must
    // both keep to it.
    printer.setPageMargins(QMarginsF(margins[0], margins[1], margins[2], margins[3]),
                           QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintSetup"));
    Ui::RunModal(dialog);
    // The margins are kept for the next time whether the dialog was confirmed or not.
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    margins = {m.left(), m.top(), m.right(), m.bottom()};
}

void TFTAVR::Exportfilmdoexcelusimple1Click() {
    // The command is enabled only with a database window in front; the export reads that window's film list.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (db && AppConfig) ReportCommands::ShowSimpleXlsExport(this, *db, *AppConfig);
}
// Imports into the catalogue that is already open, so no callback for removing it is passed,
// unlike in Aimportz5Execute.
void TFTAVR::PMimportz5Click() {
    ImportCommands::ShowImportV5(this, qobject_cast<TFdb*>(ActiveMDIChild()), AppConfig);
}

// Closes the window of a catalogue that was just created and then removes the catalogue. Returns
// false when the window could not be closed, and otherwise what NewDatabase::Discard reports.
// After a successful close db must not be used again.
bool TFTAVR::DiscardNewCatalogue(TFdb* db) {
    // A copy, taken while the window still exists: Discard needs the connection after the window
    // and its database object have been destroyed.
    const ConnectionParams params = db->UniDatabase->Params();
    TMyAppConfig& c = *AppConfig;
    // The remembered last database is saved here and put back below, so whatever the close writes
    // to these fields does not last.
    const auto lastType = c.AutoOpenType;
    const QString lastFile = c.AutoOpenFile, lastServer = c.AutoOpenServer, lastUser = c.AutoOpenUser,
                  lastPassword = c.AutoOpenPassword;
    const int lastPort = c.AutoOpenPort;
    // Becomes null when the window is destroyed, which is the only way to tell afterwards whether
    // the close succeeded.
    QPointer<TFdb> watch(db);
    // Set before the close, so that nobody is asked about a window that is being thrown away.
    db->CloseWithoutAsking = true;
    for (QMdiSubWindow* sub : MDItab->subWindowList())
        if (sub->widget() == db) sub->close();
    // Closing may only schedule the deletion. Delivering the pending deletions now destroys the
    // window before watch is tested and before the catalogue is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UpdateMainActions(false, false);
    c.AutoOpenType = lastType;
    c.AutoOpenFile = lastFile;
    c.AutoOpenServer = lastServer;
    c.AutoOpenPort = lastPort;
    c.AutoOpenUser = lastUser;
    c.AutoOpenPassword = lastPassword;
    // A window that is still alive still uses its database, so nothing is deleted then.
    if (!watch.isNull()) return false;
    return NewDatabase::Discard(params, c.ConnectionsFolder, nullptr);
}

void TFTAVR::Aimportz6Execute() {
    // AnovadbExecute returns nothing and reports success through this member. It must be cleared
    // first, or a cancelled dialog would look like a success left over from an earlier call.
    NewDatabaseCreated = false;
    AnovadbExecute();
    if (!NewDatabaseCreated) return;
    // The new database's window is the active child now; the conversion writes into it and nowhere else.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (!db || !AppConfig) {
        Ui::Message(this, QStringLiteral("Převod databáze z verze 6.xx potřebuje otevřenou novou databázi."),
                    QStringLiteral("Převod databáze"));
        return;
    }
    // A conversion that stops half-way, or finds no readable file, takes the new catalogue away again.
    auto discard = [this, db] { return DiscardNewCatalogue(db); };
    // The discard callback is handed over and not called here, because only the conversion knows
    // whether it finished.
    ImportCommands::ConvertVersion6Database(this, *db, *AppConfig, OnlineCommands::NumericEntityDecoder(),
                                            nullptr, discard);
}

void TFTAVR::Aimportz5Execute() {
    // The flag is used as in Aimportz6Execute: if no database was created, the import does not
    // start.
    NewDatabaseCreated = false;
    AnovadbExecute();
    if (!NewDatabaseCreated) return;
    // The new catalogue is there for the import only: when no file could be read, it goes again.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    // The callback holds db as a plain pointer and reads its connection first, so it can work only
    // while that window exists, and only once.
    ImportCommands::ShowImportV5(this, db, AppConfig, [this, db] { return DiscardNewCatalogue(db); });
}

// The film and contact imports share one dialog; only the kind passed to it differs.
void TFTAVR::AimportxlsExecute() {
    ImportCommands::ShowXlsImport(this, qobject_cast<TFdb*>(ActiveMDIChild()), AppConfig,
                                  ImportCommands::XlsImportKind::Films);
}
void TFTAVR::AimportxlszakExecute() {
    ImportCommands::ShowXlsImport(this, qobject_cast<TFdb*>(ActiveMDIChild()), AppConfig,
                                  ImportCommands::XlsImportKind::Contacts);
}
void TFTAVR::AimportfileExecute() {
    FilmCommands::ShowImportFile(this, qobject_cast<TFdb*>(ActiveMDIChild()), AppConfig);
}
void TFTAVR::AhromadnyexportExecute() {
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild())) ReportCommands::ShowPictureExport(this, *db);
}
void TFTAVR::AhromadnezmenyExecute() {
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild())) ReportCommands::ShowBulkChanges(this, *db);
}
void TFTAVR::AhromadnypresunExecute() {
    DatabaseCommands::ShowMoveFields(this, qobject_cast<TFdb*>(ActiveMDIChild()));
}
// Passes the active child as it is, without the cast to TFdb that the neighbouring commands make.
void TFTAVR::AzmenitinfodbExecute() {
    DatabaseCommands::ShowDatabaseInfo(ActiveMDIChild());
}
void TFTAVR::AhromadnyemailExecute() {
    if (AppConfig) LendingCommands::ShowMassEmail(this, qobject_cast<TFdb*>(ActiveMDIChild()), *AppConfig);
}
void TFTAVR::AzalohaExecute() {
    // The command is enabled only with a database window in front; the dialog works on that window.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (!db || !AppConfig) return;
    // Closes the window as DiscardNewCatalogue does, but keeps the catalogue and does not restore
    // the remembered last database. Returns true only when the window has really been destroyed.
    auto closeDatabaseWindow = [this](TFdb* window) {
        QPointer<TFdb> watch(window);
        window->CloseWithoutAsking = true;
        for (QMdiSubWindow* sub : MDItab->subWindowList())
            if (sub->widget() == window) sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UpdateMainActions(false, false);
        return watch.isNull();
    };
    auto openDatabase = [this](const QString& file) {
        // A waiting dropped file is what the open command takes first.
        DroppedDatabasePath = file;
        // An empty name leaves nothing pending, so the call below acts as the plain command for
        // the last database. With a name, that file is opened instead.
        DroppedDatabasePending = !file.isEmpty();
        AotevridbExecute(Aotevrilastdb);
    };
    // The backup window closes, reopens and saves only through these callbacks. They capture the
    // main window and not db, which may be destroyed while the dialog is working.
    TBackupWindowActions actions;
    actions.closeDatabaseWindow = closeDatabaseWindow;
    actions.openDatabase = openDatabase;
    actions.settingsRestored = [this] { ApplyRestoredLayouts(); };
    actions.saveSettingsInUse = [this] { return SaveSettingsInUse(); };
    BackupCommands::ShowBackup(this, db, *AppConfig, std::move(actions));
}
void TFTAVR::AotevrilastdbExecute() {
    AotevridbExecute(Aotevrilastdb);
}
// The collection and the reminder list belong to the user's account on the service: without it the user is
// offered to enter it first.
void TFTAVR::AexportkvlExecute() {
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    // The account is asked for only when a database is open. Without one the call goes on with a
    // null window, and the user does not have to enter an account in vain.
    if (!AppConfig || (db && !RequireServiceAccount(this))) return;
    OnlineCommands::ShowExportKvl(this, db, *AppConfig);
}
void TFTAVR::AimportkvlExecute() {
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (!AppConfig || (db && !RequireServiceAccount(this))) return;
    // The function that supplies the next medium number is passed in, so the online part does not
    // have to call the film part itself.
    OnlineCommands::ShowImportKvl(this, db, *AppConfig, FilmCommands::NextMediumId);
}
void TFTAVR::AseznampripomenutiExecute() {
    // The list does not depend on a database, so the account is required here whatever window is
    // in front.
    if (AppConfig && RequireServiceAccount(this)) OnlineCommands::ShowTvSpyList(*Spy, *AppConfig);
}
void TFTAVR::PMBmistnostClick(int partKind) {
    MediaCommands::ShowBarcodeTypes(this, qobject_cast<TFdb*>(ActiveMDIChild()),
                                    MediaCommands::BarcodePart(partKind));
}

// Sets the ticks of the panel menus from the bars of one database window. ApplyIconSet calls it
// for each such window it renews.
void TFTAVR::TickPanelItems(QWidget* dbWindow) {
    if (!dbWindow) return;
    for (QAction* item : findChildren<QAction*>()) {
        const QString barName = item->property("panelBar").toString();
        if (barName.isEmpty()) continue;
        // isHidden tells whether the bar itself was switched off, even when its window is not on
        // screen. setChecked does not emit triggered, so PanelItemClick does not run.
        if (auto* bar = dbWindow->findChild<QWidget*>(barName)) item->setChecked(!bar->isHidden());
    }
}

void TFTAVR::PanelItemClick(QAction* item, const char* toolBarName) {
    // The tick was inverted by the click; the bar follows the tick even when it already was in that state.
    QWidget* owner = item->objectName() == QLatin1String("PMMnastroje") ? this : ActiveMDIChild();
    // Without a child window there is no bar to switch, and the click changes the tick alone.
    if (!owner) return;
    if (auto* bar = owner->findChild<QWidget*>(QString::fromLatin1(toolBarName)))
        bar->setVisible(item->isChecked());
}

void TFTAVR::AukazkaExecute() {
    AotevridbExecute(Aukazka);
}
void TFTAVR::AspeedExecute(int slot) {
    // Slots are numbered from 1 to 7, as in the action names. The action goes along as the sender,
    // which identifies the slot to AotevridbExecute.
    AotevridbExecute(Aspeed.at(slot - 1));
}
void TFTAVR::AnastavspeedExecute(int slot) {
    AotevridbExecute(Anastavspeed.at(slot - 1));
}

void TFTAVR::TimerOpenDbTimer() {
    // Stopped before the opening starts, so that the timer cannot fire again if an event loop runs
    // while the database is being opened.
    TimerOpenDb->stop();
    AotevridbExecute(TimerOpenDb);
}

// The report commands work on the active database window; they are enabled only while there is one.
void TFTAVR::ShowReportWindow(const QString& folder) {
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild()); db && AppConfig)
        ReportCommands::ShowReportWindow(this, *db, *AppConfig, folder);
}
// Shows one template directly, given its full file name, whereas ShowReportWindow takes a folder.
void TFTAVR::PreviewReport(const QString& file) {
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild()); db && AppConfig)
        ReportCommands::PreviewTemplate(this, *db, *AppConfig, file);
}
// This command and the similar ones below differ only in the folder. They read it from AppConfig
// before ShowReportWindow makes its own tests, so the settings must be loaded.
void TFTAVR::AreportfilmExecute() {
    ShowReportWindow(AppConfig->ReportFilmAllFolder);
}
void TFTAVR::AtiskmediiExecute() {
    ShowReportWindow(AppConfig->ReportMediumAllFolder);
}
void TFTAVR::AtiskkolekciExecute() {
    ShowReportWindow(AppConfig->ReportCollectionAllFolder);
}
void TFTAVR::AtiskzakaznikExecute() {
    ShowReportWindow(AppConfig->ReportContactFolder);
}
void TFTAVR::AstatistikyvyberExecute() {
    ShowReportWindow(AppConfig->ReportStatisticsFolder);
}
void TFTAVR::AtiskkataloguExecute() {
    // The file name is appended directly, so the folder in the settings has to end with a
    // separator.
    PreviewReport(AppConfig->ReportFilmAllFolder + QStringLiteral("Katalog filmu.fr3"));
}
void TFTAVR::AtiskstatistikyExecute() {
    PreviewReport(AppConfig->ReportStatisticsFolder + QStringLiteral("statistika.fr3"));
}
void TFTAVR::Exportfilmdoexcelu1Click() {
    // The film list of the database window in front.
    if (auto* db = qobject_cast<TFdb*>(ActiveMDIChild()))
        ReportCommands::ShowXlsTemplateExport(this, *db, ReportCommands::XlsExportList::Films);
}
void TFTAVR::ExportfilmdoHTML1Click() {
    // Enabled only with a database window in front; the export reads that window's film list.
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (db && AppConfig)
        ReportCommands::ShowHtmlExport(this, *db, *AppConfig, AppConfig->ReportFilmHtmlFolder);
}

// The help opens in the desktop's viewer for its file.
void TFTAVR::AnapovedaExecute() {
    if (!AppConfig) return; // the program is ending
    const QString file = AppConfig->HelpFolder + QStringLiteral("help.chm");
    // A directory of that name counts as missing too. The message names the menu command that
    // downloads the help.
    if (!QFileInfo(file).isFile()) {
        Ui::Message(this,
                    QStringLiteral("Nápověda není nainstalována. Stáhněte ji příkazem „Zjistit novější verzi "
                                   "nápovědy“ v menu Nápověda."),
                    QStringLiteral("Nápověda"), Ui::Icon::Information);
        return;
    }
    // Reached only when the file exists, so a failure is reported as a missing viewer. The message
    // shows the bare file name without its folder.
    if (!Launcher::Open(file))
        Ui::Message(this,
                    QStringLiteral("Nápovědu se nepodařilo otevřít, v systému není nastaven program pro "
                                   "soubory „%1“.")
                        .arg(QFileInfo(file).fileName()),
                    QStringLiteral("Nápověda"), Ui::Icon::Warning);
}
