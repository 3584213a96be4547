// The web engine module (libtavrino_web.so): the program's web views, loaded when a page first shows. See
// platform/ui/WebViewApi.h.
#include "platform/ui/WebViewApi.h"

#include <QFileInfo>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

using OpenOutside = void (*)(const QString& address);

bool InFolder(const QUrl& url, const QString& folder) {
    return !folder.isEmpty() && QFileInfo(url.toLocalFile()).absoluteFilePath().startsWith(folder);
}

// The files a local page may load: pictures, style sheets and the like of its own folder; no other file, and
// no file read by a script.
class FolderInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    QString folder;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile()) return;
        info.block(!InFolder(url, folder) ||
                   info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr);
    }
};

// A page that keeps a local page file in its folder: other files are not opened and web links go to the
// desktop's browser.
class LocalPage : public QWebEnginePage {
public:
    LocalPage(QObject* parent, OpenOutside openOutside)
        : QWebEnginePage(parent), openOutside_(openOutside), interceptor_(new FolderInterceptor(this)) {
        QWebEngineSettings* s = settings();
        // The engine's own switch would keep the page from showing even the pictures beside it; which files
        // it may load is the interceptor's to say.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        setUrlRequestInterceptor(interceptor_);
    }
    // The shown file's folder, with a trailing "/".
    void SetFolder(const QString& folder) {
        folder_ = folder;
        interceptor_->folder = folder;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(isMainFrame);
        if (url.isLocalFile()) return InFolder(url, folder_);
        if (type == NavigationTypeLinkClicked) {
            openOutside_(url.toString());
            return false;
        }
        return url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data");
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // A link with a target opens through a throwaway page that hands its address to the desktop.
        return new ExternalLinkPage(this, openOutside_);
    }

private:
    class ExternalLinkPage : public QWebEnginePage {
    public:
        ExternalLinkPage(QObject* parent, OpenOutside openOutside)
            : QWebEnginePage(parent), openOutside_(openOutside) {}

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
            openOutside_(url.toString());
            deleteLater();
            return false;
        }

    private:
        OpenOutside openOutside_;
    };
    OpenOutside openOutside_;
    FolderInterceptor* interceptor_;
    QString folder_;
};

// A local view shows its page files through a LocalPage and any other address through a plain page.
class View : public QWebEngineView {
public:
    View(QWidget* parent, WebViewApi::Kind kind, OpenOutside openOutside) : QWebEngineView(parent) {
        switch (kind) {
        case WebViewApi::Kind::Default:
            break;
        case WebViewApi::Kind::Private: {
            // The page goes before its profile: the profile is the page's child.
            auto* profile = new QWebEngineProfile;
            auto* page = new QWebEnginePage(profile, this);
            profile->setParent(page);
            setPage(page);
            break;
        }
        case WebViewApi::Kind::Local:
            local_ = new LocalPage(this, openOutside);
            break;
        }
    }
    void Navigate(const QUrl& address) {
        if (local_) {
            if (!web_) web_ = new QWebEnginePage(this);
            if (page() != web_) setPage(web_);
        }
        setUrl(address);
    }
    void ShowFile(const QString& path) {
        if (!local_) return;
        const QFileInfo info(path);
        local_->SetFolder(info.absolutePath() + QLatin1Char('/'));
        if (page() != local_) setPage(local_);
        // The file is written afresh for every film; loading it again must not come from a cache.
        local_->triggerAction(QWebEnginePage::Stop);
        local_->load(QUrl::fromLocalFile(info.absoluteFilePath()));
    }

private:
    LocalPage* local_ = nullptr;
    QWebEnginePage* web_ = nullptr;
};

QWidget* Create(QWidget* parent, WebViewApi::Kind kind, OpenOutside openOutside) {
    return new View(parent, kind, openOutside);
}

void Navigate(QWidget* view, const QUrl& address) {
    if (auto* v = dynamic_cast<View*>(view)) v->Navigate(address);
}

void ShowFile(QWidget* view, const QString& path) {
    if (auto* v = dynamic_cast<View*>(view)) v->ShowFile(path);
}

const WebViewApi::Calls calls{WebViewApi::Version, &Create, &Navigate, &ShowFile};

} // namespace

extern "C" Q_DECL_EXPORT const WebViewApi::Calls* tavrino_web_calls() {
    return &calls;
}
