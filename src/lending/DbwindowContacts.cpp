// The contact page of the database window: its tool bar and popup menu add, edit and delete contacts and
// open the lending dialogs for the current contact; the film list's popup lends the current film.
#include "db/Dbhlavni.h"
#include "lending/ContactActions.h"
#include "lending/EditorLoans.h"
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
    // Looks the name up among all descendants of the window, so a menu made elsewhere under the
    // same name is shared. It is returned as it stands: its grid is not wired a second time, which
    // would open the menu from two connections.
    if (auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name))) return menu;
    auto* menu = new QMenu(window);
    menu->setObjectName(QString::fromLatin1(name));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table reports the click in coordinates of its viewport, not of the whole widget with its
    // headers, so the point is mapped through the viewport. The menu is the connection's context,
    // so the connection ends with it.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}
} // namespace

// The contact grid, the film grid and UQzakaznik must exist before this runs. The actions are
// stored in members because the click handlers compare senders with them and UpdateContactCommands
// switches them.
void TFdb::CreateContactCommands() {
    // This sets the loan operations on Media only if Media already exists at this moment; a part
    // created later would not get them from this call.
    EditorLoans::AttachToMedia(*this);
    // The contact grid sits in a splitter on the contact page; the tool bar goes above the splitter.
    QWidget* page = DBGzakaznik->parentWidget() ? DBGzakaznik->parentWidget()->parentWidget() : nullptr;
    // The tool bar is made even when no page or box layout is found, because the actions below
    // need it as their owner; it is then just not inserted into a layout.
    auto* layout = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
    ATBzakaznik = new QToolBar(QStringLiteral("Kontakty - menu"), page ? page : this);
    ATBzakaznik->setObjectName(QStringLiteral("ATBzakaznik"));
    ATBzakaznik->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (layout) layout->insertWidget(0, ATBzakaznik);

    // The owner is both the parent of the action and the widget that shows it, so a tool bar gets
    // a button and a menu an entry from the same call. An empty hint leaves Qt's default tool tip,
    // which is taken from the caption.
    auto command = [this](QWidget* owner, const char* name, const QString& caption, const QString& hint) {
        auto* a = new QAction(caption, owner);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) a->setToolTip(hint);
        owner->addAction(a);
        return a;
    };
    SBaddzakaznik =
        command(ATBzakaznik, "SBaddzakaznik", QStringLiteral("F5 Přidat"), QStringLiteral("Přidat kontakt"));
    SBeditujzakaznik = command(ATBzakaznik, "SBeditujzakaznik", QStringLiteral("F4 Editovat"),
                               QStringLiteral("Editovat kontakt"));
    SBsmazzakaznik =
        command(ATBzakaznik, "SBsmazzakaznik", QStringLiteral("Smazat"), QStringLiteral("Smazat kontakt"));
    connect(SBaddzakaznik, &QAction::triggered, this, [this] { SBaddzakaznikClick(SBaddzakaznik); });
    connect(SBeditujzakaznik, &QAction::triggered, this, &TFdb::SBeditujzakaznikClick);
    connect(SBsmazzakaznik, &QAction::triggered, this, &TFdb::SBsmazzakaznikClick);
    // F5 and F4 work anywhere on the contact page.
    if (page) {
        SBaddzakaznik->setShortcut(QKeySequence(Qt::Key_F5));
        SBeditujzakaznik->setShortcut(QKeySequence(Qt::Key_F4));
        // This shortcut context looks at the widgets an action was added to and their children. On
        // the tool bar alone the keys would not work with the focus in the grid, so the actions
        // are added to the page too.
        for (QAction* a : {SBaddzakaznik, SBeditujzakaznik}) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            page->addAction(a);
        }
    }

    QMenu* popup = Popup(this, DBGzakaznik, "PMzakaznik");
    PMZaddzakaznik = command(popup, "PMZaddzakaznik", QStringLiteral("Přidat"), QString());
    PMZeditzakaznik = command(popup, "PMZeditzakaznik", QStringLiteral("Editovat"), QString());
    PMZsmazzakaznik = command(popup, "PMZsmazzakaznik", QStringLiteral("Smazat"), QString());
    connect(PMZaddzakaznik, &QAction::triggered, this, [this] { SBaddzakaznik->trigger(); });
    // The popup's edit item passes itself as the sender. Being neither of the two add actions, it
    // makes SBaddzakaznikClick edit the current contact.
    connect(PMZeditzakaznik, &QAction::triggered, this, [this] { SBaddzakaznikClick(PMZeditzakaznik); });
    connect(PMZsmazzakaznik, &QAction::triggered, this, &TFdb::SBsmazzakaznikClick);

    // Lending for the current contact.
    ATBzakaznik->addSeparator();
    SBZpujcit = command(ATBzakaznik, "SBZpujcit", QStringLiteral("F11 Půjčit"), QString());
    SBZvratit = command(ATBzakaznik, "SBZvratit", QStringLiteral("F12 Vrátit"),
                        QStringLiteral("Vrátit film či médium"));
    SBZreserve = command(ATBzakaznik, "SBZreserve", QStringLiteral("Rezervovat"),
                         QStringLiteral("Rezervace média či filmu"));
    SBZprychle = command(ATBzakaznik, "SBZprychle", QStringLiteral("Ctrl+F11 Půjčit rychle"),
                         QStringLiteral("Půjčit film či médium rychle"));
    SBZvrychle = command(ATBzakaznik, "SBZvrychle", QStringLiteral("Ctrl+F12 Vrátit rychle"),
                         QStringLiteral("Vrátit film či médium rychle"));
    SBZreserver = command(ATBzakaznik, "SBZreserver", QStringLiteral("Rezervovat rychle"),
                          QStringLiteral("Rezervace média či filmu rychle"));
    connect(SBZpujcit, &QAction::triggered, this, &TFdb::SBZpujcitClick);
    connect(SBZvratit, &QAction::triggered, this, &TFdb::SBZvratitClick);
    connect(SBZreserve, &QAction::triggered, this, &TFdb::SBZreserveClick);
    connect(SBZprychle, &QAction::triggered, this, &TFdb::SBZprychleClick);
    connect(SBZvrychle, &QAction::triggered, this, &TFdb::SBZvrychleClick);
    connect(SBZreserver, &QAction::triggered, this, &TFdb::SBZreserverClick);
    if (page) {
        // Only these four commands get keys; the two reservation commands are reached by their
        // buttons.
        const std::pair<QAction*, QKeySequence> keys[] = {{SBZpujcit, QKeySequence(Qt::Key_F11)},
                                                          {SBZvratit, QKeySequence(Qt::Key_F12)},
                                                          {SBZprychle, QKeySequence(Qt::CTRL | Qt::Key_F11)},
                                                          {SBZvrychle, QKeySequence(Qt::CTRL | Qt::Key_F12)}};
        for (auto [a, key] : keys) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            page->addAction(a);
        }
    }
    popup->addSeparator();
    PMZpujcit = command(popup, "PMZpujcit", QStringLiteral("Půjčit"), QString());
    PMZvratit = command(popup, "PMZvratit", QStringLiteral("Vrátit"), QString());
    // Triggering the tool bar's action keeps one path for both places. A disabled action ignores
    // trigger(), so the tool bar's state holds for the popup as well.
    connect(PMZpujcit, &QAction::triggered, this, [this] { SBZpujcit->trigger(); });
    connect(PMZvratit, &QAction::triggered, this, [this] { SBZvratit->trigger(); });
    Pjitfilm1 =
        command(Popup(this, DBGfilm, "PMfilm"), "Pjitfilm1", QStringLiteral("Půjčit film"), QString());
    connect(Pjitfilm1, &QAction::triggered, this, &TFdb::Pjitfilm1Click);

    // The grid itself goes in as the sender, which counts as editing, just like F4.
    connect(DBGzakaznik, &QAbstractItemView::doubleClicked, this,
            [this] { SBaddzakaznikClick(DBGzakaznik); });

    // Moving to another row and a reset of the list can both change whether there is a current
    // contact. The direct call at the end sets the state for the time before the first signal.
    connect(UQzakaznik, &DataSet::AfterScroll, this, &TFdb::UpdateContactCommands);
    connect(UQzakaznik, &DataSet::ViewReset, this, &TFdb::UpdateContactCommands);
    UpdateContactCommands();
}

