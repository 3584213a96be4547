/*
 * Lists the barcode parts of one type from c_barcode and lets the user add, edit and delete them.
 * Adding and editing share one panel: the opening handler fills the fields and sets
 * EditingExisting and EditedId, from which SBsaveClick tells an update from an insert. PanelOpen
 * keeps list actions and panel apart, so one edit runs at a time. Grid and dataset each follow the
 * other's current row, and the handlers read the dataset's row. After a completed save or a delete
 * attempt the list is read again from the database.
 */
#include "media/Addbarcode.h"

#include "media/BarcodeRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SlidingPanel.h"
#include "settings/Messages.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The connection is kept by reference and must outlive the dialog. The list is opened at the end
// of the constructor, so the caller needs no separate loading step.
TFaddbarcode::TFaddbarcode(QWidget* parent, Connection& conn, int partType)
    : QDialog(parent), PartType(partType), conn_(conn) {
    setObjectName(QStringLiteral("Faddbarcode"));
    setWindowTitle(QStringLiteral("Přidej/Edituj"));
    resize(480, 460);
    auto* layout = new QVBoxLayout(this);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto tool = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = ToolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    TBpridat = tool("TBpridat", QStringLiteral("F5 Přidat"), Qt::Key_F5);
    TBeditovat = tool("TBeditovat", QStringLiteral("F4 Editovat"), Qt::Key_F4);
    TBsmazat = tool("TBsmazat", QStringLiteral("Smazat"), {});
    // Added to the dialog itself and not to the toolbar: a shortcut works only for an action that
    // belongs to a widget, and this way it needs no second button.
    DeleteKey = new QAction(QStringLiteral("Smaž"), this);
    DeleteKey->setObjectName(QStringLiteral("Sma1"));
    DeleteKey->setShortcut(Qt::Key_F8);
    addAction(DeleteKey);
    layout->addWidget(ToolBar);

    Pedit = new QWidget(this);
    Pedit->setObjectName(QStringLiteral("Pedit"));
    auto* panel = new QHBoxLayout(Pedit);
    auto* fields = new QFormLayout;
    Enazev = new QLineEdit(Pedit);
    Enazev->setObjectName(QStringLiteral("Enazev"));
    Enazev->setMaxLength(30); // the width of c_barcode.nazev
    SEkod = new QSpinBox(Pedit);
    SEkod->setObjectName(QStringLiteral("SEkod"));
    // QSpinBox clamps setValue to this range. Zero is included because TBeditovatClick starts from
    // it when the type has no parts.
    SEkod->setRange(0, BarcodeParts::MaxNumber(PartType));
    fields->addRow(QStringLiteral("Název"), Enazev);
    fields->addRow(QStringLiteral("Kód"), SEkod);
    panel->addLayout(fields, 1);
    auto* buttons = new QVBoxLayout;
    SBsave = new QPushButton(QStringLiteral("F2 Uložit"), Pedit);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    // Without this, Enter in the name field could press a button of the dialog.
    SBsave->setAutoDefault(false);
    SBne = new QPushButton(QStringLiteral("Zrušit"), Pedit);
    SBne->setObjectName(QStringLiteral("SBne"));
    SBne->setAutoDefault(false);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBne);
    panel->addLayout(buttons);
    layout->addWidget(Pedit);
    Slider = new SlidingPanel(Pedit, 89, this);

    UQbarcode = new DataSet(this);
    UQbarcode->setObjectName(QStringLiteral("UQbarcode"));
    UQbarcode->SetConnection(&conn_);
    // PartType is an integer, so digits alone are appended: type 2 gives "where typ=2". Selecting
    // all columns also brings in id, which the grid does not show but edit, delete and Locate
    // need.
    UQbarcode->SetSql(QStringLiteral("select * from c_barcode where typ=") + QString::number(PartType));

    DBGbarcode = new QTableView(this);
    DBGbarcode->setObjectName(QStringLiteral("DBGbarcode"));
    DBGbarcode->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGbarcode->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGbarcode->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGbarcode->verticalHeader()->hide();
    DBGbarcode->setModel(new DataSetModel(UQbarcode,
                                          {{QStringLiteral("nazev"), QStringLiteral("Název"), 0},
                                           {QStringLiteral("cislo"), QStringLiteral("Kód"), 1}},
                                          DBGbarcode));
    DBGbarcode->horizontalHeader()->setStretchLastSection(true);
    DBGbarcode->setColumnWidth(0, 300);
    layout->addWidget(DBGbarcode, 1);

    SBzpet = new QPushButton(QStringLiteral("Zpět"), this);
    SBzpet->setObjectName(QStringLiteral("SBzpet"));
    SBzpet->setAutoDefault(false);
    layout->addWidget(SBzpet, 0, Qt::AlignRight);

    connect(TBpridat, &QAction::triggered, this, &TFaddbarcode::TBpridatClick);
    connect(TBeditovat, &QAction::triggered, this, &TFaddbarcode::TBeditovatClick);
    connect(TBsmazat, &QAction::triggered, this, &TFaddbarcode::TBsmazatClick);
    connect(DeleteKey, &QAction::triggered, this, &TFaddbarcode::TBsmazatClick);
    connect(SBsave, &QPushButton::clicked, this, &TFaddbarcode::SBsaveClick);
    connect(SBne, &QPushButton::clicked, this, &TFaddbarcode::SBneClick);
    connect(SBzpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGbarcode, &QTableView::doubleClicked, this, [this] { TBeditovatClick(); });
    // The selection model exists only once setModel has run, and another setModel would replace it
    // and lose this connection. The row comparison here and in the AfterScroll handler ends the
    // echo: a click on row 3 moves the dataset to 3, and the grid, already on 3, is left alone.
    connect(DBGbarcode->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != UQbarcode->RecNo())
                    UQbarcode->MoveTo(current.row());
            });
    connect(UQbarcode, &DataSet::AfterScroll, this, [this] {
        const int row = UQbarcode->RecNo();
        if (row >= 0 && DBGbarcode->currentIndex().row() != row)
            DBGbarcode->setCurrentIndex(DBGbarcode->model()->index(row, 0));
    });

    // Opened after the connections are made, so that scrolling caused by the opening can reach the
    // grid.
    if (!UQbarcode->Open()) ShowError(UQbarcode->LastError());
    UQbarcode->First();
}

