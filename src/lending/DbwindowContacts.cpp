// The contact page of the database window: its tool bar and popup menu add, edit and delete contacts.
#include "app/Messages.h"
#include "db/Dbhlavni.h"
#include "lending/ContactActions.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

void TFdb::CreateContactCommands() {
    // The contact grid sits in a splitter on the contact page; the tool bar goes above the splitter.
    QWidget* page = DBGzakaznik->parentWidget() ? DBGzakaznik->parentWidget()->parentWidget() : nullptr;
    auto* layout = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
    ATBzakaznik = new QToolBar(QStringLiteral("Kontakty - menu"), page ? page : this);
    ATBzakaznik->setObjectName(QStringLiteral("ATBzakaznik"));
    ATBzakaznik->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (layout) layout->insertWidget(0, ATBzakaznik);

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
        for (QAction* a : {SBaddzakaznik, SBeditujzakaznik}) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            page->addAction(a);
        }
    }

    auto* popup = new QMenu(DBGzakaznik);
    popup->setObjectName(QStringLiteral("PMzakaznik"));
    PMZaddzakaznik = command(popup, "PMZaddzakaznik", QStringLiteral("Přidat"), QString());
    PMZeditzakaznik = command(popup, "PMZeditzakaznik", QStringLiteral("Editovat"), QString());
    PMZsmazzakaznik = command(popup, "PMZsmazzakaznik", QStringLiteral("Smazat"), QString());
    connect(PMZaddzakaznik, &QAction::triggered, this, [this] { SBaddzakaznik->trigger(); });
    connect(PMZeditzakaznik, &QAction::triggered, this, [this] { SBaddzakaznikClick(PMZeditzakaznik); });
    connect(PMZsmazzakaznik, &QAction::triggered, this, &TFdb::SBsmazzakaznikClick);
    DBGzakaznik->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGzakaznik, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint& at) { popup->popup(DBGzakaznik->viewport()->mapToGlobal(at)); });
    connect(DBGzakaznik, &QAbstractItemView::doubleClicked, this,
            [this] { SBaddzakaznikClick(DBGzakaznik); });

    connect(UQzakaznik, &DataSet::AfterScroll, this, &TFdb::UpdateContactCommands);
    connect(UQzakaznik, &DataSet::ViewReset, this, &TFdb::UpdateContactCommands);
    UpdateContactCommands();
}

void TFdb::UpdateContactCommands() {
    const bool rows = UQzakaznik->IsOpen() && !UQzakaznik->IsEmpty();
    for (QAction* a : {SBeditujzakaznik, SBsmazzakaznik, PMZeditzakaznik, PMZsmazzakaznik})
        if (a) a->setEnabled(rows);
}

int TFdb::CountContactLoans(const QString& contactId) {
    const bool ok =
        OpenQuery(UQdotaz, QStringLiteral("select count(*) as max from z_item where zakaznik_id='") +
                               EscapeSqlText(contactId) + QStringLiteral("'"));
    const int count = ok && !UQdotaz->IsEmpty() ? int(UQdotaz->Int(QStringLiteral("max"))) : -1;
    UQdotaz->Close();
    return count;
}

void TFdb::SBaddzakaznikClick(QObject* sender) {
    const bool edit = sender != SBaddzakaznik && sender != PMZaddzakaznik;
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
