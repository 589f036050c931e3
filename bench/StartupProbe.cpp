// Times programs from outside on a running X server with a window manager.
//
//   bench_startup_probe [options] KERBOLAN BARE LABEL [OTHER...]
//       Starts the programs in turn (KERBOLAN, BARE, LABEL, OTHER..., KERBOLAN, BARE, ...)
//       and prints the medians of start-to-map, close-to-exit and peak resident size, and
//       Kerbolan's ratios to each of the two floors: BARE, a window without text, and LABEL,
//       the same window with one line of text. The targets hold against LABEL. Each OTHER,
//       such as an older build of kerbolan, is measured in the same alternation and printed
//       with its ratio to LABEL, without a target.
//   bench_startup_probe --idle [options] PROGRAM
//       Starts the program, leaves it alone and prints the CPU time it used meanwhile.
//
// Options: --runs N (runs of each program, default 15), --settle-ms N (quiet time before
// Alt+F4, default 500), --idle-seconds N (default 10), --child-log FILE (the programs'
// output, default /dev/null).
//
// The programs inherit this process's environment unchanged, so all see the same DISPLAY
// and QT_QPA_PLATFORM.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; Spawn passes it on, which gives the children the
// probe's own environment.
extern char** environ;

namespace {

// Against the one-label window: whatever start-up and memory go beyond it are Kerbolan's own.
constexpr double kStartupRatioTarget = 1.15;
constexpr double kMemoryRatioTarget = 1.08;
// WaitForMap gives up after this time and returns no window.
constexpr int kMapTimeoutMs = 20'000;
// The failure message in MeasureOnce spells this out as 10 s, so the two must change together.
constexpr int kExitTimeoutMs = 10'000;
constexpr int kHelperTimeoutMs = 5'000;

// The pid of the program being measured, or 0. Fail and the signal handler kill it, hence the type
// that a handler may read. It goes back to 0 after Reap, because the system may give a reaped pid
// to another process.
volatile sig_atomic_t currentChild = 0;

// The monotonic clock does not jump when the time of day is set, so differences between two calls
// are true durations.
std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepMs(int ms)
{
    // 1500 ms becomes 1 s and 500,000,000 ns; the nanosecond part has to stay below one second.
    timespec duration{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    // An interrupted nanosleep writes the time still left into the same struct, so the next round
    // sleeps only the rest.
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR) {
    }
}

// Never returns, so callers need no other branch after a failed check. It takes the measured
// program down with the probe.
[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_startup_probe: %s\n", message.c_str());
    if (currentChild > 0)
        kill(currentChild, SIGKILL);
    std::exit(1);
}

// A timeout or Ctrl+C on the probe must not leave the measured program running.
void OnTerminate(int)
{
    if (currentChild > 0)
        kill(currentChild, SIGKILL);
    // Only calls allowed inside a signal handler are used here: kill and _exit, not std::exit.
    // Status 3 tells this end from the 1 of Fail.
    _exit(3);
}

// A pidfd becomes readable when its process ends, so that end can be awaited with a timeout and in
// the same poll as the X connection.
int PidFd(pid_t pid)
{
    // The child has not been waited for yet, so its pid still names it even if it has already
    // ended.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        Fail("pidfd_open: " + std::string(std::strerror(errno)));
    return fd;
}

// Waits until the process ends or the timeout passes; true if it ended.
bool WaitReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    // A fixed deadline, so that interrupted polls do not lengthen the wait.
    const std::int64_t deadline = NowNs() + std::int64_t{timeoutMs} * 1'000'000;
    for (;;) {
        // The division cuts toward zero: 0.4 ms left and 0.4 ms over both give 0, a poll that
        // returns at once. Only a full millisecond past the deadline gives -1 and ends the loop.
        const auto left = static_cast<int>((deadline - NowNs()) / 1'000'000);
        if (left < 0)
            return false;
        const int ready = poll(&entry, 1, left);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            Fail("poll: " + std::string(std::strerror(errno)));
    }
}

// A started process and its pidfd. Reap closes the descriptor and sets both back to -1, so each
// Child is reaped once.
struct Child {
    pid_t pid = -1;
    int pidfd = -1;
};