void TFdb::UpdateContactCommands() {
    // The add commands are left out of the list below, since a contact can be added to an empty or
    // closed list. Pjitfilm1 is left out too, as it belongs to the film list.
    const bool rows = UQzakaznik->IsOpen() && !UQzakaznik->IsEmpty();
    for (QAction* a : {SBeditujzakaznik, SBsmazzakaznik, PMZeditzakaznik, PMZsmazzakaznik, SBZpujcit,
                       SBZvratit, SBZreserve, SBZprychle, SBZvrychle, SBZreserver, PMZpujcit, PMZvratit})
        if (a) a->setEnabled(rows);
}

void TFdb::SBaddzakaznikClick(QObject* sender) {
    // Only the two add actions mean a new contact; any other sender means editing. SBaddzakaznik
    // gives false, while SBeditujzakaznik, PMZeditzakaznik and the grid give true.
    const bool edit = sender != SBaddzakaznik && sender != PMZaddzakaznik;
    // A double click does not pass through an action that could be disabled, so the check for a
    // current contact is repeated here. Adding skips it.
    if (edit && (!UQzakaznik->IsOpen() || UQzakaznik->IsEmpty())) return;
    if (ContactActions::EditContact(this, *this, Config, edit)) DBGzakaznik->clearSelection();
    if (DBGzakaznik->isVisible()) DBGzakaznik->setFocus();
}

void TFdb::SBeditujzakaznikClick() {
    SBaddzakaznikClick(SBeditujzakaznik);
}

void TFdb::SBsmazzakaznikClick() {
    ContactActions::DeleteContacts(this, *this, DBGzakaznik, QStringLiteral(" více kontaktů současně? ("));
}
