#pragma once
// The calls of the web engine module. The engine's libraries are large: linked into the program they would
// be mapped and relocated at every start, though most sessions never show a web page, so they sit in a
// module of their own (libtavrino_web.so beside the program) that WebViews loads when a page first shows.
// The module and the program are built together from the same sources; the version tells a stray module
// apart.
#include <QtGlobal>

class QString;
class QUrl;
class QWidget;

namespace WebViewApi {

constexpr int Version = 1;

enum class Kind {
    Default, // the engine's default profile
    Private, // an off-the-record profile of its own: addresses and cookies stay in memory, go with the view
    Local,   // a page file of a folder: reads no other file, reaches no remote address, links go outside
};

struct Calls {
    int version;
    // A view of that kind; `openOutside` receives the web links a local page must not follow itself.
    QWidget* (*create)(QWidget* parent, Kind kind, void (*openOutside)(const QString& address));
    void (*navigate)(QWidget* view, const QUrl& address);
    // Local views: shows a page file, allowed to read the files of its own folder.
    void (*showFile)(QWidget* view, const QString& path);
};

} // namespace WebViewApi

extern "C" {
using TavrinoWebCalls = const WebViewApi::Calls* (*)();
}
