// The main window's look: icon sets, colour schemes, the tool-bar layout of DPmain, the window placement,
// the "Výchozí nastavení" commands, favourite links and the settings dialogs.
#include "app/Hlavni.h"
#include "app/Layouts.h"
#include "app/Nastaveni.h"
#include "app/Wizard.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "platform/ui/ColorSchemes.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "settings/Nastavodkazy.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// The pictures of the main window's commands, quick tool bar buttons and menus.
struct Picture {
    // Object name to look for, in UTF-8. AssignPictures tries it first as a tool button, then as a
    // menu, then as an action, so one table serves all three kinds.
    const char* name;
    int index;
};
// A name that matches nothing in the window is skipped without a message, so renaming an object
// elsewhere silently loses its picture. The entry with the escaped bytes must stay equal to the
// name "Aímportkvl" that CreateActions gives its action.
const Picture kPictures[] = {
    {"Awizard", IconIndex::Wizard},
    {"Anovadb", IconIndex::NewDatabase},
    {"Aotevridb", IconIndex::OpenDatabase},
    {"Aconnect", IconIndex::Connect},
    {"Aotevrilastdb", IconIndex::OpenLast},
    {"Azavritdb", IconIndex::CloseWindow},
    {"Adotray", IconIndex::Tray},
    {"Akonec", IconIndex::Exit},
    {"Aimportz6", IconIndex::Import},
    {"Aimportz5", IconIndex::Import},
    {"Aimportxls", IconIndex::Excel},
    {"Aimportfile", IconIndex::Video},
    {"Aimportxlszak", IconIndex::Excel},
    {"Ahromadnyexport", IconIndex::Picture},
    {"Ahromadnezmeny", IconIndex::Edit},
    {"Ahromadnypresun", IconIndex::Copy},
    {"Azmenitinfodb", IconIndex::Properties},
    {"Ahromadnyemail", IconIndex::Mail},
    {"Azaloha", IconIndex::Backup},
    {"Areportfilm", IconIndex::Print},
    {"Atiskkatalogu", IconIndex::Print},
    {"Atiskmedii", IconIndex::Print},
    {"Atiskkolekci", IconIndex::Print},
    {"Astatistikyvyber", IconIndex::Print},
    {"Avzhledstranky", IconIndex::PageSetup},
    {"Areportdesigner", IconIndex::PrintPreview},
    {"Astatistika", IconIndex::Statistics},
    {"Atiskstatistiky", IconIndex::Print},
    {"Anastaveniprogramu", IconIndex::Settings},
    {"Aulozprehledy", IconIndex::Save},
    {"Anastavodkazy", IconIndex::LinkSettings},
    {"Aexportkvl", IconIndex::Export},
    {"A\xc3\xadmportkvl", IconIndex::Import},
    {"Aseznampripomenuti", IconIndex::Reminder},
    {"Anastavenispionu", IconIndex::Reminder},
    {"Azobrazitztray", IconIndex::Home},
    {"Anapoveda", IconIndex::Help},
    {"Anovaverze", IconIndex::Update},
    {"Awebkvl", IconIndex::Web},
    {"Aoprogramu", IconIndex::About},
    {"Aukazka", IconIndex::Film},
    {"SBnovadb", IconIndex::NewDatabase},
    {"SBotevridb", IconIndex::OpenDatabase},
    {"SBconnect", IconIndex::Connect},
    {"SBnapoveda", IconIndex::Help},
    {"SBoprogramu", IconIndex::About},
    {"SBstatistika", IconIndex::Statistics},
    {"SBciselniky", IconIndex::CodeLists},
    {"SBnastaveniprogramu", IconIndex::Settings},
    {"SBbarvy", IconIndex::ColorScheme},
    {"SBtisky", IconIndex::Print},
    {"SBreportdesigner", IconIndex::PrintPreview},
    {"SBzaloha", IconIndex::Backup},
    {"SBexport", IconIndex::Export},
    {"SBzavri", IconIndex::CloseWindow},
    {"Barevn0sch0ma1", IconIndex::ColorScheme},
    {"Vzhledikon1", IconIndex::IconSet},
    {"Panely1", IconIndex::Layout},
    {"Vchozinastaven1", IconIndex::Layout},
    {"CiselnikyMM", IconIndex::CodeLists},
};

