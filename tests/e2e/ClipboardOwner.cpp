// A clipboard owner that misbehaves or speaks an unusual format, for the end-to-end runs: it
// takes the clipboard of the X server in $DISPLAY and prints "ready" once it owns it,
// "withheld" once it keeps back what it was asked for, "answered" once it has answered a
// request for a text at once, "sent" after the last step of the late transfer, and "requestor
// gone" where the late owner's window to write to is no longer there. It answers requests
// for the text in one of these ways until it is killed:
//
//   silent         answers nothing at all, as a hung program does
//   formats-only   lists its formats (TARGETS) and never sends the text
//   stalls         starts a transfer in steps (INCR), sends one step and then nothing more
//   late           answers each step just inside Qt's five-second wait: the list after 4.8 s,
//                  the start of a transfer in steps after 4.8 s, then a step every 4.8 s
//   compound-text  offers COMPOUND_TEXT alone, holding "ä€"
//   latin1-plain   offers text/plain alone, holding "äö" in Latin-1 bytes
//   integer        answers UTF8_STRING with an INTEGER of format 32, STRING with "é"
//   slow           answers the list and the text "7" each after a second
//
//   e2e_clipboard_owner MODE
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

// A format's answer: its type, format and bytes.
struct Answer {
    xcb_atom_t type;
    uint8_t format;
    std::string bytes;
};

struct Owner {
    xcb_connection_t* connection;
    std::string mode;
    xcb_atom_t targets;
    xcb_atom_t incr;
    std::vector<xcb_atom_t> offered;        // besides TARGETS
    std::map<xcb_atom_t, Answer> answers;   // what each offered format is answered with at once
    bool withheld = false;
    // The transfer in steps: where it goes, and how many steps have been sent.
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t target = XCB_ATOM_NONE;
    int stepsSent = 0;
    // An answer held back until its time.
    std::vector<std::pair<Clock::time_point, std::function<void()>>> later;

    // Tells the runner, once, that from now on the owner keeps back what it was asked for.
    void Withhold()
    {
        if (withheld)
            return;
        std::printf("withheld\n");
        std::fflush(stdout);
        withheld = true;
    }

    // Writes the property; false, and "requestor gone" said, where the requestor's window
    // is no longer there: the requestor gave the read up.
    bool Write(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint8_t format, uint32_t count,
               const void* data)
    {
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection, xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, name,
                                                                      type, format, count, data)),
            &std::free);
        if (!error)
            return true;
        std::printf("requestor gone\n");
        std::fflush(stdout);
        return false;
    }

    void ListFormats(const xcb_selection_request_event_t& request)
    {
        std::vector<xcb_atom_t> list{targets};
        list.insert(list.end(), offered.begin(), offered.end());
        if (Write(request.requestor, request.property, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(list.size()),
                  list.data()))
            Notify(connection, request, request.property);
    }

    void StartSteps(const xcb_selection_request_event_t& request, uint32_t announced)
    {
        requestor = request.requestor;
        property = request.property;
        target = request.target;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &mask);
        if (Write(requestor, property, incr, 32, 1, &announced))
            Notify(connection, request, property);
    }

    void SendStep(const std::string& step)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                            static_cast<uint32_t>(step.size()), step.data());
        xcb_flush(connection);
        ++stepsSent;
        if (step.empty()) {
            std::printf("sent\n");
            std::fflush(stdout);
        }
    }

    void OnRequest(const xcb_selection_request_event_t& request)
    {
        if (mode == "silent") {
            Withhold();
            return;
        }
        if (mode == "slow") {
            // Each answer after a second, the text as an owner answers at once.
            later.emplace_back(Clock::now() + std::chrono::seconds(1), [this, request] { AnswerInKind(request); });
            return;
        }
        AnswerInKind(request);
    }

    // The answer of the mode's own kind, at once or held back.
    void AnswerInKind(const xcb_selection_request_event_t& request)
    {
        if (request.target == targets) {
            if (mode == "late") {
                Withhold();
                later.emplace_back(Clock::now() + std::chrono::milliseconds(4800),
                                   [this, request] { ListFormats(request); });
                return;
            }
            ListFormats(request);
            return;
        }
        if (const auto answer = answers.find(request.target); answer != answers.end()) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                answer->second.type, answer->second.format,
                                static_cast<uint32_t>(answer->second.bytes.size() * 8 / answer->second.format),
                                answer->second.bytes.data());
            Notify(connection, request, request.property);
            std::printf("answered\n");
            std::fflush(stdout);
            return;
        }
        if (mode == "stalls" && requestor == XCB_WINDOW_NONE) {
            // Announces 64 MiB and waits for the requestor to take the announcement.
            StartSteps(request, 64u << 20);
            return;
        }
        if (mode == "late" && requestor == XCB_WINDOW_NONE) {
            later.emplace_back(Clock::now() + std::chrono::milliseconds(4800),
                               [this, request] { StartSteps(request, 3 * 1024); });
            return;
        }
        // Every other request stays unanswered.
        Withhold();
    }

    void OnTaken()
    {
        if (mode == "stalls" && stepsSent == 0) {
            SendStep(std::string(64 * 1024, '7'));
            Withhold();
        } else if (mode == "late" && stepsSent < 4) {
            // Three steps of a thousand digits, then the empty step that ends the transfer.
            const std::string step = stepsSent < 3 ? std::string(1024, '7') : std::string();
            later.emplace_back(Clock::now() + std::chrono::milliseconds(4800), [this, step] { SendStep(step); });
        }
    }

    // How long until the next answer held back is due, in milliseconds; -1 for none.
    int UntilNext() const
    {
        int wait = -1;
        for (const auto& [due, run] : later) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            const int until = static_cast<int>(std::max<long long>(0, left));
            wait = wait < 0 ? until : std::min(wait, until);
        }
        return wait;
    }

    void RunDue()
    {
        std::vector<std::function<void()>> due;
        for (auto held = later.begin(); held != later.end();) {
            if (held->first <= Clock::now()) {
                due.push_back(std::move(held->second));
                held = later.erase(held);
            } else {
                ++held;
            }
        }
        for (const std::function<void()>& run : due)
            run();
    }
};

