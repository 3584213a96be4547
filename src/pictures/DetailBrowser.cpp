// The embedded browser of the detail pages. The styled detail is a page file the template engine wrote from
// database values; it may show the pictures of its own folder but its scripts read no local file and reach
// no remote address, and a link it holds opens in the desktop's browser (web addresses only).
#include "pictures/DetailPage.h"

#include "platform/Launcher.h"
#include "platform/ui/WebViews.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The detail pages' browser on the web engine.
class WebBrowser : public DetailBrowser {
public:
    explicit WebBrowser(QWidget* view) : view_(view) { view_->setObjectName(QStringLiteral("WB")); }
    QWidget* Widget() override { return view_; }
    void ShowFile(const QString& path) override { WebViews::ShowFile(view_, path); }
    void ShowAddress(const QString& address) override { WebViews::Navigate(view_, QUrl(address)); }

private:
    QWidget* view_;
};

// Without a web engine the page is shown as rich text; links go to the desktop's browser.
class TextBrowser : public DetailBrowser {
public:
    explicit TextBrowser(QWidget* parent) : view_(new QTextBrowser(parent)) {
        view_->setObjectName(QStringLiteral("WB"));
        view_->setOpenLinks(false);
        QObject::connect(view_, &QTextBrowser::anchorClicked, view_,
                         [](const QUrl& url) { Launcher::OpenWebAddress(url.toString()); });
    }
    QWidget* Widget() override { return view_; }
    void ShowFile(const QString& path) override {
        view_->setSearchPaths({QFileInfo(path).absolutePath()});
        view_->setSource(QUrl::fromLocalFile(path));
        view_->reload();
    }
    void ShowAddress(const QString& address) override {
        view_->setHtml(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    }

private:
    QTextBrowser* view_;
};

} // namespace

std::unique_ptr<DetailBrowser> DetailBrowser::MakeWeb(QWidget* parent) {
    if (QWidget* view = WebViews::Create(parent, WebViews::Kind::Local))
        return std::make_unique<WebBrowser>(view);
    return std::make_unique<TextBrowser>(parent);
}
