#pragma once

#include "ByteText.h"

// The text of the information dialog: eleven lines in Windows-1252, separated by a
// carriage return alone.
const ByteText& InformationText();
