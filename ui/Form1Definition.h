#pragma once

// The stored definition of the main window: its frame and its 22 controls, as data.

#include "Form1.h"

#include <span>
#include <variant>

// The member a control is stored in; its type decides the control's class.
using TForm1Member = std::variant<TPanel* TForm1::*, TGroupBox* TForm1::*, TLabel* TForm1::*,
                                  TEdit* TForm1::*, TBitBtn* TForm1::*, TStringGrid* TForm1::*,
                                  TMemo* TForm1::*, TBevel* TForm1::*, TImage* TForm1::*>;

using TForm1Handler = void (TForm1::*)(TObject* Sender);

inline constexpr int kNoTabOrder = -1;

struct TForm1ControlDefinition {
    const char* name;
    TForm1Member member;
    const char* parent; // nullptr: the window itself
    int tabOrder;       // within the parent; kNoTabOrder for controls without a window
    bool tabStop;
    TControlProps props;
    TForm1Handler onClick = nullptr;
    const char* picture = nullptr; // JPEG resource of a picture control
};

struct TForm1WindowDefinition {
    ByteText caption;
    int clientWidth;
    int clientHeight;
    TFontSpec font;
};

const TForm1WindowDefinition& Form1Window();

// In the order of creation: earlier controls lie beneath later ones.
std::span<const TForm1ControlDefinition> Form1Controls();
