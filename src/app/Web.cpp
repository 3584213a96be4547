/*
 * Shows a web address in a browser widget that the first Navigate call creates and later calls
 * reuse. The window's placement is restored in the constructor and stored in the destructor under
 * the same key.
 */
#include "app/Web.h"

#include "app/Hlavni.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/WebViews.h"

#include <QLabel>
#include <QVBoxLayout>

TFweb::TFweb(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("Fweb"));
    setWindowTitle(QStringLiteral("WWW"));
    setProperty("Tag", 0);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (FTAVR && FTAVR->AppIniStorage) FTAVR->AppIniStorage->RestorePlacement(QStringLiteral("Fweb\\"), this);
}

TFweb::~TFweb() {
    if (FTAVR && FTAVR->AppIniStorage) FTAVR->AppIniStorage->StorePlacement(QStringLiteral("Fweb\\"), this);
}

void TFweb::Navigate(const QString& address) {
    address_ = QUrl(address);
    if (!WB1) {
        WB1 = WebViews::Create(this, WebViews::Kind::Default);
        // Without a browser widget a label takes its place and shows the address as a link that
        // opens outside the program; the cast below tells the two apart.
        if (!WB1) {
            auto* label = new QLabel(this);
            label->setOpenExternalLinks(true);
            WB1 = label;
        }
        WB1->setObjectName(QStringLiteral("WB1"));
        layout_->addWidget(WB1);
    }
    if (auto* label = qobject_cast<QLabel*>(WB1))
        label->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address_.toString().toHtmlEscaped()));
    else
        WebViews::Navigate(WB1, address_);
}
