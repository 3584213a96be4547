#pragma once
// A web browser inside a window. The program's pages use it through this interface, so that tests put a
// recording browser in its place and never load a page. The real one is made when a page is first shown;
// its profile keeps nothing on disk (no history, no cookies), since some addresses carry a login.
#include <QUrl>
#include <QWidget>
#include <functional>

class EmbeddedBrowser : public QWidget {
    Q_OBJECT
public:
    explicit EmbeddedBrowser(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void Navigate(const QUrl& address) = 0;

    // Makes a browser: the installed factory's, else the real one.
    static EmbeddedBrowser* Create(QWidget* parent);
    // Tests: a factory for the browsers made from now on (empty: the real one again).
    using Factory = std::function<EmbeddedBrowser*(QWidget* parent)>;
    static void SetFactory(Factory factory);
};
