/*
 * Lets the user edit one sort order as a table whose rows carry a column box, a direction box and
 * a check box. Execute has FormShow fill the table from the file, or with one default row, and
 * then runs the dialog. Ticking or unticking a row's check box adds or removes a row. The cell
 * widgets hold the edited state, and Rows reads them back. Saving writes both those rows and the
 * sort text built from them, so a later FormShow can restore the table.
 */
#include "catalogue/Ngradit.h"

#include "catalogue/SavedLists.h"
#include "catalogue/SavedPicker.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The columns are fetched once here, and their order fixes what a stored item number means. The
// settings are held by reference and must outlive the dialog.
TFngradit::TFngradit(QWidget* parent, const TMyAppConfig& config, int listKind, const QString& fileName)
    : QDialog(parent), ListKind(listKind), FileName(fileName), config_(config),
      columns_(SavedLists::Columns(config, listKind)) {
    setObjectName(QStringLiteral("Fngradit"));
    setWindowTitle(QString::fromUtf8("Zvolte řazení"));
    auto* layout = new QVBoxLayout(this);
    NGf = new QTableWidget(0, 3, this);
    NGf->setObjectName(QStringLiteral("NGf"));
    NGf->setHorizontalHeaderLabels(
        {QString::fromUtf8("Řadit podle"), QString::fromUtf8("Typ řazení"), QString::fromUtf8("Další")});
    NGf->verticalHeader()->hide();
    NGf->horizontalHeader()->setSectionResizeMode(ColLpolozka, QHeaderView::Stretch);
    NGf->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(NGf, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("Podrobný popis filtru"), this));
    Minfo = new QLineEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    layout->addWidget(Minfo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBapp = new QPushButton(QString::fromUtf8("Uložit řazení"), this);
    SBapp->setObjectName(QStringLiteral("SBapp"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    for (QPushButton* b : {SBapp, SBstorno}) {
        // QDialog makes its push buttons auto-default, so without this Enter in the description
        // line could press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(SBapp, &QPushButton::clicked, this, [this] { SBappClick(); });
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 320);
}

int TFngradit::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFngradit::FormShow() {
    // Tick handlers do nothing while this is false, so filling the table cannot add or remove
    // rows.
    Loaded = false;
    NGf->setRowCount(0);
    if (!FileName.isEmpty()) {
        const SortOrders::File file = SortOrders::Load(FileName);
        Minfo->setText(file.description);
        for (const SortOrders::Row& row : file.rows)
            AddRow(row);
    }
    // New rows come only from ticking an existing one, so an order without rows still needs a
    // first row to start from.
    if (RowCount() == 0) AddRow(SortOrders::Row{});
    Loaded = true;
}

int TFngradit::RowCount() const {
    return NGf->rowCount();
}
QComboBox* TFngradit::ItemBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColLpolozka));
}
QComboBox* TFngradit::DirectionBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColLargument));
}
QCheckBox* TFngradit::NextBox(int row) const {
    return qobject_cast<QCheckBox*>(NGf->cellWidget(row, ColDalsi));
}

// Finds the row that holds a check box at this moment by comparing widget pointers; -1 when the
// widget is in no row.
int TFngradit::RowOf(QWidget* cell) const {
    for (int r = 0; r < NGf->rowCount(); ++r)
        if (NGf->cellWidget(r, ColDalsi) == cell) return r;
    return -1;
}

void TFngradit::AddRow(const SortOrders::Row& row) {
    const int r = NGf->rowCount();
    NGf->insertRow(r);
    auto* item = new QComboBox(NGf);
    for (const TListColumn& c : columns_)
        item->addItem(c.Caption);
    // An item number outside the columns shows as no choice: with 5 columns a stored 7 selects -1,
    // and Rows then returns -1 for it.
    item->setCurrentIndex(row.item >= 0 && row.item < item->count() ? row.item : -1);
    auto* direction = new QComboBox(NGf);
    direction->addItems({QString::fromUtf8("vzestupně"), QString::fromUtf8("sestupně"), QString()});
    // Any value but 0 sorts descending; a hand-edited one shows as "sestupně".
    direction->setCurrentIndex(row.direction == 0 ? 0 : row.direction == 2 ? 2 : 1);
    auto* next = new QCheckBox(NGf);
    // Set before the signal is connected, so restoring a stored tick cannot append a row.
    next->setChecked(row.next);
    NGf->setCellWidget(r, ColLpolozka, item);
    NGf->setCellWidget(r, ColLargument, direction);
    NGf->setCellWidget(r, ColDalsi, next);
    // The handler captures the check box, not r, because removals shift the rows: once row 1 is
    // removed, the box made for row 2 sits in row 1.
    connect(next, &QCheckBox::toggled, this, [this, next](bool ticked) {
        if (Loaded) NextChanged(RowOf(next), ticked);
    });
}

// A tick appends a default row at the end of the table. Clearing it removes the row directly
// below, and does nothing when there is none.
void TFngradit::NextChanged(int row, bool ticked) {
    if (row < 0) return;
    if (ticked)
        AddRow(SortOrders::Row{});
    else if (row + 1 < NGf->rowCount())
        NGf->removeRow(row + 1);
}

// Relies on AddRow having put all three widgets into each row, since the pointers are used without
// a check. The box indexes are the stored numbers, so reordering the direction entries would
// change the meaning of existing files.
std::vector<SortOrders::Row> TFngradit::Rows() const {
    std::vector<SortOrders::Row> rows;
    for (int r = 0; r < NGf->rowCount(); ++r)
        rows.push_back(SortOrders::Row{ItemBox(r)->currentIndex(), DirectionBox(r)->currentIndex(),
                                       NextBox(r)->isChecked()});
    return rows;
}

QString TFngradit::BuildSortText() const {
    return SortOrders::BuildSortText(ListKind, columns_, Rows());
}

bool TFngradit::SBappClick() {
    SBapp->setFocus();
    Folder = SavedLists::SortFolder(config_, ListKind);
    QString fileName = FileName;
    if (fileName.isEmpty()) {
        // A null text means the name was cancelled, and the dialog stays open with nothing
        // written.
        const QString typed = AskSavedName(this, MessageText(111), QString());
        if (typed.isNull()) return false;
        fileName = SavedLists::FileOfTypedName(Folder, typed, QStringLiteral(".rini"));
    }
    SortOrders::File file;
    file.description = Minfo->text();
    file.orderText = BuildSortText();
    file.rows = Rows();
    // When saving fails, FileName keeps its old value, so a new order asks for its name again on
    // the next try.
    if (!SortOrders::Save(fileName, file)) {
        Ui::Message(this, QString::fromUtf8("Řazení se nepodařilo uložit do souboru ") + fileName,
                    MessageText(1), Ui::Icon::Warning);
        return false;
    }
    FileName = fileName;
    accept();
    return true;
}
