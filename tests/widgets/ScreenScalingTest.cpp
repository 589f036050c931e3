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

// The window's font, Arial at 11 px as answered by Liberation Sans, is 12 px high at
// 96 dpi. At 144 dpi it is 16.5 px, and 19 px high: every figure of the layout grows by
// 19/12.
constexpr double kLayoutRatio = 19.0 / 12.0;
// The fonts are sized in points and so follow the screen's resolution: 144/96.
constexpr double kFontRatio = 144.0 / 96.0;

int Scaled(int pixels, double ratio)
{
    return static_cast<int>(std::lround(pixels * ratio));
}

} // namespace

class ScreenScalingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString expected = qEnvironmentVariable("EXPECTED_SCALING");
        QVERIFY2(expected == "window" || expected == "device-pixels",
                 "EXPECTED_SCALING must be window or device-pixels");
        const bool devicePixels = QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0;
        QCOMPARE(devicePixels ? QStringLiteral("device-pixels") : QStringLiteral("window"), expected);
        devicePixels_ = devicePixels;
        const QString family = QFontInfo(QFont(QStringLiteral("Arial"))).family();
        QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
    }

    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void windowGrowsByItsFontsMeasuredHeight()
    {
        if (devicePixels_)
            QSKIP("this run expects Qt to scale device pixels");
        QCOMPARE(form_->size(), QSize(694, 936)); // 438 x 591 times 19/12, rounded
        QCOMPARE(form_->size(), QSize(Scaled(kClientWidth, kLayoutRatio), Scaled(kClientHeight, kLayoutRatio)));
        QCOMPARE(form_->minimumSize(), form_->size());
        QCOMPARE(form_->maximumSize(), form_->size());
    }

    void everyControlGrowsWithTheWindow_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t index = 0; index < kMainWindowControls.size(); ++index)
            QTest::newRow(kMainWindowControls[index].name.data()) << static_cast<int>(index);
    }

    // Placed and sized by the layout's figures times the ratio; a label by its caption in
    // the larger font.
    void everyControlGrowsWithTheWindow()
    {
        QFETCH(int, index);
        const ControlFigures& figures = kMainWindowControls[static_cast<std::size_t>(index)];
        const double ratio = devicePixels_ ? 1.0 : kLayoutRatio;
        const double fontRatio = devicePixels_ ? 1.0 : kFontRatio;
        auto* control = form_->findChild<QWidget*>(QString::fromLatin1(figures.name));
        QVERIFY(control != nullptr);
        QCOMPARE(control->pos(), QPoint(Scaled(figures.left, ratio), Scaled(figures.top, ratio)));
        if (qobject_cast<QLabel*>(control) == nullptr)
            QCOMPARE(control->size(), QSize(Scaled(figures.width, ratio), Scaled(figures.height, ratio)));
        else
            QVERIFY2(std::abs(control->width() - Scaled(figures.width, fontRatio)) <= 3,
                     qPrintable(QString::number(control->width())));
    }

    // Character heights at 96 dpi, of the controls with a font of their own and of one
    // button with the window's font.
    void fontsFollowTheScreensResolution_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::newRow("heading") << "PnlUeberschrift" << 20;
        QTest::newRow("group box") << "GrpBoxZinC" << 13;
        QTest::newRow("label") << "LblZinCZeichen" << 13;
        QTest::newRow("edit field") << "EdtZinCZeichen" << 13;
        QTest::newRow("button") << "BitBtnZinCUmwandeln" << 13;
        QTest::newRow("button with the window's font") << "BitBtnAbbrechen" << 11;
        QTest::newRow("table") << "StrGridListung" << 15;
        QTest::newRow("memo") << "MemBeschreibung" << 9;
    }

    void fontsFollowTheScreensResolution()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Device pixels: Qt scales the whole window, fonts included; inside it they stay.
        QCOMPARE(QFontInfo(control->font()).pixelSize(), devicePixels_ ? pixels : Scaled(pixels, kFontRatio));
    }

    // The picture is stretched at run time to the scaled control, and fills it.
    void pictureIsStretchedToTheScaledControl()
    {
        const double ratio = devicePixels_ ? 1.0 : kLayoutRatio;
        QCOMPARE(form_->ImgASCII->Picture().size(), QSize(Scaled(395, ratio), Scaled(121, ratio)));
    }

    void qtScalesTheWholeWindowInDevicePixels()
    {
        if (!devicePixels_)
            QSKIP("this run expects the window to scale itself");
        QCOMPARE(form_->size(), QSize(kClientWidth, kClientHeight));
        const QPixmap shown = form_->grab();
        QCOMPARE(shown.devicePixelRatio(), 1.5);
        QCOMPARE(shown.size(), QSize(657, 887));
    }

private:
    std::unique_ptr<TForm1> form_;
    bool devicePixels_ = false;
};

KERBOLAN_WIDGET_TEST_MAIN(ScreenScalingTest)
#include "ScreenScalingTest.moc"