void AssignPictures(TFTAVR* w) {
    // The flag is kept on the window itself, so the name searches run once however often the icon
    // set changes. The menus, actions and quick tool bar must therefore exist before the first
    // call; a button made later gets no picture here.
    if (w->property("picturesAssigned").toBool()) return;
    w->setProperty("picturesAssigned", true);
    for (const Picture& p : kPictures) {
        const QString name = QString::fromUtf8(p.name);
        if (auto* b = w->findChild<QToolButton*>(name))
            IconSets::SetImageIndex(b, p.index);
        else if (auto* m = w->findChild<QMenu*>(name))
            IconSets::SetImageIndex(m->menuAction(), p.index);
        else if (auto* a = w->findChild<QAction*>(name))
            IconSets::SetImageIndex(a, p.index);
    }
    // The fifteen code lists and the country list share this name prefix, so they need no rows in
    // kPictures.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("Aciselnik")))
            IconSets::SetImageIndex(a, IconIndex::CodeLists);
    // The link items are named from 1, http1 to http8, although FavouriteLinkClick counts them
    // from 0.
    for (int i = 1; i <= 8; ++i)
        if (auto* a = w->findChild<QAction*>(QStringLiteral("http%1").arg(i)))
            IconSets::SetImageIndex(a, IconIndex::Favourite);
}

// Ticks a scheme's items in both scheme menus; a number without items ticks nothing.
void TickSchemeItems(TFTAVR* w, int number) {
    // Ticking one item unticks the previous one, because each menu keeps its scheme items in an
    // exclusive action group. setChecked does not emit triggered, so ColourSchemeClick is not
    // entered again from here.
    for (const char* menu : {"Barevn0sch0ma1", "PMbarvy"})
        if (auto* m = w->findChild<QMenu*>(QLatin1String(menu)))
            for (QAction* a : m->actions())
                if (a->isCheckable() && a->data().isValid() && a->data().toInt() == number)
                    a->setChecked(true);
}

// The section of the placement file for this window. RestoreWindowPlacement and
// StopWindowPlacementWrites must use the same path, or the stored position is not found again.
const QString kMainFormPath = QStringLiteral("mainform\\");

} // namespace

// ---- icon sets ----

TImageList* TFTAVR::GetIconList() const {
    // Needs IconLists, which ApplyIconSet creates. Without settings it falls back to set 1, the
    // second entry of the icon menu; the three getters below follow the same rule.
    return IconLists->IconList(AppConfig ? AppConfig->IconSet : 1);
}
TImageList* TFTAVR::GetDisabledIconList() const {
    return IconLists->DisabledIconList(AppConfig ? AppConfig->IconSet : 1);
}
TImageList* TFTAVR::GetDockIconList() const {
    return IconLists->DockIconList(AppConfig ? AppConfig->IconSet : 1);
}
TImageList* TFTAVR::GetDisabledDockIconList() const {
    return IconLists->DisabledDockIconList(AppConfig ? AppConfig->IconSet : 1);
}

void TFTAVR::ApplyDockIcons(QToolBar* toolBar) {
    IconLists->ApplyDockIcons(toolBar, AppConfig->IconSet);
}

void TFTAVR::PublishFormIcons() {
    if (FTAVR != this) return; // the windows take the icons of the main window that was made last
    if (IconLists && AppConfig) {
        IconSets::SetFormImages(GetIconList(), GetDisabledIconList());
        IconSets::SetDockImages(GetDockIconList(), GetDisabledDockIconList());
    } else {
        // Once the lists or the settings are gone, the shared image pointers are cleared rather
        // than left pointing at lists of this window.
        IconSets::SetFormImages(nullptr, nullptr);
        IconSets::SetDockImages(nullptr, nullptr);
    }
}

