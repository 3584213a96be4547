/*
 * Shows a modal picker over a film list of its own and gives the chosen films as pairs of film and
 * medium ids. The constructor opens UniQ on the database window's connection, builds the toolbar
 * and grid over it and joins the keys and buttons. The search box, the name box and the saved
 * filters all narrow UniQ. Execute applies the grid's look and runs the dialog; SBsaveClick sets
 * Selected and accepts, and done stores the window's placement on the way out.
 */
#include "catalogue/Vyberfilm.h"

#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilterTexts.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/FilterExpression.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The constructor restores from this path and done stores to it, so both must use the same one.
const QString kPlacementPath = QStringLiteral("Fvyberfilm\\");

// The order here is the order of the grid's columns. Field names must match the fields of the film
// statement, since the model finds its values by them.
std::vector<GridColumn> PickerColumns() {
    // Captions go through fromUtf8 because many hold Czech letters; the field names are plain
    // ASCII.
    auto c = [](const char* field, const char* caption, int type) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
    };
    return {c("shlednuto", "Shlédnuto", 2),
            c("cislo", "Číslo filmu", 1),
            c("datum", "Datum", 3),
            c("typ", "Typ", 0),
            c("nazev", "Název", 0),
            c("original_nazev", "Originální název", 0),
            c("rezie", "Režie", 0),
            c("zeme", "Země", 0),
            c("herci", "Herci", 0),
            c("rok", "Rok", 1),
            c("delka", "Délka", 1),
            c("hodnoceni", "Hodnocení", 1),
            c("vhodnoceni", "Vlastní hodnocení", 1),
            c("zanr", "Žánr", 0),
            c("zvuky", "Zvuky", 0),
            c("titulky", "Titulky", 0),
            c("info_text", "Obsah", 0),
            c("carovy_kod", "Čárový kód", 0),
            c("umisteni", "Umístění", 0),
            c("url", "Web", 0),
            c("distributor", "Distributor", 0),
            c("producent", "Producent", 0),
            c("namet", "Námět", 0),
            c("scenar", "Scénář", 0),
            c("kamera", "Kamera", 0),
            c("hudba", "Hudba", 0),
            c("zvuk", "Zvuk", 0),
            c("edice", "Edice", 0),
            c("kvalita", "Kvalita", 1),
            c("m_medium", "Medium", 0),
            c("fvidea", "Formát videa", 0),
            c("vkb", "Video v kbps", 0),
            c("faudia", "Formát audia", 0),
            c("akb", "Audio v kbps", 0),
            c("velikost", "Velikost", 0),
            c("rozliseni", "Rozlišení", 0),
            c("framerate", "Framerate", 0),
            c("kdispozici", "K dispozici", 0),
            c("reserve", "Rezervováno", 1),
            c("norma_obrazu", "Norma obrazu", 0),
            c("format_obrazu", "Formát obrazu", 0),
            c("vinfo_text", "Poznámka", 0),
            c("svinfo", "Krátká poznámka", 0),
            c("jeobal", "Obal", 2),
            c("jebooklet", "Booklet", 2),
            c("status", "Status", 0),
            c("datum_editace", "Datum editace", 3),
            c("v_check1", "", 2),
            c("v_check2", "", 2),
            c("v_check3", "", 2),
            c("v_cislo1", "", 1),
            c("v_cislo2", "", 1),
            c("v_text1", "", 0),
            c("v_text2", "", 0),
            c("v_text3", "", 0),
            c("v_text4", "", 0),
            c("ks", "Ks k dispozici", 1),
            c("dks", "Celkem ks", 1),
            c("cislomedia", "Číslo média", 1),
            c("dvdmenu", "Menu", 0),
            c("poradi", "Pořadí", 1),
            c("hlavni_role", "Hlavní role", 0),
            c("oscar", "Oscar", 1),
            c("velikostmedia", "Velikost média", 1),
            c("region", "Region", 0),
            c("clev", "Český lev", 1),
            c("vlicislo", "Číslo typu", 0),
            c("kolekce_nazev", "Kolekce", 0),
            c("id", "Id", 1),
            c("medium_id", "Médium Id", 1),
            c("pristupnost", "Přístupnost", 0),
            c("kolekce_tema", "Téma", 0),
            c("shlednuto_datum", "Naposledy shlédnuto", 3),
            c("shlednuto_krat", "Shlédnuto x", 1)};
}

