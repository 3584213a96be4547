/*
 * Lets the user pick or type a film number and exchanges it with the number of the film named by
 * FilmId. The grid works directly on UQfilm, the database window's own film list, while a click on
 * a row only copies that row's number into the spin box. SBsaveClick reads the target from the
 * spin box alone, so picking and typing take the same path through FilmNumberSwap. FilmNumber and
 * FilmId have to be set before the dialog is shown.
 */
#include "film/Zamen.h"

#include "db/Dbhlavni.h"
#include "film/FilmNumberSwap.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {
const char* const Caption = "Záměna za ...";
}

// The database window is held by reference and must outlive the dialog. The child widgets are
// owned by the dialog through their Qt parents.
TFzamen::TFzamen(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("TFzamen"));
    setWindowTitle(QString::fromUtf8(Caption));
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);

    Pfilm = new QLabel(this);
    Pfilm->setObjectName(QStringLiteral("Pfilm"));
    Pfilm->setTextFormat(Qt::RichText);
    layout->addWidget(Pfilm);

    DBGprehled = new QTableView(this);
    DBGprehled->setObjectName(QStringLiteral("DBGprehled"));
    DBGprehled->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGprehled->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGprehled->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGprehled->verticalHeader()->hide();
    DBGprehled->horizontalHeader()->setSortIndicatorShown(true);
    DBGprehled->horizontalHeader()->setSectionsClickable(true);
    // Without an open film list the view has no model, and the row and sort handlers return early.
    // The order of the columns given here is the one DBGprehledSortColumn uses to turn a column
    // index into a field.
    if (db.UQfilm)
        DBGprehled->setModel(
            new DataSetModel(db.UQfilm,
                             {{QStringLiteral("cislo"), QStringLiteral("Číslo filmu"), 1},
                              {QStringLiteral("nazev"), QStringLiteral("Název"), 0},
                              {QStringLiteral("original_nazev"), QStringLiteral("Originální název"), 0}},
                             DBGprehled));
    layout->addWidget(DBGprehled);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Zaměnit za film číslo"), this));
    SEcislo = new QSpinBox(this);
    SEcislo->setObjectName(QStringLiteral("SEcislo"));
    // Any stored number can be picked from the list; numbers below 1 are refused when swapping.
    SEcislo->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    bottom->addWidget(SEcislo);
    bottom->addStretch();
    SBsave = new QPushButton(QStringLiteral("Zaměnit"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    bottom->addWidget(SBsave);
    bottom->addWidget(SBstorno);
    layout->addLayout(bottom);

    connect(DBGprehled, &QTableView::clicked, this,
            [this](const QModelIndex& i) { DBGprehledCellClick(i.row()); });
    connect(DBGprehled, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { DBGprehledCellDblClick(i.row()); });
    connect(DBGprehled->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* header = DBGprehled->horizontalHeader();
        const bool ascending =
            !(header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder);
        header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        DBGprehledSortColumn(column, ascending);
    });
    connect(SBsave, &QPushButton::clicked, this, &TFzamen::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFzamen::SBstornoClick);
}

// The number is filled in on showing and not in the constructor, because FilmNumber is set only
// after construction.
void TFzamen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFzamen::FormShow() {
    SEcislo->setValue(FilmNumber);
}

void TFzamen::DBGprehledCellClick(int row) {
    DataSet* films = DbWindow.UQfilm;
    // The spin box keeps its former number when the row is outside the list or the list has no
    // number field.
    if (!films || row < 0 || row >= films->RecordCount()) return;
    const int field = films->FieldIndex(QStringLiteral("cislo"));
    if (field < 0) return;
    // A value that cannot be converted becomes 0, which the swap then refuses as not positive.
    SEcislo->setValue(films->RowValue(row, field).toInt());
}

// The number has to be copied first, since SBsaveClick looks only at the spin box and not at the
// row.
void TFzamen::DBGprehledCellDblClick(int row) {
    DBGprehledCellClick(row);
    SBsaveClick();
}

void TFzamen::DBGprehledSortColumn(int column, bool ascending) {
    DataSet* films = DbWindow.UQfilm;
    auto* model = qobject_cast<DataSetModel*>(DBGprehled->model());
    // The cast gives null when the view was left without a model.
    if (!films || !model || column < 0 || column >= int(model->Columns().size())) return;
    // The selection is tied to row positions, and after sorting the same position can hold another
    // film.
    DBGprehled->clearSelection();
    // Column 1 sorted upwards gives "nazev ASC;". The order is set on the window's own list, and
    // nothing in this dialog puts the former order back when it closes.
    films->SetIndexFieldNames(model->Columns()[size_t(column)].field +
                              (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;")));
    films->First();
}

void TFzamen::SBsaveClick() {
    if (!DbWindow.UniDatabase) return;
    const qint64 target = SEcislo->value();
    const qint64 filmId = FilmId.toLongLong();
    // Prepare and Swap share this object: Prepare has to come first, and its findings are read
    // back from Error and OthersCount for the messages.
    FilmNumberSwap swap(*DbWindow.UniDatabase);
    switch (swap.Prepare(filmId, target)) {
    case FilmNumberSwap::Check::NotPositive:
        Ui::Message(this, QStringLiteral("Číslo filmu musí být větší než 0."), QString::fromUtf8(Caption));
        return;
    case FilmNumberSwap::Check::Failed:
        Ui::Message(this, MessageText(21) + QLatin1Char('\n') + swap.Error, QString::fromUtf8(Caption));
        return;
    case FilmNumberSwap::Check::SeveralCarryIt:
        // If the target 7 belongs to two films and the current film has 12, the question is
        // whether both should get 12. Any answer but yes leaves before Swap is called.
        if (Ui::AskYesNo(this,
                         QStringLiteral("Číslo %1 má %2 filmů. Mají všechny dostat číslo %3?")
                             .arg(target)
                             .arg(swap.OthersCount)
                             .arg(FilmNumber),
                         QString::fromUtf8(Caption)) != QMessageBox::Yes)
            return;
        break;
    case FilmNumberSwap::Check::Ready:
        break;
    }
    if (!swap.Swap(FilmNumber, filmId, target)) {
        Ui::Message(this, MessageText(21) + QLatin1Char('\n') + swap.Error, QString::fromUtf8(Caption));
        return;
    }
    // The list still holds the numbers from before the swap, so it is read again before the dialog
    // closes.
    if (DbWindow.UQfilm) DbWindow.UQfilm->Refresh();
    accept();
}

void TFzamen::SBstornoClick() {
    reject();
}
