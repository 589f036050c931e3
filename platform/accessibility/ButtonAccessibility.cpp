#include "ButtonAccessibility.h"

#include "BitBtn.h"
#include "Captions.h"

#include <QKeySequence>
#include <QMetaObject>

TBitBtnAccessible::TBitBtnAccessible(TBitBtn* button) : THeldOffAccessible(button, QAccessible::Button) {}

TBitBtn* TBitBtnAccessible::Button() const
{
    return static_cast<TBitBtn*>(widget());
}

QString TBitBtnAccessible::Key() const
{
    const char letter = Button()->Accelerator();
    if (letter == 0)
        return {};
    // The window takes Alt and the letter itself (Qt's shortcut is removed from the button).
    const QKeySequence key(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(letter)));
    // The portable form is not translated, so the letter 'A' gives "Alt+A" in every locale.
    return key.toString(QKeySequence::PortableText);
}

QString TBitBtnAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name: {
        const QString name = Button()->accessibleName();
        // A name set on the button wins over its caption; only the caption goes through
        // SpokenCaption to lose its "&".
        return name.isEmpty() ? SpokenCaption(Button()->text()) : name;
    }
    case QAccessible::Accelerator:
        return Key();
    default:
        return QAccessibleWidget::text(type);
    }
}

QAccessible::State TBitBtnAccessible::state() const
{
    QAccessible::State state = THeldOffAccessible::state();
    state.pressed = Button()->isDown();
    return state;
}

QStringList TBitBtnAccessible::actionNames() const
{
    if (!Button()->isEnabled())
        return {};
    // Press goes in front of the base class's actions, so a client that picks actions by index
    // finds it at 0.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void TBitBtnAccessible::CarryOut(const QString& actionName)
{
    if (actionName == pressAction()) {
        // Once the call is answered: a box the click opens would keep the screen reader
        // waiting for its answer until the box closes.
        QMetaObject::invokeMethod(
            Button(),
            [button = Button()] {
                if (button->isEnabled() && !IsHeldOffByABox(button))
                    button->click();
            },
            Qt::QueuedConnection);
    } else
        THeldOffAccessible::CarryOut(actionName);
}

QStringList TBitBtnAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction()) {
        const QString key = Key();
        return key.isEmpty() ? QStringList{} : QStringList{key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
