/*
 * Builds and paints the controls that take no focus. Each constructor runs PrepareDecoration
 * first; the panel and group box then keep their caption as the window title, which a child widget
 * does not display, and their paint handlers read it back from there. The label leaves its drawing
 * to QLabel.
 */
#include "Decorations.h"

#include "AnsiCodePage.h"
#include "Edges.h"

#include <QPainter>

namespace {

void PrepareDecoration(QWidget& control, const TControlProps& props, const TScale& scale)
{
    ApplyCommonProperties(control, props, scale);
    control.setFocusPolicy(Qt::NoFocus);
    // The caption replaces any accessible name that ApplyCommonProperties took from the row.
    control.setAccessibleName(AnsiToQString(props.caption));
}

} // namespace

TPanel::TPanel(QWidget* parent, const TControlProps& props, const TScale& scale) : QWidget(parent)
{
    PrepareDecoration(*this, props, scale);
    setWindowTitle(AnsiToQString(props.caption));
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(painter, rect(), palette());
    // DrawRaisedEdge leaves the painter with its own pen, so the text colour is set after it.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
}

TGroupBox::TGroupBox(QWidget* parent, const TControlProps& props, const TScale& scale) : QWidget(parent)
{
    PrepareDecoration(*this, props, scale);
    setWindowTitle(AnsiToQString(props.caption));
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // Half the text height puts the frame's top line through the middle of the caption.
    const int lineTop = metrics.height() / 2;
    const QRect frame(0, lineTop, width(), height() - lineTop);

    // Etched: a shadow line with a highlight line one pixel below and right of it.
    painter.setPen(palette().color(QPalette::Dark));
    // A 1-pixel pen draws a rectangle one pixel wider and higher than its size: at width 100 this
    // line covers columns 0 to 98 and the highlight 1 to 99, so both stay inside the widget.
    painter.drawRect(frame.adjusted(0, 0, -2, -2));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));

    const QString caption = windowTitle();
    const QRect captionRect(8, 0, metrics.horizontalAdvance(caption), metrics.height());
    // Painted over the finished frame, this clears the gap in which the caption stands.
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
}

TLabel::TLabel(QWidget* parent, const TControlProps& props, const TScale& scale) : QLabel(parent)
{
    PrepareDecoration(*this, props, scale);
    setTextFormat(Qt::PlainText);
    setText(AnsiToQString(props.caption));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Comes after the font and text are set, since the hint depends on both; of the row's bounds
    // only the position remains.
    resize(sizeHint());
}

TBevel::TBevel(QWidget* parent, const TControlProps& props, const TScale& scale) : QWidget(parent)
{
    PrepareDecoration(*this, props, scale);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawLoweredEdge(painter, rect(), palette());
}
