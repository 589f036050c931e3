#pragma once

// TBitBtn as a screen reader sees it: a push button named by its caption, whose press
// action carries the button's key (Alt and the letter after "&"), and which, while a box
// is open over its window, reads as insensitive and cannot be pressed.

#include "HeldOff.h"

class TBitBtn;

class TBitBtnAccessible : public THeldOffAccessible {
public:
    explicit TBitBtnAccessible(TBitBtn* button);

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    void CarryOut(const QString& actionName) override;

private:
    TBitBtn* Button() const;
    // "Alt+A" for a caption with "&A", empty without a key.
    QString Key() const;
};
