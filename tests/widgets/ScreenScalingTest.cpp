// The main window on a screen of 144 dpi. Run twice: once with Qt's own device-pixel
// scaling, once with it off, where the window scales itself by its font's measured height.
// Each run is told which of the two it is (EXPECTED_SCALING=window or device-pixels), so
// that a platform which scales otherwise fails instead of passing the other half.

#include "MainWindowFigures.h"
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

QString ExpectedScaling()
{
    return qEnvironmentVariable("EXPECTED_SCALING");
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

    void thePlatformScalesAsThisRunExpects()
    {
        const QString expected = ExpectedScaling();
        QVERIFY2(expected == "window" || expected == "device-pixels",
                 "EXPECTED_SCALING must be window or device-pixels");
        QCOMPARE(QtScalesDevicePixels() ? QStringLiteral("device-pixels") : QStringLiteral("window"), expected);
    }

    void windowScalesByItsFontsMeasuredHeight()
    {
        if (ExpectedScaling() != "window")
            QSKIP("this run expects Qt to scale device pixels");
        const double ratio = form_->Scale().Ratio();
        QVERIFY2(ratio > 1.4 && ratio < 1.7, qPrintable(QString::number(ratio)));
        QCOMPARE(form_->size(), QSize(Scaled(kClientWidth, ratio), Scaled(kClientHeight, ratio)));

        for (const ControlFigures& figures : kMainWindowControls) {
            auto* control = form_->findChild<QWidget*>(QString::fromLatin1(figures.name));
            QVERIFY2(control != nullptr, figures.name.data());
            QCOMPARE(control->pos(), QPoint(Scaled(figures.left, ratio), Scaled(figures.top, ratio)));
            if (qobject_cast<QLabel*>(control) == nullptr)
                QCOMPARE(control->size(), QSize(Scaled(figures.width, ratio), Scaled(figures.height, ratio)));
        }
        QCOMPARE(form_->EdtZinCZeichen->height(), Scaled(24, ratio));

        // The fonts follow the screen's resolution: 13 pixels at 96 dpi are 19 or 20 here.
        const int fieldFont = QFontInfo(form_->EdtZinCZeichen->font()).pixelSize();
        QVERIFY2(fieldFont >= 19 && fieldFont <= 20, qPrintable(QString::number(fieldFont)));
        QVERIFY(form_->LblZinCZeichen->width() > 70);

        // The picture is stretched here at run time to the scaled control, and fills it.
        const QSize picture(Scaled(395, ratio), Scaled(121, ratio));
        QCOMPARE(form_->ImgASCII->Picture().size(), picture);
    }

    void qtScalesTheWholeWindowInDevicePixels()
    {
        if (ExpectedScaling() != "device-pixels")
            QSKIP("this run expects the window to scale itself");
        QCOMPARE(form_->Scale().Ratio(), 1.0);
        QCOMPARE(form_->size(), QSize(kClientWidth, kClientHeight));
        const QPixmap shown = form_->grab();
        QCOMPARE(shown.devicePixelRatio(), 1.5);
        QCOMPARE(shown.size(), QSize(657, 887));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(ScreenScalingTest)
#include "ScreenScalingTest.moc"
