#include "platform/ui/KeyInputWarmUp.h"

#include "platform/LazyLibrary.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QMouseEvent>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// The X client library's functions used here. They are called only on Qt's X platform, which has loaded the
// library already.
#define TAVRINO_XCB_FUNCTIONS(X)                                                                             \
    X(xcb_get_setup)                                                                                         \
    X(xcb_get_keyboard_mapping)                                                                              \
    X(xcb_get_keyboard_mapping_reply)                                                                        \
    X(xcb_get_keyboard_mapping_keysyms)                                                                      \
    X(xcb_send_event)                                                                                        \
    X(xcb_flush)

struct Xcb {
    TAVRINO_XCB_FUNCTIONS(TAVRINO_LIBRARY_POINTER)
    void Resolve(LazyLibrary& library) { TAVRINO_XCB_FUNCTIONS(TAVRINO_LIBRARY_RESOLVE) }
};

const Xcb* LoadedXcb() {
    static Xcb functions;
    static LazyLibrary library("libxcb.so.1");
    return library.Load(functions);
}

// A key code of the keyboard that stands for no key symbol at all; 0 when every code stands for one.
xcb_keycode_t SilentKeycode(const Xcb& x, xcb_connection_t* connection) {
    const xcb_setup_t* setup = x.xcb_get_setup(connection);
    if (!setup || setup->max_keycode < setup->min_keycode) return 0;
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = x.xcb_get_keyboard_mapping_reply(
        connection, x.xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), uint8_t(count)), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = x.xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    xcb_keycode_t silent = 0;
    for (int k = count - 1; k >= 0 && silent == 0 && perCode > 0; --k) {
        bool none = true;
        for (int i = 0; i < perCode; ++i)
            none = none && syms[k * perCode + i] == 0;
        if (none) silent = xcb_keycode_t(first + k);
    }
    std::free(reply);
    return silent;
}
} // namespace

bool KeyInputWarmUp::eventFilter(QObject* watched, QEvent* event) {
    if (done_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        done_ = true; // a key of the user's own: the input method is ready
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (event->spontaneous() && watched->isWindowType()) {
            time_ = static_cast<QMouseEvent*>(event)->timestamp();
            since_.start();
        }
        // A press may move the focus into a field: its release, or the focus coming in, decides.
        if (event->type() == QEvent::MouseButtonPress) return false;
        break;
    case QEvent::FocusIn:
        break;
    default:
        return false;
    }
    // The key carries the time of the mouse event that came just before, as the X server told it.
    if (time_ == 0 || !since_.isValid() || since_.elapsed() > 1000) return false;
    QWindow* window = QGuiApplication::focusWindow();
    QObject* focus = QGuiApplication::focusObject();
    if (!window || !focus) return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool()) return false;
    done_ = true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const Xcb* x = x11 ? LoadedXcb() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!x || !connection) return false;
    const xcb_keycode_t code = SilentKeycode(*x, connection);
    if (code == 0) return false;
    xcb_key_press_event_t key{};
    key.detail = code;
    key.time = xcb_timestamp_t(time_);
    key.event = xcb_window_t(window->winId());
    key.same_screen = 1;
    for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        key.response_type = kind;
        x->xcb_send_event(connection, 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                          reinterpret_cast<const char*>(&key));
    }
    x->xcb_flush(connection);
    return false;
}
