/*
 * Builds the bonus form and carries its values between the opener and the controls. The code list
 * of kinds is read on show and the row with GenreId is chosen in it; the opener therefore has to
 * set GenreId before it runs the dialog. Saving checks the name and then the kind, and only after
 * both pass copies the stars into Rating and the combo's id into GenreId, sets Accepted and
 * closes. The other values have no field of their own and stay in their controls. Until the save
 * the rating lives in the checked state of the star buttons.
 */
#include "film/Addbonus.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using ListSql::CodeList;

TFaddbonus::TFaddbonus(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("TFaddbonus"));
    setWindowTitle(QStringLiteral("Přidej/edituj bonus"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    SEcislo = new QSpinBox(this);
    SEcislo->setObjectName(QStringLiteral("SEcislo"));
    // The spin box clamps whatever is set into it: 0 becomes 1 and 20000 becomes 15000. The length
    // below starts its range at 0, so it can be left at zero.
    SEcislo->setRange(1, 15000);
    SEcislo->setValue(1);
    form->addRow(QStringLiteral("Číslo disku:"), SEcislo);
    auto* nameRow = new QHBoxLayout;
    Enazev = new QLineEdit(this);
    Enazev->setObjectName(QStringLiteral("Enazev"));
    NameError = new FieldErrorHint(this);
    NameError->setObjectName(QStringLiteral("NameError"));
    nameRow->addWidget(Enazev, 1);
    nameRow->addWidget(NameError);
    form->addRow(QStringLiteral("Název:"), nameRow);
    auto* lengthRow = new QHBoxLayout;
    SEdelka = new QSpinBox(this);
    SEdelka->setObjectName(QStringLiteral("SEdelka"));
    SEdelka->setRange(0, 15000);
    lengthRow->addWidget(SEdelka);
    lengthRow->addWidget(new QLabel(QStringLiteral("min."), this));
    lengthRow->addStretch();
    form->addRow(QStringLiteral("Délka:"), lengthRow);
    auto* kindRow = new QHBoxLayout;
    CBzanr = new QComboBox(this);
    CBzanr->setObjectName(QStringLiteral("CBzanr"));
    SBzanr = new QToolButton(this);
    SBzanr->setObjectName(QStringLiteral("SBzanr"));
    SBzanr->setText(QStringLiteral("..."));
    SBzanr->setToolTip(QStringLiteral("Upravit číselník"));
    kindRow->addWidget(CBzanr, 1);
    kindRow->addWidget(SBzanr);
    form->addRow(QStringLiteral("Žánr:"), kindRow);
    auto* starRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        Stars[size_t(i)] = new QToolButton(this);
        Stars[size_t(i)]->setObjectName(QStringLiteral("I%1").arg(i + 1));
        // A checkable button flips itself before clicked is emitted. SetStars then sets all five
        // again, so with three stars lit a click on the third leaves three lit instead of
        // switching it off.
        Stars[size_t(i)]->setCheckable(true);
        Stars[size_t(i)]->setAutoRaise(true);
        starRow->addWidget(Stars[size_t(i)]);
        // The lambda copies i, so each button keeps its own number. The signal is clicked, which
        // setChecked does not emit; with toggled, SetStars would call itself through the buttons
        // it changes.
        connect(Stars[size_t(i)], &QToolButton::clicked, this, [this, i] { SetStars(i + 1); });
    }
    SBnehodnoceno = new QToolButton(this);
    SBnehodnoceno->setObjectName(QStringLiteral("SBnehodnoceno"));
    SBnehodnoceno->setText(QStringLiteral("N/A"));
    connect(SBnehodnoceno, &QToolButton::clicked, this, [this] { SetStars(0); });
    starRow->addWidget(SBnehodnoceno);
    starRow->addStretch();
    form->addRow(QStringLiteral("Vlastní hodnocení:"), starRow);
    Checkcz_zvuk = new QCheckBox(QStringLiteral("Český zvuk"), this);
    Checkcz_zvuk->setObjectName(QStringLiteral("Checkcz_zvuk"));
    Checkcz_tit = new QCheckBox(QStringLiteral("České titulky"), this);
    Checkcz_tit->setObjectName(QStringLiteral("Checkcz_tit"));
    Checkshlednuto = new QCheckBox(QStringLiteral("Shlédnuto"), this);
    Checkshlednuto->setObjectName(QStringLiteral("Checkshlednuto"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(Checkcz_zvuk);
    checks->addWidget(Checkcz_tit);
    checks->addWidget(Checkshlednuto);
    form->addRow(QString(), checks);
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    form->addRow(QStringLiteral("Info"), Minfo);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBvytvor = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBvytvor->setObjectName(QStringLiteral("SBvytvor"));
    // Enter in a one-line field saves just as F2 does; in the note Enter starts a new line.
    SBvytvor->setDefault(true);
    SBvytvor->setShortcut(Qt::Key_F2);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBvytvor);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBvytvor, &QPushButton::clicked, this, &TFaddbonus::SBvytvorClick);
    // Storno bypasses SBvytvorClick, so neither Accepted nor Rating changes.
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBzanr, &QToolButton::clicked, this, &TFaddbonus::SBzanrClick);
    // The star buttons were made without a text; this first call gives them their empty stars.
    SetStars(0);
}

