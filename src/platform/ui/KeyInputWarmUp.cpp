#include "platform/ui/KeyInputWarmUp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QMouseEvent>
#include <QWindow>

#include <cstdlib>
#include <dlfcn.h>
#include <type_traits>
#include <xcb/xcb.h>

namespace {
// The X client library, found in the program only when Qt's X platform has loaded it.
struct Xcb {
    decltype(&::xcb_get_setup) getSetup = nullptr;
    decltype(&::xcb_get_keyboard_mapping) getKeyboardMapping = nullptr;
    decltype(&::xcb_get_keyboard_mapping_reply) getKeyboardMappingReply = nullptr;
    decltype(&::xcb_get_keyboard_mapping_keysyms) keysyms = nullptr;
    decltype(&::xcb_send_event) sendEvent = nullptr;
    decltype(&::xcb_flush) flush = nullptr;
    bool Ok() const {
        return getSetup && getKeyboardMapping && getKeyboardMappingReply && keysyms && sendEvent && flush;
    }
};

const Xcb* LoadedXcb() {
    static const Xcb xcb = [] {
        Xcb x;
        void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return x;
        const auto bind = [library](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
        };
        bind(x.getSetup, "xcb_get_setup");
        bind(x.getKeyboardMapping, "xcb_get_keyboard_mapping");
        bind(x.getKeyboardMappingReply, "xcb_get_keyboard_mapping_reply");
        bind(x.keysyms, "xcb_get_keyboard_mapping_keysyms");
        bind(x.sendEvent, "xcb_send_event");
        bind(x.flush, "xcb_flush");
        return x;
    }();
    return xcb.Ok() ? &xcb : nullptr;
}

// A key code of the keyboard that stands for no key symbol at all; 0 when every code stands for one.
xcb_keycode_t SilentKeycode(const Xcb& x, xcb_connection_t* connection) {
    const xcb_setup_t* setup = x.getSetup(connection);
    if (!setup || setup->max_keycode < setup->min_keycode) return 0;
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = x.getKeyboardMappingReply(
        connection, x.getKeyboardMapping(connection, xcb_keycode_t(first), uint8_t(count)), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = x.keysyms(reply);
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
        x->sendEvent(connection, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    }
    x->flush(connection);
    return false;
}
