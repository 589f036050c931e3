// A clipboard owner that misbehaves, for the end-to-end runs: it takes the clipboard of the
// X server in $DISPLAY, prints "ready" once it owns it and "withheld" once it keeps back
// what it was asked for, and answers requests for the text in one of three ways until it is
// killed:
//
//   silent        answers nothing at all, as a hung program does
//   formats-only  lists its formats (TARGETS) and never sends the text
//   stalls        starts a transfer in steps (INCR), sends one step and then nothing more
//
//   e2e_clipboard_owner MODE
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void Notify(xcb_connection_t* connection, const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

// Tells the runner, once, that from now on the owner keeps back what it was asked for.
void Withheld(bool& told)
{
    if (told)
        return;
    std::printf("withheld\n");
    std::fflush(stdout);
    told = true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "silent" && mode != "formats-only" && mode != "stalls") {
        std::fprintf(stderr, "usage: e2e_clipboard_owner silent|formats-only|stalls\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "e2e_clipboard_owner: no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    const xcb_atom_t targets = Atom(connection, "TARGETS");
    const xcb_atom_t utf8String = Atom(connection, "UTF8_STRING");
    const xcb_atom_t utf8Plain = Atom(connection, "text/plain;charset=utf-8");
    const xcb_atom_t incr = Atom(connection, "INCR");
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &std::free);
    if (!owner || owner->owner != window) {
        std::fprintf(stderr, "e2e_clipboard_owner: could not take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // The transfer in steps: where it goes, and whether its one step has been sent.
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t target = XCB_ATOM_NONE;
    bool stepSent = false;
    bool withheld = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (mode != "silent" && request.target == targets) {
                const xcb_atom_t offered[] = {targets, utf8Plain, utf8String};
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, 3, offered);
                Notify(connection, request, request.property);
            } else if (mode == "stalls" && requestor == XCB_WINDOW_NONE) {
                // Announces 64 MiB and waits for the requestor to take the announcement.
                const uint32_t size = 64u << 20;
                requestor = request.requestor;
                property = request.property;
                target = request.target;
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &mask);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
                Notify(connection, request, property);
            } else {
                // Every other request stays unanswered.
                Withheld(withheld);
            }
        } else if (type == XCB_PROPERTY_NOTIFY && !stepSent) {
            const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (change.window == requestor && change.atom == property && change.state == XCB_PROPERTY_DELETE) {
                const std::string step(64 * 1024, '7');
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                                    static_cast<uint32_t>(step.size()), step.data());
                xcb_flush(connection);
                stepSent = true;
                Withheld(withheld);
            }
        }
    }
    return 0;
}
