/*
 * Holds the main window's layout as constant data: one record for the frame and one table row per
 * control. Small helpers build the property part of each row, setting just what that sort of
 * control needs. A row names its parent by string and gives its member and click handler as member
 * pointers, so the data needs no TForm1 object to exist. Callers read both through the two
 * functions at the end, which hand out views of the stored data, not copies.
 */
#include "Form1Definition.h"

namespace {

constexpr TFontSpec kFont13{.height = -13};
// Leaves each member at its default. The height of -11 in kWindow is not carried over to the rows
// that use this font.
constexpr TFontSpec kWindowFont{};

const TForm1WindowDefinition kWindow{
    .caption = "Kerbolan (V1.1)",
    .clientWidth = 438,
    .clientHeight = 591,
    .font = {.height = -11},
};

// Serves panels, group boxes and labels, and also the bevel, image and memo rows, which need no
// edit, button or grid settings.
TControlProps CaptionProps(TBounds bounds, ByteText caption, TFontSpec font)
{
    // Designated initializers must follow the member order of TControlProps. Members left out keep
    // their defaults.
    return {.bounds = bounds, .caption = std::move(caption), .font = font};
}

// Wraps the result of another helper: props comes in by value, is changed and handed back, so the
// call can sit inside a table row.
TControlProps WithAccessibleName(TControlProps props, ByteText accessibleName)
{
    props.accessibleName = std::move(accessibleName);
    return props;
}

// The two result fields, EdtZinCCode and EdtCinZZeichen, pass readOnly as true. Only
// EdtZinCZeichen passes a maxLength of 1, since it takes a single character; the others pass 0.
TControlProps EditProps(TBounds bounds, int maxLength, bool readOnly)
{
    return {.bounds = bounds, .caption = {}, .font = kFont13, .maxLength = maxLength, .readOnly = readOnly};
}

// The layout default covers all buttons but BitBtnListungAuflisten, which asks for GlyphTop.
TControlProps ButtonProps(TBounds bounds, ByteText caption, TFontSpec font, TBitBtnKind kind,
                     TButtonLayout layout = TButtonLayout::GlyphLeft)
{
    return {.bounds = bounds, .caption = std::move(caption), .font = font, .kind = kind, .layout = layout};
}

// Groups six ints that would be easy to swap as plain arguments; the table row names each one.
// There, 257 rows less 1 fixed row leave 256, one for each code from 0 to 255, and 2 columns less
// 1 fixed leave one for content.
struct TGridShape {
    int colCount;
    int rowCount;
    int fixedCols;
    int fixedRows;
    int defaultColWidth;
    int defaultRowHeight;
};

TControlProps GridProps(TBounds bounds, TFontSpec font, TGridShape shape)
{
    // Copies the shape field by field, so a new member of TGridShape has no effect until it is
    // added here too.
    return {.bounds = bounds,
            .caption = {},
            .font = font,
            .colCount = shape.colCount,
            .rowCount = shape.rowCount,
            .fixedCols = shape.fixedCols,
            .fixedRows = shape.fixedRows,
            .defaultColWidth = shape.defaultColWidth,
            .defaultRowHeight = shape.defaultRowHeight};
}

// Columns: name, member, parent, TabOrder, tab stop, properties, OnClick, picture.
const TForm1ControlDefinition kControls[] = {
    {"BvlASCII", &TForm1::BvlASCII, nullptr, kNoTabOrder, false, CaptionProps({14, 438, 411, 139}, "", kWindowFont)},
    {"ImgASCII", &TForm1::ImgASCII, nullptr, kNoTabOrder, false,
     WithAccessibleName(CaptionProps({23, 446, 395, 121}, "", kWindowFont), "ASCII-Bild"),
     nullptr, ":/ASCII.jpg"},
    {"PnlUeberschrift", &TForm1::PnlUeberschrift, nullptr, 0, false,
     CaptionProps({14, 14, 411, 54}, "Kerbolan (V1.1)", {.height = -20, .bold = true, .color = TFontColor::Navy})},
    {"GrpBoxZinC", &TForm1::GrpBoxZinC, nullptr, 1, false,
     CaptionProps({14, 86, 203, 137}, "Umwandlung: Zeichen in Code", kFont13)},
    {"LblZinCZeichen", &TForm1::LblZinCZeichen, "GrpBoxZinC", kNoTabOrder, false,
     CaptionProps({17, 32, 49, 16}, "Zeichen:", kFont13)},
    {"LblZinCCode", &TForm1::LblZinCCode, "GrpBoxZinC", kNoTabOrder, false, CaptionProps({17, 108, 34, 16}, "Code:", kFont13)},
    {"EdtZinCZeichen", &TForm1::EdtZinCZeichen, "GrpBoxZinC", 0, true, EditProps({73, 28, 88, 24}, 1, false)},
    {"BitBtnZinCUmwandeln", &TForm1::BitBtnZinCUmwandeln, "GrpBoxZinC", 1, true,
     ButtonProps({73, 63, 103, 28}, "Umwandeln", kFont13, TBitBtnKind::Retry), &TForm1::BitBtnZinCUmwandelnClick},
    {"EdtZinCCode", &TForm1::EdtZinCCode, "GrpBoxZinC", 2, true, EditProps({73, 105, 88, 24}, 0, true)},
    {"GrpBoxCinZ", &TForm1::GrpBoxCinZ, nullptr, 2, false,
     CaptionProps({222, 86, 203, 137}, "Umwandlung: Code in Zeichen", kFont13)},
    {"LblCinZCode", &TForm1::LblCinZCode, "GrpBoxCinZ", kNoTabOrder, false, CaptionProps({17, 32, 34, 16}, "Code:", kFont13)},
    {"LblCinZZeichen", &TForm1::LblCinZZeichen, "GrpBoxCinZ", kNoTabOrder, false,
     CaptionProps({17, 108, 49, 16}, "Zeichen:", kFont13)},
    {"EdtCinZCode", &TForm1::EdtCinZCode, "GrpBoxCinZ", 0, true, EditProps({73, 28, 88, 24}, 0, false)},
    {"EdtCinZZeichen", &TForm1::EdtCinZZeichen, "GrpBoxCinZ", 2, true, EditProps({73, 105, 88, 24}, 0, true)},
    {"BitBtnCinZUmwandeln", &TForm1::BitBtnCinZUmwandeln, "GrpBoxCinZ", 1, true,
     ButtonProps({73, 63, 103, 28}, "Umwandeln", kFont13, TBitBtnKind::Retry), &TForm1::BitBtnCinZUmwandelnClick},
    {"GrpBoxListung", &TForm1::GrpBoxListung, nullptr, 3, false, CaptionProps({14, 238, 271, 185}, "Auflistung", kFont13)},
    {"StrGridListung", &TForm1::StrGridListung, "GrpBoxListung", 1, true,
     GridProps({111, 12, 154, 166}, {.height = -15},
          {.colCount = 2, .rowCount = 257, .fixedCols = 1, .fixedRows = 1, .defaultColWidth = 64,
           .defaultRowHeight = 20})},
    {"BitBtnListungAuflisten", &TForm1::BitBtnListungAuflisten, "GrpBoxListung", 0, true,
     ButtonProps({19, 64, 73, 62}, "Auflisten", kFont13, TBitBtnKind::Retry, TButtonLayout::GlyphTop),
     &TForm1::BitBtnListungAuflistenClick},
    {"BitBtnAbbrechen", &TForm1::BitBtnAbbrechen, nullptr, 5, true,
     ButtonProps({322, 318, 103, 28}, "&Abbrechen", kWindowFont, TBitBtnKind::Abort), &TForm1::BitBtnAbbrechenClick},
    // No caption is stored: the close kind brings its own.
    {"BitBtnSchliessen", &TForm1::BitBtnSchliessen, nullptr, 7, true,
     ButtonProps({322, 394, 103, 28}, "", kWindowFont, TBitBtnKind::Close), &TForm1::BitBtnSchliessenClick},
    {"MemBeschreibung", &TForm1::MemBeschreibung, nullptr, 4, false,
     WithAccessibleName(CaptionProps({303, 244, 122, 56},
                 "ASCII-Code: 256 Zeichen,\rvon 0 bis 255. Codes 0 \rbis 31: Steuerungszeichen;\rCode 32: Leerzeichen.",
                 {.height = -9}),
           "Beschreibung")},
    {"BitBtnInformation", &TForm1::BitBtnInformation, nullptr, 6, true,
     ButtonProps({322, 356, 103, 28}, "&Information", kWindowFont, TBitBtnKind::Help), &TForm1::BitBtnInformationClick},
};

} // namespace

// The reference stays valid until the program ends, as kWindow has static storage.
const TForm1WindowDefinition& Form1Window()
{
    return kWindow;
}

// The span covers the whole table in row order. Each group box stands before the rows that name it
// as parent, so one pass from front to back meets parents first; keep this when adding rows. Row
// order is not tab order: StrGridListung has tab order 1 but comes before BitBtnListungAuflisten
// with 0.
std::span<const TForm1ControlDefinition> Form1Controls()
{
    return kControls;
}
