#include "X11Window.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;

xcb_connection_t* Connection()
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <std::size_t N>
xcb_atom_t Atom(xcb_connection_t* connection, const char (&name)[N])
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, N - 1, name), nullptr));
    return reply != nullptr ? reply->atom : kNoAtom;
}

xcb_atom_t FrameExtentsAtom()
{
    static const xcb_atom_t atom = [] {
        xcb_connection_t* connection = Connection();
        return connection != nullptr ? Atom(connection, "_NET_FRAME_EXTENTS") : kNoAtom;
    }();
    return atom;
}

} // namespace

bool HearsFrameExtents()
{
    return FrameExtentsAtom() != kNoAtom;
}

bool IsFrameExtentsReport(const QByteArray& eventType, const void* message, WId window)
{
    if (eventType != "xcb_generic_event_t" || !HearsFrameExtents())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    return change->window == window && change->atom == FrameExtentsAtom();
}

void AskForNoTaskbarEntry(QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return;
    // Before the first map the window's own _NET_WM_STATE is what the window manager reads;
    // Qt adds its own states to the ones it finds there when it maps the window.
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == kNoAtom || skipTaskbar == kNoAtom)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> present(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (present != nullptr && present->format == 32 && present->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(present.get()));
        for (int i = 0; i < xcb_get_property_value_length(present.get()) / 4; ++i)
            if (atoms[i] == skipTaskbar)
                return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
}

void WriteClassInLatin1(QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> present(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 4096), nullptr));
    if (present == nullptr || present->format != 8 || present->type != XCB_ATOM_STRING)
        return;
    const QByteArray written(static_cast<const char*>(xcb_get_property_value(present.get())),
                             xcb_get_property_value_length(present.get()));
    // Two texts, each ended by a NUL; only bytes beyond ASCII read otherwise in UTF-8.
    const QByteArray latin1 = QString::fromUtf8(written).toLatin1();
    if (latin1 == written)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(latin1.size()), latin1.constData());
    xcb_flush(connection);
}
