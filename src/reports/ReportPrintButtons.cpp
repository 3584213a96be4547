#include "reports/ReportPrintButtons.h"

#include "db/Dbhlavni.h"
#include "media/MediaPart.h"
#include "reports/ReportCommands.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

void AddListCommand(QToolBar* bar, QAction* command) {
    if (!bar) return;
    for (QAction* a : bar->actions())
        if (a->isSeparator()) {
            bar->insertAction(a, command);
            return;
        }
    bar->addAction(command);
}

ReportPrintButtons::ReportPrintButtons(TFdb& window, QObject* parent) : QObject(parent), db(window) {
    setObjectName(QStringLiteral("ReportPrintButtons"));
    struct Button {
        QAction** action;
        const char* name;
        const char* hint;
        QWidget* page;
        const char* bar; // the page's tool bar; none where the page places the command itself
        void (ReportPrintButtons::*handler)();
    };
    const Button buttons[] = {
        {&SBtiskfilm, "SBtiskfilm", "Tisk filmu", db.TSfilmy, "ATBfilm1",
         &ReportPrintButtons::SBtiskfilmClick},
        {&SBtiskmedium, "SBtiskmedium", "Tisk média", db.TSmedia, "ATBmedium1",
         &ReportPrintButtons::SBtiskmediumClick},
        {&SBtiskkolekce, "SBtiskkolekce", "Tisk kolekce", db.TSkolekce, "ATBkolekce1",
         &ReportPrintButtons::SBtiskkolekceClick},
        {&SBtiskzakaznik, "SBtiskzakaznik", "Tisk kontaktu", db.TSzakaznik, "ATBzakaznik1",
         &ReportPrintButtons::SBtiskzakaznikClick},
        {&SBtiskppf, "SBtiskppf", "Tisk půjčených/rezervovaných filmů", db.TSppf, "ATBppf",
         &ReportPrintButtons::SBtiskppfClick},
        {&SBtiskppz, "SBtiskppz", "Tisk půjčených/rezervovaných médií", db.TSppz, "ATBppz",
         &ReportPrintButtons::SBtiskppzClick},
        // The loan statistics page puts its print command among its period's commands.
        {&SBtiskstat, "SBtiskstat", "Tisk statistiky", db.TSstatistika, nullptr,
         &ReportPrintButtons::SBtiskstatClick},
    };
    for (const Button& b : buttons) {
        // The command belongs to the window, so the page keys find it by its name; its button goes into the
        // page's tool bar.
        QAction* a = db.NewCommand(b.name, QStringLiteral("F6 Tisk"));
        a->setToolTip(QString::fromUtf8(b.hint));
        if (b.page && b.bar) AddListCommand(b.page->findChild<QToolBar*>(QString::fromLatin1(b.bar)), a);
        connect(a, &QAction::triggered, this, b.handler);
        *b.action = a;
    }
    // "Tisk" stands among the list's own commands: before the film list's "Smazat", after the medium and
    // collection lists' "Smazat". The items other parts add at the end of the menu stay last.
    auto menuItem = [this](QMenu* menu, const char* name, void (ReportPrintButtons::*handler)(),
                           const char* neighbour, bool after) -> QAction* {
        if (!menu) return nullptr;
        auto* a = new QAction(QStringLiteral("Tisk"), menu);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(Qt::Key_F6));
        a->setShortcutContext(Qt::WidgetShortcut); // the page keys press F6 themselves
        const QList<QAction*> items = menu->actions();
        QAction* next = items.value(0);
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QLatin1String(neighbour))
                next = after ? items.value(i + 1) : items[i];
        menu->insertAction(next, a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    PMFtisk = menuItem(db.PMfilm, "PMFtisk", &ReportPrintButtons::SBtiskfilmClick, "PMFsmaz", false);
    TiskMediumPM =
        menuItem(db.PMmedium, "TiskMediumPM", &ReportPrintButtons::TiskMediumPMClick, "SmazMediumPM", true);
    TiskKolekcePM = menuItem(db.PMkolekce, "TiskKolekcePM", &ReportPrintButtons::TiskKolekcePMClick,
                             "SmazKolekcePM", true);
    // The medium and collection items act while their list has rows, as the list's edit command does.
    if (db.Media) {
        for (auto [item, follows] : {std::pair{TiskMediumPM, db.Media->Aeditmedium},
                                     std::pair{TiskKolekcePM, db.Media->Aeditkolekce}}) {
            if (!item || !follows) continue;
            item->setEnabled(follows->isEnabled());
            connect(follows, &QAction::enabledChanged, item, &QAction::setEnabled);
        }
    }
    // The second "F6 Tisk" of the medium and collection detail pages press the list's own print command (the
    // film detail's print reaches it through the reports part).
    for (auto [page, action] :
         {std::pair{db.TSmedia, SBtiskmedium}, std::pair{db.TSkolekce, SBtiskkolekce}}) {
        if (!page) continue;
        for (QToolButton* b : page->findChildren<QToolButton*>(QStringLiteral("SBtisk")))
            connect(b, &QToolButton::clicked, action, &QAction::trigger);
    }
}

void ReportPrintButtons::Open(QString folder) {
    if (!db.Config) return; // a window made without settings has no report folders
    ReportCommands::ShowReportWindow(&db, db, *db.Config, folder);
}

void ReportPrintButtons::SBtiskfilmClick() {
    Open(db.Settings().ReportFilmFolder);
}
void ReportPrintButtons::SBtiskmediumClick() {
    Open(db.Settings().ReportMediumFolder);
}
void ReportPrintButtons::SBtiskkolekceClick() {
    Open(db.Settings().ReportCollectionFolder);
}
void ReportPrintButtons::SBtiskzakaznikClick() {
    Open(db.Settings().ReportContactFolder);
}
void ReportPrintButtons::SBtiskppfClick() {
    Open(db.Settings().ReportFilmLoansFolder);
}
void ReportPrintButtons::SBtiskppzClick() {
    Open(db.Settings().ReportMediumLoansFolder);
}
void ReportPrintButtons::SBtiskstatClick() {
    Open(db.Settings().ReportStatisticsFolder);
}
