/*
 * Turns a control's stored row into widget settings: geometry always, accessible name, font and
 * navy colour only where the row gives them. The letter flag lives on the widget itself as a
 * dynamic property.
 */
#include "ControlProperties.h"

#include "AnsiCodePage.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

int TScale::operator()(int pixels) const
{
    const long long product = static_cast<long long>(pixels) * measured_;
    // Half the divisor, added away from zero before the truncating division, rounds both signs
    // alike: at 13/12, 6 gives 84 / 12 = 7 and -6 gives -7.
    const long long half = designed_ / 2;
    return static_cast<int>(product >= 0 ? (product + half) / designed_ : (product - half) / designed_);
}

QRect TScale::operator()(const TBounds& bounds) const
{
    return {(*this)(bounds.left), (*this)(bounds.top), (*this)(bounds.width), (*this)(bounds.height)};
}

QFont MakeFont(const TFontSpec& fontSpec, const QFont& parentFont)
{
    if (fontSpec.height == 0)
        return parentFont;
    QFont font(QStringLiteral("Arial"));
    // The height must be negative here; -16 gives 12 points.
    font.setPointSizeF(-fontSpec.height * 72.0 / 96.0);
    font.setBold(fontSpec.bold);
    return font;
}

void ApplyCommonProperties(QWidget& control, const TControlProps& props, const TScale& scale)
{
    control.setGeometry(scale(props.bounds));
    if (!props.accessibleName.empty())
        control.setAccessibleName(AnsiToQString(props.accessibleName));
    // With height 0 no font is set, bold is ignored, and the control keeps following its parent's
    // font.
    if (props.font.height != 0)
        control.setFont(MakeFont(props.font, control.font()));
    if (props.font.color == TFontColor::Navy) {
        QPalette palette = control.palette();
        const QColor navy(0, 0, 128);
        palette.setColor(QPalette::WindowText, navy);
        palette.setColor(QPalette::ButtonText, navy);
        palette.setColor(QPalette::Text, navy);
        control.setPalette(palette);
    }
}

namespace {

constexpr char kTakesLetters[] = "kerbolanTakesLetters";

} // namespace

void SetTakesLetters(QWidget& control, bool takes)
{
    control.setProperty(kTakesLetters, takes);
}

bool TakesLetters(const QWidget& control)
{
    // A control never flagged yields an invalid QVariant, which reads as false.
    return control.property(kTakesLetters).toBool();
}
