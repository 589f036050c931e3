// "Auflisten" and "&Abbrechen" with the repaint they cause must fit well inside one frame.

#include "WidgetTestSupport.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr qint64 kFrameNanoseconds = 16'000'000;

// The fastest of a few runs: the figure least disturbed by the rest of the machine.
qint64 FastestRun(const std::function<void()>& command)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        command();
        fastest = std::min(fastest, timer.nsecsElapsed());
    }
    return fastest;
}

} // namespace

class CodeTableBenchmark : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    void listing()
    {
        const auto command = [&] {
            form_->BitBtnListungAuflisten->click();
            form_->StrGridListung->viewport()->repaint();
        };
        QVERIFY(FastestRun(command) < kFrameNanoseconds);
        QBENCHMARK {
            command();
        }
    }

    void resetting()
    {
        form_->BitBtnListungAuflisten->click();
        const auto command = [&] {
            form_->BitBtnAbbrechen->click();
            form_->StrGridListung->viewport()->repaint();
        };
        QVERIFY(FastestRun(command) < kFrameNanoseconds);
        QBENCHMARK {
            command();
        }
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(CodeTableBenchmark)
#include "CodeTableBenchmark.moc"
