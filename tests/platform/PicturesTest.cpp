// Pictures and bitmaps as the window gets them: a JPEG decoded into its own colours, rows
// and size, grey ones too; a bitmap that is missing or cannot be decoded reported once.

#include "Jpeg.h"
#include "Resources.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Left half one colour, right half the other, as the JPEG writer stores it.
QByteArray HalvesAsJpeg(QColor left, QColor right, QImage::Format format)
{
    QImage image(48, 24, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(format).save(&buffer, "JPG", 100);
    return data;
}

bool Near(QColor shown, QColor wanted)
{
    return std::abs(shown.red() - wanted.red()) <= 24 && std::abs(shown.green() - wanted.green()) <= 24
           && std::abs(shown.blue() - wanted.blue()) <= 24;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void aJpegKeepsItsColoursAndRows_data()
    {
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::addColumn<int>("format");
        QTest::newRow("red and blue") << QColor(255, 0, 0) << QColor(0, 0, 255) << int(QImage::Format_RGB32);
        QTest::newRow("green and yellow") << QColor(0, 160, 0) << QColor(255, 255, 0) << int(QImage::Format_RGB32);
        QTest::newRow("grey: black and white") << QColor(0, 0, 0) << QColor(255, 255, 255)
                                               << int(QImage::Format_Grayscale8);
    }

    void aJpegKeepsItsColoursAndRows()
    {
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        QFETCH(int, format);
        const QImage decoded = DecodeJpeg(HalvesAsJpeg(left, right, QImage::Format(format)));
        QCOMPARE(decoded.size(), QSize(48, 24));
        // Away from the edge between the halves, where the JPEG blurs; every row alike.
        for (int y : {0, 11, 12, 23}) {
            for (int x : {2, 20, 28, 45}) {
                const QColor wanted = x < 24 ? left : right;
                QVERIFY2(Near(decoded.pixelColor(x, y), wanted),
                         qPrintable(QStringLiteral("(%1, %2): %3 for %4")
                                        .arg(x).arg(y).arg(decoded.pixelColor(x, y).name(), wanted.name())));
            }
        }
    }

    void aDamagedJpegIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray whole = HalvesAsJpeg(Qt::red, Qt::blue, QImage::Format_RGB32);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a JPEG") << QByteArray("BM this is a bitmap");
        QTest::newRow("its header cut") << whole.left(20);
    }

    void aDamagedJpegIsNoPicture()
    {
        QFETCH(QByteArray, data);
        QVERIFY(DecodeJpeg(data).isNull());
    }

    // One warning each, naming the resource: missing, or there and not a bitmap.
    void anUnusableBitmapIsReportedOnce()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot be decoded")));
        QTest::ignoreMessage(QtWarningMsg, "The resource /nonexistent/KERBOLAN.bmp is missing; it stays blank.");
        QVERIFY(ReadBitmapResource("/nonexistent/KERBOLAN.bmp").isNull());

        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(HalvesAsJpeg(Qt::red, Qt::blue, QImage::Format_RGB32));
        file.close();
        const QByteArray path = file.fileName().toLocal8Bit();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("is missing")));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("The resource %1 cannot be decoded; it stays blank.").arg(file.fileName())));
        QVERIFY(ReadBitmapResource(path.constData()).isNull());
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "PicturesTest.moc"
