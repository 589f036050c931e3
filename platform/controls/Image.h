#pragma once

#include "ControlProperties.h"

#include <QPixmap>
#include <QWidget>

// A picture stretched to fill the control exactly; proportions are not kept.
class TImage : public QWidget {
    Q_OBJECT

public:
    TImage(QWidget* parent, const TControlProps& props, const TScale& scale);

    // Decodes a compiled-in JPEG and scales it to the control once, not at every repaint.
    void LoadJpegResource(const char* path);
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
