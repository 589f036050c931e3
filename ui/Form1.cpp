/*
 * Builds the main window from a table of control definitions and carries out its button clicks.
 * The constructor creates the controls first and then runs FormCreate, which writes the table's
 * headings. Each click handler reads its input from the controls and writes the result back to
 * them, so the fields and the grid hold the window's working state.
 */
#include "Form1.h"

#include "Accessibility.h"
#include "CharacterCodes.h"
#include "Form1Definition.h"
#include "MessageDlg.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <type_traits>

TForm1::TForm1(ByteText informationText)
    : TForm(Form1Window().caption, {Form1Window().clientWidth, Form1Window().clientHeight}, Form1Window().font),
      informationText_(std::move(informationText))
{
    BuildControls();
    Dispatch([this] { FormCreate(this); });
}

void TForm1::BuildControls()
{
    // The keys are views of the definitions' names, which must outlive this map.
    std::map<std::string_view, QWidget*> byName;
    std::vector<TTabEntry> tabEntries;
    std::vector<TBitBtn*> buttons;

    for (const TForm1ControlDefinition& definition : Form1Controls()) {
        // A parent must come before its children in the table: at() throws std::out_of_range for a
        // name not yet created.
        QWidget* parent = definition.parent == nullptr ? static_cast<QWidget*>(this) : byName.at(definition.parent);
        // The type of the member pointer decides which class is created: one to a TEdit* field
        // makes a TEdit and stores it in that field.
        QWidget* control = std::visit(
            [&](auto member) -> QWidget* {
                using Control = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                auto* created = new Control(parent, definition.props, Scale());
                this->*member = created;
                if constexpr (std::is_same_v<Control, TBitBtn>) {
                    // The lambda copies the handler pointer, so it doesn't depend on the
                    // definition after the loop.
                    if (definition.onClick != nullptr)
                        created->OnClick = [this, handler = definition.onClick](TObject* sender) {
                            (this->*handler)(sender);
                        };
                    buttons.push_back(created);
                }
                if constexpr (std::is_same_v<Control, TImage>) {
                    if (definition.picture != nullptr)
                        created->LoadJpegResource(definition.picture);
                }
                return created;
            },
            definition.member);
        control->setObjectName(QString::fromLatin1(definition.name));
        byName.emplace(definition.name, control);
        if (definition.tabOrder != kNoTabOrder)
            tabEntries.push_back({control, definition.tabOrder, definition.tabStop});
    }
    // These need the finished lists, so they come after the loop.
    SetTabOrder(tabEntries);
    SetAcceleratorButtons(buttons);
    NameFieldsAfterTheirLabels(this);
}

void TForm1::FormCreate(TObject*)
{
    StrGridListung->SetCell(0, 0, "Code");
    StrGridListung->SetCell(1, 0, "Zeichen");
}

void TForm1::BitBtnZinCUmwandelnClick(TObject*)
{
    EdtZinCCode->SetText(FormatCode(CodeOfCharacter(EdtZinCZeichen->Text())));
}

void TForm1::BitBtnCinZUmwandelnClick(TObject*)
{
    // The conversions run before SetText, so if one throws, the field keeps its old text.
    EdtCinZZeichen->SetText(CharacterOfCode(TextToInteger(EdtCinZCode->Text())));
}

void TForm1::BitBtnListungAuflistenClick(TObject*)
{
    // One row a code, from the first row below the header, as far as the grid reaches.
    const int first = StrGridListung->FixedRows();
    // The smaller count wins: a grid of 101 rows with one fixed row takes codes 0 to 99, and code
    // 65 goes to row 66.
    const int codes = std::min(StrGridListung->RowCount() - first, kCharCodeCount);
    for (int code = 0; code < codes; ++code) {
        const CodeTableRowTexts row = CodeTableRow(static_cast<CharCode>(code));
        StrGridListung->SetCell(0, first + code, row.code);
        StrGridListung->SetCell(1, first + code, row.character);
    }
}

void TForm1::BitBtnAbbrechenClick(TObject*)
{
    for (TEdit* field : {EdtZinCZeichen, EdtZinCCode, EdtCinZCode, EdtCinZZeichen})
        field->SetText({});
    // Starting below the fixed rows keeps the headings, which only FormCreate writes.
    for (int row = StrGridListung->FixedRows(); row < StrGridListung->RowCount(); ++row) {
        StrGridListung->SetCell(0, row, {});
        StrGridListung->SetCell(1, row, {});
    }
}

void TForm1::BitBtnInformationClick(TObject*)
{
    MessageDlg(informationText_, TMsgDlgType::Information, {TMsgDlgButton::OK});
}

void TForm1::BitBtnSchliessenClick(TObject*)
{
    Close();
}
