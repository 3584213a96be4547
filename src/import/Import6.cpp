/*
 * Shows a small dialog that asks whether to go on and choose a version-6 catalogue. It opens no
 * file itself: SBvyberClick sets Chosen and closes, and ConvertVersion6Database reads Chosen after
 * the modal run before it shows the file dialog. Leaving by Storno or the close box keeps Chosen
 * false.
 */
#include "import/Import6.h"

#include "platform/ui/IconSets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFimport6::TFimport6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fimport6"));
    setWindowTitle(QStringLiteral("Import databáze z verze 6.xx"));
    HTMLStaticText1 = new QLabel(this);
    HTMLStaticText1->setObjectName(QStringLiteral("HTMLStaticText1"));
    HTMLStaticText1->setTextFormat(Qt::RichText);
    HTMLStaticText1->setWordWrap(true);
    HTMLStaticText1->setText(
        QStringLiteral("Nyní máte možnost si tlačítkem <I><B>Vybrat databázi z verze 6.xx</B></I> vybrat "
                       "databázi z verze 6.xx.<BR><B>TIP:</B> Pokud nevíte kde se nacházi tak použijte "
                       "vyhledávání a hledejte soubory s příponou .kvl6"));
    SBvyber = new QPushButton(QStringLiteral("Vybrat databázi z verze 6.xx"), this);
    SBvyber->setObjectName(QStringLiteral("SBvyber"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBvyber);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    // The stretch gives the text all the spare height of the fixed window, which keeps the buttons
    // at the bottom.
    layout->addWidget(HTMLStaticText1, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 160);
    connect(SBvyber, &QPushButton::clicked, this, &TFimport6::SBvyberClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFimport6::SBstornoClick);
    // Has to come after the buttons are created, since it assigns their icons.
    FormCreate();
}

void TFimport6::FormCreate() {
    IconSets::SetImageIndex(SBvyber, IconIndex::Import);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    ApplyFormIcons(this);
}

void TFimport6::SBvyberClick() {
    Chosen = true;
    accept();
}

void TFimport6::SBstornoClick() {
    reject();
}
