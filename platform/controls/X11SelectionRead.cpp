#include "X11SelectionRead.h"

#include "SelectionText.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

const QNativeInterface::QX11Application* X11()
{
    return qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, QByteArrayView name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The names of the atoms, in their order, asked for together: one wait for the X server, not
// one per atom.
std::vector<QByteArray> AtomNames(xcb_connection_t* connection, const xcb_atom_t* atoms, size_t count)
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(count);
    for (size_t i = 0; i < count; ++i)
        cookies.push_back(xcb_get_atom_name(connection, atoms[i]));
    std::vector<QByteArray> names;
    names.reserve(count);
    for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
        const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, cookie, nullptr), &std::free);
        // An atom without a name keeps its place in the list with an empty one.
        names.push_back(reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                           xcb_get_atom_name_name_length(reply.get()))
                              : QByteArray());
    }
    return names;
}

// COMPOUND_TEXT is ISO 2022 with the X consortium's extensions; Xlib decodes it.
std::optional<QString> DecodeCompoundText(Display* display, xcb_atom_t type, const QByteArray& bytes)
{
    if (display == nullptr)
        return std::nullopt;
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    property.encoding = type;
    property.format = 8;
    property.nitems = static_cast<unsigned long>(bytes.size());
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < 0 || list == nullptr)
        return std::nullopt;
    // The list's texts are the ones between bytes 0; the first is the one that counts.
    QString text = count > 0 ? QString::fromUtf8(list[0]) : QString();
    XFreeStringList(list);
    return text;
}

class TSelectionRead final : public QObject, public QAbstractNativeEventFilter {
public:
    TSelectionRead(const QNativeInterface::QX11Application& x11, bool primary, TSelectionBytesTaken taken,
                   QObject& receiver, TSelectionTextDone done)
        : connection_(x11.connection()), display_(x11.display()), taken_(std::move(taken)), receiver_(&receiver),
          done_(std::move(done))
    {
        selection_ = primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : InternAtom(connection_, "CLIPBOARD");
        targets_ = InternAtom(connection_, "TARGETS");
        incr_ = InternAtom(connection_, "INCR");
        property_ = InternAtom(connection_, "KERBOLAN_SELECTION");
        window_ = xcb_generate_id(connection_);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        deadline_.setSingleShot(true);
        // A coarse timer may fire 5 % early.
        deadline_.setTimerType(Qt::PreciseTimer);
        connect(&deadline_, &QTimer::timeout, this, [this] { Finish({}); });
        qApp->installNativeEventFilter(this);
    }

    ~TSelectionRead() override
    {
        qApp->removeNativeEventFilter(this);
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }

    TSelectionRead(const TSelectionRead&) = delete;
    TSelectionRead& operator=(const TSelectionRead&) = delete;

    void Start()
    {
        deadline_.start(kSelectionReadDeadline);
        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr),
            &std::free);
        if (!owner || owner->owner == XCB_WINDOW_NONE) {
            Finish({});
            return;
        }
        Ask(targets_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || finished_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify.requestor != window_)
                return false;
            if (notify.selection == selection_ && notify.target == asked_ && !incremental_)
                OnAnswer(notify.property);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& change = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change.window != window_)
                return false;
            if (incremental_ && change.atom == property_ && change.state == XCB_PROPERTY_NEW_VALUE)
                OnStep();
            return true;
        }
        default:
            return false;
        }
    }

    // The only read under way, if any.
    static TSelectionRead* current;

