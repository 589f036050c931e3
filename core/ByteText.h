#pragma once

#include <cstdint>
#include <string>

// A length-counted text of 8-bit characters in the ANSI code page (Windows-1252).
// It may hold byte 0; every control text, cell text and message is one.
using ByteText = std::string;

// The value of one 8-bit character, 0 to 255.
using CharCode = std::uint8_t;
inline constexpr int kCharCodeCount = 256;
