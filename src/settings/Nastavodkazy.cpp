/*
 * Lets the user edit the eight favourite links and also names and opens them for the menu. The
 * dialog works on its own line edits: FormShow copies the caller's array into them, and only
 * SBulozClick copies them back, so cancelling leaves the array as it was. The FavouriteLinks
 * functions are independent of the dialog and take a link or an address directly. Open sorts out
 * what an address is, hands it to the browser, mail program or desktop, and explains a refusal to
 * the user.
 */
#include "settings/Nastavodkazy.h"

#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The dialog keeps only the pointer, so the array must outlive it. A null pointer is accepted: the
// edits then stay empty and nothing is written back.
TFnastavodkazy::TFnastavodkazy(QWidget* parent, std::array<TFavouriteLink, 8>* links)
    : QDialog(parent), links_(links) {
    setObjectName(QStringLiteral("Fnastavodkazy"));
    setWindowTitle(QString::fromUtf8("Nastavení odkazů"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    QWidget* previous = nullptr;
    for (int i = 0; i < 8; ++i) {
        E[i] = new QLineEdit(this);
        // Object names count from 1 while the arrays count from 0, so E[0] is named "E1" and EP[7]
        // is named "EP8".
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
    // Without this, Storno would become the default button while it has the focus, and Enter would
    // cancel instead of save.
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

// Reloads the edits before the dialog appears, so a dialog object that is used again starts from
// the current links and not from text left by a cancelled edit.
void TFnastavodkazy::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Clears Saved before the null test, so the flag is reset even when there are no links to load.
void TFnastavodkazy::FormShow() {
    Saved = false;
    if (!links_) return;
    for (int i = 0; i < 8; ++i) {
        E[i]->setText((*links_)[i].Url);
        EP[i]->setText((*links_)[i].Caption);
    }
}

// Copies the texts as typed, without trimming; Open trims the address when it is used. Saved is
// set before accept, so it already holds true when the dialog closes and its caller reads it.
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

// Falls back to the address when there is no caption. A caption of spaces counts as one, and if
// both are empty the result is empty.
QString MenuCaption(const TFavouriteLink& link) {
    return link.Caption.isEmpty() ? link.Url : link.Caption;
}

// Matches menu items to links by position and stops at the shorter of the two: with ten items, the
// last two keep their text. A null item is skipped but still uses up its position.
void UpdateMenu(const QList<QAction*>& items, const std::array<TFavouriteLink, 8>& links) {
    for (int i = 0; i < items.size() && i < 8; ++i)
        if (items[i]) items[i]->setText(MenuCaption(links[i]));
}

namespace {
// Why a link cannot be opened, said in the user's words: a program, a missing file or folder, or text that is
// no address at all.
QString RefusalText(const QString& link, const QString& path) {
    const QFileInfo info(path);
    // Must come before the next test: a program's path is absolute too and would otherwise be
    // reported as not existing. The isFile test leaves out folders, which can also count as
    // executable.
    if (info.isAbsolute() && info.isFile() && info.isExecutable())
        return QString::fromUtf8("Odkaz \u201E%1\u201C vede na program. Programy se z oblíbených odkazů "
                                 "nespouštějí.")
            .arg(link);
    if (info.isAbsolute())
        return QString::fromUtf8("Soubor nebo složka \u201E%1\u201C neexistuje.").arg(path);
    return QString::fromUtf8("Odkaz \u201E%1\u201C není webová ani e-mailová adresa ani cesta k souboru "
                             "nebo složce, proto jej nelze otevřít.")
        .arg(link);
}
} // namespace

// Returns true only when the address was handed over. An empty or blank link returns false without
// a message.
bool Open(QWidget* parent, const QString& url) {
    const QString target = url.trimmed();
    if (target.isEmpty()) return false;
    // A link is a web or mail address, or a file or folder that the desktop opens in its own program for it;
    // the launcher never runs a program.
    QString address = target;
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        address.prepend(QLatin1String("http://"));
    } else {
        const QUrl asUrl(target, QUrl::TolerantMode);
        // Turns a file URL into an ordinary path, so that RefusalText can examine it on disk and
        // show it in readable form.
        if (asUrl.isLocalFile()) address = asUrl.toLocalFile();
    }
    const QUrl resolved = Launcher::Resolve(address);
    if (!resolved.isValid()) {
        // Passes both forms: the link as the user entered it for the wording, and the converted
        // address for the checks on disk.
        Ui::Message(parent, RefusalText(target, address), QString::fromUtf8("Oblíbené odkazy"),
                    Ui::Icon::Warning);
        return false;
    }
    // A web or mail address is the browser's or the mail program's, and says so when none takes it.
    if (!resolved.isLocalFile()) return Ui::OpenAddress(parent, address);
    // Only local files and folders get this far. A failure here means that the path was accepted
    // but no program took it, hence a message of its own.
    if (Launcher::Open(address)) return true;
    Ui::Message(
        parent,
        QString::fromUtf8("Soubor nebo složku \u201E%1\u201C se nepodařilo otevřít, v systému není nastaven "
                          "program, který by je otevřel.")
            .arg(Launcher::DisplayName(resolved)),
        QString::fromUtf8("Oblíbené odkazy"), Ui::Icon::Warning);
    return false;
}

} // namespace FavouriteLinks
