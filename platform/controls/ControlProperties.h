#pragma once

// The stored properties from which a control is built. A window definition is a table of
// these, one row a control; the control classes read only the fields that concern them.

#include "ByteText.h"

#include <QFont>
#include <QRect>

class QWidget;

struct TBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class TFontColor { WindowText, Navy };

// A font height is the character height in pixels at 96 dpi, as a negative number;
// 0 takes the parent's font.
struct TFontSpec {
    int height = 0;
    bool bold = false;
    TFontColor color = TFontColor::WindowText;
};

enum class TBitBtnKind { Custom, Retry, Abort, Help, Close };
enum class TButtonLayout { GlyphLeft, GlyphTop };

struct TControlProps {
    TBounds bounds;
    ByteText caption;          // caption, label text or memo lines separated by byte 13
    TFontSpec font;
    int maxLength = 0;         // edit fields: 0 is no limit
    bool readOnly = false;     // edit fields
    TBitBtnKind kind = TBitBtnKind::Custom;
    TButtonLayout layout = TButtonLayout::GlyphLeft;
    ByteText accessibleName{}; // what a screen reader calls a control without a caption
    // String grids: their shape, with the class library's own defaults.
    int colCount = 5;
    int rowCount = 5;
    int fixedCols = 1;
    int fixedRows = 1;
    int defaultColWidth = 64;  // pixels at 96 dpi, every column
    int defaultRowHeight = 24; // pixels at 96 dpi, every row
};

// Layout values are pixels at 96 dpi; a form scales them by its ratio to the screen,
// measured text height over designed text height. A value is multiplied by the one and
// divided by the other, rounded half away from zero, so that 438 at 13/12 is 475.
class TScale {
public:
    TScale() = default;
    TScale(int measured, int designed) : measured_(measured), designed_(designed) {}

    double Ratio() const { return static_cast<double>(measured_) / designed_; }
    int operator()(int pixels) const;
    QRect operator()(const TBounds& bounds) const;

private:
    int measured_ = 1;
    int designed_ = 1;
};

// "Arial" at the given height: its point size follows the screen's font resolution.
QFont MakeFont(const TFontSpec& fontSpec, const QFont& parentFont);

// Geometry, font and font colour, which every control takes from its row alike.
void ApplyCommonProperties(QWidget& control, const TControlProps& props, const TScale& scale);

// Whether a lone letter typed while the control has the focus is the control's own (an edit
// field, the memo) rather than a button's accelerator (a button, the table). Controls do not
// take letters unless they say so.
void SetTakesLetters(QWidget& control, bool takes);
bool TakesLetters(const QWidget& control);
