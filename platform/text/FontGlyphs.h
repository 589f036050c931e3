#pragma once

// Which glyph a font itself has for each byte of the ANSI code page.

#include <QRawFont>

#include <array>

using TAnsiGlyphs = std::array<quint32, 256>;

// Read from the font's own character map, so that a code the font has no glyph for shows
// its glyph 0 (a box, for most fonts): Qt's own lookup would give a tab the space glyph.
// A font without a readable character map falls back to Qt's lookup.
TAnsiGlyphs AnsiGlyphsOf(const QRawFont& font);
