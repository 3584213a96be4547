// The lending part's contact page: its tool bar and popup menu add, edit and delete contacts and open the
// lending dialogs for the current contact; the film list's popup lends the current film.
#include "db/Dbhlavni.h"
#include "lending/ContactActions.h"
#include "lending/LendingPart.h"
#include "platform/db/DataSet.h"
#include "settings/Messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {
// The list's popup menu: the one the window has under this name, or a new one that the grid opens.
QMenu* Popup(TFdb* window, QTableView* grid, const char* name) {
    // A menu found by name is returned before the grid is touched, so its opening stays with
    // whoever made it, and a second call under the same name adds no second connection.
    if (auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name))) return menu;
    auto* menu = new QMenu(window);
    // The name is what lets a later call, or other code searching the window, find this menu
    // instead of making another.
    menu->setObjectName(QString::fromLatin1(name));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as the table view reports the point in viewport coordinates, so the
    // viewport maps it to the screen. With the menu as context object the connection ends when the
    // menu is destroyed.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

// One row of a command table. The member pointer says which field of the part receives the new
// action, so one loop can both create an action and store it.
struct Command {
    QAction* LendingPart::*member;
    const char* name;
    const char* caption;
    const char* hint; // the tool tip; empty for none
};

// The commands in the order given, on the tool bar or menu that owns them.
void AddCommands(LendingPart& part, QWidget* owner, std::initializer_list<Command> commands) {
    for (const Command& c : commands) {
        auto* a = new QAction(QString::fromUtf8(c.caption), owner);
        a->setObjectName(QString::fromLatin1(c.name));
        // Only the first character is tested, so "" leaves the tool tip unset; the pointer itself
        // must not be null.
        if (*c.hint) a->setToolTip(QString::fromUtf8(c.hint));
        // The owner is both the action's parent and the widget that shows it, so the action is
        // destroyed with its tool bar or menu.
        owner->addAction(a);
        // The dot binds tighter than the member pointer operator, so this reads as the part's
        // field that c.member points to.
        part.*c.member = a;
    }
}

// Keys that work anywhere on the page, not only in the tool bar.
void PageKeys(QWidget* page, std::initializer_list<std::pair<QAction*, QKeySequence>> keys) {
    // Without a page the keys are not set at all; the commands can still be run from the tool bar
    // and menus.
    if (!page) return;
    for (auto [a, key] : keys) {
        a->setShortcut(key);
        // This context needs the action to be on the page itself, hence the addAction below: the
        // key then works while the focus is on the page or any widget inside it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(a);
    }
}
} // namespace