// Starts a program with empty input and with both output streams appended to outputPath. The
// caller must hand the result to Reap, which frees the process entry and the pidfd.
Child Spawn(const std::vector<std::string>& args, const char* outputPath)
{
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which outlive the spawn call; the cast only
    // satisfies its signature.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending lets programs and helpers share one log without writing over each other's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added. Before the open above, this would copy the
    // probe's own stdout instead of the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    Child child;
    // Looks in PATH when the name holds no slash. It returns the error number itself, so errno is
    // not consulted.
    const int error = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        Fail("cannot start " + args[0] + ": " + std::strerror(error));
    child.pidfd = PidFd(child.pid);
    return child;
}

struct Ended {
    int status = 0;
    rusage usage{};
};

// Collects the exit status and resource usage. wait4 blocks until the process ends, so callers
// first wait on the pidfd or send SIGKILL where it might hang.
Ended Reap(Child& child)
{
    Ended ended;
    while (wait4(child.pid, &ended.status, 0, &ended.usage) < 0) {
        if (errno != EINTR)
            Fail("wait4: " + std::string(std::strerror(errno)));
    }
    close(child.pidfd);
    child = {};
    return ended;
}

// Runs a helper such as xdotool to its end; a helper that hangs is killed.
void RunHelper(const std::vector<std::string>& args, const char* outputPath)
{
    Child helper = Spawn(args, outputPath);
    if (!WaitReadable(helper.pidfd, kHelperTimeoutMs)) {
        std::fprintf(stderr, "bench_startup_probe: %s did not finish, killed\n", args[0].c_str());
        kill(helper.pid, SIGKILL);
    }
    // Needed after a kill too, or the helper would stay behind as a zombie. Its exit status is not
    // looked at.
    Reap(helper);
}

// The probe's own X connection, used to see from outside when a program's window is mapped. For
// each start, call Drain, spawn the program, then call WaitForMap. Copies are ruled out because
// each would disconnect the same connection.
class Display {
public:
    Display()
    {
        int screenNumber = 0;
        // A null name means the DISPLAY variable. xcb_connect returns an object even on failure,
        // so the error has to be asked for separately.
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            Fail("cannot connect to the X server (DISPLAY)");
        // Keeps the started programs from inheriting the probe's X connection.
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // Steps to the screen that DISPLAY names; for ":0.1" it advances once.
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        pidAtom_ = InternAtom("_NET_WM_PID");
        // Every new top-level window is announced here, whoever creates it.
        SelectEvents(root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        // xcb only queues requests; this sends the selection before any program is started.
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    struct Mapped {
        std::int64_t at;
        xcb_window_t window;
    };

    // The first map of a window created since the call that belongs to the process.
    // The window manager reparents a client into its frame, so the map is watched on each
    // new window itself, not only on the root.
    std::optional<Mapped> WaitForMap(const Child& child)
    {
        std::set<xcb_window_t> created;
        const std::int64_t deadline = NowNs() + std::int64_t{kMapTimeoutMs} * 1'000'000;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Taken before the queries below, so their round trips to the server do not count
                // as start-up time.
                const std::int64_t at = NowNs();
                std::optional<Mapped> mapped;
                // The top bit marks an event that another client sent; without the mask such an
                // event would match no case.
                switch (event->response_type & 0x7F) {
                case XCB_CREATE_NOTIFY: {
                    const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    // Windows with override_redirect, such as menus and tooltips, bypass the
                    // window manager and do not count as the program's window.
                    if (!create->override_redirect) {
                        created.insert(create->window);
                        // Select first, ask afterwards: a map that comes before the selection is
                        // found by IsMapped, a later one arrives as an event. The other order
                        // would leave a gap in which it is missed.
                        SelectEvents(create->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
                        // Mapped before the selection took effect: count it from now.
                        if (IsMapped(create->window) && OwnedBy(create->window, child.pid))
                            mapped = Mapped{NowNs(), create->window};
                    }
                    break;
                }
                case XCB_MAP_NOTIFY: {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect && created.contains(map->window)
                        && OwnedBy(map->window, child.pid))
                        mapped = Mapped{at, map->window};
                    break;
                }
                default: break;
                }
                // xcb hands over events allocated with malloc. The result is a copy, so the event
                // can go before the return.
                std::free(event);
                if (mapped)
                    return mapped;
            }
            // A null event means either an empty queue or a broken connection, so the two are told
            // apart here.
            if (xcb_connection_has_error(connection_))
                Fail("lost the X server");
            xcb_flush(connection_);

            // Watching the pidfd as well ends the wait as soon as the program dies, instead of
            // after the full 20 s.
            pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {child.pidfd, POLLIN, 0}};
            const auto left = static_cast<int>((deadline - NowNs()) / 1'000'000);
            if (left < 0)
                return std::nullopt;
            if (poll(fds, 2, left) < 0 && errno != EINTR)
                Fail("poll: " + std::string(std::strerror(errno)));
            if (fds[1].revents & POLLIN)
                return std::nullopt; // it ended without showing a window
        }
    }

    // Events of earlier runs must not count for the next one.
    void Drain()
    {
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

private:
    xcb_atom_t InternAtom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet, so this works before
        // any window has used the name.
        auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        if (reply == nullptr)
            Fail(std::string("cannot intern ") + name);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void SelectEvents(xcb_window_t window, std::uint32_t mask)
    {
        // If the window is already gone, the error arrives in the event queue with type 0, and the
        // default case of WaitForMap drops it.
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    }

    bool IsMapped(xcb_window_t window)
    {
        auto cookie = xcb_get_window_attributes(connection_, window);
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection_, cookie, nullptr);
        // No reply means that the window has vanished, which counts as not mapped. A mapped window
        // inside an unmapped parent counts as mapped.
        const bool mapped = reply != nullptr && reply->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(reply);
        return mapped;
    }

    // The window manager's frames carry no _NET_WM_PID of the program.
    bool OwnedBy(xcb_window_t window, pid_t pid)
    {
        // Reads one 32-bit unit from offset 0, which is all that a pid takes.
        auto cookie = xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        bool owned = false;
        // A window without the property gives format 0, so the value is copied only when exactly
        // four bytes of the right format came back.
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_property_value(reply), 4);
            // The pid must be that of the spawned process itself. A script that starts the real
            // program as a child of its own would not be recognised.
            owned = value == static_cast<std::uint32_t>(pid);
        }
        std::free(reply);
        return owned;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

