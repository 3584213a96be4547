#include "platform/ui/EmbeddedBrowser.h"

#include <QLabel>
#include <QVBoxLayout>
#ifdef TAVRINO_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace {
EmbeddedBrowser::Factory& InstalledFactory() {
    static EmbeddedBrowser::Factory factory;
    return factory;
}

class RealBrowser : public EmbeddedBrowser {
public:
    explicit RealBrowser(QWidget* parent) : EmbeddedBrowser(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
#ifdef TAVRINO_HAVE_WEBENGINE
        // A profile without a storage name is off the record: the pages' addresses and cookies stay in
        // memory and go with the browser.
        auto* profile = new QWebEngineProfile(this);
        view_ = new QWebEngineView(this);
        view_->setPage(new QWebEnginePage(profile, view_));
        layout->addWidget(view_);
#else
        label_ = new QLabel(this);
        label_->setAlignment(Qt::AlignCenter);
        label_->setText(QStringLiteral("Prohlížeč není k dispozici."));
        layout->addWidget(label_);
#endif
    }
#ifdef TAVRINO_HAVE_WEBENGINE
    // The page goes before its profile.
    ~RealBrowser() override {
        delete view_;
    }
#endif
    void Navigate(const QUrl& address) override {
#ifdef TAVRINO_HAVE_WEBENGINE
        view_->setUrl(address);
#else
        Q_UNUSED(address);
#endif
    }

private:
#ifdef TAVRINO_HAVE_WEBENGINE
    QWebEngineView* view_ = nullptr;
#else
    QLabel* label_ = nullptr;
#endif
};
} // namespace

EmbeddedBrowser* EmbeddedBrowser::Create(QWidget* parent) {
    if (InstalledFactory()) return InstalledFactory()(parent);
    return new RealBrowser(parent);
}

void EmbeddedBrowser::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}
