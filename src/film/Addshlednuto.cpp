#include "film/Addshlednuto.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFaddshlednuto::TFaddshlednuto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFaddshlednuto"));
    setWindowTitle(QStringLiteral("Informace o shlédnutí"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Datum = new QDateEdit(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum->setCalendarPopup(true);
    SEkrat = new QSpinBox(this);
    SEkrat->setObjectName(QStringLiteral("SEkrat"));
    SEkrat->setRange(0, 999999);
    SEkrat->setValue(0);
    form->addRow(QStringLiteral("Naposledy shlédnuto"), Datum);
    form->addRow(QStringLiteral("Kolikrát shlédnuto"), SEkrat);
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
    connect(SBvytvor, &QPushButton::clicked, this, &TFaddshlednuto::SBvytvorClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFaddshlednuto::SBvytvorClick() {
    Accepted = true;
    accept();
}
