// The main window on a screen of 144 dpi. Run twice: once with Qt's own device-pixel
// scaling, once with it off, where the window scales itself by its font's measured height.

#include "Form1Definition.h"
#include "WidgetTestSupport.h"

#include <QFontInfo>
#include <QLabel>
#include <QScreen>

#include <cmath>

namespace {

bool QtScalesDevicePixels()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0;
}

int Scaled(int pixels, double ratio)
{
    return static_cast<int>(std::lround(pixels * ratio));
}

} // namespace

class ScreenScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void windowScalesByItsFontsMeasuredHeight()
    {
        if (QtScalesDevicePixels())
            QSKIP("Qt scales device pixels here");
        const double ratio = form_->Scale().Ratio();
        QVERIFY2(ratio > 1.4 && ratio < 1.7, qPrintable(QString::number(ratio)));
        QCOMPARE(form_->size(), QSize(Scaled(438, ratio), Scaled(591, ratio)));

        for (const TForm1ControlDefinition& definition : Form1Controls()) {
            auto* control = form_->findChild<QWidget*>(QString::fromLatin1(definition.name));
            const TBounds& b = definition.props.bounds;
            QCOMPARE(control->pos(), QPoint(Scaled(b.left, ratio), Scaled(b.top, ratio)));
            if (qobject_cast<QLabel*>(control) == nullptr)
                QCOMPARE(control->size(), QSize(Scaled(b.width, ratio), Scaled(b.height, ratio)));
        }
        QCOMPARE(form_->EdtZinCZeichen->height(), Scaled(24, ratio));

        // The fonts follow the screen's resolution: 13 pixels at 96 dpi are 19 or 20 here.
        const int fieldFont = QFontInfo(form_->EdtZinCZeichen->font()).pixelSize();
        QVERIFY2(fieldFont >= 19 && fieldFont <= 20, qPrintable(QString::number(fieldFont)));
        QVERIFY(form_->LblZinCZeichen->width() > 70);
    }

    void qtScalesTheWholeWindowInDevicePixels()
    {
        if (!QtScalesDevicePixels())
            QSKIP("Qt does not scale device pixels here");
        QCOMPARE(form_->Scale().Ratio(), 1.0);
        QCOMPARE(form_->size(), QSize(438, 591));
        const QPixmap shown = form_->grab();
        QCOMPARE(shown.devicePixelRatio(), 1.5);
        QCOMPARE(shown.size(), QSize(657, 887));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(ScreenScalingTest)
#include "ScreenScalingTest.moc"
