// Nothing a user types or clicks breaks the tool: a megabyte pasted as a code, and a long
// run of random keys and clicks.

#include "WidgetTestSupport.h"

#include "CharacterCodes.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <random>

namespace {

// Closes every modal box as soon as it shows, for as long as it lives.
class ModalCloser : public QObject {
public:
    // A modal box runs its own event loop, in which timers still fire, so the timer can end a box
    // while the click that opened it has yet to return. Only a QMessageBox is closed; another kind
    // of modal widget is left open and not counted.
    ModalCloser()
    {
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    ++closed;
                    box->done(0);
                }
            }
        });
        timer_.start();
    }
    int closed = 0;

private:
    QTimer timer_;
};

// The first row below the header decides which of the two states the whole table must be in, and a
// mixture fails. With that row filled and the row of code 200 blank, the comparison with
// CodeTableRow(200) returns false. Code 65 is looked up in row 66, because row 0 holds the
// headings, which must be there in both states.
bool TableIsEmptyOrComplete(const TStringGrid& grid)
{
    const bool empty = grid.Cell(0, 1).empty();
    for (int code = 0; code <= 255; ++code) {
        const CodeTableRowTexts row = CodeTableRow(static_cast<CharCode>(code));
        const ByteText& codeCell = grid.Cell(0, code + 1);
        const ByteText& characterCell = grid.Cell(1, code + 1);
        if (empty ? !(codeCell.empty() && characterCell.empty())
                  : !(codeCell == row.code && characterCell == row.character))
            return false;
    }
    return grid.Cell(0, 0) == "Code" && grid.Cell(1, 0) == "Zeichen";
}

bool IsCodeText(const QString& text)
{
    if (text.isEmpty())
        return true;
    bool number = false;
    // Converting back rejects spellings that toInt accepts but a formatted code would not have:
    // "065" gives 65, which prints as "65" and so differs. Text that is no number leaves the flag
    // false.
    const int value = text.toInt(&number);
    return number && value >= 0 && value <= 255 && QString::number(value) == text;
}

} // namespace

class RobustnessTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and cleanup after it, so no test sees fields or
    // a table filled by another.
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void aMegabytePastedAsACode()
    {
        const QString huge = QString(1 << 20, QChar(u'9')) + u'x';
        QApplication::clipboard()->setText(huge);
        form_->EdtCinZCode->setFocus();
        QTest::keyClick(form_->EdtCinZCode, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form_->EdtCinZCode->WholeText().size(), huge.size());

        QElapsedTimer sinceClick;
        qint64 shownAfter = -1;
        sinceClick.start();
        const CapturedBox box = CaptureMessageBoxes([&] { QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton); },
                                                    Qt::Key_Return, [&](QMessageBox&) { shownAfter = sinceClick.elapsed(); });
        QCOMPARE(box.count, 1);
        // Only a guard against a hang; how fast the box comes is a figure of the speed measurements.
        QVERIFY2(shownAfter >= 0 && shownAfter < 10'000, qPrintable(QString::number(shownAfter)));
        // As much as fits the screen: the beginning and the end of the message.
        QVERIFY(box.text.startsWith(QStringLiteral("'999")));
        QVERIFY(box.text.endsWith(QStringLiteral("9x' ist kein gültiger Integerwert.")));
        QVERIFY(box.text.contains(QChar(0x2026)));
        QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(box.geometry),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.geometry.x()).arg(box.geometry.y())
                                .arg(box.geometry.width()).arg(box.geometry.height())));

        // The tool answers the next click.
        form_->EdtCinZCode->setText(QStringLiteral("65"));
        QTest::mouseClick(form_->BitBtnCinZUmwandeln, Qt::LeftButton);
        QCOMPARE(form_->EdtCinZZeichen->WholeText(), QStringLiteral("A"));
    }

    // Closing is left out (the letter S and the close button): it is tested on its own.
    void randomKeysAndClicks()
    {
        const unsigned seed = qEnvironmentVariableIsSet("KERBOLAN_SEED") ? qEnvironmentVariableIntValue("KERBOLAN_SEED")
                                                                         : 20261222u;
        qInfo("seed %u", seed);
        std::mt19937 random(seed);
        const QString typed = QStringLiteral("abcdefghijklmnopqrtuvwxyzABCXYZ0123456789 $-+äöüÄÖÜß€");
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, Qt::NoModifier},
            {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_A, Qt::AltModifier}, {Qt::Key_I, Qt::AltModifier},
            {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier},
            {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Backspace, Qt::NoModifier},
        };
        const QRect closeButton = form_->BitBtnSchliessen->geometry();
        ModalCloser closer;
        QElapsedTimer running;
        running.start();
        int events = 0;
        for (; events < 4000 && running.elapsed() < 8000; ++events) {
            QWindow* window = form_->windowHandle();
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            if (kind < 5) {
                const QChar character = typed[std::uniform_int_distribution<qsizetype>(0, typed.size() - 1)(random)];
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                                      : form_.get(),
                                    Qt::Key_unknown, QString(character), Qt::NoModifier);
            } else if (kind < 8) {
                const auto& [key, modifiers] = keys[std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(random)];
                if (key == Qt::Key_Return && QApplication::focusWidget() == form_->BitBtnSchliessen)
                    continue;
                QTest::keyClick(window, key, modifiers);
            } else {
                QPoint at(std::uniform_int_distribution<int>(0, form_->width() - 1)(random),
                          std::uniform_int_distribution<int>(0, form_->height() - 1)(random));
                if (closeButton.contains(at))
                    continue;
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
            }
            QVERIFY2(form_->isVisible(), qPrintable(QStringLiteral("after event %1 of kind %2").arg(events).arg(kind)));
            if (events % 200 == 0) {
                QVERIFY(IsCodeText(form_->EdtZinCCode->WholeText()));
                QVERIFY(TableIsEmptyOrComplete(*form_->StrGridListung));
            }
        }
        qInfo("%d events, %d boxes closed, %lld ms", events, closer.closed, running.elapsed());
        QVERIFY(form_->isVisible());
        QVERIFY2(IsCodeText(form_->EdtZinCCode->WholeText()), qPrintable(form_->EdtZinCCode->WholeText()));
        QVERIFY(form_->EdtCinZZeichen->WholeText().size() <= 1);
        QVERIFY(form_->EdtZinCZeichen->WholeText().size() <= 1);
        QVERIFY(TableIsEmptyOrComplete(*form_->StrGridListung));
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(RobustnessTest)
#include "RobustnessTest.moc"
