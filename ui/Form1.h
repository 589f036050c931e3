/*
 * Declares the main window as a form with a pointer for each control, the handlers of its buttons
 * and the text of its information box. The constructor sets the pointers through BuildControls,
 * and the handlers work through them.
 */
#pragma once

#include "BitBtn.h"
#include "Decorations.h"
#include "Edit.h"
#include "Events.h"
#include "Form.h"
#include "Image.h"
#include "Memo.h"
#include "StringGrid.h"

// The main window: two conversions, the code table, the reset, the information text and
// the close button.
class TForm1 : public TForm {
public:
    explicit TForm1(ByteText informationText);

    // These pointers are null until BuildControls sets them, so nothing may use them earlier.
    TPanel* PnlUeberschrift = nullptr;
    TLabel* LblZinCZeichen = nullptr;
    TEdit* EdtZinCZeichen = nullptr;
    TBitBtn* BitBtnZinCUmwandeln = nullptr;
    TLabel* LblZinCCode = nullptr;
    TEdit* EdtZinCCode = nullptr;
    TGroupBox* GrpBoxZinC = nullptr;
    TGroupBox* GrpBoxCinZ = nullptr;
    TLabel* LblCinZCode = nullptr;
    TLabel* LblCinZZeichen = nullptr;
    TEdit* EdtCinZCode = nullptr;
    TEdit* EdtCinZZeichen = nullptr;
    TBitBtn* BitBtnCinZUmwandeln = nullptr;
    TGroupBox* GrpBoxListung = nullptr;
    TImage* ImgASCII = nullptr;
    TBevel* BvlASCII = nullptr;
    TStringGrid* StrGridListung = nullptr;
    TBitBtn* BitBtnListungAuflisten = nullptr;
    TBitBtn* BitBtnAbbrechen = nullptr;
    TBitBtn* BitBtnSchliessen = nullptr;
    TMemo* MemBeschreibung = nullptr;
    TBitBtn* BitBtnInformation = nullptr;

    void FormCreate(TObject* Sender);
    // The click handlers ignore Sender. They share this signature so that the control table can
    // refer to them by member pointer.
    void BitBtnZinCUmwandelnClick(TObject* Sender);
    void BitBtnCinZUmwandelnClick(TObject* Sender);
    void BitBtnListungAuflistenClick(TObject* Sender);
    void BitBtnAbbrechenClick(TObject* Sender);
    void BitBtnInformationClick(TObject* Sender);
    void BitBtnSchliessenClick(TObject* Sender);

private:
    void BuildControls();

    // Moved in by the constructor and shown by BitBtnInformationClick.
    ByteText informationText_;
};
