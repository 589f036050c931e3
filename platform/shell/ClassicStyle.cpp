#include "ClassicStyle.h"

#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

enum class ArrowPoints { Up, Down, Left, Right };

// A solid triangle in a square of device pixels: rows 1, 3, 5, ... pixels long from the tip
// to the base, its axis one pixel left of (or above) the square's middle and the whole
// centred along the axis. Qt 6.8 draws a flatter, blunt arrow of its own instead.
void PaintArrow(QImage& square, ArrowPoints points, int rows, QPoint offset, QRgb colour)
{
    const int side = square.width();
    const int axis = side / 2 - 1;
    const int first = (side - rows) / 2;
    const bool vertical = points == ArrowPoints::Up || points == ArrowPoints::Down;
    const bool tipFirst = points == ArrowPoints::Up || points == ArrowPoints::Left;
    for (int row = 0; row < rows; ++row) {
        const int line = first + (tipFirst ? row : rows - 1 - row);
        for (int across = axis - row; across <= axis + row; ++across) {
            const int x = (vertical ? across : line) + offset.x();
            const int y = (vertical ? line : across) + offset.y();
            if (x >= 0 && y >= 0 && x < side && y < side)
                square.setPixel(x, y, colour);
        }
    }
}

class TClassicStyle : public QProxyStyle {
public:
    TClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        switch (element) {
        case PE_IndicatorArrowUp:
            return DrawArrow(ArrowPoints::Up, *option, *painter, widget);
        case PE_IndicatorArrowDown:
            return DrawArrow(ArrowPoints::Down, *option, *painter, widget);
        case PE_IndicatorArrowLeft:
            return DrawArrow(ArrowPoints::Left, *option, *painter, widget);
        case PE_IndicatorArrowRight:
            return DrawArrow(ArrowPoints::Right, *option, *painter, widget);
        default:
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

private:
    // The arrow in the largest square of the option's rectangle, drawn in device pixels so
    // that a scaled screen gets a sharp triangle of its own size; shifted by the button's
    // shift while pressed, and engraved (a light copy one pixel down and right) when
    // disabled.
    void DrawArrow(ArrowPoints points, const QStyleOption& option, QPainter& painter, const QWidget* widget) const
    {
        const QRect& rect = option.rect;
        if (rect.width() <= 1 || rect.height() <= 1)
            return;
        const int size = std::min(rect.width(), rect.height());
        const qreal ratio = painter.device()->devicePixelRatioF();
        const int side = qRound(ratio * (2 * (size / 2)));
        const int rows = side / 2 - qRound(ratio * (size / 5)) + 1;
        if (side <= 0 || rows <= 0)
            return;
        QPoint shift;
        if (option.state & State_Sunken)
            shift = {proxy()->pixelMetric(PM_ButtonShiftHorizontal, &option, widget),
                     proxy()->pixelMetric(PM_ButtonShiftVertical, &option, widget)};

        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        if (option.state & State_Enabled) {
            PaintArrow(square, points, rows, shift, option.palette.buttonText().color().rgba());
        } else {
            PaintArrow(square, points, rows, shift + QPoint(1, 1), option.palette.light().color().rgba());
            PaintArrow(square, points, rows, shift, option.palette.mid().color().rgba());
        }
        square.setDevicePixelRatio(ratio);
        painter.drawImage(QPoint(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2), square);
    }
};

} // namespace

QStyle* NewClassicStyle()
{
    return new TClassicStyle;
}

// Qt fills the roles a style leaves open from the desktop's theme, and from Qt 6.5 on the
// GTK theme hands out its own selection colour there; these are the colours Qt gives where
// no theme does.
QPalette ClassicPalette(const QStyle& style)
{
    struct OpenRole {
        QPalette::ColorRole role;
        QColor enabled;
        QColor disabled;
    };
    const QColor selection(48, 140, 198);
    const QColor greyedSelection(145, 145, 145);
    const OpenRole open[] = {
        {QPalette::Highlight, selection, greyedSelection},
        {QPalette::HighlightedText, Qt::white, Qt::white},
        {QPalette::Link, Qt::blue, Qt::blue},
        {QPalette::LinkVisited, Qt::magenta, Qt::magenta},
        {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
        {QPalette::NoRole, Qt::black, Qt::black},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        {QPalette::Accent, selection, greyedSelection},
#endif
    };
    QPalette palette = style.standardPalette();
    for (const OpenRole& role : open) {
        if (palette.isBrushSet(QPalette::Active, role.role))
            continue;
        palette.setColor(QPalette::Active, role.role, role.enabled);
        palette.setColor(QPalette::Inactive, role.role, role.enabled);
        palette.setColor(QPalette::Disabled, role.role, role.disabled);
    }
    return palette;
}