// The button belongs to the bar, which deletes it, so the members that point to these buttons own
// nothing.
QToolButton* ToolButton(QToolBar* bar, const char* name, const QString& caption) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}
} // namespace

// The order of the steps matters: the list is opened before the model is built on it, and the
// signals are joined last, so that setting up the widgets starts no filtering.
TFvyberfilm::TFvyberfilm(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : PickerDialog(parent), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fvyberfilm"));
    setWindowTitle(QStringLiteral("Vyberte film"));
    setMinimumSize(786, 328);
    auto* layout = new QVBoxLayout(this);

    ATBfilm = new QToolBar(this);
    ATBfilm->setObjectName(QStringLiteral("ATBfilm"));
    Ehledejfilm = new QLineEdit(ATBfilm);
    Ehledejfilm->setObjectName(QStringLiteral("Ehledejfilm"));
    Ehledejfilm->setPlaceholderText(QStringLiteral("hledej..."));
    ATBfilm->addWidget(Ehledejfilm);
    SBhledejfilm = ToolButton(ATBfilm, "SBhledejfilm", QStringLiteral("F8"));
    // Disabled while there is no search text; the F8 key checks this state too.
    SBhledejfilm->setEnabled(false);
    ATBfilm->addSeparator();
    EFFnazev = new QLineEdit(ATBfilm);
    EFFnazev->setObjectName(QStringLiteral("EFFnazev"));
    EFFnazev->setPlaceholderText(QString::fromUtf8("název"));
    ATBfilm->addWidget(EFFnazev);
    CheckFFnazev = new QCheckBox(ATBfilm);
    CheckFFnazev->setObjectName(QStringLiteral("CheckFFnazev"));
    ATBfilm->addWidget(CheckFFnazev);
    SBFFvlastni = ToolButton(ATBfilm, "SBFFvlastni", QString::fromUtf8("Vlastní filtry"));
    SBFdefiltr = ToolButton(ATBfilm, "SBFdefiltr", QStringLiteral("F9 Deaktivuj filtr"));
    // Turned on by a name filter or a saved filter, and off again by SBFdefiltrClick.
    SBFdefiltr->setEnabled(false);
    layout->addWidget(ATBfilm);

    // The picker's own list on the window's connection, with the window's film statement and order.
    UniQ = std::make_unique<DataSet>();
    UniQ->SetConnection(db.UniDatabase.get());
    // Without the window's film list there is no statement to run, and the picker's list is left
    // unopened.
    if (db.UQfilm) {
        db.OpenQuery(UniQ.get(), db.UQfilm->Sql());
        UniQ->SetIndexFieldNames(db.UQfilm->IndexFieldNames());
        // Comes after the order is set, so that the picker starts on the first row of that order.
        UniQ->First();
    }

    DBGfilm = new DataGrid(this);
    DBGfilm->setObjectName(QStringLiteral("DBGfilm"));
    // The grid is the model's parent, so deleting the grid deletes the model as well; the
    // destructor depends on this.
    auto* model = new DataSetModel(UniQ.get(), PickerColumns(), DBGfilm);
    DBGfilm->setModel(model);
    // Hidden by field name and not by number, so moving a column in PickerColumns cannot hide
    // another one.
    for (const char* hidden : {"original_nazev"})
        DBGfilm->setColumnHidden(model->ColumnOfField(QLatin1String(hidden)), true);
    FollowCurrentRow(DBGfilm, UniQ.get());
    SetUpGrid(DBGfilm);
    // The picker's list is opened once, above: its field of the medium is found once too.
    const int mediumField = UniQ->FieldIndex(QStringLiteral("medium_id"));
    // Background and text colours are set by two separate callbacks. This one keeps the background
    // and drops the text colour, and it passes false for the medium, so a row on the chosen medium
    // gets no background of its own.
    DBGfilm->CellColoring = [this](int, int row, bool selected, QColor& background) {
        if (DBGfilm->IsSlides()) return;
        QColor text;
        CellColours(config_.FilmList, row, false, selected, &background, &text);
    };
    DBGfilm->CellFormatting = [this, mediumField](int, int row, bool selected, QColor& text) {
        if (DBGfilm->IsSlides()) return;
        // A film counts as on the medium only when MediumId is set and the list has the field;
        // otherwise films with an empty medium_id would match an empty MediumId.
        const bool onMedium =
            !MediumId.isEmpty() && mediumField >= 0 && UniQ->RowText(row, mediumField) == MediumId;
        QColor background;
        // Here the text colour is kept and the background thrown away, the reverse of
        // CellColoring.
        CellColours(config_.FilmList, row, onMedium, selected, &background, &text);
    };
    layout->addWidget(DBGfilm, 1);

    SBsave = AddButtons(layout, "SBsave", QStringLiteral("F2 Vyber film"), Selected);
    connect(AddKey(nullptr, Qt::Key_F2), &QAction::triggered, this, &TFvyberfilm::SBsaveClick);
    // The key is an action separate from the button, so it has to check for itself whether the
    // button is enabled.
    connect(AddKey(nullptr, Qt::Key_F8), &QAction::triggered, this, [this] {
        if (SBhledejfilm->isEnabled()) SBhledejfilmClick();
    });
    // As with F8, the key does nothing while its button is disabled.
    connect(AddKey(nullptr, Qt::Key_F9), &QAction::triggered, this, [this] {
        if (SBFdefiltr->isEnabled()) SBFdefiltrClick();
    });

    // textChanged also fires when code changes the text, so clearing the box from
    // SBhledejfilmClick runs the handler too.
    connect(Ehledejfilm, &QLineEdit::textChanged, this, &TFvyberfilm::EhledejfilmChange);
    connect(SBhledejfilm, &QToolButton::clicked, this, &TFvyberfilm::SBhledejfilmClick);
    connect(EFFnazev, &QLineEdit::textChanged, this, &TFvyberfilm::EFFnazevChange);
    // Joined to clicked, which setChecked does not emit: when EFFnazevChange sets the box, the
    // filter is applied once and not twice.
    connect(CheckFFnazev, &QCheckBox::clicked, this, &TFvyberfilm::ApplyNameFilter);
    connect(SBFFvlastni, &QToolButton::clicked, this, &TFvyberfilm::SBFFvlastniClick);
    connect(SBFdefiltr, &QToolButton::clicked, this, &TFvyberfilm::SBFdefiltrClick);
    connect(SBsave, &QPushButton::clicked, this, &TFvyberfilm::SBsaveClick);
    // A double click takes the same path as F2 and the button, including the check for a
    // selection.
    connect(DBGfilm, &QAbstractItemView::doubleClicked, this, &TFvyberfilm::SBsaveClick);

    resize(900, 480);
    // Comes after resize, so that a stored placement replaces the default size.
    if (db.Placements) db.Placements->RestorePlacement(kPlacementPath, this);
}

