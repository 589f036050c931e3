// A program built without its pictures, glyphs or icon still starts, and says at start
// which of them are missing instead of showing a silent blank.

#include "WidgetTestSupport.h"

#include <QRegularExpression>

namespace {

int gArgc = 0;
char** gArgv = nullptr;

void ExpectMissing(const char* path)
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("resource %1 is missing").arg(QLatin1String(path))));
}

} // namespace

class MissingResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void theIconIsReportedAtStart()
    {
        ExpectMissing(":/MAINICON.bmp");
        application_ = MakeApplication(gArgc, gArgv);
        QVERIFY(QApplication::windowIcon().isNull());
    }

    void glyphsAndPictureAreReportedWhenTheWindowIsBuilt()
    {
        for (const char* path : {":/glyphs/BBRETRY.bmp", ":/glyphs/BBABORT.bmp", ":/glyphs/BBHELP.bmp",
                                 ":/glyphs/BBCLOSE.bmp", ":/ASCII.jpg"})
            ExpectMissing(path);
        const auto form = ShowMainWindow();
        QVERIFY(form->ImgASCII->Picture().isNull());
        // The picture's place shows the window's face, no stale or undefined pixels.
        const QImage shown = form->ImgASCII->grab().toImage();
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); x += 7)
                QCOMPARE(QColor(shown.pixel(x, y)), form->palette().color(QPalette::Window));
        // Everything else is there and works.
        QCOMPARE(form->BitBtnSchliessen->text(), QStringLiteral("&Schließen"));
        Type(form->EdtZinCZeichen, "A");
        QTest::mouseClick(form->BitBtnZinCUmwandeln, Qt::LeftButton);
        QCOMPARE(form->EdtZinCCode->text(), QStringLiteral("65"));
    }

    // Each glyph is reported once, not once for every button of its kind.
    void aSecondWindowReportsNothingMore()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("glyphs/.* is missing")));
        ExpectMissing(":/ASCII.jpg");
        const auto form = ShowMainWindow();
        QVERIFY(form->isVisible());
    }

    void cleanupTestCase() { application_.reset(); }

private:
    std::unique_ptr<TApplication> application_;
};

int main(int argc, char** argv)
{
    // As if the program had been built without them.
    Q_CLEANUP_RESOURCE(kerbolan_icon);
    Q_CLEANUP_RESOURCE(kerbolan_glyphs);
    Q_CLEANUP_RESOURCE(kerbolan_picture);
    gArgc = argc;
    gArgv = argv;
    MissingResourcesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MissingResourcesTest.moc"
