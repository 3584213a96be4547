// The embedded browser of the detail pages. The styled detail is a page file the template engine wrote from
// database values; it may show the pictures of its own folder but its scripts read no local file and reach
// no remote address, and a link it holds opens in the desktop's browser (web addresses only).
#include "pictures/DetailPage.h"

#include "platform/Launcher.h"

#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

#ifdef TAVRINO_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#else
#include <QTextBrowser>
#endif

namespace {

#ifdef TAVRINO_HAVE_WEBENGINE

// A page that keeps a local detail page in its folder: other files are not opened and web links go to the
// desktop's browser.
class LocalPage : public QWebEnginePage {
public:
    explicit LocalPage(QObject* parent) : QWebEnginePage(parent) {
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }
    QString folder; // the shown file's folder, with a trailing "/"

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.isLocalFile()) {
            const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
            return !folder.isEmpty() && path.startsWith(folder);
        }
        if (type == NavigationTypeLinkClicked) {
            Launcher::OpenWebAddress(url.toString());
            return false;
        }
        return url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data");
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // A link with a target opens through a throwaway page that hands its address to the desktop.
        auto* page = new ExternalLinkPage(this);
        return page;
    }

private:
    class ExternalLinkPage : public QWebEnginePage {
    public:
        explicit ExternalLinkPage(QObject* parent) : QWebEnginePage(parent) {}

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
            Launcher::OpenWebAddress(url.toString());
            deleteLater();
            return false;
        }
    };
};

class WebBrowser : public DetailBrowser {
public:
    explicit WebBrowser(QWidget* parent) : view_(new QWebEngineView(parent)), local_(new LocalPage(view_)) {
        view_->setObjectName(QStringLiteral("WB"));
    }
    QWidget* Widget() override { return view_; }
    void ShowFile(const QString& path) override {
        const QFileInfo info(path);
        local_->folder = info.absolutePath() + QLatin1Char('/');
        if (view_->page() != local_) view_->setPage(local_);
        // The file is written afresh for every film; loading it again must not come from a cache.
        local_->triggerAction(QWebEnginePage::Stop);
        local_->load(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    void ShowAddress(const QString& address) override {
        if (!web_) web_ = new QWebEnginePage(view_);
        if (view_->page() != web_) view_->setPage(web_);
        web_->load(QUrl(address));
    }

private:
    QWebEngineView* view_;
    LocalPage* local_;
    QWebEnginePage* web_ = nullptr;
};

#else

// Without a web engine the page is shown as rich text; links go to the desktop's browser.
class WebBrowser : public DetailBrowser {
public:
    explicit WebBrowser(QWidget* parent) : view_(new QTextBrowser(parent)) {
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

#endif

} // namespace

namespace DetailServices {
std::unique_ptr<DetailBrowser> MakeWebBrowser(QWidget* parent) {
    return std::make_unique<WebBrowser>(parent);
}
} // namespace DetailServices
