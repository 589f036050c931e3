#pragma once

class QKeyEvent;

// Whether the key would type its text into a field, as Qt's field decides it: a printable
// character, a private or formatting one, not with Ctrl alone.
bool TypesText(const QKeyEvent& event);
