/*
 * Edits the rows of a saved file as a table of cell widgets, where the box in the last column adds
 * or removes the row that follows. Execute calls the derived FormShow, which can fill the table
 * with ItemCombo and AddCells, and then runs the dialog. Loaded must be true before the boxes have
 * any effect. The row values live in the cell widgets, and SaveFile settles the file name and
 * leaves the writing to the callback it is given.
 */
#include "catalogue/SavedRowsEditor.h"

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

// The configuration is kept by reference and must outlive the editor, while the column table is a
// copy. The box column is the last header: 4 headers give column 3.
SavedRowsEditor::SavedRowsEditor(QWidget* parent, const TMyAppConfig& config, int listKind,
                                 const QString& fileName, const QStringList& headers, int stretchColumn)
    : QDialog(parent), ListKind(listKind), FileName(fileName), config_(config),
      columns_(SavedLists::Columns(config, listKind)), nextColumn_(int(headers.size()) - 1) {
    auto* layout = new QVBoxLayout(this);
    NGf = new QTableWidget(0, int(headers.size()), this);
    NGf->setObjectName(QStringLiteral("NGf"));
    NGf->setHorizontalHeaderLabels(headers);
    NGf->verticalHeader()->hide();
    NGf->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    NGf->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(NGf, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("Podrobný popis filtru"), this));
    Minfo = new QLineEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    layout->addWidget(Minfo);
}

QPushButton* SavedRowsEditor::Button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void SavedRowsEditor::AddButtons(const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    SBstorno = Button("SBstorno", QStringLiteral("Storno"));
    for (QPushButton* b : buttons + QList<QPushButton*>{SBstorno}) {
        // Otherwise Enter in the description field would press one of these buttons.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // layout() returns a plain QLayout, which has no addLayout; the cast holds because the
    // constructor installed a QVBoxLayout.
    static_cast<QBoxLayout*>(layout())->addLayout(row);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
}

// FormShow is pure virtual in this class, so it has to be called here, once the derived object is
// complete, and not in the constructor.
int SavedRowsEditor::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

int SavedRowsEditor::RowCount() const {
    return NGf->rowCount();
}

// Null when the row does not exist or the cell holds another kind of widget.
QComboBox* SavedRowsEditor::ItemBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, 0));
}

QCheckBox* SavedRowsEditor::NextBox(int row) const {
    return qobject_cast<QCheckBox*>(NGf->cellWidget(row, nextColumn_));
}

// Searched at each call because removing a row shifts the ones below it, so a row number
// remembered from creation would go stale.
int SavedRowsEditor::RowOf(QWidget* cell, int column) const {
    for (int r = 0; r < NGf->rowCount(); ++r)
        if (NGf->cellWidget(r, column) == cell) return r;
    return -1;
}

QComboBox* SavedRowsEditor::ItemCombo(int item) {
    auto* items = new QComboBox(NGf);
    for (const TListColumn& c : columns_)
        items->addItem(c.Caption);
    // A combo box selects its first entry once it is filled, so "no choice" must be set
    // explicitly. With 5 columns, item 4 is selected while 7 and -2 give -1.
    items->setCurrentIndex(item >= 0 && item < items->count() ? item : -1);
    return items;
}

// The cells fill the columns from 0 and the box goes to the last one, so a table of 4 columns
// takes 3 cells. The table takes ownership of the widgets.
void SavedRowsEditor::AddCells(const QList<QWidget*>& cells, bool next) {
    const int r = NGf->rowCount();
    NGf->insertRow(r);
    auto* nextBox = new QCheckBox(NGf);
    nextBox->setChecked(next);
    for (int c = 0; c < cells.size(); ++c)
        NGf->setCellWidget(r, c, cells[c]);
    NGf->setCellWidget(r, nextColumn_, nextBox);
    // Connected after setChecked, so the initial tick adds no row. The lambda keeps the box itself
    // and looks up its row when toggled.
    connect(nextBox, &QCheckBox::toggled, this, [this, nextBox](bool ticked) {
        if (Loaded) NextChanged(RowOf(nextBox, nextColumn_), ticked);
    });
}

// Unticking removes just the next row: in rows 0 to 3, unticking row 1 deletes row 2, and the old
// row 3 moves up to its place. In the last row there is nothing to remove.
void SavedRowsEditor::NextChanged(int row, bool ticked) {
    if (row < 0) return;
    if (ticked)
        AddNextRow();
    else if (row + 1 < NGf->rowCount())
        NGf->removeRow(row + 1);
}

bool SavedRowsEditor::SaveFile(const QString& extension, const QString& failText,
                               const std::function<bool(const QString& fileName)>& write) {
    QString fileName = FileName;
    if (fileName.isEmpty()) {
        const QString typed = AskSavedName(this, MessageText(111), QString());
        if (typed.isNull()) return false;
        fileName = SavedLists::FileOfTypedName(Folder, typed, extension);
    }
    if (!write(fileName)) {
        Ui::Message(this, failText + fileName, MessageText(1), Ui::Icon::Warning);
        return false;
    }
    // Stored only after a successful write, so a new file whose writing failed is asked for its
    // name again at the next attempt, with the dialog still open.
    FileName = fileName;
    accept();
    return true;
}
