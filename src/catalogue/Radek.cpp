/*
 * Asks for one line of text and records whether it was accepted. Both buttons set Accepted before
 * closing the dialog, and the widgets keep their contents for the opener to read. An empty line
 * blocks saving unless AllowEmpty is set.
 */
#include "catalogue/Radek.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFradek::TFradek(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFradek"));
    setWindowTitle(QStringLiteral("Editace"));
    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    Label = new QLabel(QStringLiteral("Název země"), this);
    Label->setObjectName(QStringLiteral("Label"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMinimumWidth(260);
    Label->setBuddy(Edit);
    line->addWidget(Label);
    line->addWidget(Edit, 1);
    layout->addLayout(line);
    Check = new QCheckBox(QStringLiteral("Hlavní role"), this);
    Check->setObjectName(QStringLiteral("Check"));
    Check->setVisible(false);
    layout->addWidget(Check);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBsave = new QPushButton(QStringLiteral("Uložit"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    // Enter in the text line therefore saves.
    SBsave->setDefault(true);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBsave, &QPushButton::clicked, this, &TFradek::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFradek::SBstornoClick);
}

// A refused save leaves the dialog open with the cursor in the text line and Accepted unchanged.
void TFradek::SBsaveClick() {
    // Blanks count as text; only a line with no character at all is empty.
    if (!AllowEmpty && Edit->text().isEmpty()) {
        Edit->setFocus();
        return;
    }
    Accepted = true;
    accept();
}

// Clearing the flag matters when the same dialog runs again after a save. Escape goes straight to
// reject, and on a first run Accepted is then still false.
void TFradek::SBstornoClick() {
    Accepted = false;
    reject();
}
