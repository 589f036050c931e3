// What the error box and the information box show besides their text, the same on every Qt:
// the classic 32-pixel symbols, and the title bar the boxes draw themselves where the platform
// would offer to minimise them (its caption and its close box with the cross).

#include "MessageBox.h"
#include "OwnTitleBar.h"
#include "WidgetTestSupport.h"

#include <QLabel>

namespace {

QImage SymbolOf(QMessageBox::Icon icon)
{
    TMessageBox box(icon, QStringLiteral("Kerbolan"), QStringLiteral("Text"), nullptr,
                    {{QStringLiteral("OK"), QMessageBox::AcceptRole}});
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    return {};
}

// A pixel of a symbol: its colour, or transparent.
struct SymbolPixel {
    int x;
    int y;
    QRgb colour; // 0: transparent
};

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kBlue = 0xff0000ff;

} // namespace

Q_DECLARE_METATYPE(SymbolPixel)

class BoxLookTest : public QObject {
    Q_OBJECT

private slots:
    void symbols_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QList<SymbolPixel>>("pixels");
        // The error symbol: a red disc of 27 pixels across, from column and row 2 to 28, with
        // a white diagonal cross through its centre, over a grey shadow two pixels down and
        // right; the corners are clear.
        QTest::newRow("error") << int(QMessageBox::Critical)
                               << QList<SymbolPixel>{{0, 0, 0},      {31, 31, 0},     {0, 31, 0},
                                                     {15, 15, kWhite}, {9, 9, kWhite}, {22, 9, kWhite},
                                                     {15, 4, kRed},   {2, 15, kRed},   {28, 15, kRed},
                                                     {15, 28, kRed},  {1, 15, 0},      {30, 17, kGrey},
                                                     {17, 30, kGrey}, {26, 26, kGrey}};
        // The information symbol: a white bubble outlined in black from column 2 to 28 and
        // row 2 to 22, its tail down to row 29 on the left, a blue "i" (dot from row 5, stem
        // from row 11 to 21) in columns 14 to 17, and the grey shadow.
        QTest::newRow("information") << int(QMessageBox::Information)
                                     << QList<SymbolPixel>{{0, 0, 0},       {31, 0, 0},       {0, 31, 0},
                                                           {2, 13, kBlack}, {15, 2, kBlack},  {5, 13, kWhite},
                                                           {15, 6, kBlue},  {15, 9, kWhite},  {15, 16, kBlue},
                                                           {12, 21, kBlue}, {19, 21, kBlue},  {15, 4, kWhite},
                                                           {8, 28, kBlack}, {29, 14, kGrey}, {31, 14, 0}};
    }

    void symbols()
    {
        QFETCH(int, icon);
        QFETCH(QList<SymbolPixel>, pixels);
        const QImage symbol = SymbolOf(static_cast<QMessageBox::Icon>(icon));
        QCOMPARE(symbol.size(), QSize(32, 32));
        for (const SymbolPixel& pixel : pixels) {
            const QRgb shown = symbol.pixel(pixel.x, pixel.y);
            const auto where = qPrintable(QStringLiteral("(%1, %2): %3").arg(pixel.x).arg(pixel.y).arg(shown, 8, 16));
            if (pixel.colour == 0)
                QVERIFY2(qAlpha(shown) == 0, where);
            else
                QVERIFY2(shown == pixel.colour, where);
        }
    }

    // The own title bar: a bar in the selection colour while the box is active, the caption
    // in bold white from the left, and at the right a raised close box 2 pixels from the top,
    // the right and the bottom, with a cross of two strokes 8 by 7 pixels in its middle.
    void ownTitleBar()
    {
        QWidget box;
        box.resize(240, 90);
        box.setWindowTitle(QStringLiteral("Kerbolan"));
        auto* bar = new TOwnTitleBar(box);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Liberation Sans, bold, at 12 pixels is 14 pixels high: the bar is 3 more above and
        // below, 20 in all, and the close box is a square of 16 at the right.
        QCOMPARE(QFontMetrics(bar->font()).height(), 14);
        QCOMPARE(bar->geometry(), QRect(0, 0, 240, 20));
        QCOMPARE(box.contentsMargins().top(), 20);
        QVERIFY(bar->font().bold());

        const QRgb selection = qRgb(48, 140, 198);
        const QRect close(222, 2, 16, 16);
        QCOMPARE(shown.pixel(0, 0), selection);
        QCOMPARE(shown.pixel(221, 10), selection);
        QCOMPARE(shown.pixel(239, 19), selection);
        QCOMPARE(shown.pixel(222, 1), selection);
        QCOMPARE(shown.pixel(238, 18), selection);
        // The raised edge of the close box: white at the top left, black at the bottom right,
        // the face inside.
        QCOMPARE(shown.pixel(close.topLeft()), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(close.bottomRight()), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(close.left() + 2, close.top() + 2), qRgb(0xd4, 0xd0, 0xc8));
        // The cross, row by row, in the middle of the box: 4 pixels in from its left, 5 down
        // from its top.
        const QRect cross(226, 7, 8, 7);
        const char* const rows[] = {
            "##....##",
            ".##..##.",
            "..####..",
            "...##...",
            "..####..",
            ".##..##.",
            "##....##",
        };
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool ink = shown.pixel(cross.left() + x, cross.top() + y) == qRgb(0, 0, 0);
                QVERIFY2(ink == (rows[y][x] == '#'), qPrintable(QStringLiteral("cross (%1, %2)").arg(x).arg(y)));
            }
        // Some white of the caption stands in its place at the left.
        bool caption = false;
        for (int x = 5; x < 60 && !caption; ++x)
            for (int y = 0; y < 20 && !caption; ++y)
                caption = shown.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(caption);
    }
};


KERBOLAN_WIDGET_TEST_MAIN(BoxLookTest)
#include "BoxLookTest.moc"
