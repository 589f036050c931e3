// A window of the tool is centred on the primary screen by its outer size when first
// shown: it goes up there at once, by the frame the tool's windows had so far, and is never
// moved again once shown, so a window the user has moved stays where it was put.

#include "WidgetTestSupport.h"

#include "Placement.h"

#include <QScreen>
#include <QWindow>

namespace {

QPoint Centred(QSize outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2)};
}

QSize Grown(QSize size, QMargins frame)
{
    return size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void aWindowGoesUpCentredAndStaysWhereItIsPut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(300, 200);
        QTest::newRow("wide and low") << QSize(700, 90);
        QTest::newRow("larger than the screen") << QSize(3000, 2500);
    }

    void aWindowGoesUpCentredAndStaysWhereItIsPut()
    {
        QFETCH(QSize, size);
        QWidget window;
        window.resize(size);
        const QMargins before = KnownFrame();
        CentreWhenFirstShown(window);
        // Before the first show Qt places the frame's top-left corner at the position.
        QCOMPARE(window.pos(), Centred(Grown(size, before)));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QMargins frame = window.windowHandle()->frameMargins();
        if (!frame.isNull())
            QCOMPARE(KnownFrame(), frame);
        QTRY_COMPARE(window.frameGeometry().topLeft(), Centred(window.frameGeometry().size()));

        // Moved by the user, hidden and shown again: it stays.
        window.move(window.pos() + QPoint(7, 5));
        const QPoint put = window.pos();
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(window.pos(), put);
    }
};

KERBOLAN_WIDGET_TEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
