#pragma once

// Controls that only draw on their parent and never take the focus: the heading panel,
// group boxes, labels and the bevel.

#include "ControlProperties.h"

#include <QLabel>
#include <QWidget>

// A panel with one raised edge of 1 pixel and its caption centred on one line.
class TPanel : public QWidget {
    Q_OBJECT

public:
    TPanel(QWidget* parent, const TControlProps& props, const TScale& scale);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An etched frame with its caption 8 pixels from the left, interrupting the top line.
class TGroupBox : public QWidget {
    Q_OBJECT

public:
    TGroupBox(QWidget* parent, const TControlProps& props, const TScale& scale);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A caption sized to its text in its font.
class TLabel : public QLabel {
    Q_OBJECT

public:
    TLabel(QWidget* parent, const TControlProps& props, const TScale& scale);
};

// A lowered box of 1-pixel lines through the control's outermost pixels.
class TBevel : public QWidget {
    Q_OBJECT

public:
    TBevel(QWidget* parent, const TControlProps& props, const TScale& scale);

protected:
    void paintEvent(QPaintEvent* event) override;
};
