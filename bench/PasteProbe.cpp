// A big paste into EdtCinZCode, the one field without a length limit, in the real main
// window on the offscreen platform: how long until the window answers, how much memory the
// paste takes at its peak, and how much the tool still holds once "&Abbrechen" has emptied
// the field. One size per process, so that one measurement's heap does not colour the next.
//
//   QT_QPA_PLATFORM=offscreen bench_paste [--chars N]

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr double kAnswerTargetMs = 1000.0;
// What the tool may still hold after the reset, over what it held before the paste.
constexpr double kKeptTargetMiB = 1.0;

double Milliseconds(const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in MiB (VmRSS, VmHWM).
double StatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024.0;
    }
    return -1;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// From here on VmHWM is the peak since this moment.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    qsizetype chars = 10'000'000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--chars") == 0)
            chars = std::atoll(argv[i + 1]);
    }
    const auto application = MakeApplication(argc, argv);
    const std::unique_ptr<TForm1> form = ShowMainWindow();
    form->repaint();
    QCoreApplication::processEvents();

    TEdit& field = *form->EdtCinZCode;
    field.setFocus();
    form->repaint();
    const double before = StatusMiB("VmRSS");
    ResetPeak();
    // A code text, as it would come from a file of digits.
    QApplication::clipboard()->setText(QString(chars, QChar(u'9')));

    // The keys as a keyboard sends them; then every event the paste caused, paints included.
    PaintCounter paints(field);
    const double answer = Milliseconds([&] {
        QTest::keyPress(&field, Qt::Key_Control);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(&field, Qt::Key_Control);
        QCoreApplication::processEvents();
    });
    const int pastePaints = paints.count;
    const double peak = StatusMiB("VmHWM");
    const double held = StatusMiB("VmRSS");
    if (field.text().size() != chars) {
        std::printf("bench/run: the field holds %lld characters, not %lld\n", static_cast<long long>(field.text().size()),
                    static_cast<long long>(chars));
        return 1;
    }
    const double keyAfter = Milliseconds([&] {
        QTest::keyClick(&field, Qt::Key_Home);
        form->repaint();
    });
    const double reset = Milliseconds([&] {
        form->BitBtnAbbrechen->click();
        form->repaint();
    });
    if (!field.text().isEmpty()) {
        std::printf("bench/run: \"&Abbrechen\" left the field filled\n");
        return 1;
    }
    const double afterReset = StatusMiB("VmRSS");
    // The clipboard belongs to the program the text came from; here it is our own.
    QApplication::clipboard()->clear();
    const double afterClipboard = StatusMiB("VmRSS");

    std::printf("Paste of %lld characters into EdtCinZCode, offscreen platform, real main window\n",
                static_cast<long long>(chars));
    std::printf("  Ctrl+V until the window is painted    %8.0f ms (%d paints of the field)\n", answer, pastePaints);
    std::printf("  the next key (Home) with its repaint  %8.0f ms\n", keyAfter);
    std::printf("  \"&Abbrechen\" with its repaint         %8.0f ms\n", reset);
    std::printf("  RSS before the paste                  %8.1f MiB (the clipboard's copy of the text comes on top)\n", before);
    std::printf("  peak RSS of the paste                 %8.1f MiB\n", peak);
    std::printf("  RSS with the text in the field        %8.1f MiB\n", held);
    std::printf("  RSS after \"&Abbrechen\"                %8.1f MiB (%+.1f MiB over before)\n", afterReset,
                afterReset - before);
    std::printf("  ... and the clipboard emptied         %8.1f MiB (%+.1f MiB over before)\n", afterClipboard,
                afterClipboard - before);
    const double mb = static_cast<double>(chars) / 1e6;
    std::printf("RESULT paste %.0f MB answers in %.0f ms (target <= %.0f ms) %s\n", mb, answer, kAnswerTargetMs,
                answer <= kAnswerTargetMs ? "MET" : "MISSED");
    std::printf("RESULT paste %.0f MB keeps %+.1f MiB after the reset (target <= %.0f MiB) %s\n", mb,
                afterClipboard - before, kKeptTargetMiB, afterClipboard - before <= kKeptTargetMiB ? "MET" : "MISSED");
    return 0;
}