// UniQ is a member and would be destroyed before the base class deletes its child widgets, leaving
// the grid's model with a list that is gone. Deleting the grid here reverses that order.
TFvyberfilm::~TFvyberfilm() {
    // The grid's model reads the list while it goes; let the widgets go first.
    delete DBGfilm;
    DBGfilm = nullptr;
}

// The look is applied on each run, before the dialog appears, so changed grid settings are picked
// up.
int TFvyberfilm::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFvyberfilm::FormShow() {
    DbWindow->Catalogue->ApplyGridLook(DBGfilm);
}

// QDialog sends both accept and reject through here, so the placement is stored whether or not a
// film was chosen.
void TFvyberfilm::done(int result) {
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(kPlacementPath, this);
    QDialog::done(result);
}

// Builds one bracketed condition that is true when any of 26 comparisons finds the text. With l
// and f both "dum" it begins " (nazev like '%dum%' OR d_nazev like '%dum%' OR original_nazev like
// '%dum%' ". An empty text gives an empty expression.
QString TFvyberfilm::SearchExpression(const QString& text) {
    if (text.isEmpty()) return {};
    // The text ends up inside quotes in the expression, so it must be escaped before it is joined
    // in.
    const QString l = FilterExpression::EscapeText(ListFilterTexts::LowerAscii(text));
    // Folded text is compared with d_nazev only; the other columns are compared with the text as
    // lowered.
    const QString f = TFdb::FoldDiacritics(l);
    QString e = QStringLiteral(" (nazev like '%") + l + QStringLiteral("%' OR d_nazev like '%") + f +
                QStringLiteral("%' OR original_nazev like '%") + l + QStringLiteral("%' ");
    // Each name must be a field of the film statement, as it goes into the expression as it
    // stands.
    static const char* const columns[] = {
        "rezie",    "zeme",  "kolekce_nazev", "kolekce_tema",  "namet",   "scenar",     "kamera",  "hudba",
        "zvuk",     "zanr",  "zvuky",         "titulky",       "v_text1", "v_text2",    "v_text3", "v_text4",
        "umisteni", "edice", "norma_obrazu",  "format_obrazu", "status",  "carovy_kod", "herci"};
    for (const char* c : columns)
        e +=
            QStringLiteral(" OR ") + QLatin1String(c) + QStringLiteral(" like '%") + l + QStringLiteral("%'");
    return e + QLatin1Char(')');
}

