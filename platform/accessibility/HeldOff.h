#pragma once

// While a box is open the main window takes no input: Qt holds off the user's keys and
// clicks, but not a screen reader's actions, which reach the controls through their
// accessible interfaces. The controls' interfaces hold them off here.

#include <QAccessibleWidget>
#include <QStringView>

class QWidget;

// Whether a window other than the control's own is the open modal one: the control then
// reads as insensitive and its actions do nothing.
bool IsHeldOffByABox(const QWidget* control);

// The base of the interfaces of the tool's own controls (buttons, fields, the table): while a
// box is open over the control's window it reads as insensitive and carries out no client's
// request. What a request would do is asked before it is carried out, so that the client is
// answered with what happened (AtSpiGuard.h).
class THeldOffAccessible : public QAccessibleWidget {
public:
    THeldOffAccessible(QWidget* control, QAccessible::Role role);

    QAccessible::State state() const override;
    // Carries out TakesAction's actions only.
    void doAction(const QString& actionName) override;

    // Whether the action would be carried out now.
    bool TakesAction(const QString& actionName) const;
    // Whether the text from start to end (offsets of the text a client reads) would be
    // replaced by text, or as much of it as the control keeps; false for a control without
    // text.
    virtual bool TakesEdit(int start, int end, QStringView text) const;

protected:
    bool HeldOff() const;
    // An action TakesAction lets through.
    virtual void CarryOut(const QString& actionName);
};

// Tells a screen reader, when a box opens over a window or closes again, that the window's
// controls of the kinds above went insensitive or sensitive again. Once, at start-up.
void AnnounceHeldOffControls();
