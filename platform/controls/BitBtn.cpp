#include "BitBtn.h"

#include "AnsiCodePage.h"
#include "Captions.h"
#include "Resources.h"

#include <QHash>
#include <QImage>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>


namespace {

struct KindResources {
    const char* glyph;           // bitmap: the normal image left, the disabled one right
    const char* standardCaption; // shown only where no caption is stored
};

KindResources ResourcesOf(TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtnKind::Retry: return {":/glyphs/BBRETRY.bmp", "&Wiederholen"};
    case TBitBtnKind::Abort: return {":/glyphs/BBABORT.bmp", "Abbrechen"};
    case TBitBtnKind::Help: return {":/glyphs/BBHELP.bmp", "&Hilfe"};
    // The literal is split because the e that follows is a hex digit and would otherwise be read
    // as part of the \xDF escape.
    case TBitBtnKind::Close: return {":/glyphs/BBCLOSE.bmp", "&Schlie\xDF" "en"};
    case TBitBtnKind::Custom: break;
    }
    return {nullptr, ""};
}

// Buttons of one kind share their glyph; each bitmap is read once, and a missing one is
// reported once.
QPixmap GlyphOf(TBitBtnKind kind)
{
    static QHash<int, QPixmap> glyphs;
    const auto found = glyphs.constFind(static_cast<int>(kind));
    if (found != glyphs.constEnd())
        return *found;

    QPixmap glyph;
    if (const char* path = ResourcesOf(kind).glyph) {
        const QImage bitmap = ReadBitmapResource(path);
        // The left half is the normal glyph.
        if (!bitmap.isNull())
            glyph = WithCornerColourTransparent(bitmap.copy(0, 0, TBitBtn::kGlyphSize, TBitBtn::kGlyphSize));
    }
    glyphs.insert(static_cast<int>(kind), glyph);
    return glyph;
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent, const TControlProps& props, const TScale& scale)
    : QPushButton(parent), kind_(props.kind), layout_(props.layout), glyph_(GlyphOf(props.kind))
{
    ApplyCommonProperties(*this, props, scale);
    setFocusPolicy(Qt::StrongFocus);
    // Without this, a button in a dialog could become its default button and answer the Enter key.
    setAutoDefault(false);
    setDefault(false);

    const ByteText& caption = props.caption.empty() ? ByteText(ResourcesOf(kind_).standardCaption)
                                                    : props.caption;
    // Must come before the shortcut is cleared, because setText installs one from the caption's
    // ampersand.
    setText(AnsiToQString(caption));
    // The form handles accelerators itself: Qt's mnemonic would move the focus and click
    // only after an animation.
    setShortcut(QKeySequence());
    accelerator_ = AcceleratorOf(text());

    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

// A Close button ends here after closing its window, and its OnClick is not called even if one is
// set.
void TBitBtn::Clicked()
{
    if (Kind() == TBitBtnKind::Close) {
        window()->close();
        return;
    }
    if (OnClick)
        Dispatch([this] { OnClick(this); });
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws the bare button face; both are placed and
    // drawn below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Glyph, spacing and caption form one group centred along the layout's axis; across
    // it each is centred by itself.
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const QSize face = size();
    QPoint glyphAt;
    QPoint textAt;
    if (layout_ == TButtonLayout::GlyphTop) {
        const int top = (face.height() - (kGlyphSize + kSpacing + textSize.height())) / 2;
        // Adding 1 gives an odd leftover pixel to the left side: text 40 wide on a face of 101
        // starts at (101 - 40 + 1) / 2 = 31 and leaves 30 on the right. The GlyphLeft-style branch
        // does the same vertically.
        glyphAt = {(face.width() - kGlyphSize + 1) / 2, top};
        textAt = {(face.width() - textSize.width() + 1) / 2, top + kGlyphSize + kSpacing};
    } else {
        // If the group is wider than the face, this turns negative and the group sticks out at
        // both ends.
        const int left = (face.width() - (kGlyphSize + kSpacing + textSize.width())) / 2;
        glyphAt = {left, (face.height() - kGlyphSize + 1) / 2};
        textAt = {left + kGlyphSize + kSpacing, (face.height() - textSize.height() + 1) / 2};
    }
    // Glyph and caption move together, so their spacing stays the same while the button is
    // pressed.
    if (isDown()) {
        glyphAt += QPoint(1, 1);
        textAt += QPoint(1, 1);
    }
    if (!glyph_.isNull())
        painter.drawPixmap(glyphAt, glyph_);
    painter.drawItemText(QRect(textAt, textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                         palette(), isEnabled(), text(), QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame lies 4 pixels inside each edge: a button of 100 by 30 gets one of 92 by 22.
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