// Filters anew at each change of the text, without waiting for a key or a button.
void TFvyberfilm::EhledejfilmChange(const QString& text) {
    // An empty text gives an empty expression: the list is shown whole.
    ApplyFilter(UniQ.get(), SearchExpression(text));
    SBhledejfilm->setEnabled(!text.isEmpty());
}

void TFvyberfilm::SBhledejfilmClick() {
    // If the box held text, this already calls EhledejfilmChange with an empty one; the lines
    // below set the final state in either case.
    Ehledejfilm->clear();
    UniQ->SetFiltered(false);
    SBhledejfilm->setEnabled(false);
    Ehledejfilm->setFocus();
}

// The box follows the text: typing ticks it and emptying the field clears it. The user can still
// untick it to see the list without losing the text.
void TFvyberfilm::EFFnazevChange(const QString& text) {
    CheckFFnazev->setChecked(!text.isEmpty());
    ApplyNameFilter();
}

void TFvyberfilm::ApplyNameFilter() {
    // "Alien" gives " nazev like '%Alien%' ". Unlike the search, this looks in one column and
    // passes the text on without lowering it.
    const QString expression =
        CheckFFnazev->isChecked() ? QStringLiteral(" nazev like '%") +
                                        FilterExpression::EscapeText(EFFnazev->text()) + QStringLiteral("%' ")
                                  : QString();
    ApplyFilter(UniQ.get(), expression);
    // Depends on the tick box: once it is ticked the expression is never empty, even with no text
    // in the field.
    SBFdefiltr->setEnabled(!expression.isEmpty());
}

// Drops a name filter or a saved filter and brings the box, the button and the tool tip back to
// their unfiltered state.
void TFvyberfilm::SBFdefiltrClick() {
    UniQ->SetFilter(QString());
    {
        // With signals on, clearing the field would run EFFnazevChange and apply the name filter
        // again in the middle of the reset.
        const QSignalBlocker block(EFFnazev);
        EFFnazev->clear();
    }
    UniQ->SetFiltered(false);
    CheckFFnazev->setChecked(false);
    SBFdefiltr->setEnabled(false);
    SBFFvlastni->setToolTip(QString());
}

// Uses list kind 0, films, but hands over the picker's own UniQ as the list to filter. If nothing
// is picked, the tool tip and button stay as they were.
void TFvyberfilm::SBFFvlastniClick() {
    QString name;
    if (!PickSavedFilter(this, *DbWindow, config_, 0, *UniQ, &name)) return;
    SBFFvlastni->setToolTip(name);
    SBFdefiltr->setEnabled(true);
}

// Gives the film id and medium id of each selected row as text. It reads UniQ by grid row, so it
// must be called while the picker still exists and before its list is filtered or sorted again.
QList<TFvyberfilm::Choice> TFvyberfilm::SelectedFilms() const {
    QList<Choice> out;
    const int id = UniQ->FieldIndex(QStringLiteral("id"));
    const int medium = UniQ->FieldIndex(QStringLiteral("medium_id"));
    for (int row : SelectedRows(DBGfilm))
        out.push_back(Choice{UniQ->RowText(row, id), UniQ->RowText(row, medium)});
    return out;
}

// Common end of F2, the button and the double click. With no row selected it shows a message and
// leaves the dialog open.
void TFvyberfilm::SBsaveClick() {
    if (DBGfilm->selectionModel()->selectedRows().isEmpty()) {
        Ui::Message(this, QString::fromUtf8("Označte prosím alespoň jeden film."),
                    QStringLiteral("Informace"), Ui::Icon::Information);
        return;
    }
    // Set before accept, so the choice is already marked when the dialog closes.
    Selected = true;
    accept();
}

void TFvyberfilm::DBGfilmSortColumn(int column, bool ascending) {
    SortColumn(DBGfilm, column, ascending);
}
