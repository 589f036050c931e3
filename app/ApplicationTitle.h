#pragma once

#include "ByteText.h"

// The application title of a program file: the name after the last "/", cut at its first
// full stop, every character after the first in lower case; at most 255 characters.
ByteText ApplicationTitle(const ByteText& programFilePath);
