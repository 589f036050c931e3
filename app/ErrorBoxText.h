#pragma once

#include "ByteText.h"

// The text the error box shows for a message: a message whose last byte lies above the
// full stop (a letter, a digit, an umlaut, ":", "/", "?") gains one; any other is shown
// as it stands.
ByteText ErrorBoxText(const ByteText& message);
