#pragma once

// Qt's AT-SPI bridge hands a client's numbers to the controls as they come, and on some
// paths acts on them itself before any control is asked: it cuts a text by a negative
// length, walks every offset of a range up to the one named, makes a string as long as a
// client says, reads a table through one of its cells, and reads arguments that were never
// sent. These faults stand in Qt 6.4, 6.8 and 6.11 alike. Every call from the accessibility
// bus is looked at here before the bridge sees it.

#include <QString>
#include <QVariantList>

class QAccessibleInterface;

struct TAtSpiVerdict {
    enum Kind {
        Pass,        // to the bridge, with `arguments`
        AnswerFalse, // answered "false": an edit or action the object would not carry out
        Refuse,      // answered with the D-Bus error `error`
        Reply,       // answered with `arguments`, where the bridge would answer wrongly or not at all
        PassThenReply, // to the bridge, which carries the call out without an answer; answered after
    };
    Kind kind = Pass;
    QString error;
    QVariantList arguments;
};

// What becomes of a call of `member` of the AT-SPI interface `interfaceName` on `target`,
// sent with `signature` and `arguments`. A property's member is "Get" or "Set" followed by
// its name, with the property's own arguments; its signature is not looked at.
TAtSpiVerdict CheckAtSpiCall(QAccessibleInterface* target, const QString& interfaceName, const QString& member,
                             const QString& signature, const QVariantList& arguments, bool isProperty = false);

// Puts the check in front of the bridge as soon as the bridge is on the accessibility bus,
// also where accessibility is switched on later. Without an accessibility bus it does
// nothing. Where it finds the bridge other than expected, it says so once on stderr. For the
// start-up, after the factory.
void GuardAtSpiCalls();
