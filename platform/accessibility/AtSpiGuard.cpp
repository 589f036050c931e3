#include "AtSpiGuard.h"

#include "EditAccessibility.h"
#include "HeldOff.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QRect>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

const QString kAtSpi = QStringLiteral("org.a11y.atspi.");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Where Qt's bridge lives: its connection to the accessibility bus and the object path
// under which it answers for every accessible object.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kBridgePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The arguments of every call whose arguments the bridge reads, as AT-SPI defines them.
// The bridge takes the n-th argument without looking whether there is one.
const QHash<QString, QString>& Signatures()
{
    static const QHash<QString, QString> signatures = {
        {"Accessible.GetChildAtIndex", "i"},
        {"Application.GetLocale", "u"},
        {"Component.Contains", "iiu"},
        {"Component.GetAccessibleAtPoint", "iiu"},
        {"Component.GetExtents", "u"},
        {"Component.GetPosition", "u"},
        {"Component.SetExtents", "iiiiu"},
        {"Component.SetPosition", "iiu"},
        {"Component.SetSize", "ii"},
        {"Component.ScrollTo", "u"},
        {"Component.ScrollToPoint", "uii"},
        {"Action.DoAction", "i"},
        {"Action.GetName", "i"},
        {"Action.GetLocalizedName", "i"},
        {"Action.GetDescription", "i"},
        {"Action.GetKeyBinding", "i"},
        {"Text.AddSelection", "ii"},
        {"Text.GetAttributeRun", "ib"},
        {"Text.GetAttributeValue", "is"},
        {"Text.GetAttributes", "i"},
        {"Text.GetBoundedRanges", "iiiiuuu"},
        {"Text.GetCharacterAtOffset", "i"},
        {"Text.GetCharacterExtents", "iu"},
        {"Text.GetOffsetAtPoint", "iiu"},
        {"Text.GetRangeExtents", "iiu"},
        {"Text.GetSelection", "i"},
        {"Text.GetStringAtOffset", "iu"},
        {"Text.GetText", "ii"},
        {"Text.GetTextAfterOffset", "iu"},
        {"Text.GetTextAtOffset", "iu"},
        {"Text.GetTextBeforeOffset", "iu"},
        {"Text.RemoveSelection", "i"},
        {"Text.SetCaretOffset", "i"},
        {"Text.SetSelection", "iii"},
        {"Text.ScrollSubstringTo", "iiu"},
        {"Text.ScrollSubstringToPoint", "iiuii"},
        {"EditableText.CopyText", "ii"},
        {"EditableText.CutText", "ii"},
        {"EditableText.DeleteText", "ii"},
        {"EditableText.InsertText", "isi"},
        {"EditableText.PasteText", "i"},
        {"EditableText.SetTextContents", "s"},
        {"Table.GetAccessibleAt", "ii"},
        {"Table.GetIndexAt", "ii"},
        {"Table.GetColumnAtIndex", "i"},
        {"Table.GetRowAtIndex", "i"},
        {"Table.GetColumnDescription", "i"},
        {"Table.GetRowDescription", "i"},
        {"Table.GetRowColumnExtentsAtIndex", "i"},
        {"Table.GetColumnExtentAt", "ii"},
        {"Table.GetRowExtentAt", "ii"},
        {"Table.GetColumnHeader", "i"},
        {"Table.GetRowHeader", "i"},
        {"Table.IsColumnSelected", "i"},
        {"Table.IsRowSelected", "i"},
        {"Table.IsSelected", "ii"},
        {"Table.AddColumnSelection", "i"},
        {"Table.AddRowSelection", "i"},
        {"Table.RemoveColumnSelection", "i"},
        {"Table.RemoveRowSelection", "i"},
    };
    return signatures;
}

bool IsEdit(const QString& member)
{
    return member != u"CopyText";
}

// One entry of a text's list of ranges (AT-SPI's RangeList, "a(iisv)").
struct TTextRange {
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TTextRange& range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.text << range.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TTextRange& range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.text >> range.data;
    argument.endStructure();
    return argument;
}

// An empty RangeList, ready to be sent.
QVariant NoRanges()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<TTextRange>();
        qDBusRegisterMetaType<QList<TTextRange>>();
        return true;
    }();
    Q_UNUSED(registered);
    return QVariant::fromValue(QList<TTextRange>{});
}

