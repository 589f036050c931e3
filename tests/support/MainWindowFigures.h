#pragma once

// The main window's controls as its layout gives them, written out here on their own so
// that a wrong figure in the window's definition cannot pass as right: pixels at 96 dpi,
// in the order of creation; the tab order counts within one parent.

#include <array>
#include <string_view>

struct ControlFigures {
    std::string_view name;
    std::string_view className;
    std::string_view parent; // empty: the window itself
    int left;
    int top;
    int width;
    int height;
    int tabOrder; // -1: none
    bool tabStop;
};

inline constexpr int kClientWidth = 438;
inline constexpr int kClientHeight = 591;

inline constexpr std::array<ControlFigures, 22> kMainWindowControls{{
    {"BvlASCII", "TBevel", "", 14, 438, 411, 139, -1, false},
    {"ImgASCII", "TImage", "", 23, 446, 395, 121, -1, false},
    {"PnlUeberschrift", "TPanel", "", 14, 14, 411, 54, 0, false},
    {"GrpBoxZinC", "TGroupBox", "", 14, 86, 203, 137, 1, false},
    {"LblZinCZeichen", "TLabel", "GrpBoxZinC", 17, 32, 49, 16, -1, false},
    {"LblZinCCode", "TLabel", "GrpBoxZinC", 17, 108, 34, 16, -1, false},
    {"EdtZinCZeichen", "TEdit", "GrpBoxZinC", 73, 28, 88, 24, 0, true},
    {"BitBtnZinCUmwandeln", "TBitBtn", "GrpBoxZinC", 73, 63, 103, 28, 1, true},
    {"EdtZinCCode", "TEdit", "GrpBoxZinC", 73, 105, 88, 24, 2, true},
    {"GrpBoxCinZ", "TGroupBox", "", 222, 86, 203, 137, 2, false},
    {"LblCinZCode", "TLabel", "GrpBoxCinZ", 17, 32, 34, 16, -1, false},
    {"LblCinZZeichen", "TLabel", "GrpBoxCinZ", 17, 108, 49, 16, -1, false},
    {"EdtCinZCode", "TEdit", "GrpBoxCinZ", 73, 28, 88, 24, 0, true},
    {"EdtCinZZeichen", "TEdit", "GrpBoxCinZ", 73, 105, 88, 24, 2, true},
    {"BitBtnCinZUmwandeln", "TBitBtn", "GrpBoxCinZ", 73, 63, 103, 28, 1, true},
    {"GrpBoxListung", "TGroupBox", "", 14, 238, 271, 185, 3, false},
    {"StrGridListung", "TStringGrid", "GrpBoxListung", 111, 12, 154, 166, 1, true},
    {"BitBtnListungAuflisten", "TBitBtn", "GrpBoxListung", 19, 64, 73, 62, 0, true},
    {"BitBtnAbbrechen", "TBitBtn", "", 322, 318, 103, 28, 5, true},
    {"BitBtnSchliessen", "TBitBtn", "", 322, 394, 103, 28, 7, true},
    {"MemBeschreibung", "TMemo", "", 303, 244, 122, 56, 4, false},
    {"BitBtnInformation", "TBitBtn", "", 322, 356, 103, 28, 6, true},
}};
