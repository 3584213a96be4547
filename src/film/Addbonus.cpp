#include "film/Addbonus.h"

#include "db/Dbhlavni.h"
#include "platform/ui/FieldErrorHint.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

using ListSql::CodeList;

TFaddbonus::TFaddbonus(QWidget* parent, TFdb& db)
    : FilmItemDialog(parent, "TFaddbonus", QStringLiteral("Přidej/edituj bonus")), DbWindow(db) {
    SEcislo = new QSpinBox(this);
    SEcislo->setObjectName(QStringLiteral("SEcislo"));
    SEcislo->setRange(1, 15000);
    SEcislo->setValue(1);
    Form->addRow(QStringLiteral("Číslo disku:"), SEcislo);
    auto* nameRow = new QHBoxLayout;
    Enazev = new QLineEdit(this);
    Enazev->setObjectName(QStringLiteral("Enazev"));
    NameError = new FieldErrorHint(this);
    NameError->setObjectName(QStringLiteral("NameError"));
    nameRow->addWidget(Enazev, 1);
    nameRow->addWidget(NameError);
    Form->addRow(QStringLiteral("Název:"), nameRow);
    auto* lengthRow = new QHBoxLayout;
    SEdelka = new QSpinBox(this);
    SEdelka->setObjectName(QStringLiteral("SEdelka"));
    SEdelka->setRange(0, 15000);
    lengthRow->addWidget(SEdelka);
    lengthRow->addWidget(new QLabel(QStringLiteral("min."), this));
    lengthRow->addStretch();
    Form->addRow(QStringLiteral("Délka:"), lengthRow);
    CBzanr = new QComboBox(this);
    CBzanr->setObjectName(QStringLiteral("CBzanr"));
    SBzanr = new QToolButton(this);
    SBzanr->setObjectName(QStringLiteral("SBzanr"));
    Form->addRow(QStringLiteral("Žánr:"), CodeListRow(CBzanr, SBzanr));
    auto* starRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        Stars[size_t(i)] = new QToolButton(this);
        Stars[size_t(i)]->setObjectName(QStringLiteral("I%1").arg(i + 1));
        Stars[size_t(i)]->setCheckable(true);
        Stars[size_t(i)]->setAutoRaise(true);
        starRow->addWidget(Stars[size_t(i)]);
        connect(Stars[size_t(i)], &QToolButton::clicked, this, [this, i] { SetStars(i + 1); });
    }
    SBnehodnoceno = new QToolButton(this);
    SBnehodnoceno->setObjectName(QStringLiteral("SBnehodnoceno"));
    SBnehodnoceno->setText(QStringLiteral("N/A"));
    connect(SBnehodnoceno, &QToolButton::clicked, this, [this] { SetStars(0); });
    starRow->addWidget(SBnehodnoceno);
    starRow->addStretch();
    Form->addRow(QStringLiteral("Vlastní hodnocení:"), starRow);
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
    Form->addRow(QString(), checks);
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    Form->addRow(QStringLiteral("Info"), Minfo);
    AddButtons();
    connect(SBzanr, &QToolButton::clicked, this, &TFaddbonus::SBzanrClick);
    SetStars(0);
}

void TFaddbonus::SetStars(int n) {
    if (n < 0 || n > 5) n = 0;
    for (int i = 0; i < 5; ++i) {
        Stars[size_t(i)]->setChecked(i < n);
        Stars[size_t(i)]->setText(i < n ? QStringLiteral("★") : QStringLiteral("☆"));
    }
}

int TFaddbonus::LitStars() const {
    for (int i = 5; i >= 1; --i)
        if (Stars[size_t(i - 1)]->isChecked()) return i;
    return 0;
}

void TFaddbonus::FormShow() {
    FillCodeList(DbWindow, CodeList::Bonus, CBzanr, GenreId);
}

void TFaddbonus::SBvytvorClick() {
    if (Enazev->text().trimmed().isEmpty()) {
        NameError->Raise(QStringLiteral("Musíte mít vypněný název"));
        Enazev->setFocus();
        return;
    }
    NameError->Clear();
    // An empty list has no id to take: the item would point at no kind.
    if (!HasChoice(CBzanr, QStringLiteral("Bonus"))) return;
    Rating = LitStars();
    GenreId = QString::number(CBzanr->currentData().toInt());
    Accepted = true;
    accept();
}

void TFaddbonus::SBzanrClick() {
    EditCodeList(DbWindow, "c_bonus", CodeList::Bonus, CBzanr, GenreId);
}
