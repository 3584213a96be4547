/*
 * Lets the user link people to one film in one profession, and add, rename or delete people on the
 * way. The dialog keeps two data sets on one connection, all people on the left and the film's on
 * the right, and its buttons act on the current row of one or the other. Each change is made
 * through FilmPeople as it is asked for, and the lists it affects are loaded again, so closing the
 * dialog has nothing left to save. Flags gathered meanwhile tell RunPeoplePicker what to refresh
 * for the caller.
 */
#include "film/Addlide.h"

#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "film/FilmPeople.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Asks for a person's two names. The dialog does not touch the database: EditPerson fills the
// fields beforehand and reads them after the dialog has closed.
TFaddclovicek1::TFaddclovicek1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFaddclovicek1"));
    setWindowTitle(QStringLiteral("Přidej/edituj"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Ejmeno = new QLineEdit(this);
    Ejmeno->setObjectName(QStringLiteral("Ejmeno"));
    // The limit holds for text set by code as well as for typing, so a longer name put in by
    // EditPerson would be cut to 40 characters.
    Ejmeno->setMaxLength(40);
    Eprijmeni = new QLineEdit(this);
    Eprijmeni->setObjectName(QStringLiteral("Eprijmeni"));
    Eprijmeni->setMaxLength(40);
    form->addRow(QStringLiteral("Jméno"), Ejmeno);
    form->addRow(QStringLiteral("Příjmení"), Eprijmeni);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBok = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBok->setObjectName(QStringLiteral("SBok"));
    SBok->setDefault(true);
    SBok->setShortcut(Qt::Key_F2);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBok);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBok, &QPushButton::clicked, this, &TFaddclovicek1::SBokClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFaddclovicek1::SBokClick() {
    // Empty names are accepted: a person may be known by one name only, or be filled in later.
    Confirmed = true;
    accept();
}

namespace {
// Builds a read-only grid over a data set and ties their current rows together in both directions.
// The model belongs to the grid, while the data set belongs to the caller and has to outlive the
// grid's use of it.
QTableView* MakeGrid(QWidget* parent, const char* name, DataSet* set, std::vector<GridColumn> columns) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setModel(new DataSetModel(set, std::move(columns), grid));
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The grid's current row is the list's current row.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, set,
                     [set](const QModelIndex& current) {
                         // Moving the data set sends AfterScroll, whose handler below sets the
                         // grid's row, which would come back here. The comparison on each side
                         // ends that echo once both stand on the same row.
                         if (current.isValid() && current.row() != set->RecNo()) set->MoveTo(current.row());
                     });
    QObject::connect(set, &DataSet::AfterScroll, grid, [grid, set] {
        // The record number is used directly as a row, so it counts from 0; a negative one means
        // there is no row to go to and the grid is left as it is.
        const int row = set->RecNo();
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, 0));
    });
    return grid;
}
} // namespace