// Treats the five buttons as a bar: with n = 3 the indexes 0 to 2 are checked and 3 and 4 cleared.
// Check mark and character are set together because LitStars reads only the check mark.
void TFaddbonus::SetStars(int n) {
    if (n < 0 || n > 5) n = 0;
    for (int i = 0; i < 5; ++i) {
        Stars[size_t(i)]->setChecked(i < n);
        Stars[size_t(i)]->setText(i < n ? QStringLiteral("★") : QStringLiteral("☆"));
    }
}

// Searches from the fifth star down, so the highest checked one decides: with stars 1 to 3 checked
// it returns 3.
int TFaddbonus::LitStars() const {
    for (int i = 5; i >= 1; --i)
        if (Stars[size_t(i - 1)]->isChecked()) return i;
    return 0;
}

void TFaddbonus::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFaddbonus::FormShow() {
    // Without a data set the combo stays as it is. An empty GenreId converts to 0.
    if (DataSet* kinds = DbWindow.CodeListQuery(CodeList::Bonus))
        DbWindow.FillCodeListCombo(kinds, CBzanr, GenreId.toInt(), true);
}

void TFaddbonus::SBvytvorClick() {
    // Trimming serves the test only: a name of blanks is refused, but the field keeps its text as
    // typed.
    if (Enazev->text().trimmed().isEmpty()) {
        NameError->Raise(QStringLiteral("Musíte mít vypněný název"));
        Enazev->setFocus();
        return;
    }
    // Takes away the hint of an earlier refused save before the next check can stop this one.
    NameError->Clear();
    // An empty list has no id to take: the item would point at no kind.
    if (CBzanr->currentIndex() < 0) {
        Ui::Message(
            this,
            QStringLiteral("Číselník \"Bonus\" nemá žádnou zobrazenou položku. Doplňte ji tlačítkem vedle "
                           "seznamu."),
            MessageText(1), Ui::Icon::Warning);
        CBzanr->setFocus();
        return;
    }
    Rating = LitStars();
    GenreId = QString::number(CBzanr->currentData().toInt());
    // Set before accept(), which ends the dialog and lets the opener go on to read it.
    Accepted = true;
    accept();
}

void TFaddbonus::SBzanrClick() {
    // The refill below clears the choice made in the combo, so it is kept in GenreId first and
    // chosen again by that id. With nothing selected, GenreId keeps its earlier value. The list is
    // read again only when EditCodeList returns true.
    if (CBzanr->currentIndex() >= 0) GenreId = QString::number(CBzanr->currentData().toInt());
    if (DbWindow.EditCodeList(QStringLiteral("c_bonus"), false, false))
        if (DataSet* kinds = DbWindow.CodeListQuery(CodeList::Bonus))
            DbWindow.FillCodeListCombo(kinds, CBzanr, GenreId.toInt(), true);
}