private:
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t format = 0;
        QByteArray bytes;
    };

    void Ask(xcb_atom_t target)
    {
        asked_ = target;
        xcb_convert_selection(connection_, window_, selection_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // Takes the property off the window, which in a transfer by steps asks for the next one.
    std::optional<Property> TakeProperty()
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        const int length = xcb_get_property_value_length(reply.get());
        return Property{reply->type, reply->format,
                        QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length)};
    }

    void OnAnswer(xcb_atom_t property)
    {
        // An owner that refuses a format answers without a property.
        std::optional<Property> answer = property == XCB_ATOM_NONE ? std::nullopt : TakeProperty();
        if (asked_ == targets_) {
            OnFormatList(answer);
            return;
        }
        if (!answer) {
            AskNextFormat();
            return;
        }
        if (answer->type == incr_) {
            // The first step follows once the announcement is taken off, which TakeProperty did.
            incremental_ = true;
            received_.clear();
            return;
        }
        if (answer->format != 8 || !IsText(answer->type)) {
            AskNextFormat();
            return;
        }
        receivedType_ = answer->type;
        Deliver(std::move(answer->bytes));
    }

    void OnFormatList(const std::optional<Property>& list)
    {
        std::vector<QByteArray> names;
        std::vector<xcb_atom_t> atoms;
        if (list && list->format == 32 && list->type == XCB_ATOM_ATOM) {
            // A list longer than any owner offers is taken as far as the usual length.
            constexpr size_t kMostFormats = 256;
            const auto* offered = reinterpret_cast<const xcb_atom_t*>(list->bytes.constData());
            const size_t count = std::min(static_cast<size_t>(list->bytes.size()) / sizeof(xcb_atom_t), kMostFormats);
            atoms.assign(offered, offered + count);
            names = AtomNames(connection_, atoms.data(), atoms.size());
        } else {
            // An owner of the time before TARGETS.
            names = FormatsOfOwnersWithoutList();
            for (const QByteArray& name : names)
                atoms.push_back(InternAtom(connection_, name));
        }
        formats_ = TextFormatsByPreference(names);
        if (display_ == nullptr)
            std::erase_if(formats_, [](const QByteArray& format) {
                return EncodingOfFormat(format) == TSelectionEncoding::CompoundText;
            });
        for (const QByteArray& format : formats_) {
            const auto offered = std::find(names.begin(), names.end(), format);
            formatAtoms_.push_back(atoms[static_cast<size_t>(offered - names.begin())]);
        }
        AskNextFormat();
    }

    void AskNextFormat()
    {
        if (next_ >= formats_.size()) {
            Finish({});
            return;
        }
        askedFormat_ = formats_[next_];
        Ask(formatAtoms_[next_]);
        ++next_;
    }

    // Whether the type of an answer is a text, and which: the one asked for, or another text
    // format (an owner asked for TEXT or STRING may answer in the format of its choice).
    bool IsText(xcb_atom_t type)
    {
        if (type == asked_)
            return true;
        const std::vector<QByteArray> name = AtomNames(connection_, &type, 1);
        if (EncodingOfFormat(name.front()) == TSelectionEncoding::Unknown)
            return false;
        askedFormat_ = name.front();
        return true;
    }

    void OnStep()
    {
        std::optional<Property> step = TakeProperty();
        if (!step || step->format != 8) {
            Finish({});
            return;
        }
        if (step->bytes.isEmpty()) {
            incremental_ = false;
            Deliver(std::move(received_));
            return;
        }
        if (received_.isEmpty()) {
            receivedType_ = step->type;
            if (!IsText(receivedType_)) {
                Finish({});
                return;
            }
        }
        if (const TSelectionRefusal refused = taken_(received_.size() + step->bytes.size());
            refused != TSelectionRefusal::NoRefusal) {
            Finish({.text = std::nullopt, .refused = refused});
            return;
        }
        received_.append(step->bytes);
    }

    void Deliver(QByteArray bytes)
    {
        if (const TSelectionRefusal refused = taken_(bytes.size()); refused != TSelectionRefusal::NoRefusal) {
            Finish({.text = std::nullopt, .refused = refused});
            return;
        }
        if (EncodingOfFormat(askedFormat_) == TSelectionEncoding::CompoundText)
            Finish({.text = DecodeCompoundText(display_, receivedType_, bytes)});
        else
            Finish({.text = DecodeSelectionText(askedFormat_, bytes)});
    }

    // Hands the result over from the event loop, not from within Qt's handling of an X event.
    void Finish(TSelectionText result)
    {
        if (finished_)
            return;
        finished_ = true;
        deadline_.stop();
        if (current == this)
            current = nullptr;
        if (receiver_)
            QMetaObject::invokeMethod(
                receiver_, [done = std::move(done_), result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        deleteLater();
    }

    xcb_connection_t* connection_;
    Display* display_;
    TSelectionBytesTaken taken_;
    QPointer<QObject> receiver_;
    TSelectionTextDone done_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    QTimer deadline_;
    std::vector<QByteArray> formats_;
    std::vector<xcb_atom_t> formatAtoms_;
    size_t next_ = 0;
    xcb_atom_t asked_ = XCB_ATOM_NONE;
    QByteArray askedFormat_;
    bool incremental_ = false;
    xcb_atom_t receivedType_ = XCB_ATOM_NONE;
    QByteArray received_;
    bool finished_ = false;
};

TSelectionRead* TSelectionRead::current = nullptr;

} // namespace

bool ReadsX11Selections()
{
    return X11() != nullptr && X11()->connection() != nullptr;
}

bool X11SelectionHasOwner(bool primary)
{
    const QNativeInterface::QX11Application* x11 = X11();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    const xcb_atom_t selection = primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : InternAtom(connection, "CLIPBOARD");
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void ReadX11SelectionText(bool primary, TSelectionBytesTaken taken, QObject& receiver, TSelectionTextDone done)
{
    const QNativeInterface::QX11Application* x11 = X11();
    if (x11 == nullptr || x11->connection() == nullptr || TSelectionRead::current != nullptr) {
        QMetaObject::invokeMethod(&receiver, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return;
    }
    auto* read = new TSelectionRead(*x11, primary, std::move(taken), receiver, std::move(done));
    TSelectionRead::current = read;
    read->Start();
}
