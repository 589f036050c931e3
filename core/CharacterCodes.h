#pragma once

// The operations between characters, codes and their texts. Plain C++: no user interface.

#include "ByteText.h"

#include <cstdint>

// The code of the first byte of the text, read unsigned. Bytes after the first are not
// looked at. An empty text has no code: it raises Exception asking for a character.
CharCode CodeOfCharacter(const ByteText& text);

// The decimal text of any 32-bit value: an optional "-" and the digits, nothing else.
ByteText FormatCode(std::int32_t value);

// Parses a decimal or hexadecimal integer ("$", "x", "X", "0x", "0X") with optional
// leading blanks and one sign. Raises EConvertError for anything else.
std::int32_t TextToInteger(const ByteText& text);

// The one-byte text whose byte is the low 8 bits of the value.
ByteText CharacterOfCode(std::int32_t value);

struct CodeTableRowTexts {
    ByteText code;
    ByteText character;
};

// The two cell texts of the table row of a code.
CodeTableRowTexts CodeTableRow(CharCode code);

// The message of an empty character field, without the full stop the error box adds.
inline constexpr const char* kEnterCharacterMessage = "Bitte geben Sie ein Zeichen ein";