// Builds the widgets, connects them and then loads both lists. The connection is held by
// reference, so it has to stay alive as long as the dialog.
TFaddlide::TFaddlide(QWidget* parent, Connection& conn, const QString& filmId, int profession)
    : QDialog(parent), FilmId(filmId), Profession(profession), conn_(conn) {
    setObjectName(QStringLiteral("TFaddlide"));
    setWindowTitle(QStringLiteral("Přidej/Edituj"));
    resize(760, 520);

    PeopleQuery = new DataSet(this);
    PeopleQuery->setObjectName(QStringLiteral("PeopleQuery"));
    PeopleQuery->SetConnection(&conn_);
    PeopleQuery->SetSql(QStringLiteral("SELECT * FROM lide"));
    // This set gets no query yet: LoadFilmPeople writes it from the film and profession on each
    // load.
    FilmPeopleQuery = new DataSet(this);
    FilmPeopleQuery->setObjectName(QStringLiteral("FilmPeopleQuery"));
    FilmPeopleQuery->SetConnection(&conn_);

    auto* layout = new QVBoxLayout(this);
    auto* filterBox = new QGroupBox(QStringLiteral("Filtr"), this);
    auto* filterLayout = new QHBoxLayout(filterBox);
    Filtr = new QLineEdit(filterBox);
    Filtr->setObjectName(QStringLiteral("Filtr"));
    filterLayout->addWidget(Filtr);
    layout->addWidget(filterBox);

    auto* row = new QHBoxLayout;
    auto* pick = new QGroupBox(QStringLiteral("Výběr"), this);
    auto* pickLayout = new QVBoxLayout(pick);
    DBGlide = MakeGrid(pick, "DBGlide", PeopleQuery,
                       {{"jmeno", QStringLiteral("Jméno"), 0}, {"prijmeni", QStringLiteral("Příjmení"), 0}});
    pickLayout->addWidget(DBGlide, 1);
    auto* pickButtons = new QHBoxLayout;
    SBedituj = new QPushButton(QStringLiteral("F4 Edituj"), pick);
    SBedituj->setObjectName(QStringLiteral("SBedituj"));
    SBedituj->setShortcut(Qt::Key_F4);
    SBpridej = new QPushButton(QStringLiteral(" F5  Přidej"), pick);
    SBpridej->setObjectName(QStringLiteral("SBpridej"));
    SBpridej->setShortcut(Qt::Key_F5);
    pickButtons->addWidget(SBedituj);
    pickButtons->addWidget(SBpridej);
    pickLayout->addLayout(pickButtons);
    row->addWidget(pick, 1);

    auto* arrows = new QVBoxLayout;
    SBin = new QPushButton(QStringLiteral("→"), this);
    SBin->setObjectName(QStringLiteral("SBin"));
    SBout = new QPushButton(QStringLiteral("←"), this);
    SBout->setObjectName(QStringLiteral("SBout"));
    for (QPushButton* b : {SBin, SBout}) {
        // Push buttons in a dialog are auto-default, which lets Enter press them; the arrows opt
        // out so that Enter does not link or unlink somebody.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }
    arrows->addStretch();
    arrows->addWidget(SBin);
    arrows->addWidget(SBout);
    arrows->addStretch();
    row->addLayout(arrows);

    auto* film = new QGroupBox(QStringLiteral("Jména k filmu"), this);
    auto* filmLayout = new QVBoxLayout(film);
    DBGin = MakeGrid(film, "DBGin", FilmPeopleQuery,
                     {{"jmeno", QStringLiteral("Jméno"), 0},
                      {"prijmeni", QStringLiteral("Příjmení"), 0},
                      {"role", QStringLiteral("Role"), 0}});
    // The role has a meaning for the cast only. The column is hidden and not left out, so the
    // column numbers are the same for all professions; the 2 has to follow the order of the list
    // above.
    DBGin->setColumnHidden(2, Profession != FilmPeople::Cast);
    filmLayout->addWidget(DBGin, 1);
    row->addWidget(film, 1);
    layout->addLayout(row, 1);

    SBok = new QPushButton(QStringLiteral("Zpět"), this);
    SBok->setObjectName(QStringLiteral("SBok"));
    SBok->setAutoDefault(false);
    layout->addWidget(SBok, 0, Qt::AlignRight);

    PMlide = new QMenu(DBGlide);
    PMlide->setObjectName(QStringLiteral("PMlide"));
    Smazat1 = PMlide->addAction(QStringLiteral("Smazat"), this, &TFaddlide::Smazat1Click);
    Smazat1->setObjectName(QStringLiteral("Smazat1"));
    Smazat1->setShortcut(QKeySequence::Delete);
    // Delete works just while the people grid itself has the focus, so in the filter field the key
    // still deletes text. For the shortcut to reach the grid, the action has to be added to it as
    // well as to the menu.
    Smazat1->setShortcutContext(Qt::WidgetShortcut);
    DBGlide->addAction(Smazat1);
    DBGlide->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in the coordinates of its viewport, so it is mapped from
    // there; mapping from the grid would shift the menu by the height of the header.
    connect(DBGlide, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMlide->popup(DBGlide->viewport()->mapToGlobal(p)); });

    connect(SBin, &QPushButton::clicked, this, &TFaddlide::SBinClick);
    connect(SBout, &QPushButton::clicked, this, &TFaddlide::SBoutClick);
    connect(SBpridej, &QPushButton::clicked, this, &TFaddlide::SBpridejClick);
    connect(SBedituj, &QPushButton::clicked, this, &TFaddlide::SBeditujClick);
    connect(SBok, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGlide, &QTableView::doubleClicked, this, &TFaddlide::SBinClick);
    connect(DBGin, &QTableView::doubleClicked, this, &TFaddlide::SBoutClick);
    connect(Filtr, &QLineEdit::textChanged, this, &TFaddlide::FiltrChange);
    connect(DBGlide->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortColumn(DBGlide, PeopleQuery, column); });
    connect(DBGin->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortColumn(DBGin, FilmPeopleQuery, column); });

    // Loading comes last, when the grids and connections are in place to follow it. A failure is
    // shown, but the dialog still opens.
    if (!PeopleQuery->Open()) ShowError(PeopleQuery->LastError());
    LoadFilmPeople();
}