// A rectangle on the screen (the object's own by default) from the corner of the window or
// dialog the object stands in, as the bridge finds that window.
QRect InWindowCoordinates(const QAccessibleInterface& object, std::optional<QRect> onScreen = std::nullopt)
{
    const QRect rect = onScreen.value_or(object.rect());
    const QAccessibleInterface* window = &object;
    while (window != nullptr && window->role() != QAccessible::Window && window->role() != QAccessible::Dialog)
        window = window->parent();
    return window == nullptr ? rect : rect.translated(-window->rect().topLeft());
}

// Whether the tool's own control would take the edit the call asks for, or any of it.
bool TakesEdit(const THeldOffAccessible& gate, const QString& member, const QVariantList& arguments)
{
    if (member == u"InsertText") {
        const QString text = arguments.at(1).toString();
        return gate.TakesEdit(arguments.at(0).toInt(), arguments.at(0).toInt(),
                              QStringView(text).first(arguments.at(2).toInt()));
    }
    if (member == u"SetTextContents")
        return gate.TakesEdit(0, std::numeric_limits<int>::max(), arguments.at(0).toString());
    if (member == u"DeleteText" || member == u"CutText")
        return gate.TakesEdit(arguments.at(0).toInt(), arguments.at(1).toInt(), {});
    // A paste's text is the clipboard's, which the field judges once it has it.
    return gate.TakesEdit(arguments.at(0).toInt(), arguments.at(0).toInt(), {});
}

TAtSpiVerdict Refused(const QString& error)
{
    return {TAtSpiVerdict::Refuse, error, {}};
}

int Clamped(const QVariant& offset, int length)
{
    return std::clamp(offset.toInt(), 0, length);
}

} // namespace