struct Options {
    int runs = 15;
    int settleMs = 500;
    int idleSeconds = 10;
    bool idle = false;
    std::string childLog = "/dev/null";
    std::vector<std::string> programs;
};

int NumberArgument(const char* text, const char* option)
{
    // strtol sets end to the first character it did not use, so "12x" and an empty text are both
    // refused. A number too big for long is clamped and then fails the upper limit. That limit
    // also keeps seconds times 1000 within an int: 100,000 s is 100,000,000 ms.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100'000)
        Fail(std::string("bad number for ") + option + ": " + text);
    return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches no branch of its own and is
        // reported as unknown.
        const bool hasValue = i + 1 < argc;
        if (arg == "--idle")
            options.idle = true;
        else if (arg == "--runs" && hasValue)
            options.runs = NumberArgument(argv[++i], "--runs");
        else if (arg == "--settle-ms" && hasValue)
            options.settleMs = NumberArgument(argv[++i], "--settle-ms");
        else if (arg == "--idle-seconds" && hasValue)
            options.idleSeconds = NumberArgument(argv[++i], "--idle-seconds");
        else if (arg == "--child-log" && hasValue)
            options.childLog = argv[++i];
        else if (arg.starts_with("--"))
            Fail("unknown option " + arg);
        else
            options.programs.push_back(arg);
    }
    // Idle mode takes exactly one program. The other mode needs three, because MeasureStartup
    // reads positions 0, 1 and 2 as Kerbolan, bare window and label window.
    if (options.idle ? options.programs.size() != 1 : options.programs.size() < 3)
        Fail("usage: bench_startup_probe [--runs N] [--settle-ms N] [--child-log FILE] KERBOLAN BARE LABEL [OTHER...]\n"
             "       bench_startup_probe --idle [--idle-seconds N] [--child-log FILE] PROGRAM");
    // Median and Summarise need at least one value.
    if (!options.idle && options.runs < 1)
        Fail("--runs must be at least 1");
    return options;
}

