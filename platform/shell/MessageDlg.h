#pragma once

#include "ByteText.h"

#include <initializer_list>

enum class TMsgDlgType { Information };
enum class TMsgDlgButton { OK };
enum class TModalResult { OK, Cancel };

// Shows a modal message dialog with the kind's caption and icon and the given buttons, the
// first of them the default one; every carriage return in the text breaks a line. Returns
// the result of the button that closed it, Cancel for the close box.
TModalResult MessageDlg(const ByteText& text, TMsgDlgType type, std::initializer_list<TMsgDlgButton> buttons);