TAtSpiVerdict CheckAtSpiCall(QAccessibleInterface* target, const QString& interfaceName, const QString& member,
                             const QString& signature, const QVariantList& arguments, bool isProperty)
{
    TAtSpiVerdict verdict{TAtSpiVerdict::Pass, {}, arguments};
    if (!interfaceName.startsWith(kAtSpi))
        return verdict;
    const QString name = interfaceName.mid(kAtSpi.size());
    if (!isProperty) {
        const auto expected = Signatures().constFind(name + u'.' + member);
        if (expected != Signatures().constEnd() && *expected != signature)
            return Refused(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
    // The application's Id, which the registry sets: the bridge of Qt 6.4 to 6.11 takes any
    // value as a number and never answers, so the caller waits out its timeout.
    if (isProperty && name == u"Application" && member == u"SetId") {
        const bool number = arguments.size() == 1
                            && qvariant_cast<QDBusVariant>(arguments.at(0)).variant().metaType()
                                   == QMetaType::fromType<int>();
        if (!number)
            return Refused(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        if (QLibraryInfo::version() < QVersionNumber(6, 12))
            verdict.kind = TAtSpiVerdict::PassThenReply;
        return verdict;
    }
    if (target == nullptr || !target->isValid())
        return verdict;
    const QString notSupported = QStringLiteral("org.a11y.atspi.Error.NotSupported");

    // The bridge reads a table's every answer through its table interface, which a cell
    // does not have.
    if (name == u"Table" && target->tableInterface() == nullptr)
        return Refused(notSupported);

    if (name == u"EditableText") {
        // Without an editable text of its own, an object would have its text cut by the
        // bridge itself, whatever the numbers say.
        if (target->editableTextInterface() == nullptr || target->textInterface() == nullptr)
            return Refused(notSupported);
        // The bridge first makes the text as long as the client says it is.
        if (member == u"InsertText" && !isProperty) {
            const QString text = arguments.at(1).toString();
            const int length = static_cast<int>(std::min<qsizetype>(text.size(), std::numeric_limits<int>::max()));
            verdict.arguments[2] = std::clamp(arguments.at(2).toInt(), 0, length);
        }
        // The bridge answers "true" to every edit, carried out or not: the tool's own fields
        // are asked first, and an edit they would take nothing of is not passed on; any other
        // object that is read-only takes none.
        if (IsEdit(member) && !isProperty) {
            const auto* gate = dynamic_cast<const THeldOffAccessible*>(target);
            if (gate != nullptr ? !TakesEdit(*gate, member, verdict.arguments) : target->state().readOnly)
                return {TAtSpiVerdict::AnswerFalse, {}, {}};
        }
    }

    // Likewise for actions: one the control would not carry out (while a box is open, or
    // none by that number) is answered "false".
    if (name == u"Action" && member == u"DoAction" && !isProperty) {
        const auto* gate = dynamic_cast<const THeldOffAccessible*>(target);
        const QAccessibleActionInterface* actions = target->actionInterface();
        if (gate != nullptr
            && (actions == nullptr || !gate->TakesAction(actions->actionNames().value(arguments.at(0).toInt()))))
            return {TAtSpiVerdict::AnswerFalse, {}, {}};
    }

    // In any but screen coordinates the bridge moves the object's left and top edges to the
    // window's corner and keeps its right and bottom edges, so the size grows by the window's
    // place; the same place with the object's own size.
    if (name == u"Component" && member == u"GetExtents" && !isProperty && arguments.at(0).toUInt() != 0)
        return {TAtSpiVerdict::Reply, {}, {QVariant::fromValue(InWindowCoordinates(*target))}};

    // The bridge means to answer an empty list but sends no answer at all: no range of a
    // field's one line is reported by its place on the screen.
    if (name == u"Text" && member == u"GetBoundedRanges" && !isProperty)
        return {TAtSpiVerdict::Reply, {}, {NoRanges()}};

    // The bridge measures each offset from the start to the end, however far apart: a field
    // answers by the part it shows.
    if (const auto* field = dynamic_cast<const TEditAccessible*>(target);
        field != nullptr && name == u"Text" && member == u"GetRangeExtents" && !isProperty) {
        const int length = field->characterCount();
        const int end = arguments.at(1).toInt() == -1 ? length : arguments.at(1).toInt();
        QRect shown = field->ShownRangeRect(arguments.at(0).toInt(), end);
        if (shown.isEmpty())
            shown = QRect(-1, -1, 0, 0);
        else if (arguments.at(2).toUInt() != 0)
            shown = InWindowCoordinates(*target, shown);
        return {TAtSpiVerdict::Reply, {}, {QVariant::fromValue(shown)}};
    }
    if (name == u"Text" && member == u"GetRangeExtents" && !isProperty && target->textInterface() != nullptr) {
        // The bridge measures each offset from the start to the end, however far apart.
        const int length = target->textInterface()->characterCount();
        const int end = arguments.at(1).toInt() == -1 ? length : Clamped(arguments.at(1), length);
        verdict.arguments[0] = std::min(Clamped(arguments.at(0), length), end);
        verdict.arguments[1] = end;
    }
    return verdict;
}

namespace {

QAccessibleInterface* AccessibleAt(const QString& path)
{
    if (path == kRootPath)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(kBridgePath + u'/'))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(kBridgePath.size() + 1).toUInt(&number);
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

class TAtSpiGuard : public QDBusVirtualObject {
public:
    TAtSpiGuard(QDBusVirtualObject* bridge, QObject* parent) : QDBusVirtualObject(parent), bridge_(bridge) {}

    QString introspect(const QString& path) const override
    {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!bridge_)
            return false;
        QString interfaceName = message.interface();
        QString member = message.member();
        const bool isProperty = interfaceName == kProperties;
        QVariantList arguments = message.arguments();
        if (isProperty) {
            // The bridge takes the interface and the property's name without looking.
            const bool get = member == u"Get" && message.signature() == u"ss";
            const bool set = member == u"Set" && message.signature() == u"ssv";
            if (member == u"GetAll" && message.signature() == u"s")
                return connection.send(message.createReply(QVariant::fromValue(AllProperties(message, connection))));
            if (!get && !set)
                return Answer(connection, message, Refused(QStringLiteral("org.freedesktop.DBus.Error.NotSupported")));
            interfaceName = arguments.at(0).toString();
            member += arguments.at(1).toString();
            arguments = arguments.mid(2);
        }
        TAtSpiVerdict verdict = CheckAtSpiCall(AccessibleAt(message.path()), interfaceName, member,
                                               message.signature(), arguments, isProperty);
        if (verdict.kind == TAtSpiVerdict::PassThenReply)
            return bridge_->handleMessage(message, connection) && connection.send(message.createReply());
        if (verdict.kind != TAtSpiVerdict::Pass)
            return Answer(connection, message, verdict);
        if (verdict.arguments != arguments) {
            // A copy of the call with the clamped numbers; its reply goes to the caller.
            QDBusMessage clamped = message;
            clamped.setArguments(verdict.arguments);
            return bridge_->handleMessage(clamped, connection);
        }
        return bridge_->handleMessage(message, connection);
    }

private:
    // The bridge answers Get alone. GetAll gathers what Get answers for each property that
    // the object's introspection lists under the interface, through the connection's local
    // calls, which Qt delivers to this object at once and without the bus.
    QVariantMap AllProperties(const QDBusMessage& message, const QDBusConnection& connection) const
    {
        QVariantMap all;
        const QString interfaceName = message.arguments().at(0).toString();
        for (const QString& property : PropertiesListed(bridge_->introspect(message.path()), interfaceName)) {
            QDBusMessage get = QDBusMessage::createMethodCall(connection.baseService(), message.path(), kProperties,
                                                              QStringLiteral("Get"));
            get << interfaceName << property;
            const QDBusMessage answer = connection.call(get, QDBus::Block, kLocalAnswerWithin);
            if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 1)
                all.insert(property, qvariant_cast<QDBusVariant>(answer.arguments().front()).variant());
        }
        return all;
    }

    static QStringList PropertiesListed(const QString& introspection, const QString& interfaceName)
    {
        QStringList properties;
        QXmlStreamReader xml(QStringLiteral("<node>") + introspection + QStringLiteral("</node>"));
        bool inside = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == u"interface")
                inside = xml.attributes().value(QStringLiteral("name")) == interfaceName;
            else if (token == QXmlStreamReader::EndElement && xml.name() == u"interface")
                inside = false;
            else if (token == QXmlStreamReader::StartElement && inside && xml.name() == u"property")
                properties << xml.attributes().value(QStringLiteral("name")).toString();
        }
        return properties;
    }

    static constexpr int kLocalAnswerWithin = 1000;

    static bool Answer(const QDBusConnection& connection, const QDBusMessage& message, const TAtSpiVerdict& verdict)
    {
        if (verdict.kind == TAtSpiVerdict::AnswerFalse)
            return connection.send(message.createReply(false));
        if (verdict.kind == TAtSpiVerdict::Reply)
            return connection.send(message.createReply(verdict.arguments));
        return connection.send(message.createErrorReply(verdict.error, QStringLiteral("refused")));
    }

    QPointer<QDBusVirtualObject> bridge_;
};

