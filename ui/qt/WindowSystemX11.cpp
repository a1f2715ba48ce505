#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/qt/WindowSystem.h"

namespace vcl {
namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                         &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the given type; empty if it has none.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, false, window, property, type, 0, 1024);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                          &std::free);
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom); empty if it has none.
QMargins FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const std::vector<uint32_t> frame = Property(connection, window, extents, XCB_ATOM_CARDINAL);
    if (frame.size() != 4) return {};
    return QMargins(int(frame[0]), int(frame[2]), int(frame[1]), int(frame[3]));
}

// The window manager's frame, in device pixels, as the window's own (Qt's scale factor taken
// out), rounded as Qt rounds the frame it reports (QWidget::frameGeometry).
QMargins Logical(QMargins frame, const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    if (ratio == 1 || frame.isNull()) return frame;
    const auto own = [ratio](int length) { return int(std::lround(length / ratio)); };
    return {own(frame.left()), own(frame.top()), own(frame.right()), own(frame.bottom())};
}

}  // namespace

bool HoldKeyboard(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return false;
    // owner_events: a key meant for a window of this program reaches it as it would, so typing
    // goes on into the box with the focus; any other key comes to `window`.
    const xcb_grab_keyboard_cookie_t cookie =
        xcb_grab_keyboard(connection, true, xcb_window_t(window.winId()), XCB_CURRENT_TIME,
                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(connection, cookie, nullptr),
                                           &std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void ReleaseKeyboard() {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void SetOwner(QWidget& window, QWidget* owner) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return;
    const auto id = xcb_window_t(window.winId());
    if (owner) {
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR,
                            XCB_ATOM_WINDOW, 32, 1, &ownerId);
    } else {
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

void SkipTaskbar(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    static const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // The window is withdrawn, so its state is ours to set; Qt adds its own states to it when it
    // maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

QMargins ExpectedFrame(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return {};
    static const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    static const xcb_atom_t supportedAtom = Atom(connection, "_NET_SUPPORTED");
    const xcb_window_t root = Root(connection);
    // Only a window manager that says it answers is asked (none runs: nothing to wait for).
    const std::vector<uint32_t> supported =
        Property(connection, root, supportedAtom, XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end()) return {};

    const auto id = xcb_window_t(window.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer is a property on the window (left, right, top, bottom). A busy window manager
    // may take a while; without an answer the frame is learnt once the window is mapped.
    QElapsedTimer waited;
    waited.start();
    do {
        if (const QMargins frame = FrameExtents(connection, id); !frame.isNull())
            return Logical(frame, window);
        QThread::usleep(500);
    } while (waited.elapsed() < 100);
    return {};
}

QMargins FrameNow(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return {};
    return Logical(FrameExtents(connection, xcb_window_t(window.winId())), window);
}

}  // namespace vcl
