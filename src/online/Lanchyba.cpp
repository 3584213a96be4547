/*
 * Shows a modal error box with a fixed HTML text and, when an address is given, a help link that
 * is passed to ServicePages::OpenInBrowser.
 */
#include "online/Lanchyba.h"

#include "online/ServicePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TFlanchyba::TFlanchyba(QWidget* parent, const QString& helpAddress) : QDialog(parent) {
    setObjectName(QStringLiteral("Flanchyba"));
    setWindowTitle(QStringLiteral("Chyba připojení"));
    auto* layout = new QVBoxLayout(this);
    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("Text"));
    // Without this the text browser would try to load a clicked link into itself; the
    // anchorClicked handler below hands the address on instead.
    Text->setOpenLinks(false);
    Text->setHtml(Html(helpAddress));
    layout->addWidget(Text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBstorno, &QPushButton::clicked, this, &TFlanchyba::SBstornoClick);
    connect(Text, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { ServicePages::OpenInBrowser(url.toString()); });
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    ApplyFormIcons(this);
    setFixedSize(420, 300);
}

// The box has no accepting path, so ShowConnectionError has no result to give its callers.
void TFlanchyba::SBstornoClick() {
    reject();
}

// toHtmlEscaped turns a double quote in the address into an entity, so it cannot end the href
// attribute early. An empty address leaves the link paragraph out.
QString TFlanchyba::Html(const QString& helpAddress) {
    QString html = QStringLiteral(
        "<p align=\"center\"><font color=\"red\" size=\"+2\">Chyba připojení na internet<br/>(k serveru "
        "KVL)</font></p><p>Možné důvody:</p><ul><li><b>firewall nepustí program  na internet</b></li>"
        "<li><b>špatně nastavené připojení</b></li><li><b>server je nedostupný</b></li></ul>");
    if (!helpAddress.isEmpty())
        html += QStringLiteral("<p><a href=\"") + helpAddress.toHtmlEscaped() +
                QStringLiteral("\">(Klikněte zde pro nápovědu)</a></p>");
    return html;
}

void ShowConnectionError(QWidget* parent, const QString& helpAddress) {
    TFlanchyba dialog(parent, helpAddress);
    Ui::RunModal(dialog);
}