// Disabling an action also silences its shortcut, so F4, F5 and F8 do nothing while the panel is
// open. A double click on the grid goes past the actions, which is why TBeditovatClick tests
// PanelOpen itself.
void TFaddbarcode::EnableListActions(bool enable) {
    for (QAction* a : {TBpridat, TBeditovat, TBsmazat, DeleteKey})
        a->setEnabled(enable);
}

void TFaddbarcode::ShowError(const QString& error) {
    Ui::Message(this, MessageText(21) + QStringLiteral("\n") + error, QStringLiteral("Chyba"),
                Ui::Icon::Critical);
}

// Callers set the fields and the edit state first; this only switches the window into editing.
void TFaddbarcode::OpenPanel() {
    PanelOpen = true;
    EnableListActions(false);
    Slider->Open();
    Enazev->setFocus();
}

void TFaddbarcode::ClosePanel() {
    PanelOpen = false;
    Slider->Close();
    EnableListActions(true);
}

void TFaddbarcode::TBpridatClick() {
    if (PanelOpen) return;
    int proposed = 1;
    QString error;
    // Asked before any state changes, so on failure the panel stays closed and the fields keep
    // what they held.
    if (!BarcodeParts::ProposeNumber(conn_, PartType, &proposed, &error)) {
        ShowError(error);
        return;
    }
    EditingExisting = false;
    EditedId.clear();
    Enazev->clear();
    // Where every number up to the limit is taken the field stops at the limit; saving then says it is taken.
    SEkod->setValue(proposed);
    OpenPanel();
}

void TFaddbarcode::TBeditovatClick() {
    if (PanelOpen) return;
    // A type without parts has nothing to edit: the panel then adds one.
    EditingExisting = !UQbarcode->IsEmpty();
    // The id is remembered at opening because the grid is not disabled here: if the user selects
    // another row meanwhile, the save still goes to the part that was opened.
    EditedId = EditingExisting ? UQbarcode->Text(QStringLiteral("id")) : QString();
    Enazev->setText(EditingExisting ? UQbarcode->Text(QStringLiteral("nazev")) : QString());
    SEkod->setValue(EditingExisting ? int(UQbarcode->Int(QStringLiteral("cislo"))) : 0);
    OpenPanel();
}

// An empty id makes SavePart add a part, any other id names the one to change. The panel closes
// only on Done; a duplicate number puts the focus on the number field so that it can be corrected
// with the name kept.
void TFaddbarcode::SBsaveClick() {
    if (!PanelOpen) return;
    QString newId, error;
    const QString id = EditingExisting ? EditedId : QString();
    switch (BarcodeParts::SavePart(conn_, PartType, id, Enazev->text(), SEkod->value(), &newId, &error)) {
    case BarcodeParts::Outcome::Duplicate:
        Ui::Message(this, QStringLiteral("Číslo je duplicitní"), QStringLiteral("Upozornění"),
                    Ui::Icon::Critical);
        SEkod->setFocus();
        return;
    case BarcodeParts::Outcome::Done:
        break;
    default:
        ShowError(error); // the panel keeps the user's input
        return;
    }
    ClosePanel();
    // Refresh must come before Locate, since a new part is not in the list until it is read again.
    // After an edit of id 12 the search is for 12; after an insert it is for the id returned in
    // newId.
    UQbarcode->Refresh();
    UQbarcode->Locate(QStringLiteral("id"), (id.isEmpty() ? newId : id).toLongLong());
}

// Nothing has been written by now, and the edit state can stay as it is, because both opening
// handlers set it afresh.
void TFaddbarcode::SBneClick() {
    ClosePanel();
}

void TFaddbarcode::TBsmazatClick() {
    if (PanelOpen) return;
    // The count comes from the list as last read: one row is refused at once, two go on to the
    // question. DeletePart can still answer LastPart, and the user then gets the same message.
    if (UQbarcode->RecordCount() <= 1) {
        Ui::Message(this, QStringLiteral("Záznam nejde smazat, musí být alespoň jeden."),
                    QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return;
    }
    if (Ui::AskYesNo(this,
                     QStringLiteral("Opravdu chcete smazat ") + UQbarcode->Text(QStringLiteral("nazev")) +
                         QStringLiteral("?"),
                     QStringLiteral("Upozornění")) != QMessageBox::Yes)
        return;
    QString error;
    switch (BarcodeParts::DeletePart(conn_, PartType, UQbarcode->Text(QStringLiteral("id")), &error)) {
    case BarcodeParts::Outcome::Done:
        break;
    case BarcodeParts::Outcome::LastPart:
        Ui::Message(this, QStringLiteral("Záznam nejde smazat, musí být alespoň jeden."),
                    QStringLiteral("Upozornění"), Ui::Icon::Warning);
        break;
    default:
        ShowError(error);
        break;
    }
    // Reached after a failed or refused delete as well, so the list shows what the database holds
    // now.
    UQbarcode->Refresh();
}