// Switches the whole program to an icon set and may be called again at any time. AppConfig must
// exist; the picture lists are created on the first call.
void TFTAVR::ApplyIconSet(int iconSet) {
    if (!IconLists) IconLists = std::make_unique<TIconLists>();
    AssignPictures(this);
    // Stored before anything is drawn: the getters used below read the number from the settings,
    // not from the parameter, and would otherwise return the previous set.
    AppConfig->IconSet = iconSet;
    PublishFormIcons();
    if (TBhlavni) TBhlavni->setFixedHeight(26);
    if (ATB1) {
        // The quick tool bar shows the button pictures, not the tool-bar ones; its texts are the hints.
        ATB1->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ATB1->setIconSize(QSize(24, 24));
        IconSets::ApplyImages(ATB1, GetIconList(), GetDisabledIconList());
        // Only a horizontal bar gets the fixed height; on a vertical one, 34 pixels would cut off
        // nearly all its buttons.
        if (ATB1->orientation() == Qt::Horizontal) ATB1->setFixedHeight(34);
        // The tick comes from isHidden and not from isVisible, since a bar counts as invisible for
        // as long as its main window has not been shown.
        if (auto* item = findChild<QAction*>(QStringLiteral("PMMnastroje")))
            item->setChecked(!ATB1->isHidden());
    }
    // Actions, the main menu and the popup menus.
    IconSets::ApplyImages(this, GetIconList(), GetDisabledIconList());
    if (QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar")))
        IconSets::ApplyImages(bar, IconLists->StatusIconList(iconSet), nullptr);
    // Open windows renew their own pictures: database windows their bars, start pages their buttons.
    for (QWidget* child : MDIChildren()) {
        // Both tests are needed: the cast gives access to the catalogue, and IsDbWindow decides
        // whether the child counts as an open database window.
        if (auto* db = qobject_cast<TFdb*>(child); db && IsDbWindow(child)) {
            db->Catalogue->ApplyToolbarSettings();
            TickPanelItems(db);
        } else if (auto* wizard = qobject_cast<TFwizard*>(child))
            wizard->ApplyIcons();
    }
}

// ---- colour schemes ----

void TFTAVR::ApplyStoredColourScheme() {
    if (!AppStyler) AppStyler = new TAppStyler(this);
    AppStyler->setObjectName(QStringLiteral("AppStyler"));
    AppStyler->SetStyle(AppConfig->Styler);
    // Ticks the number the styler reports after the change instead of the stored one, so the menus
    // agree with what is in use.
    TickSchemeItems(this, AppStyler->Style());
}

void TFTAVR::ColourSchemeClick(int scheme) {
    TickSchemeItems(this, scheme);
    if (AppStyler) AppStyler->SetStyle(scheme);
}

int TFTAVR::CurrentColourScheme() const {
    // The running scheme comes first, then the stored one, and the Office 2010 blue scheme when
    // there are neither styler nor settings.
    return AppStyler ? AppStyler->Style() : AppConfig ? AppConfig->Styler : ColorSchemes::Office2010Blue;
}

// Returns false when there are no settings, otherwise whether they could be saved. The backup
// window gets this method as its saveSettingsInUse callback.
bool TFTAVR::SaveSettingsInUse() {
    if (!AppConfig) return false;
    // What the shutdown would write, written now, the program going on as it was.
    AppConfig->Styler = CurrentColourScheme();
    if (DPmain) DPmain->SaveLayout();
    for (QWidget* child : MDIChildren())
        if (IsDbWindow(child)) {
            // Each database window has dock panels of its own besides DPmain, so their layouts are
            // saved one by one.
            for (TDockPanel* panel : child->findChildren<TDockPanel*>())
                panel->SaveLayout();
            SaveChangedGridLayouts(child);
        }
    return AppConfig->Save(); // window positions are written as they change
}

// ---- tool-bar layout and window placement ----

void TFTAVR::RestoreDockLayout() {
    // The panel and its two bars are set up only once; a later call just reloads the layout from
    // the file.
    if (!DPmain) {
        DPmain = new TDockPanel(QStringLiteral("DPmain"), this, QStringLiteral("dpmain"));
        if (TBhlavni) DPmain->AddToolBar(TBhlavni);
        if (ATB1) DPmain->AddToolBar(ATB1, true);
    }
    // The file has to be set before LoadLayout, which has no other source for the layout.
    DPmain->IniFile = AppConfig->DockIniFile;
    DPmain->Persistent = true;
    DPmain->LoadLayout();
}

void TFTAVR::RestoreWindowPlacement() {
    if (!AppIniStorage) AppIniStorage = std::make_unique<TAppIniStorage>();
    AppIniStorage->SetFileName(AppConfig->SizeIniFile);
    AppIniStorage->RestorePlacement(kMainFormPath, this);
}

// Ends the writing of positions: direct writing is switched off first, then the last placement is
// stored once and flushed, so that later moves or closing of the window no longer reach the file.
void TFTAVR::StopWindowPlacementWrites() {
    if (!AppIniStorage) return;
    AppIniStorage->WriteThrough = false;
    // A window that never showed has no placement of its own to keep.
    if (Shown) AppIniStorage->StorePlacement(kMainFormPath, this);
    AppIniStorage->Flush();
}

// ---- "Uložit konfiguraci přehledů" ----

void TFTAVR::AulozprehledyExecute() {
    auto* db = qobject_cast<TFdb*>(ActiveMDIChild());
    if (!db || !IsDbWindow(db)) return;
    // The window's own progress display is preferred, with SplashNovadb as the substitute. Both
    // may be missing, hence the tests of pb further down; the layouts are saved either way.
    ProgressWindow* pb = db->findChild<ProgressWindow*>(QStringLiteral("PB"));
    if (!pb) pb = SplashNovadb;
    if (pb) {
        // The changes up to EndUpdate are grouped so that the old lines and the new title are not
        // shown mixed together.
        pb->BeginUpdate();
        pb->ClearLines();
        pb->AddLine(QString());
        pb->SetTitle(QString::fromUtf8("Ukládám konfiguraci přehledů ..."));
        pb->SetProgress(0);
        pb->EndUpdate();
        pb->show();
    }
    // The lists' grids in this order, each with the bar's position after it; the loans of a contact are not
    // saved by this command. A grid drawn as slides ("Detailní") keeps its saved layout.
    const struct {
        TFdb::Grid grid;
        int percent;
    } steps[] = {{TFdb::GFilm, 10},    {TFdb::GMedium, 20},     {TFdb::GZakaznik, 30},
                 {TFdb::GKolekce, 40}, {TFdb::GMediumFilm, 50}, {TFdb::GKolekceMedium, 60},
                 {TFdb::GPpf, 60},     {TFdb::GPpz, 60}};
    // The bar advances for a missing or skipped grid too. The last three steps all say 60, so it
    // stays there until it is hidden.
    for (const auto& step : steps) {
        DataGrid* grid = db->GridAt(step.grid);
        if (grid && !grid->IsSlides()) SaveGridLayout(grid, QString());
        if (pb) pb->SetProgress(step.percent);
    }
    if (pb) pb->hide();
}

// ---- "Výchozí nastavení" ----

void TFTAVR::Rozestavenmenu1Click() {
    if (!Layouts::ConfirmDefaults(this)) return;
    // The default file must be in place before the reload, which reads DockIniFile again for the
    // main window and for every open database window.
    Layouts::CopyDefaultDockIni(AppConfig->DefaultDockIniFile, AppConfig->DockIniFile);
    ReloadDockLayouts();
}

// Called by the backup window after settings were restored. It brings the running program in line
// with the restored files, so that saving at the end does not replace them with the earlier state.
void TFTAVR::ApplyRestoredLayouts() {
    if (!AppConfig) return;
    // The restored colour scheme: the one running would be stored over it at shutdown.
    ApplyStoredColourScheme();
    ReloadDockLayouts();
    if (AppIniStorage) AppIniStorage->Reload();
    // The open lists keep the columns they show, but what was changed in them before the restore is not
    // written over the restored grids.ini when they close.
    for (QWidget* child : MDIChildren())
        if (IsDbWindow(child))
            child->setProperty("GridLayoutChanged", QVariantList(int(DbGridNames.size()), false));
}

void TFTAVR::ReloadDockLayouts() {
    if (DPmain) {
        DPmain->IniFile = AppConfig->DockIniFile;
        DPmain->LoadLayout();
        DPmain->DockBack();
    }
    for (QWidget* child : MDIChildren())
        if (IsDbWindow(child))
            for (TDockPanel* panel : child->findChildren<TDockPanel*>()) {
                panel->IniFile = AppConfig->DockIniFile;
                panel->LoadLayout();
                panel->DockBack();
            }
    // Loading a layout can change which bars are shown and how they lie. Applying the current icon
    // set again corrects the quick bar's height and the ticks of the panel items.
    ApplyIconSet(AppConfig->IconSet);
}

void TFTAVR::Poziceoken1Click() {
    if (!Layouts::ConfirmDefaults(this)) return;
    // Deleted before the reload, so that the storage does not read the old positions back in.
    Layouts::DeleteLayoutFile(AppConfig->SizeIniFile);
    if (AppIniStorage) AppIniStorage->Reload();
}

void TFTAVR::Pozicepehled1Click() {
    if (!Layouts::ConfirmDefaults(this)) return;
    // Only the file goes; the lists that are open keep the columns they show.
    Layouts::DeleteLayoutFile(AppConfig->GridsIniFile);
}

// ---- favourite links and the settings dialogs ----

void TFTAVR::UpdateFavouriteLinkMenu() {
    QList<QAction*> items;
    // The list is positional: a missing item stays in it as a null pointer, so that link 3 still
    // belongs to http3.
    for (int i = 1; i <= 8; ++i)
        items << findChild<QAction*>(QStringLiteral("http%1").arg(i));
    FavouriteLinks::UpdateMenu(items, AppConfig->FavouriteLinks);
}

void TFTAVR::FavouriteLinkClick(int index) {
    // The menu has eight items but the settings may hold fewer links, so an index past the end is
    // ignored.
    if (index < 0 || index >= int(AppConfig->FavouriteLinks.size())) return;
    FavouriteLinks::Open(this, AppConfig->FavouriteLinks[size_t(index)].Url);
}

void TFTAVR::AnastavodkazyExecute() {
    EditFavouriteLinks(this);
}

bool TFTAVR::EditFavouriteLinks(QWidget* parent) {
    TFnastavodkazy dialog(parent, AppConfig ? &AppConfig->FavouriteLinks : nullptr);
    Ui::RunModal(dialog);
    // The captions are rebuilt only after a save. The same flag is returned to the caller, which
    // may be another dialog passing itself as parent.
    if (dialog.Saved) UpdateFavouriteLinkMenu();
    return dialog.Saved;
}

void TFTAVR::AnastaveniprogramuExecute() {
    TFnastaveni dialog(this);
    Ui::RunModal(dialog);
}

void TFTAVR::EditServiceAccount(QWidget* parent) {
    // A null parent is allowed and means the main window.
    TFnastaveni dialog(parent ? parent : this);
    dialog.ShowAccountPage();
    Ui::RunModal(dialog);
}