const char* const kModes[] = {"silent",       "formats-only", "stalls", "late", "compound-text",
                              "latin1-plain", "integer",      "slow"};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes)) {
        std::fprintf(stderr, "usage: e2e_clipboard_owner silent|formats-only|stalls|late|compound-text|latin1-plain|"
                             "integer|slow\n");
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
    Owner owner{.connection = connection,
                .mode = mode,
                .targets = Atom(connection, "TARGETS"),
                .incr = Atom(connection, "INCR"),
                .offered = {},
                .answers = {},
                .later = {}};
    const xcb_atom_t utf8String = Atom(connection, "UTF8_STRING");
    if (mode == "compound-text") {
        const xcb_atom_t compound = Atom(connection, "COMPOUND_TEXT");
        owner.offered = {compound};
        // ESC - A: Latin-1's right half (ä); ESC % G … ESC % @: UTF-8 (€).
        owner.answers[compound] = {compound, 8, "\x1b-A\xe4\x1b%G\xe2\x82\xac\x1b%@"};
    } else if (mode == "latin1-plain") {
        const xcb_atom_t plain = Atom(connection, "text/plain");
        owner.offered = {plain};
        owner.answers[plain] = {plain, 8, "\xe4\xf6"};
    } else if (mode == "slow") {
        owner.offered = {utf8String};
        owner.answers[utf8String] = {utf8String, 8, "7"};
    } else if (mode == "integer") {
        owner.offered = {utf8String, XCB_ATOM_STRING};
        const uint32_t number = 65;
        owner.answers[utf8String] = {XCB_ATOM_INTEGER, 32, std::string(reinterpret_cast<const char*>(&number), 4)};
        owner.answers[XCB_ATOM_STRING] = {XCB_ATOM_STRING, 8, "\xe9"};
    } else {
        owner.offered = {Atom(connection, "text/plain;charset=utf-8"), utf8String};
    }
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> current(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &std::free);
    if (!current || current->owner != window) {
        std::fprintf(stderr, "e2e_clipboard_owner: could not take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd connectionReady{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
    while (!xcb_connection_has_error(connection)) {
        owner.RunDue();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                owner.OnRequest(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change.window == owner.requestor && change.atom == owner.property
                    && change.state == XCB_PROPERTY_DELETE)
                    owner.OnTaken();
            }
        }
        xcb_flush(connection);
        poll(&connectionReady, 1, owner.UntilNext());
    }
    return 0;
}
