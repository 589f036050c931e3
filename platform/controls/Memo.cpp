/*
 * Turns a text edit into a still, centred text: the constructor sets behaviour, colours and
 * alignment, then fills in the caption.
 */
#include "Memo.h"

#include "AnsiCodePage.h"

#include <QTextDocument>

TMemo::TMemo(QWidget* parent, const TControlProps& props, const TScale& scale) : QTextEdit(parent)
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::ClickFocus);
    SetTakesLetters(*this, true);
    setTabChangesFocus(true);
    setReadOnly(true);
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    document()->setDocumentMargin(1);

    QPalette colours = palette();
    // A text edit paints its background in Base; the button colour keeps it from looking like an
    // input field.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);

    // Starting from the present option keeps the wrap mode set above.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);

    const QString lines = AnsiLinesToQString(props.caption);
    // A screen reader reads the text itself; a description that copied it would be read too.
    setPlainText(lines);
}
