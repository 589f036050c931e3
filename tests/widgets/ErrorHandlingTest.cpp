// Errors that leave a handler or an event: shown in the error box with the application
// title, and the tool goes on with every field as it was.

#include "WidgetTestSupport.h"

#include "Exception.h"

#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QWindow>

#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler fails, as a handler of ours might.
class FailingReceiver : public QObject {
public:
    struct Unknown {};

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw Exception("Fehler im Ereignis");
        if (event->type() == QEvent::User + 1)
            throw Unknown{};
        return QObject::event(event);
    }
};

} // namespace

Q_DECLARE_METATYPE(std::function<void()>)

class ErrorHandlingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void dispatchShowsTheErrorAndGoesOn_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gains a full stop") << "Kein Code" << "Kein Code.";
        QTest::newRow("ends with a full stop") << "Fertig." << "Fertig.";
        QTest::newRow("markup is shown as text") << "<b>fett</b>" << "<b>fett</b>.";
    }

    void dispatchShowsTheErrorAndGoesOn()
    {
        QFETCH(QString, raised);
        QFETCH(QString, shown);
        form_->EdtCinZCode->SetText("12");
        form_->BitBtnAbbrechen->setFocus();
        bool after = false;
        const CapturedBox box = CaptureMessageBoxes([&] {
            Dispatch([&] {
                form_->EdtZinCCode->SetText("1");
                throw Exception(raised.toStdString());
            });
            after = true;
        });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, shown);
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.title, TApplication::Instance()->TitleText());
        QVERIFY(after);
        // What the handler wrote before the error stays; nothing else changed.
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("1"));
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("12"));
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->BitBtnAbbrechen);
    }

    void errorsOfOtherKindsAreShownToo()
    {
        const CapturedBox box = CaptureMessageBoxes(
            [] { Dispatch([] { throw std::runtime_error("Speicher voll"); }); });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("Speicher voll."));
    }

    // Whatever is thrown, a box shows; an error without a message shows a fixed text.
    void anErrorWithoutAMessageShowsAFixedText_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::newRow("a number") << std::function<void()>([] { throw 42; });
        QTest::newRow("a text that is no exception") << std::function<void()>([] { throw "Fehler"; });
        QTest::newRow("a class of its own") << std::function<void()>([] { throw FailingReceiver::Unknown{}; });
    }

    void anErrorWithoutAMessageShowsAFixedText()
    {
        QFETCH(std::function<void()>, raise);
        bool after = false;
        const CapturedBox box = CaptureMessageBoxes([&] {
            Dispatch(raise);
            after = true;
        });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("Ein unbekannter Fehler ist aufgetreten."));
        QCOMPARE(box.title, TApplication::Instance()->TitleText());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(after);
    }

    void anUnknownErrorLeavingAnEventIsShownToo()
    {
        FailingReceiver receiver;
        const CapturedBox box = CaptureMessageBoxes([&] {
            QEvent event(QEvent::Type(QEvent::User + 1));
            QCoreApplication::sendEvent(&receiver, &event);
        });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("Ein unbekannter Fehler ist aufgetreten."));
    }

    void anErrorLeavingAnEventIsCaughtAtTheLast()
    {
        FailingReceiver receiver;
        const CapturedBox box = CaptureMessageBoxes([&] {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&receiver, &event);
        });
        QCOMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("Fehler im Ereignis."));

        // The next click works.
        Type(form_->EdtZinCZeichen, "A");
        QTest::mouseClick(form_->BitBtnZinCUmwandeln, Qt::LeftButton);
        QCOMPARE(form_->EdtZinCCode->text(), QStringLiteral("65"));
    }

    // A control that holds the mouse when the error arises lets it go: while the box is
    // open nothing holds it, and a click on the box's OK button reaches the box.
    void theMouseCaptureIsReleasedForTheBox()
    {
        QWidget* grabber = nullptr;
        bool clickClosed = false;
        const CapturedBox box = CaptureMessageBoxes(
            [&] {
                Dispatch([&] {
                    form_->StrGridListung->grabMouse();
                    throw Exception("Kein Code");
                });
            },
            Qt::Key_unknown, [&](QMessageBox& shown) {
                grabber = QWidget::mouseGrabber();
                QAbstractButton* ok = shown.buttons().value(0);
                if (ok == nullptr)
                    return;
                // As the window system delivers it: to the box's window, at the button.
                const QPoint at = ok->mapTo(&shown, ok->rect().center());
                QTest::mouseClick(shown.windowHandle(), Qt::LeftButton, {}, at);
                clickClosed = !shown.isVisible();
            });
        if (QWidget::mouseGrabber() != nullptr)
            QWidget::mouseGrabber()->releaseMouse();
        QCOMPARE(box.count, 1);
        QCOMPARE(grabber, nullptr);
        QVERIFY(clickClosed);
        QVERIFY(box.closedByKey); // the click closed it, no fallback was needed
    }

    // The stop icon, a red disc, beside the text; the box stays above the window it came
    // from, and its title bar has the close box only.
    void theBoxShowsTheStopIconAboveItsWindow()
    {
        QImage icon;
        const QWindow* above = nullptr;
        Qt::WindowFlags flags;
        const CapturedBox box = CaptureMessageBoxes(
            [] { Dispatch([] { throw Exception("Kein Code"); }); }, Qt::Key_Return,
            [&](QMessageBox& shown) {
                for (auto* label : shown.findChildren<QLabel*>())
                    if (!label->pixmap().isNull())
                        icon = label->pixmap().toImage();
                above = shown.windowHandle()->transientParent();
                flags = shown.windowFlags();
            });
        QCOMPARE(box.count, 1);
        QCOMPARE(MainHueOf(icon), QStringLiteral("red"));
        QCOMPARE(above, form_->windowHandle());
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void ctrlCCopiesTheWholeBox()
    {
        QString copied;
        CaptureMessageBoxes([] { Dispatch([] { throw Exception("Kein Code"); }); }, Qt::Key_Return,
                            [&](QMessageBox& box) {
                                QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
                                copied = QApplication::clipboard()->text();
                            });
        const QString rule = QStringLiteral("---------------------------\n");
        QCOMPARE(copied, rule + TApplication::Instance()->TitleText() + "\n" + rule + "Kein Code.\n" + rule + "OK\n" + rule);
    }

    void theCloseButtonClosesWithoutItsHandler()
    {
        QVERIFY(form_->BitBtnSchliessen->OnClick != nullptr); // bound all the same
        bool handlerRan = false;
        form_->BitBtnSchliessen->OnClick = [&](TObject*) { handlerRan = true; };
        QTest::mouseClick(form_->BitBtnSchliessen, Qt::LeftButton);
        QVERIFY(!form_->isVisible());
        QVERIFY(!handlerRan);
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(ErrorHandlingTest)
#include "ErrorHandlingTest.moc"
