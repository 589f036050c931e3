#include "X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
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

// N counts the closing zero of the literal, so the length sent is N - 1: 13 for "_NET_WM_STATE".
// The call waits for the server's answer, and a failed request gives kNoAtom.
template <std::size_t N>
xcb_atom_t Atom(xcb_connection_t* connection, const char (&name)[N])
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, N - 1, name), nullptr));
    return reply != nullptr ? reply->atom : kNoAtom;
}

xcb_atom_t FrameExtentsAtom()
{
    // Asked once and kept for the process, kNoAtom included, so native events cost no further
    // round trip.
    static const xcb_atom_t atom = [] {
        xcb_connection_t* connection = Connection();
        return connection != nullptr ? Atom(connection, "_NET_FRAME_EXTENTS") : kNoAtom;
    }();
    return atom;
}

// The native event as an X event of the given type, or null.
template <typename Event>
const Event* XEventOfType(const QByteArray& eventType, const void* message, uint8_t type)
{
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    return (event->response_type & 0x7f) == type ? static_cast<const Event*>(message) : nullptr;
}

} // namespace

bool HearsFrameExtents()
{
    return FrameExtentsAtom() != kNoAtom;
}

bool WindowManagerReportsFrames()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !HearsFrameExtents())
        return false;
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    if (supported == kNoAtom)
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> list(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (list == nullptr || list->format != 32 || list->type != XCB_ATOM_ATOM)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    return std::find(atoms, atoms + count, FrameExtentsAtom()) != atoms + count;
}

namespace {

// The window's ancestor below the root window: the window manager's frame, or the window
// itself where it is not framed. A frame is seldom more than a few windows deep.
xcb_window_t TopOfTree(xcb_connection_t* connection, xcb_window_t window)
{
    for (int depth = 0; depth < 16; ++depth) {
        const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (tree == nullptr)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

std::optional<TServerFrame> FrameFromWindowTree(const QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window.windowHandle() == nullptr)
        return std::nullopt;
    const xcb_window_t top = TopOfTree(connection, static_cast<xcb_window_t>(window.winId()));
    if (top == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    if (geometry == nullptr)
        return std::nullopt;
    const int border = geometry->border_width;
    return TServerFrame{QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border),
                        border};
}

std::optional<TReportedFrame> ReportedFrame(const QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window.windowHandle() == nullptr || !HearsFrameExtents())
        return std::nullopt;
    const auto own = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> extents(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, own, FrameExtentsAtom(), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, own), nullptr));
    if (extents == nullptr || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16
        || geometry == nullptr)
        return std::nullopt;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, own, geometry->root, 0, 0), nullptr));
    if (place == nullptr)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
    return TReportedFrame{QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                          QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]))};
}

std::optional<QRect> ScreenInDevicePixels()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || QGuiApplication::screens().size() != 1)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

void RequestFramePlace(QWidget& window, QPoint devicePlace)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window.windowHandle() == nullptr)
        return;
    const std::array<int32_t, 2> place{devicePlace.x(), devicePlace.y()};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         place.data());
    xcb_flush(connection);
}

WId WatchFrameMoves(const QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window.windowHandle() == nullptr)
        return 0;
    const auto own = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t frame = TopOfTree(connection, own);
    // Not framed (yet): Qt hears of the window's own moves.
    if (frame == XCB_WINDOW_NONE || frame == own)
        return 0;
    // Another client's window: the tool's event mask on it is the tool's own.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, frame, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return frame;
}

void StopWatchingFrameMoves(WId frame)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || frame == 0)
        return;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    // The frame may be gone already; an error then is of no consequence.
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(frame), XCB_CW_EVENT_MASK, &none);
    xcb_flush(connection);
}

bool IsMoveOf(const QByteArray& eventType, const void* message, WId window)
{
    const auto* move = XEventOfType<xcb_configure_notify_event_t>(eventType, message, XCB_CONFIGURE_NOTIFY);
    return window != 0 && move != nullptr && move->window == window;
}

