/*
 * Supplies the browser widget behind the EmbeddedBrowser interface: Create asks the installed
 * factory first and otherwise builds a RealBrowser, which wraps a private web view.
 */
#include "platform/ui/EmbeddedBrowser.h"

#include "platform/ui/WebViews.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Being a local static, the factory exists from its first use, whichever caller comes first.
EmbeddedBrowser::Factory& InstalledFactory() {
    static EmbeddedBrowser::Factory factory;
    return factory;
}

class RealBrowser : public EmbeddedBrowser {
public:
    explicit RealBrowser(QWidget* parent) : EmbeddedBrowser(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = WebViews::Create(this, WebViews::Kind::Private);
        // Without a web view the widget still shows a centred notice in its place, and view_ stays
        // null.
        if (!view_) {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignCenter);
            label->setText(QStringLiteral("Prohlížeč není k dispozici."));
            layout->addWidget(label);
            return;
        }
        layout->addWidget(view_);
    }
    void Navigate(const QUrl& address) override { WebViews::Navigate(view_, address); }

private:
    QWidget* view_ = nullptr;
};
} // namespace

EmbeddedBrowser* EmbeddedBrowser::Create(QWidget* parent) {
    if (InstalledFactory()) return InstalledFactory()(parent);
    return new RealBrowser(parent);
}

void EmbeddedBrowser::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}