// Builds the actions first and wires them afterwards, since the connections and key tables read
// the fields that AddCommands fills. The last step sets the enabled state for the contact list as
// it stands.
void LendingPart::CreateContactCommands() {
    // The contact grid sits in a splitter on the contact page; the tool bar goes above the splitter.
    QWidget* page = db.DBGzakaznik->parentWidget() ? db.DBGzakaznik->parentWidget()->parentWidget() : nullptr;
    // Only a box layout can take the bar at position 0. With another layout, or none, the bar is
    // still created with its commands but no layout places it.
    auto* layout = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
    ATBzakaznik = new QToolBar(QStringLiteral("Kontakty menu"), page ? page : &db);
    ATBzakaznik->setObjectName(QStringLiteral("ATBzakaznik1"));
    ATBzakaznik->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (layout) layout->insertWidget(0, ATBzakaznik);

    // The contacts themselves.
    using P = LendingPart;
    AddCommands(*this, ATBzakaznik,
                {{&P::SBaddzakaznik, "SBaddzakaznik", "F5 Přidat", "Přidat kontakt"},
                 {&P::SBeditujzakaznik, "SBeditujzakaznik", "F4 Editovat", "Editovat kontakt"},
                 {&P::SBsmazzakaznik, "SBsmazzakaznik", "Smazat", "Smazat kontakt"}});
    // The table copies the action pointers as they are now, so this call must follow the
    // AddCommands that sets them.
    PageKeys(page, {{SBaddzakaznik, QKeySequence(Qt::Key_F5)}, {SBeditujzakaznik, QKeySequence(Qt::Key_F4)}});
    QMenu* popup = Popup(&db, db.DBGzakaznik, "PMzakaznik");
    AddCommands(*this, popup,
                {{&P::PMZaddzakaznik, "PMZaddzakaznik", "Přidat", ""},
                 {&P::PMZeditzakaznik, "PMZeditzakaznik", "Editovat", ""},
                 {&P::PMZsmazzakaznik, "PMZsmazzakaznik", "Smazat", ""}});

    // Lending for the current contact.
    ATBzakaznik->addSeparator();
    AddCommands(*this, ATBzakaznik,
                {{&P::SBZpujcit, "SBZpujcit", "F11 Půjčit", ""},
                 {&P::SBZvratit, "SBZvratit", "F12 Vrátit", "Vrátit film či médium"},
                 {&P::SBZreserve, "SBZreserve", "Rezervovat", "Rezervace média či filmu"},
                 {&P::SBZprychle, "SBZprychle", "Ctrl+F11 Půjčit rychle", "Půjčit film či médium rychle"},
                 {&P::SBZvrychle, "SBZvrychle", "Ctrl+F12 Vrátit rychle", "Vrátit film či médium rychle"},
                 {&P::SBZreserver, "SBZreserver", "Rezervovat rychle", "Rezervace média či filmu rychle"}});
    // The two reserve commands get no key; the other four match the keys named in their captions.
    PageKeys(page, {{SBZpujcit, QKeySequence(Qt::Key_F11)},
                    {SBZvratit, QKeySequence(Qt::Key_F12)},
                    {SBZprychle, QKeySequence(Qt::CTRL | Qt::Key_F11)},
                    {SBZvrychle, QKeySequence(Qt::CTRL | Qt::Key_F12)}});
    popup->addSeparator();
    AddCommands(*this, popup,
                {{&P::PMZpujcit, "PMZpujcit", "Půjčit", ""}, {&P::PMZvratit, "PMZvratit", "Vrátit", ""}});
    // If the window already has a menu under this name, the item is appended to it; otherwise the
    // film grid gets a new one.
    AddCommands(*this, Popup(&db, db.DBGfilm, "PMfilm"), {{&P::Pjitfilm1, "Pjitfilm1", "Půjčit film", ""}});

    // What they run; the menu's items run the tool bar's commands.
    connect(SBaddzakaznik, &QAction::triggered, this, [this] { SBaddzakaznikClick(SBaddzakaznik); });
    connect(SBeditujzakaznik, &QAction::triggered, this, &P::SBeditujzakaznikClick);
    connect(SBsmazzakaznik, &QAction::triggered, this, &P::SBsmazzakaznikClick);
    connect(PMZaddzakaznik, &QAction::triggered, this, [this] { SBaddzakaznik->trigger(); });
    // The sender passed on decides between adding and editing: this action is neither of the two
    // add actions, so the handler edits.
    connect(PMZeditzakaznik, &QAction::triggered, this, [this] { SBaddzakaznikClick(PMZeditzakaznik); });
    connect(PMZsmazzakaznik, &QAction::triggered, this, &P::SBsmazzakaznikClick);
    connect(SBZpujcit, &QAction::triggered, this, &P::SBZpujcitClick);
    connect(SBZvratit, &QAction::triggered, this, &P::SBZvratitClick);
    connect(SBZreserve, &QAction::triggered, this, &P::SBZreserveClick);
    connect(SBZprychle, &QAction::triggered, this, &P::SBZprychleClick);
    connect(SBZvrychle, &QAction::triggered, this, &P::SBZvrychleClick);
    connect(SBZreserver, &QAction::triggered, this, &P::SBZreserverClick);
    connect(PMZpujcit, &QAction::triggered, this, [this] { SBZpujcit->trigger(); });
    connect(PMZvratit, &QAction::triggered, this, [this] { SBZvratit->trigger(); });
    connect(Pjitfilm1, &QAction::triggered, this, &P::Pjitfilm1Click);
    // The grid is passed as sender for the same reason, so a double click edits the current
    // contact.
    connect(db.DBGzakaznik, &QAbstractItemView::doubleClicked, this,
            [this] { SBaddzakaznikClick(db.DBGzakaznik); });

    // Both signals are needed to follow the list: one for a change of the current row, the other
    // for a reset of the rows. Neither covers the state before the connections were made, so the
    // handler is also called once directly.
    connect(db.UQzakaznik, &DataSet::AfterScroll, this, &P::UpdateContactCommands);
    connect(db.UQzakaznik, &DataSet::ViewReset, this, &P::UpdateContactCommands);
    UpdateContactCommands();
}

// The two add actions are left out of the list on purpose of use: they stay enabled with no
// contacts, so a first one can be entered. Fields still null are skipped.
void LendingPart::UpdateContactCommands() {
    const bool rows = db.UQzakaznik->IsOpen() && !db.UQzakaznik->IsEmpty();
    for (QAction* a : {SBeditujzakaznik, SBsmazzakaznik, PMZeditzakaznik, PMZsmazzakaznik, SBZpujcit,
                       SBZvratit, SBZreserve, SBZprychle, SBZvrychle, SBZreserver, PMZpujcit, PMZvratit})
        if (a) a->setEnabled(rows);
}

void LendingPart::SBaddzakaznikClick(QObject* sender) {
    const bool edit = sender != SBaddzakaznik && sender != PMZaddzakaznik;
    // Checked here too because a double click on the grid does not pass through an action that
    // could be disabled.
    if (edit && (!db.UQzakaznik->IsOpen() || db.UQzakaznik->IsEmpty())) return;
    // The grid's selection is dropped only when EditContact returns true; otherwise it stays as it
    // was.
    if (ContactActions::EditContact(&db, db, db.Config, edit)) db.DBGzakaznik->clearSelection();
    if (db.DBGzakaznik->isVisible()) db.DBGzakaznik->setFocus();
}

void LendingPart::SBeditujzakaznikClick() {
    SBaddzakaznikClick(SBeditujzakaznik);
}

void LendingPart::SBsmazzakaznikClick() {
    ContactActions::DeleteContacts(&db, db, db.DBGzakaznik, QStringLiteral(" více kontaktů současně? ("));
}