bool IsFrameExtentsReport(const QByteArray& eventType, const void* message, WId window)
{
    const auto* change = XEventOfType<xcb_property_notify_event_t>(eventType, message, XCB_PROPERTY_NOTIFY);
    return change != nullptr && HearsFrameExtents() && change->window == window && change->atom == FrameExtentsAtom();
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
    // A window without the property answers with type none and format 0, and goes straight to the
    // append.
    if (present != nullptr && present->format == 32 && present->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(present.get()));
        // The length is in bytes and an atom takes four, so 12 bytes are three atoms.
        for (int i = 0; i < xcb_get_property_value_length(present.get()) / 4; ++i)
            if (atoms[i] == skipTaskbar)
                return;
    }
    // Appending keeps the states already there; the flush sends the request now instead of leaving
    // it in xcb's buffer.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
}

void AskToBeMovedAndClosedOnly(QWidget& window)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return;
    const xcb_atom_t hints = Atom(connection, "_MOTIF_WM_HINTS");
    if (hints == kNoAtom)
        return;
    // Flags (functions and decorations given), functions (move, close), decorations (border,
    // title, menu), input mode, status.
    constexpr uint32_t kFunctions = 1u << 0;
    constexpr uint32_t kDecorations = 1u << 1;
    constexpr uint32_t kMove = 1u << 2;
    constexpr uint32_t kClose = 1u << 5;
    constexpr uint32_t kBorder = 1u << 1;
    constexpr uint32_t kTitle = 1u << 3;
    constexpr uint32_t kMenu = 1u << 4;
    const std::array<uint32_t, 5> motif{kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), hints, hints, 32,
                        motif.size(), motif.data());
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

namespace {

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 numbers, the first the flags, the steps at 9 and 10,
// the base size at 15 and 16.
constexpr uint32_t kStepsFlag = 64;
constexpr uint32_t kBaseSizeFlag = 256;
constexpr int kHintsLength = 18;
constexpr int kStepsAt = 9;
constexpr int kBaseSizeAt = 15;

enum class Steps { None, Dropped, Kept };

// Takes the steps and the base size (which only counts the steps) out of the window's size
// hints.
Steps DropSizeSteps(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> present(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintsLength),
        nullptr));
    if (present == nullptr || present->format != 32 || present->type != XCB_ATOM_WM_SIZE_HINTS
        || xcb_get_property_value_length(present.get()) < kHintsLength * 4)
        return Steps::None;
    std::array<uint32_t, kHintsLength> hints;
    std::copy_n(static_cast<const uint32_t*>(xcb_get_property_value(present.get())), kHintsLength, hints.begin());
    if ((hints[0] & kStepsFlag) == 0)
        return Steps::None;
    hints[0] &= ~(kStepsFlag | kBaseSizeFlag);
    hints[kStepsAt] = hints[kStepsAt + 1] = 0;
    hints[kBaseSizeAt] = hints[kBaseSizeAt + 1] = 0;
    const xcb_void_cookie_t written =
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                                    XCB_ATOM_WM_SIZE_HINTS, 32, kHintsLength, hints.data());
    const std::unique_ptr<xcb_generic_error_t, FreeReply> error(xcb_request_check(connection, written));
    return error == nullptr ? Steps::Dropped : Steps::Kept;
}

void SayStepsKept()
{
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "kerbolan: Die Groessenschritte, die Qt %s dem Fenstermanager meldet, lassen sich "
                         "nicht entfernen; jwm kann das Fenster bildschirmfuellend zeigen.\n",
                 qVersion());
}

// Qt writes the hints anew whenever the window's place, size or bounds change.
class SizeStepsWatch : public QAbstractNativeEventFilter {
public:
    explicit SizeStepsWatch(xcb_connection_t* connection) : connection_(connection) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* change = XEventOfType<xcb_property_notify_event_t>(eventType, message, XCB_PROPERTY_NOTIFY);
        if (change != nullptr && change->atom == XCB_ATOM_WM_NORMAL_HINTS && change->state == XCB_PROPERTY_NEW_VALUE
            && DropSizeSteps(connection_, change->window) == Steps::Kept)
            SayStepsKept();
        return false;
    }

private:
    xcb_connection_t* connection_;
};

} // namespace

void ShowWithoutSizeSteps(QWidget& window, const std::function<void()>& show)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window.devicePixelRatioF() == 1.0) {
        show();
        return;
    }
    static SizeStepsWatch watch(connection);
    static const bool watching = (qApp->installNativeEventFilter(&watch), true);
    (void)watching;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Qt writes the hints and maps the window in one go; held, the server serves no other
    // client until the steps are out again, so the window manager never reads them.
    xcb_grab_server(connection);
    show();
    const Steps steps = DropSizeSteps(connection, id);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    if (steps == Steps::Kept)
        SayStepsKept();
}