void TFaddlide::ShowError(const QString& error) {
    Ui::Message(this, MessageText(21) + QStringLiteral("\n") + error, QStringLiteral("Chyba"),
                Ui::Icon::Critical);
}

// Sorts a list by the column whose header was clicked. The field name is looked up in the model by
// column number, so the lists given to MakeGrid decide what is sorted.
void TFaddlide::SortColumn(QTableView* grid, DataSet* set, int column) {
    auto* model = qobject_cast<DataSetModel*>(grid->model());
    if (!model || column < 0 || column >= int(model->Columns().size())) return;
    QHeaderView* header = grid->horizontalHeader();
    const Qt::SortOrder order = header->isSortIndicatorShown() && header->sortIndicatorSection() == column &&
                                        header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    grid->clearSelection();
    // The data set takes the order as text, the field name followed by the direction, for example
    // "prijmeni ASC;".
    if (!set->SetIndexFieldNames(model->Columns()[size_t(column)].field + (order == Qt::AscendingOrder
                                                                               ? QStringLiteral(" ASC;")
                                                                               : QStringLiteral(" DESC;"))))
        return;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

// Loads the film's list afresh, both at the start and after each change that can show in it. The
// left arrow is enabled only when there is somebody to take out.
void TFaddlide::LoadFilmPeople() {
    FilmPeopleQuery->Close();
    FilmPeopleQuery->SetSql(FilmPeople::FilmPeopleSql(FilmId, Profession));
    if (!FilmPeopleQuery->Open()) ShowError(FilmPeopleQuery->LastError());
    SBout->setEnabled(!FilmPeopleQuery->IsEmpty());
}

void TFaddlide::FiltrChange(const QString& text) {
    const QString filter = FilmPeople::PeopleFilter(text);
    // An empty filter means that everybody is shown, so filtering is switched off and no empty
    // condition is passed to the data set.
    if (filter.isEmpty()) {
        PeopleQuery->SetFiltered(false);
        return;
    }
    PeopleQuery->SetFilter(filter);
    PeopleQuery->SetFiltered(true);
}

// Links the current person to the film, from the arrow or a double click. A cast member needs a
// role, asked for first; other professions are linked straight away.
void TFaddlide::SBinClick() {
    if (PeopleQuery->IsEmpty()) return;
    const QString personId = PeopleQuery->Text(QStringLiteral("id"));
    QString error;
    // This starting value is what remains when an actor is already in the cast: neither the error
    // nor the reload below applies, and just the filter is emptied.
    FilmPeople::Outcome outcome = FilmPeople::Outcome::AlreadyLinked;
    if (Profession == FilmPeople::Cast) {
        // An actor already in the cast is not asked for another role.
        bool ok = true;
        // A failed query must not pass for "not linked", so it is reported through ok. The call
        // returns no error text, hence the message is taken from the connection.
        const bool linked = FilmPeople::IsLinked(conn_, FilmId, personId, Profession, &ok);
        if (!ok) {
            ShowError(conn_.LastError());
            return;
        }
        if (!linked) {
            TFradek role(this);
            role.Label->setText(MessageText(86));
            role.Check->setVisible(true);
            // The role may be left blank and still be confirmed; leaving the dialog without
            // accepting it links nobody and keeps the filter text.
            role.AllowEmpty = true;
            Ui::RunModal(role);
            if (!role.Accepted) return;
            outcome = FilmPeople::LinkActor(conn_, FilmId, personId, role.Edit->text(),
                                            role.Check->isChecked(), &error);
        }
    } else {
        outcome = FilmPeople::LinkCrew(conn_, FilmId, personId, Profession, &error);
    }
    if (outcome == FilmPeople::Outcome::Failed) {
        ShowError(error);
        return;
    }
    if (outcome == FilmPeople::Outcome::Done) {
        LoadFilmPeople();
        LinksChanged = true;
    }
    // Emptying the field runs FiltrChange, so all people are shown again, and the focus lets the
    // next name be typed at once.
    Filtr->clear();
    Filtr->setFocus();
}

void TFaddlide::SBoutClick() {
    // A double click gets here without the button, so the disabled arrow alone would not keep an
    // empty list out.
    if (FilmPeopleQuery->IsEmpty()) return;
    QString error;
    // No film id is passed, so the id of the row in the film's list, together with the profession,
    // has to be enough to find the link.
    if (!FilmPeople::Unlink(conn_, Profession, FilmPeopleQuery->Text(QStringLiteral("id")), &error)) {
        ShowError(error);
        return;
    }
    LoadFilmPeople();
    LinksChanged = true;
}

void TFaddlide::SBpridejClick() {
    EditPerson(false);
}

void TFaddlide::SBeditujClick() {
    // Renaming needs a current person; adding does not, so SBpridejClick has no such check.
    if (PeopleQuery->IsEmpty()) return;
    EditPerson(true);
}

// Adds a person, or renames the current one, with the same small dialog. On cancel or failure it
// returns before either list is loaded again and before PeopleChanged is set.
void TFaddlide::EditPerson(bool rename) {
    TFaddclovicek1 person(this);
    // The id is taken before the dialog opens, so the rename goes to the person whose names were
    // put into the fields.
    const QString personId = rename ? PeopleQuery->Text(QStringLiteral("id")) : QString();
    if (rename) {
        person.Ejmeno->setText(PeopleQuery->Text(QStringLiteral("jmeno")));
        person.Eprijmeni->setText(PeopleQuery->Text(QStringLiteral("prijmeni")));
    }
    Ui::RunModal(person);
    if (!person.Confirmed) return;
    QString error, newId;
    const bool ok = rename ? FilmPeople::RenamePerson(conn_, personId, person.Ejmeno->text(),
                                                      person.Eprijmeni->text(), &error)
                           : FilmPeople::AddPerson(conn_, person.Ejmeno->text(), person.Eprijmeni->text(),
                                                   Profession, &newId, &error);
    if (!ok) {
        ShowError(error);
        return;
    }
    // The film's list shows the names too.
    if (rename) LoadFilmPeople();
    PeopleQuery->Refresh(); // filtered again as it loads
    PeopleChanged = true;
    // This has to follow the refresh: the new row is searched for among the loaded rows and would
    // not be found before it.
    if (!rename) ShowAddedPerson(newId);
}

// The person just added is the current row, ready to be linked. A filter text that does not name the person
// (the whole name typed, where the filter looks at one name at a time) is emptied, as a link empties it.
void TFaddlide::ShowAddedPerson(const QString& personId) {
    const qint64 id = personId.toLongLong();
    // The search goes through the rows the filter lets through, so a miss while a filter text is
    // present points to the filter hiding the person.
    if (PeopleQuery->Locate(QStringLiteral("id"), id)) return;
    if (!Filtr->text().isEmpty()) {
        // The text change runs FiltrChange before clear returns, so the filter is already off when
        // the second search starts.
        Filtr->clear();
        PeopleQuery->Locate(QStringLiteral("id"), id);
    }
}

// Deletes the current person from the list of all people after a question. Somebody still in use
// is not deleted; a warning is shown and the list stays as it is.
void TFaddlide::Smazat1Click() {
    if (PeopleQuery->IsEmpty()) return;
    if (Ui::AskYesNo(this,
                     MessageText(127) + QStringLiteral(" ") + PeopleQuery->Text(QStringLiteral("jmeno")) +
                         QStringLiteral(" ?"),
                     MessageText(1)) != QMessageBox::Yes)
        return;
    QString error;
    switch (FilmPeople::DeletePerson(conn_, PeopleQuery->Text(QStringLiteral("id")), &error)) {
    case FilmPeople::Outcome::Done:
        PeopleQuery->Refresh();
        // Kept apart from PeopleChanged because RunPeoplePicker answers a deletion by opening the
        // caller's query anew, not by a refresh.
        PeopleDeleted = true;
        Ui::Message(this, MessageText(126), MessageText(1), Ui::Icon::Information);
        break;
    case FilmPeople::Outcome::InUse:
        Ui::Message(this, MessageText(125), MessageText(1), Ui::Icon::Warning);
        break;
    default:
        ShowError(error);
        break;
    }
}

// Runs the dialog and returns whether the film's links changed. Adding, renaming or deleting a
// person does not by itself make the result true; without an open database it is false and no
// dialog appears.
bool RunPeoplePicker(QWidget* parent, TFdb& db, const QString& filmId, int profession) {
    if (!db.UniDatabase) return false;
    TFaddlide dialog(parent, *db.UniDatabase, filmId, profession);
    Ui::RunModal(dialog);
    // A deletion takes precedence, since opening the query again also brings in added and renamed
    // people. When only links changed, the caller's list of people is left alone.
    if (dialog.PeopleDeleted)
        db.OpenPeopleQuery();
    else if (dialog.PeopleChanged && db.UQlide)
        db.UQlide->Refresh();
    return dialog.LinksChanged;
}
