// The time of each command of the main window together with the repaint it causes, on the
// offscreen platform: from the click until the window's pixels are drawn again; and the time
// from the click until the error box shows when a megabyte was pasted as a code.
//
//   QT_QPA_PLATFORM=offscreen bench_commands [-runs N]

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
// "Well inside a frame": half of it leaves the other half to everything else.
constexpr double kTargetMs = kFrameMs / 2;
// A megabyte pasted as a code ends in an error box; within a second it still feels like an
// answer to the click.
constexpr double kPasteTargetMs = 1000.0;
constexpr int kPasteRuns = 15;

int runs = 200;

struct Figures {
    double median;
    double p90;
    double min;
};

// Each run is prepared untimed, so that every timed click does its full work (a field that
// already shows the result is not written again).
Figures Time(const std::function<void()>& prepare, const std::function<void()>& command)
{
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        command();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.front()};
}

bool allMet = true;

// The moment a message box is shown, seen from inside the application.
class BoxShownWatch : public QObject {
public:
    BoxShownWatch() { qApp->installEventFilter(this); }
    ~BoxShownWatch() override { qApp->removeEventFilter(this); }
    BoxShownWatch(const BoxShownWatch&) = delete;
    BoxShownWatch& operator=(const BoxShownWatch&) = delete;

    std::chrono::steady_clock::time_point shown{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shown == std::chrono::steady_clock::time_point{}
            && qobject_cast<QMessageBox*>(watched) != nullptr)
            shown = std::chrono::steady_clock::now();
        return false;
    }
};

void Report(const char* name, Figures figures, double targetMs = kTargetMs)
{
    const bool met = figures.median <= targetMs;
    allMet = allMet && met;
    std::printf("  %-34s median %8.3f ms  p90 %8.3f ms  min %8.3f ms  (%5.2f frames; target <= %.0f ms: %s)\n",
                name, figures.median, figures.p90, figures.min, figures.median / kFrameMs, targetMs,
                met ? "MET" : "MISSED");
    std::fflush(stdout);
}

} // namespace

class CommandsBenchmark : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        form_ = ShowMainWindow();
        // Everything the first show left to paint is done before any timing.
        form_->repaint();
        QCoreApplication::processEvents();
        std::printf("Commands with their repaint (form->repaint()), %d runs each, offscreen platform\n", runs);
        std::fflush(stdout);
    }

    void cleanupTestCase()
    {
        form_.reset();
        std::printf("RESULT commands %s\n", allMet ? "MET" : "MISSED");
        std::fflush(stdout);
    }

    void listing()
    {
        auto& form = *form_;
        const Figures figures = Time(
            [&] {
                form.BitBtnAbbrechen->click();
                form.repaint();
            },
            [&] {
                form.BitBtnListungAuflisten->click();
                form.repaint();
            });
        QCOMPARE(form.StrGridListung->Cell(0, 66), ByteText("65"));
        Report("Auflisten", figures);
    }

    void resetting()
    {
        auto& form = *form_;
        const Figures figures = Time(
            [&] {
                form.BitBtnListungAuflisten->click();
                form.EdtZinCZeichen->SetText("A");
                form.EdtCinZCode->SetText("65");
                form.repaint();
            },
            [&] {
                form.BitBtnAbbrechen->click();
                form.repaint();
            });
        QVERIFY(form.StrGridListung->Cell(0, 66).empty());
        QVERIFY(form.EdtZinCZeichen->Text().empty());
        Report("&Abbrechen", figures);
    }

    void characterToCode()
    {
        auto& form = *form_;
        form.EdtZinCZeichen->SetText("A");
        const Figures figures = Time(
            [&] {
                form.EdtZinCCode->SetText({});
                form.repaint();
            },
            [&] {
                form.BitBtnZinCUmwandeln->click();
                form.repaint();
            });
        QCOMPARE(form.EdtZinCCode->Text(), ByteText("65"));
        Report("Umwandeln, Zeichen \"A\" in Code", figures);
    }

    void codeToCharacter()
    {
        auto& form = *form_;
        form.EdtCinZCode->SetText("65");
        const Figures figures = Time(
            [&] {
                form.EdtCinZZeichen->SetText({});
                form.repaint();
            },
            [&] {
                form.BitBtnCinZUmwandeln->click();
                form.repaint();
            });
        QCOMPARE(form.EdtCinZZeichen->Text(), ByteText("A"));
        Report("Umwandeln, Code \"65\" in Zeichen", figures);
    }

    // From the click on "Umwandeln" until the error box about the pasted text is shown.
    void megabytePastedAsACode()
    {
        auto& form = *form_;
        QApplication::clipboard()->setText(QString(1 << 20, QChar(u'9')) + u'x');
        std::vector<double> ms;
        for (int run = 0; run < kPasteRuns; ++run) {
            form.EdtCinZCode->SetText({});
            form.EdtCinZCode->setFocus();
            QTest::keyClick(form.EdtCinZCode, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(form.EdtCinZCode->text().size(), (1 << 20) + 1);
            BoxShownWatch watch;
            const auto start = std::chrono::steady_clock::now();
            const CapturedBox box =
                CaptureMessageBoxes([&] { QTest::mouseClick(form.BitBtnCinZUmwandeln, Qt::LeftButton); });
            QCOMPARE(box.count, 1);
            QVERIFY(watch.shown != std::chrono::steady_clock::time_point{});
            ms.push_back(std::chrono::duration<double, std::milli>(watch.shown - start).count());
        }
        form.EdtCinZCode->SetText({});
        std::sort(ms.begin(), ms.end());
        Report("1 MB pasted, Umwandeln to its box", {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.front()},
               kPasteTargetMs);
    }

private:
    std::unique_ptr<TForm1> form_;
};

// -runs N is ours; every other argument goes to QTest.
int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-runs") == 0 && i + 1 < argc)
            runs = std::max(100, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    const auto application = MakeApplication(restCount, rest.data());
    CommandsBenchmark benchmark;
    return QTest::qExec(&benchmark, restCount, rest.data());
}

#include "CommandsBenchmark.moc"
