// What the error box and the information box show besides their text, the same on every Qt:
// the classic 32-pixel symbols, and the title bar the boxes draw themselves where the platform
// would offer to minimise them (its caption and its close box with the cross).

#include "MessageBox.h"
#include "OwnTitleBar.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QPixmap>

#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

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

    // The own frame and title bar: a raised frame of three pixels around the window, the
    // bar inside it in the selection colour while the box is active, the caption in bold
    // white from the left, and at the right a raised close box 2 pixels from the bar's top,
    // right and bottom, with a cross of two strokes 8 by 7 pixels in its middle.
    void ownTitleBar()
    {
        QWidget box;
        box.resize(240, 90);
        box.setWindowTitle(QStringLiteral("Kerbolan"));
        auto* bar = new TOwnTitleBar(box);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Liberation Sans, bold, at 12 pixels is 14 pixels high: the bar is 3 more above and
        // below, 20 in all, and the close box is a square of 16 at the right.
        QCOMPARE(QFontMetrics(bar->font()).height(), 14);
        QCOMPARE(bar->geometry(), QRect(3, 3, 234, 20));
        QCOMPARE(box.contentsMargins(), QMargins(3, 23, 3, 3));
        QVERIFY(bar->font().bold());

        // The frame: the face and the darkest shadow outside, the highlight and the shadow
        // inside, then the face; the bottom and right lines run to the corners.
        const QPalette colours = QApplication::palette();
        const QRgb face = colours.color(QPalette::Button).rgb();
        const QRgb white = colours.color(QPalette::Light).rgb();
        const QRgb grey = colours.color(QPalette::Dark).rgb();
        const QRgb black = colours.color(QPalette::Shadow).rgb();
        QCOMPARE(white, qRgb(255, 255, 255));
        QCOMPARE(black, qRgb(0, 0, 0));
        for (const auto& [x, y, colour] : {std::tuple{0, 0, face}, {0, 89, black}, {239, 0, black}, {120, 0, face}, {0, 45, face},
                                           {239, 89, black}, {239, 45, black}, {120, 89, black}, {239, 1, black},
                                           {1, 1, white}, {1, 88, grey}, {238, 1, grey}, {120, 1, white}, {1, 45, white},
                                           {238, 88, grey}, {238, 45, grey}, {120, 88, grey},
                                           {2, 2, face}, {2, 60, face}, {120, 87, face}, {237, 60, face}})
            QVERIFY2(shown.pixel(x, y) == colour, qPrintable(QStringLiteral("frame (%1, %2): %3").arg(x).arg(y)
                                                                .arg(shown.pixel(x, y), 8, 16)));

        const QRgb selection = qRgb(48, 140, 198);
        const QRect close(222 - 3, 2 + 3, 16, 16);
        QCOMPARE(shown.pixel(3, 3), selection);
        QCOMPARE(shown.pixel(close.left() - 1, 13), selection);
        QCOMPARE(shown.pixel(236, 22), selection);
        QCOMPARE(shown.pixel(close.left(), close.top() - 1), selection);
        QCOMPARE(shown.pixel(close.right() + 1, close.bottom() + 1), selection);
        QCOMPARE(shown.pixel(120, 23), face);
        // The raised edge of the close box: white at the top left, black at the bottom right,
        // the face inside.
        QCOMPARE(shown.pixel(close.topLeft()), white);
        QCOMPARE(shown.pixel(close.bottomRight()), black);
        QCOMPARE(shown.pixel(close.left() + 2, close.top() + 2), face);
        // The cross, row by row, in the middle of the box: 4 pixels in from its left, 5 down
        // from its top.
        const char* const rows[] = {
            "##....##",
            ".##..##.",
            "..####..",
            "...##...",
            "..####..",
            ".##..##.",
            "##....##",
        };
        QVERIFY(ShowsCross(shown, close.topLeft() + QPoint(4, 5), rows, black));
        // Some white of the caption stands in its place at the left.
        QVERIFY(HasColourIn(shown, QRect(8, 3, 55, 20), white));
    }

    // Inactive, the bar has the shadow colour and the caption stays white; the close box and
    // its cross are as before.
    void ownTitleBarInactive()
    {
        QWidget box;
        box.resize(240, 90);
        box.setWindowTitle(QStringLiteral("Kerbolan"));
        new TOwnTitleBar(box);
        box.show();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!box.isActiveWindow());
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb grey = QApplication::palette().color(QPalette::Dark).rgb();
        QCOMPARE(shown.pixel(3, 3), grey);
        QCOMPARE(shown.pixel(218, 13), grey);
        QCOMPARE(shown.pixel(236, 22), grey);
        QVERIFY(HasColourIn(shown, QRect(8, 3, 55, 20), qRgb(255, 255, 255)));
        QCOMPARE(shown.pixel(219, 5), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(223, 10), qRgb(0, 0, 0));
    }

    // A caption too long for the bar ends in "…" before the close box: the 3 pixels left
    // of the close box stay the bar's colour, and the caption reaches to within 20 of them.
    void ownTitleBarCutsTheCaption()
    {
        QWidget box;
        box.resize(240, 90);
        box.setWindowTitle(QString(60, u'W'));
        new TOwnTitleBar(box);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb selection = qRgb(48, 140, 198);
        for (int x = 216; x < 219; ++x)
            for (int y = 3; y < 23; ++y)
                QVERIFY2(shown.pixel(x, y) == selection, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        QVERIFY(HasColourIn(shown, QRect(196, 3, 20, 20), qRgb(255, 255, 255)));
        QVERIFY(HasColourIn(shown, QRect(8, 3, 20, 20), qRgb(255, 255, 255)));
    }

    // On a scaled screen the cross is drawn in device pixels, not the small one enlarged:
    // each stroke is as wide in every row and steps one device pixel a row.
    void crossAtScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("1.5") << 1.5 << QPoint(6, 7)
                             << QStringList{"##........##", ".##......##.", "..##....##..", "...##..##...",
                                            "....####....", ".....##.....", "....####....", "...##..##...",
                                            "..##....##..", ".##......##.", "##........##"};
        QTest::newRow("2") << 2.0 << QPoint(8, 9)
                           << QStringList{"###..........###", ".###........###.", "..###......###..",
                                          "...###....###...", "....###..###....", ".....######.....",
                                          "......####......", "......####......", ".....######.....",
                                          "....###..###....", "...###....###...", "..###......###..",
                                          ".###........###.", "###..........###"};
    }

    void crossAtScale()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, at);
        QFETCH(QStringList, rows);
        QWidget box;
        box.resize(240, 90);
        auto* bar = new TOwnTitleBar(box);
        QWidget* closeBox = bar->findChild<TTitleBarCloseBox*>();
        QVERIFY(closeBox != nullptr);
        QCOMPARE(closeBox->size(), QSize(16, 16));
        QPixmap device(closeBox->size() * ratio);
        device.setDevicePixelRatio(ratio);
        closeBox->render(&device);
        const QImage shown = device.toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QByteArray> written;
        for (const QString& row : rows)
            written.push_back(row.toLatin1());
        std::vector<const char*> pointers;
        for (const QByteArray& row : written)
            pointers.push_back(row.constData());
        QVERIFY(ShowsCross(shown, at, pointers, qRgb(0, 0, 0)));
    }

private:
    // Whether the picture shows the rows ("#" ink, "." none) with their top left at the point,
    // with the pixels around them clear of ink too.
    template <typename Rows>
    static bool ShowsCross(const QImage& shown, QPoint at, const Rows& rows, QRgb ink)
    {
        const int height = int(std::size(rows));
        const int width = int(std::strlen(rows[0]));
        for (int y = -1; y <= height; ++y)
            for (int x = -1; x <= width; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < width && y < height;
                const bool wanted = inside && rows[y][x] == '#';
                if ((shown.pixel(at.x() + x, at.y() + y) == ink) != wanted) {
                    qWarning("cross (%d, %d) of the rows at (%d, %d)", x, y, at.x(), at.y());
                    return false;
                }
            }
        return true;
    }

    static bool HasColourIn(const QImage& shown, const QRect& area, QRgb colour)
    {
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (shown.pixel(x, y) == colour)
                    return true;
        return false;
    }
};


KERBOLAN_WIDGET_TEST_MAIN(BoxLookTest)
#include "BoxLookTest.moc"