// Puts the guard in front of the bridge once the bridge is on the bus. Qt 6.4, 6.8 and 6.11
// alike (their atspiadaptor.cpp, unchanged in these respects) act on a client's numbers and
// arguments as described in AtSpiGuard.h, so the guard is wanted on every Qt. It reaches the
// bridge through Qt's internals: the bus connection Qt names "a11y" and the virtual object
// the bridge registers under kBridgePath, both the same from 6.4 to 6.11. Qt switches
// accessibility on right before it registers that object, and tells its activation
// observers; the guard follows right after. Where it cannot take hold, it says so once.
class TBridgeWatch : public QObject, public QAccessible::ActivationObserver {
public:
    explicit TBridgeWatch(QObject* parent) : QObject(parent) { QAccessible::installActivationObserver(this); }
    ~TBridgeWatch() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override
    {
        if (active && !guarded_)
            QMetaObject::invokeMethod(this, [this] { Guard(); }, Qt::QueuedConnection);
    }

    void Guard()
    {
        if (guarded_ || !QAccessible::isActive())
            return;
        guarded_ = TryGuard();
        if (!guarded_ && !reported_) {
            reported_ = true;
            std::fprintf(stderr,
                         "kerbolan: Der Schutz vor fehlerhaften Aufrufen der Bedienungshilfen (AT-SPI) greift "
                         "bei Qt %s nicht; ein Bildschirmleser kann das Programm zum Absturz bringen.\n",
                         qVersion());
        }
    }

private:
    // Swaps the guard in front of the bridge; false where the bridge is not found as expected.
    bool TryGuard()
    {
        QDBusConnection bus(kBridgeConnection);
        if (!bus.isConnected())
            return false;
        auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kBridgePath));
        if (bridge == nullptr)
            return false;
        if (dynamic_cast<TAtSpiGuard*>(bridge) != nullptr)
            return true;
        auto* guard = new TAtSpiGuard(bridge, this);
        bus.unregisterObject(kBridgePath);
        if (!bus.registerVirtualObject(kBridgePath, guard, QDBusConnection::SubPath)) {
            bus.registerVirtualObject(kBridgePath, bridge, QDBusConnection::SubPath);
            delete guard;
            return false;
        }
        return true;
    }

    bool guarded_ = false;
    bool reported_ = false;
};

} // namespace

void GuardAtSpiCalls()
{
    auto* watch = new TBridgeWatch(qApp);
    if (QAccessible::isActive())
        watch->Guard();
}
