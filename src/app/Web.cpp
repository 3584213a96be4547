#include "app/Web.h"

#include "app/Hlavni.h"
#include "platform/ui/PlacementStorage.h"

#include <QLabel>
#include <QVBoxLayout>
#ifdef TAVRINO_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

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
#ifdef TAVRINO_HAVE_WEBENGINE
    auto* view = qobject_cast<QWebEngineView*>(WB1);
    if (!view) {
        view = new QWebEngineView(this);
        view->setObjectName(QStringLiteral("WB1"));
        layout_->addWidget(view);
        WB1 = view;
    }
    view->setUrl(address_);
#else
    if (!WB1) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("WB1"));
        label->setOpenExternalLinks(true);
        layout_->addWidget(label);
        WB1 = label;
    }
    static_cast<QLabel*>(WB1)->setText(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(address_.toString().toHtmlEscaped()));
#endif
}
