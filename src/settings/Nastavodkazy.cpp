#include "settings/Nastavodkazy.h"

#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFnastavodkazy::TFnastavodkazy(QWidget* parent, std::array<TFavouriteLink, 8>* links)
    : QDialog(parent), links_(links) {
    setObjectName(QStringLiteral("Fnastavodkazy"));
    setWindowTitle(QString::fromUtf8("Nastavení odkazů"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    QWidget* previous = nullptr;
    for (int i = 0; i < 8; ++i) {
        E[i] = new QLineEdit(this);
        E[i]->setObjectName(QStringLiteral("E%1").arg(i + 1));
        E[i]->setMinimumWidth(320);
        EP[i] = new QLineEdit(this);
        EP[i]->setObjectName(QStringLiteral("EP%1").arg(i + 1));
        auto* label = new QLabel(QStringLiteral("Odkaz %1").arg(i + 1), this);
        label->setBuddy(E[i]);
        auto* captionLabel = new QLabel(QStringLiteral("Popis"), this);
        captionLabel->setBuddy(EP[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(E[i], i, 1);
        grid->addWidget(captionLabel, i, 2);
        grid->addWidget(EP[i], i, 3);
        // Tab runs address 1, caption 1, address 2 ...
        if (previous) setTabOrder(previous, E[i]);
        setTabOrder(E[i], EP[i]);
        previous = EP[i];
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBuloz = new QPushButton(QString::fromUtf8("Uložit odkazy"), this);
    SBuloz->setObjectName(QStringLiteral("SBuloz"));
    SBuloz->setDefault(true);
    IconSets::SetImageIndex(SBuloz, IconIndex::Save);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    buttons->addWidget(SBuloz);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBuloz, &QPushButton::clicked, this, &TFnastavodkazy::SBulozClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFnastavodkazy::SBstornoClick);
    FormCreate();
    // The edits hold the links from the start, so that saving never stores empty edits over them.
    FormShow();
}

void TFnastavodkazy::FormCreate() {
    ApplyFormIcons(this);
}

void TFnastavodkazy::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TFnastavodkazy::FormShow() {
    Saved = false;
    if (!links_) return;
    for (int i = 0; i < 8; ++i) {
        E[i]->setText((*links_)[i].Url);
        EP[i]->setText((*links_)[i].Caption);
    }
}

void TFnastavodkazy::SBulozClick() {
    if (links_)
        for (int i = 0; i < 8; ++i) {
            (*links_)[i].Url = E[i]->text();
            (*links_)[i].Caption = EP[i]->text();
        }
    Saved = true;
    accept();
}

void TFnastavodkazy::SBstornoClick() {
    reject();
}

namespace FavouriteLinks {

QString MenuCaption(const TFavouriteLink& link) {
    return link.Caption.isEmpty() ? link.Url : link.Caption;
}

void UpdateMenu(const QList<QAction*>& items, const std::array<TFavouriteLink, 8>& links) {
    for (int i = 0; i < items.size() && i < 8; ++i)
        if (items[i]) items[i]->setText(MenuCaption(links[i]));
}

bool Open(QWidget* parent, const QString& url) {
    const QString target = url.trimmed();
    if (target.isEmpty()) return false;
    // A link is a web or mail address; a file, a folder or a program is never opened from here.
    QString address = target;
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));
    const QUrl resolved = Launcher::Resolve(address);
    if (!resolved.isValid() || resolved.isLocalFile() || resolved.scheme().isEmpty()) {
        Ui::Message(
            parent,
            QString::fromUtf8("Odkaz \u201E%1\u201C není webová ani e-mailová adresa, proto jej nelze "
                              "otevřít.")
                .arg(target),
            QString::fromUtf8("Oblíbené odkazy"), Ui::Icon::Warning);
        return false;
    }
    return Ui::OpenAddress(parent, address);
}

} // namespace FavouriteLinks
