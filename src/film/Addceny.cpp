#include "film/Addceny.h"

#include "db/Dbhlavni.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

using ListSql::CodeList;

TFaddceny::TFaddceny(QWidget* parent, TFdb& db)
    : FilmItemDialog(parent, "TFaddceny", QStringLiteral("Přidej/edituj cenu")), DbWindow(db) {
    SErok = new QSpinBox(this);
    SErok->setObjectName(QStringLiteral("SErok"));
    SErok->setRange(0, 2050);
    Form->addRow(QStringLiteral("Rok:"), SErok);
    CBsoutez = new QComboBox(this);
    CBsoutez->setObjectName(QStringLiteral("CBsoutez"));
    SBsoutez = new QToolButton(this);
    SBsoutez->setObjectName(QStringLiteral("SBsoutez"));
    Form->addRow(QStringLiteral("Soutěž:"), CodeListRow(CBsoutez, SBsoutez));
    CBkategorie = new QComboBox(this);
    CBkategorie->setObjectName(QStringLiteral("CBkategorie"));
    SBkategorie = new QToolButton(this);
    SBkategorie->setObjectName(QStringLiteral("SBkategorie"));
    Form->addRow(QStringLiteral("Kategorie:"), CodeListRow(CBkategorie, SBkategorie));
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    Form->addRow(QStringLiteral("Poznamka"), Minfo);
    AddButtons();
    connect(SBsoutez, &QToolButton::clicked, this, &TFaddceny::SBsoutezClick);
    connect(SBkategorie, &QToolButton::clicked, this, &TFaddceny::SBkategorieClick);
}

void TFaddceny::FormShow() {
    FillCodeList(DbWindow, CodeList::Kategorie, CBkategorie, CategoryId);
    FillCodeList(DbWindow, CodeList::Soutez, CBsoutez, CompetitionId);
}

void TFaddceny::SBvytvorClick() {
    // An empty list has no id to take: the prize would point at no competition or category.
    if (!HasChoice(CBsoutez, QStringLiteral("Soutěž")) ||
        !HasChoice(CBkategorie, QStringLiteral("Kategorie soutěže")))
        return;
    CategoryId = QString::number(CBkategorie->currentData().toInt());
    CompetitionId = QString::number(CBsoutez->currentData().toInt());
    Accepted = true;
    accept();
}

void TFaddceny::SBsoutezClick() {
    EditCodeList(DbWindow, "c_soutez", CodeList::Soutez, CBsoutez, CompetitionId);
}

void TFaddceny::SBkategorieClick() {
    EditCodeList(DbWindow, "c_kategorie", CodeList::Kategorie, CBkategorie, CategoryId);
}
