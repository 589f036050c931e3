#pragma once

#include "ControlProperties.h"

#include <QWidget>

#include <vector>

class TBitBtn;

// A control's place among its parent's controls in the keyboard order. A control that is
// no tab stop may still take the focus by a click, and its children follow it.
struct TTabEntry {
    QWidget* control;
    int tabOrder;
    bool tabStop;
};

// The base of a main window: a fixed client area scaled to the screen, the keyboard order
// with its wrap-around, and button accelerators. Where it goes on the screen is the
// application's to decide.
class TForm : public QWidget {
    Q_OBJECT

public:
    // The client size is given in pixels at 96 dpi.
    TForm(const ByteText& caption, QSize clientSize, const TFontSpec& font);
    ~TForm() override;

    // Measured height of the window's font over its height at 96 dpi; exactly 1 there.
    const TScale& Scale() const { return scale_; }

    // The keyboard order: the window's controls in their order, each followed at once by
    // its own controls in theirs.
    void SetTabOrder(const std::vector<TTabEntry>& entries);
    // Buttons whose caption letter after "&" clicks them (with Alt, or alone while a
    // button or the table has the focus).
    void SetAcceleratorButtons(std::vector<TBitBtn*> buttons);

    // Shows the window for the first time, with the focus in the first tab stop.
    void Show();
    void Close() { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool HandleKey(QWidget* focus, const QKeyEvent& key);
    void MoveFocus(QWidget* from, bool forward);

    TScale scale_;
    struct TabPlace {
        QWidget* control;
        bool tabStop;
    };
    void AppendTabPlaces(const QWidget* parent, const std::vector<TTabEntry>& entries);

    std::vector<TabPlace> tabOrder_;
    std::vector<TBitBtn*> acceleratorButtons_;
    bool fixWhenRestored_ = false;  // the size is to be fixed again after a restore
};
