// The real program from outside, on the offscreen platform: what Qt said while the display
// was being reached is on stderr while the program runs, each shutdown signal ends it
// with exit code 0, and a display that is missing or cannot be reached ends it with one
// line and exit code 1.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// No test here waits on the machine's speed: this only keeps a hung program from
// hanging the run.
constexpr int kHangGuardMs = 30000;

QProcessEnvironment Environment(std::initializer_list<std::pair<const char*, QString>> set)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES", "QT_DEBUG_PLUGINS"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // As on a desktop: a runtime folder of the session's own, empty here.
    static const QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const auto& [variable, value] : set)
        environment.insert(QString::fromLatin1(variable), value);
    return environment;
}

// Asked for its library and backing-store messages, Qt reports the platform plugin it loads
// while the display is reached, and later, when the main window is first shown, its
// backing store: by then the program runs.
const QString kLoggingRules = QStringLiteral("qt.core.library.debug=true;qt.qpa.backingstore.debug=true");
const QByteArray kPlatformLoaded = "/platforms/libqoffscreen.so\" loaded library";
const QByteArray kWindowShown = "qt.qpa.backingstore:";

struct Ended {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray stderrText;
};

Ended RunToTheEnd(const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KERBOLAN_PROGRAM), {});
    Ended ended;
    if (!program.waitForFinished(kHangGuardMs)) {
        program.kill();
        program.waitForFinished();
        return ended;
    }
    ended.exitCode = program.exitCode();
    ended.status = program.exitStatus();
    ended.stderrText = program.readAllStandardError();
    return ended;
}

} // namespace

class StartAndShutdownTest : public QObject {
    Q_OBJECT

private slots:
    // Each shutdown signal ends the running tool as the close button does, and it says
    // what Qt reported at start while it still runs, not only when it ends.
    void aSignalEndsTheRunningTool_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aSignalEndsTheRunningTool()
    {
        QFETCH(int, signal);
        QProcess program;
        program.setProcessEnvironment(
            Environment({{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}, {"QT_LOGGING_RULES", kLoggingRules}}));
        program.start(QStringLiteral(KERBOLAN_PROGRAM), {});
        QVERIFY(program.waitForStarted(kHangGuardMs));
        QByteArray said;
        QDeadlineTimer guard(kHangGuardMs);
        while (!said.contains(kWindowShown) && program.state() == QProcess::Running && !guard.hasExpired()) {
            program.waitForReadyRead(100);
            said += program.readAllStandardError();
        }
        // What Qt said at start is out before the window shows, not held until the end.
        const QByteArray untilShown = said;
        const bool running = program.state() == QProcess::Running;
        if (running)
            ::kill(static_cast<pid_t>(program.processId()), signal);
        const bool ended = program.waitForFinished(kHangGuardMs);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        said += program.readAllStandardError();
        QVERIFY2(running && untilShown.contains(kWindowShown), said.constData());
        // Whole, with its category, before the window shows.
        const QRegularExpression platformLine(QStringLiteral("^qt\\.core\\.library: \"[^\"]*%1$")
                                                  .arg(QRegularExpression::escape(QString::fromLatin1(kPlatformLoaded))),
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch loaded = platformLine.match(QString::fromLocal8Bit(untilShown));
        QVERIFY2(loaded.hasMatch() && loaded.capturedStart() < untilShown.indexOf(kWindowShown), said.constData());
        QVERIFY2(ended, "still running after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void noDisplayIsOneLine()
    {
        const Ended ended = RunToTheEnd(Environment({}));
        QCOMPARE(ended.status, QProcess::NormalExit);
        QCOMPARE(ended.exitCode, 1);
        QCOMPARE(ended.stderrText, QByteArray("kerbolan: keine grafische Anzeige (DISPLAY ist nicht gesetzt); "
                                              "starten Sie das Programm in einer Desktop-Sitzung.\n"));
    }

    // The line names each display variable that is set, as printable ASCII of at most 80
    // characters: any other byte shows as "?".
    void anUnreachableDisplayIsOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QByteArray>("line");
        const QByteArray start = "kerbolan: die grafische Anzeige ist nicht erreichbar";
        QTest::newRow("DISPLAY") << ":31999" << QString() << start + " (DISPLAY=:31999).\n";
        QTest::newRow("a control and an umlaut")
            << QStringLiteral(":31999\x7f\x01\u00e4") << QString() << start + " (DISPLAY=:31999" + QByteArray(4, '?') + ").\n";
        const QString longName = QStringLiteral(":31999.") + QString(100, u'0');
        QTest::newRow("cut at 80") << longName << QString()
                                   << start + " (DISPLAY=" + longName.left(80).toLatin1() + ").\n";
        QTest::newRow("a Wayland display alone") << QString() << "kerbolan-none"
                                                 << start + " (WAYLAND_DISPLAY=kerbolan-none).\n";
        QTest::newRow("both variables") << ":31999" << "kerbolan-none"
                                        << start + " (DISPLAY=:31999, WAYLAND_DISPLAY=kerbolan-none).\n";
    }

    void anUnreachableDisplayIsOneLine()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QByteArray, line);
        QProcessEnvironment environment = Environment({});
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!wayland.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        const Ended ended = RunToTheEnd(environment);
        QCOMPARE(ended.status, QProcess::NormalExit);
        QCOMPARE(ended.exitCode, 1);
        QCOMPARE(ended.stderrText, line);
    }
};

QTEST_GUILESS_MAIN(StartAndShutdownTest)
#include "StartAndShutdownTest.moc"