// The figures of one program run from spawn to exit. Summarise picks one of them by member
// pointer, so a new figure must be a double as well.
struct Run {
    double startToMapMs;
    double closeToExitMs;
    double peakRssMiB;
    double cpuMs; // user and system time of the whole run: start, settle and close
};

std::string Hex(xcb_window_t window)
{
    // A window id has 32 bits, so the longest text is "0xffffffff": ten characters and the final
    // null.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", window);
    return text;
}

void Activate(xcb_window_t window, const Options& options)
{
    // With --sync xdotool returns only once the window is active; RunHelper cuts that wait off
    // after 5 s.
    RunHelper({"xdotool", "windowactivate", "--sync", Hex(window)}, options.childLog.c_str());
}

double CpuMs(const rusage& usage)
{
    // Seconds and microseconds both become milliseconds: 1 s and 250,000 µs give 1250.
    const auto ms = [](const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs a program once from start to Alt+F4. Missing windows, late exits and exit codes other than
// 0 end the whole probe, so no partial run enters the medians.
Run MeasureOnce(Display& display, const std::string& program, const Options& options)
{
    display.Drain();
    // Taken before the spawn, so creating the process counts as part of the start-up.
    const std::int64_t started = NowNs();
    Child child = Spawn({program}, options.childLog.c_str());
    currentChild = child.pid;
    const auto mapped = display.WaitForMap(child);
    if (!mapped)
        Fail(program + " showed no window");

    // The close is timed from a settled window that has the focus, as a person would close it.
    Activate(mapped->window, options);
    SleepMs(options.settleMs);
    // The key comes from a new xdotool process, so its start is part of the closing time, for each
    // program alike.
    const std::int64_t closing = NowNs();
    Child key = Spawn({"xdotool", "key", "alt+F4"}, options.childLog.c_str());
    // Waits for the program and not for xdotool, whose own end must not delay the measured one.
    if (!WaitReadable(child.pidfd, kExitTimeoutMs))
        Fail(program + " did not end within 10 s of Alt+F4");
    // Taken before Reap, to leave the clean-up out of the figure.
    const std::int64_t exited = NowNs();
    const Ended ended = Reap(child);
    currentChild = 0;
    // The helper is collected only now, after the timing is done.
    if (!WaitReadable(key.pidfd, kHelperTimeoutMs))
        kill(key.pid, SIGKILL);
    Reap(key);

    if (!WIFEXITED(ended.status) || WEXITSTATUS(ended.status) != 0)
        Fail(program + " did not end with exit code 0 (wait status " + std::to_string(ended.status) + ")");
    // Nanoseconds divided by 1e6 give milliseconds. Linux reports ru_maxrss in KiB, so 51,200
    // becomes 50.0 MiB.
    return {static_cast<double>(mapped->at - started) / 1e6, static_cast<double>(exited - closing) / 1e6,
            static_cast<double>(ended.usage.ru_maxrss) / 1024.0, CpuMs(ended.usage)};
}

// Takes a copy, since it sorts. An even count averages the middle two: 3, 1, 2, 10 sorts to 1, 2,
// 3, 10 and gives 2.5. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Summary {
    double median;
    double min;
    double max;
};

Summary Summarise(const std::vector<Run>& runs, double Run::* field)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*field);
    return {Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

const char* Verdict(double ratio, double target)
{
    // Compares the unrounded ratio: 1.154 against 1.15 is printed as 1.15 and still counts as
    // missed.
    return ratio <= target ? "MET" : "MISSED";
}

// Measures the programs in turn, then prints a table, the ratios and the RESULT lines. The order
// on the command line decides the roles; from position 3 on, programs are shown by their own
// names.
int MeasureStartup(const Options& options)
{
    Display display;
    const std::size_t programs = options.programs.size();
    std::vector<std::string> names = {"kerbolan", "bare window", "one-label window"};
    for (std::size_t p = 3; p < programs; ++p)
        names.push_back(options.programs[p]);

    // One run of each first, not counted: it fills the file and font caches.
    for (std::size_t p = 0; p < programs; ++p)
        MeasureOnce(display, options.programs[p], options);

    // One list of runs for each program, in command-line order; the names and summaries use the
    // same index.
    std::vector<std::vector<Run>> runs(programs);
    for (int i = 0; i < options.runs; ++i) {
        // Progress goes to stderr, which leaves stdout to the results.
        std::fprintf(stderr, "  run %2d:", i + 1);
        // Going through all programs within each round spreads a passing load on the machine over
        // them, instead of letting it hit one.
        for (std::size_t p = 0; p < programs; ++p) {
            runs[p].push_back(MeasureOnce(display, options.programs[p], options));
            const char* const label = p == 0 ? "kerbolan" : p == 1 ? "bare" : p == 2 ? "label" : "other";
            std::fprintf(stderr, "  %s %.1f ms / %.1f ms / %.1f MiB", label, runs[p].back().startToMapMs,
                         runs[p].back().closeToExitMs, runs[p].back().peakRssMiB);
        }
        std::fprintf(stderr, "\n");
    }

    std::vector<Summary> start(programs);
    // Hides the POSIX function close inside this function.
    std::vector<Summary> close(programs);
    std::vector<Summary> rss(programs);
    std::vector<Summary> cpu(programs);
    for (std::size_t p = 0; p < programs; ++p) {
        start[p] = Summarise(runs[p], &Run::startToMapMs);
        close[p] = Summarise(runs[p], &Run::closeToExitMs);
        rss[p] = Summarise(runs[p], &Run::peakRssMiB);
        cpu[p] = Summarise(runs[p], &Run::cpuMs);
    }

    std::printf("Start-up, close and memory: %d runs of each, alternating, after one uncounted run each\n",
                options.runs);
    std::printf("  median (min..max)   start to map, ms       Alt+F4 to exit, ms     peak RSS, MiB"
                "          CPU of the run, ms\n");
    for (std::size_t p = 0; p < programs; ++p)
        std::printf("  %-18s %7.1f (%5.1f..%5.1f)  %7.1f (%5.1f..%5.1f)  %6.1f (%5.1f..%5.1f)  %6.1f (%5.1f..%5.1f)\n",
                    names[p].c_str(), start[p].median, start[p].min, start[p].max, close[p].median, close[p].min,
                    close[p].max, rss[p].median, rss[p].min, rss[p].max, cpu[p].median, cpu[p].min, cpu[p].max);
    std::printf("  ratio kerbolan/bare window: start-up %.2f, close %.2f, memory %.2f (no targets: it draws no text)\n",
                start[0].median / start[1].median, close[0].median / close[1].median, rss[0].median / rss[1].median);
    // A ratio of two medians, not a median of ratios taken run by run.
    const double startRatio = start[0].median / start[2].median;
    const double closeRatio = close[0].median / close[2].median;
    const double memoryRatio = rss[0].median / rss[2].median;
    std::printf("  ratio kerbolan/one-label window: start-up %.2f (target <= %.2f: %s), close %.2f (no target), "
                "memory %.2f (target <= %.2f: %s)\n",
                startRatio, kStartupRatioTarget, Verdict(startRatio, kStartupRatioTarget), closeRatio,
                memoryRatio, kMemoryRatioTarget, Verdict(memoryRatio, kMemoryRatioTarget));
    for (std::size_t p = 3; p < programs; ++p)
        std::printf("  ratio %s/one-label window: start-up %.2f, memory %.2f (for comparison only)\n",
                    names[p].c_str(), start[p].median / start[2].median, rss[p].median / rss[2].median);
    std::printf("RESULT start-up ratio to the one-label window %.2f %s\n", startRatio,
                Verdict(startRatio, kStartupRatioTarget));
    std::printf("RESULT memory ratio to the one-label window %.2f %s\n", memoryRatio,
                Verdict(memoryRatio, kMemoryRatioTarget));
    // A missed target shows in the RESULT lines alone; the exit code stays 0.
    return 0;
}

// A snapshot of counters that grow from the start of the process; a span of time is the difference
// of two snapshots.
struct CpuUse {
    long long ticks = 0;      // utime + stime of the whole process
    long long runNs = 0;      // time on a CPU, summed over its threads
    long long timeslices = 0; // times a thread was put on a CPU
    int threads = 0;
};

CpuUse ReadCpuUse(pid_t pid)
{
    CpuUse use;
    const std::string base = "/proc/" + std::to_string(pid);
    if (FILE* stat = std::fopen((base + "/stat").c_str(), "r")) {
        char line[2048] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // The command name may hold blanks; the fields after it are plain numbers.
        const char* rest = read ? std::strrchr(line, ')') : nullptr;
        if (rest == nullptr)
            Fail("cannot read " + base + "/stat");
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        // The starred conversions skip eleven fields, from the state to the major faults of
        // children, and do not count in the return value. So 2 means that both times were read.
        if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
            Fail("cannot parse " + base + "/stat");
        use.ticks = static_cast<long long>(utime + stime);
    }
    // This directory holds one entry for each thread.
    if (DIR* tasks = opendir((base + "/task").c_str())) {
        while (const dirent* task = readdir(tasks)) {
            // Skips "." and "..".
            if (task->d_name[0] == '.')
                continue;
            FILE* schedstat = std::fopen((base + "/task/" + task->d_name + "/schedstat").c_str(), "r");
            // A thread may end between the listing and this open; it is then left out.
            if (schedstat == nullptr)
                continue;
            long long run = 0;
            long long wait = 0;
            long long slices = 0;
            // The three numbers are the time on a CPU, the time spent waiting for one and the
            // count of timeslices; the second is read only to reach the third.
            if (std::fscanf(schedstat, "%lld %lld %lld", &run, &wait, &slices) == 3) {
                use.runNs += run;
                use.timeslices += slices;
                ++use.threads;
            }
            std::fclose(schedstat);
        }
        closedir(tasks);
    }
    return use;
}

// Lets the program show its window, leaves it alone and reports the CPU use between two snapshots.
int MeasureIdle(const Options& options)
{
    Display display;
    const std::string& program = options.programs[0];
    Child child = Spawn({program}, options.childLog.c_str());
    currentChild = child.pid;
    const auto mapped = display.WaitForMap(child);
    if (!mapped)
        Fail(program + " showed no window");
    Activate(mapped->window, options);
    // Gives the work that follows the first map a second to finish, so that it is not counted as
    // idle use.
    SleepMs(1000);

    const CpuUse before = ReadCpuUse(child.pid);
    SleepMs(options.idleSeconds * 1000);
    const CpuUse after = ReadCpuUse(child.pid);
    const long long ticks = after.ticks - before.ticks;

    kill(child.pid, SIGTERM);
    // A program that ignores SIGTERM is killed after the timeout; otherwise Reap would block on
    // it.
    if (!WaitReadable(child.pidfd, kExitTimeoutMs))
        kill(child.pid, SIGKILL);
    const Ended ended = Reap(child);
    currentChild = 0;

    std::printf("Idle: %d s without input, from 1 s after the window was mapped (active, %d threads)\n",
                options.idleSeconds, after.threads);
    // sysconf tells how many ticks make a second, the unit of the counters in /proc.
    std::printf("  utime+stime: %lld ticks of 1/%ld s (target 0: %s)\n", ticks, sysconf(_SC_CLK_TCK),
                ticks == 0 ? "MET" : "MISSED");
    std::printf("  exact CPU time: %.3f ms, scheduled %lld times (about %.1f wake-ups a second)\n",
                static_cast<double>(after.runNs - before.runNs) / 1e6, after.timeslices - before.timeslices,
                static_cast<double>(after.timeslices - before.timeslices) / options.idleSeconds);
    // A program without a handler for SIGTERM dies from the signal, with wait status 15, and gets
    // this note. The measurement stands either way.
    if (!WIFEXITED(ended.status) || WEXITSTATUS(ended.status) != 0)
        std::printf("  note: it did not end with exit code 0 on SIGTERM (wait status %d)\n", ended.status);
    std::printf("RESULT idle ticks %lld %s\n", ticks, ticks == 0 ? "MET" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering also when stdout is a pipe: finished lines are out at once, and the _exit in
    // the signal handler, which flushes nothing, cannot lose them.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    // Installed before the first program starts, so that no child runs without the handler in
    // place.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);

    const Options options = ParseOptions(argc, argv);
    return options.idle ? MeasureIdle(options) : MeasureStartup(options);
}
