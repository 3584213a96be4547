#include "catalogue/Lbdbg.h"

#include "platform/ui/KeypadShortcuts.h"
#include "settings/IconLists.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFlbdbg::TFlbdbg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Flbdbg"));
    setWindowTitle(QStringLiteral("Nastavení"));
    resize(320, 420);
    auto* layout = new QVBoxLayout(this);
    LBdbg = new QListWidget(this);
    LBdbg->setObjectName(QStringLiteral("LBdbg"));
    layout->addWidget(LBdbg, 1);
    auto* buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const char* name, const QString& caption, int image) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        IconSets::SetImageIndex(b, image);
        buttons->addWidget(b);
        return b;
    };
    SBadd = makeButton("SBadd", QString::fromUtf8("+ Označit vše"), IconIndex::Add);
    SBsubtract = makeButton("SBsubtract", QString::fromUtf8("- Odoznačit vše"), IconIndex::Remove);
    buttons->addStretch(1);
    SBsave = makeButton("SBsave", QString::fromUtf8("F2 Uložit nastavení"), IconIndex::Save);
    SBstorno = makeButton("SBstorno", QStringLiteral("Storno"), IconIndex::Cancel);
    SBsave->setDefault(true);
    layout->addLayout(buttons);

    // The popup menu is never shown; its items only carry the keyboard shortcuts.
    PMhlavni = new QMenu(this);
    PMhlavni->setObjectName(QStringLiteral("PMhlavni"));
    PMvse = PMhlavni->addAction(QStringLiteral("+"));
    PMvse->setObjectName(QStringLiteral("PMvse"));
    PMzvse = PMhlavni->addAction(QStringLiteral("-"));
    PMzvse->setObjectName(QStringLiteral("PMzvse"));
    Uloy1 = PMhlavni->addAction(QStringLiteral("F2"));
    Uloy1->setObjectName(QStringLiteral("Uloy1"));
    Uloy1->setShortcut(QKeySequence(Qt::Key_F2));
    for (QAction* a : PMhlavni->actions()) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    connect(SBadd, &QPushButton::clicked, this, &TFlbdbg::SBaddClick);
    connect(SBsubtract, &QPushButton::clicked, this, &TFlbdbg::SBsubtractClick);
    connect(SBsave, &QPushButton::clicked, this, &TFlbdbg::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFlbdbg::SBstornoClick);
    connect(PMvse, &QAction::triggered, this, &TFlbdbg::PMvseClick);
    connect(PMzvse, &QAction::triggered, this, &TFlbdbg::PMzvseClick);
    connect(Uloy1, &QAction::triggered, this, &TFlbdbg::Uloy1Click);
    FormCreate();
}

void TFlbdbg::FormCreate() {
    ApplyFormIcons(this);
    KeypadShortcuts::Serve();
    PMvse->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    PMzvse->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
}

void TFlbdbg::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFlbdbg::FormShow() {
    Saved = false;
}

void TFlbdbg::AddItem(const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, LBdbg);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TFlbdbg::Checked(int index) const {
    const QListWidgetItem* item = LBdbg->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TFlbdbg::SBaddClick() {
    for (int i = 0; i < LBdbg->count(); ++i)
        LBdbg->item(i)->setCheckState(Qt::Checked);
}

void TFlbdbg::SBsubtractClick() {
    for (int i = 0; i < LBdbg->count(); ++i)
        LBdbg->item(i)->setCheckState(Qt::Unchecked);
}

void TFlbdbg::SBsaveClick() {
    Saved = true;
    accept();
}

void TFlbdbg::SBstornoClick() {
    Saved = false;
    reject();
}

void TFlbdbg::PMvseClick() {
    SBadd->click();
}
void TFlbdbg::PMzvseClick() {
    SBsubtract->click();
}
void TFlbdbg::Uloy1Click() {
    SBsave->click();
}
