#pragma once

// Windows-1252 stands in for the system's single-byte code page. Only this layer converts
// between ByteText and QString.

#include "ByteText.h"

#include <QString>

// Each byte as its Windows-1252 character; the five unassigned bytes map to the C1
// controls of the same value, so every byte survives a round trip.
QString AnsiToQString(const ByteText& text);

// Lines separated by a carriage return alone, as the tool stores them, as Qt's text of
// lines separated by a line feed.
QString AnsiLinesToQString(const ByteText& lines);

// Each character as its Windows-1252 byte; a character the code page cannot hold
// becomes "?".
ByteText QStringToAnsi(const QString& text);

// Windows-1252 lower-case mapping: A-Z, À-Þ except ×, and Š Œ Ž Ÿ.
char AnsiLowerCase(char c);

// What a screen reader says for a character that draws as a blank or a box: the usual
// abbreviation of a control character, the German name of a blank or of the soft hyphen,
// and "nicht belegt" for the characters of the five bytes the code page leaves
// unassigned. Empty for every character that draws as itself.
QString InvisibleCharacterName(QChar character);
