#pragma once

#include "ControlProperties.h"
#include "Events.h"

#include <QPixmap>
#include <QPushButton>

// A push button with a glyph beside or above its caption. Its kind chooses the glyph and,
// where no caption is stored, the caption; a button of the close kind closes its window
// in place of raising OnClick.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    TBitBtn(QWidget* parent, const TControlProps& props, const TScale& scale);

    TBitBtnKind Kind() const { return kind_; }
    // The upper-case letter after "&" in the caption, or 0.
    char Accelerator() const { return accelerator_; }

    TNotifyEvent OnClick;

    static constexpr int kGlyphSize = 18;
    static constexpr int kSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Clicked();

    TBitBtnKind kind_;
    TButtonLayout layout_;
    QPixmap glyph_;
    char accelerator_ = 0;
};
