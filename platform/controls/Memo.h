#pragma once

#include "ControlProperties.h"

#include <QTextEdit>

// A read-only, centred, word-wrapped text without scroll bars. A click focuses it and its
// text can be copied; Tab passes it by.
class TMemo : public QTextEdit {
    Q_OBJECT

public:
    TMemo(QWidget* parent, const TControlProps& props, const TScale& scale);
};
