/*
 * Builds the prize form and ties its two code lists, competition and category, to the ids the
 * opener passes in. Showing the dialog fills both combos and chooses the rows by those ids; the
 * button beside a combo opens its code list for editing and then refills that combo alone. Saving
 * needs a selected row in both, then writes the two ids, sets Accepted and closes. The year and
 * the note are not copied anywhere and remain in their controls.
 */
#include "film/Addceny.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using ListSql::CodeList;

namespace {
// Puts a combo and its edit button on one line, the combo taking the spare width. The returned
// layout has no parent yet; the form's addRow takes it over. The combo and the button must already
// exist and belong to the dialog.
QHBoxLayout* ComboWithButton(QComboBox* combo, QToolButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(combo, 1);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Upravit číselník"));
    row->addWidget(button);
    return row;
}
} // namespace

TFaddceny::TFaddceny(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("TFaddceny"));
    setWindowTitle(QStringLiteral("Přidej/edituj cenu"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    SErok = new QSpinBox(this);
    SErok->setObjectName(QStringLiteral("SErok"));
    // Values outside the range are clamped, so 2051 becomes 2050. A new dialog starts at 0 until
    // the opener sets a year.
    SErok->setRange(0, 2050);
    form->addRow(QStringLiteral("Rok:"), SErok);
    CBsoutez = new QComboBox(this);
    CBsoutez->setObjectName(QStringLiteral("CBsoutez"));
    SBsoutez = new QToolButton(this);
    SBsoutez->setObjectName(QStringLiteral("SBsoutez"));
    form->addRow(QStringLiteral("Soutěž:"), ComboWithButton(CBsoutez, SBsoutez));
    CBkategorie = new QComboBox(this);
    CBkategorie->setObjectName(QStringLiteral("CBkategorie"));
    SBkategorie = new QToolButton(this);
    SBkategorie->setObjectName(QStringLiteral("SBkategorie"));
    form->addRow(QStringLiteral("Kategorie:"), ComboWithButton(CBkategorie, SBkategorie));
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    form->addRow(QStringLiteral("Poznamka"), Minfo);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBvytvor = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBvytvor->setObjectName(QStringLiteral("SBvytvor"));
    SBvytvor->setDefault(true);
    SBvytvor->setShortcut(Qt::Key_F2);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBvytvor);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBvytvor, &QPushButton::clicked, this, &TFaddceny::SBvytvorClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBsoutez, &QToolButton::clicked, this, &TFaddceny::SBsoutezClick);
    connect(SBkategorie, &QToolButton::clicked, this, &TFaddceny::SBkategorieClick);
}

void TFaddceny::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFaddceny::FormShow() {
    // The two lists are filled independently: when one query gives no data set, that combo stays
    // as it is and the other is still filled.
    if (DataSet* categories = DbWindow.CodeListQuery(CodeList::Kategorie))
        DbWindow.FillCodeListCombo(categories, CBkategorie, CategoryId.toInt(), true);
    if (DataSet* competitions = DbWindow.CodeListQuery(CodeList::Soutez))
        DbWindow.FillCodeListCombo(competitions, CBsoutez, CompetitionId.toInt(), true);
}

// Looks at the competition first and the category second and stops at the first one without a
// selection, so the user gets one message at a time. The ids are written after the loop, so a
// refused save changes neither of them.
void TFaddceny::SBvytvorClick() {
    // An empty list has no id to take: the prize would point at no competition or category.
    for (auto [combo, name] : {std::pair{CBsoutez, "Soutěž"}, std::pair{CBkategorie, "Kategorie soutěže"}})
        if (combo->currentIndex() < 0) {
            // The pair holds the list's name as a plain UTF-8 literal with Czech letters, hence
            // the fromUtf8 before it replaces %1.
            Ui::Message(this,
                        QStringLiteral("Číselník \"%1\" nemá žádnou zobrazenou položku. Doplňte ji tlačítkem "
                                       "vedle seznamu.")
                            .arg(QString::fromUtf8(name)),
                        MessageText(1), Ui::Icon::Warning);
            combo->setFocus();
            return;
        }
    // The id goes through a number into text: 7 becomes "7", and an item without usable data would
    // give "0".
    CategoryId = QString::number(CBkategorie->currentData().toInt());
    CompetitionId = QString::number(CBsoutez->currentData().toInt());
    Accepted = true;
    accept();
}

void TFaddceny::SBsoutezClick() {
    // Remembers the row now chosen, because the refill selects by CompetitionId and would
    // otherwise fall back to the id from before the user's choice. An empty combo leaves the id
    // alone.
    if (CBsoutez->currentIndex() >= 0) CompetitionId = QString::number(CBsoutez->currentData().toInt());
    if (DbWindow.EditCodeList(QStringLiteral("c_soutez"), false, false))
        if (DataSet* competitions = DbWindow.CodeListQuery(CodeList::Soutez))
            DbWindow.FillCodeListCombo(competitions, CBsoutez, CompetitionId.toInt(), true);
}

// Works as SBsoutezClick does, for the category: keep the chosen id, edit the list, refill when
// EditCodeList returns true. The competition combo is not touched.
void TFaddceny::SBkategorieClick() {
    if (CBkategorie->currentIndex() >= 0) CategoryId = QString::number(CBkategorie->currentData().toInt());
    if (DbWindow.EditCodeList(QStringLiteral("c_kategorie"), false, false))
        if (DataSet* categories = DbWindow.CodeListQuery(CodeList::Kategorie))
            DbWindow.FillCodeListCombo(categories, CBkategorie, CategoryId.toInt(), true);
}
