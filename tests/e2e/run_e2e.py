#!/usr/bin/env python3
"""Starts the real Kerbolan under Xvfb and openbox and drives it from outside.

Usage: run_e2e.py PATH/TO/kerbolan
It runs itself again on a display of its own (tools/with-virtual-display).
Screenshots land in the current directory. Exits non-zero if any check fails.
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from main_window_figures import CLIENT_H, CLIENT_W, control_middle

CAPTION = "Kerbolan (V1.1)"
CAPTION_PATTERN = r"^Kerbolan \(V1\.1\)$"
SCREEN_W, SCREEN_H = 1280, 1024
SCHLIESSEN_CENTRE = control_middle("BitBtnSchliessen")
TOOLS = ["Xvfb", "setxkbmap", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "wmctrl", "import",
         "identify"]
SENTINEL = "kerbolan-e2e-nothing-copied"
ON_DISPLAY = "--on-display"
VIRTUAL_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                               "with-virtual-display")


def on_virtual_display(options, *command):
    """The command line that runs command on a display of its own, in a fresh session."""
    return [VIRTUAL_DISPLAY, *options, "--", *command]

# Tab stops in order; the indices below walk the form by them.
TAB_STOPS = 11
ZINC_ZEICHEN, ZINC_CODE, CINZ_CODE, AUFLISTEN = 0, 2, 3, 6


class CheckFailed(Exception):
    pass


class Overrun(BaseException):
    """Ends the whole run, not just the check it interrupts."""


class CheckReport:
    """Runs named checks, each reported in a line of its own: PASS with its time, or FAIL with
    its error. A check that fails does not stop the next; an overrun ends them all. The names
    of the checks that failed are kept in failures, where the caller adds its own."""

    def __init__(self, prefix=""):
        self.prefix = prefix
        self.failures = []

    def __call__(self, name, check):
        started = time.monotonic()
        try:
            check()
            print(f"PASS {self.prefix}{name} ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:  # one broken check must not stop the others
            self.failures.append(name)
            print(f"FAIL {self.prefix}{name}: {error}", flush=True)


def die_with_parent():
    # A killed runner must not leave an X server behind.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def with_leak_suppressions(env, *options):
    """The environment with the system libraries' own leaks suppressed: in a sanitizer build an
    exit code spoiled by one of them is no finding here. The full unwinder lets the
    suppressions see Qt's frames above those of its own allocations."""
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + suppressions,
                                                 "fast_unwind_on_malloc=0", *options]))
    return env


class Desktop:
    """The programs started on the virtual display."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        # The display, its window manager and a fresh session come from tools/with-virtual-display.
        self.env = with_leak_suppressions(dict(os.environ))

    def spawn(self, args, **kwargs):
        proc = subprocess.Popen(args, env=self.env, preexec_fn=die_with_parent, **kwargs)
        self.processes.append(proc)
        return proc

    def stop(self):
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(self.processes):
            try:
                proc.wait(timeout=3)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def run(self, args, timeout=10, check=True):
        try:
            done = subprocess.run(args, env=self.env, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{' '.join(args)} timed out after {timeout} s")
        if check and done.returncode != 0:
            raise CheckFailed(f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def xdo(self, *args, timeout=10):
        return self.run(["xdotool", *args], timeout=timeout)

    def active_window(self):
        return self.run(["xdotool", "getactivewindow"], check=False).strip()

    def find_window(self, pid, name_pattern, timeout=30):
        # xdotool gives up with BadWindow when a window it is looking at goes away meanwhile
        # (another program's, closing): that says nothing of the window sought.
        deadline = time.monotonic() + timeout
        while True:
            try:
                out = self.xdo("search", "--sync", "--onlyvisible", "--all", "--pid", str(pid),
                               "--name", name_pattern, timeout=max(1, deadline - time.monotonic()))
                return out.split()[0]
            except CheckFailed as failure:
                if "BadWindow" not in str(failure) or time.monotonic() >= deadline:
                    raise

    def visible_windows(self, pid, name_pattern):
        out = self.run(["xdotool", "search", "--onlyvisible", "--all", "--pid", str(pid),
                        "--name", name_pattern], check=False)
        return out.split()

    def properties(self, window):
        props = {}
        for line in self.run(["xprop", "-id", window]).splitlines():
            match = re.match(r"^(\w+)\([\w ]+\) = (.*)$", line)
            if match:
                props[match.group(1)] = match.group(2)
        return props

    def clipboard(self):
        return self.run(["xclip", "-o", "-selection", "clipboard"], timeout=3, check=False)

    def copy_focused(self, what):
        """Select all and copy in the focused control; returns the copied text."""
        # xclip forks, holds the sentinel and goes once the program takes the clipboard.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=SENTINEL, text=True,
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=5, check=True)
        self.xdo("key", "ctrl+a", "ctrl+c")

        def copied():
            text = self.clipboard()
            return text if text != SENTINEL else None
        return wait_for(copied, 3, f"ctrl+c copied nothing from {what}")


class Program:
    def __init__(self, desktop, path):
        self.desktop = desktop
        self.stderr = tempfile.TemporaryFile(dir=desktop.workdir)
        self.proc = desktop.spawn([path], stdout=subprocess.DEVNULL, stderr=self.stderr)
        try:
            self.window = desktop.find_window(self.proc.pid, CAPTION_PATTERN)
        except CheckFailed as failure:
            state = "running" if self.proc.poll() is None else f"ended with {self.proc.returncode}"
            said = self.stderr_tail().strip()
            self.end()
            raise CheckFailed(f"{failure} (the program: {state}" + (f"; it said: {said}" if said else "") + ")")

    def activate(self):
        self.desktop.xdo("windowactivate", "--sync", self.window)

    def keys(self, *names):
        self.desktop.xdo("key", *names)

    def tab(self, count=1):
        if count:
            self.keys(*["Tab"] * count)

    def type(self, text):
        self.desktop.xdo("type", text)

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program did not end within {timeout} s")

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()

    def stderr_tail(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")[-800:]


def wait_for(condition, timeout, message):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise CheckFailed(message)
        time.sleep(0.1)


def expect(actual, wanted, what):
    if actual != wanted:
        raise CheckFailed(f"{what}: got {actual!r}, wanted {wanted!r}")


def prop_strings(value):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', value or "")


def expect_error_box(program, title, text):
    """The box appears titled with the application title, shows the text, closes with Return
    and gives the activation back to the main window."""
    desktop = program.desktop
    box = desktop.find_window(program.proc.pid, "^" + re.escape(title) + "$")
    expect(prop_strings(desktop.properties(box).get("WM_NAME")), [title], "error box WM_NAME")
    wait_for(lambda: desktop.active_window() == box, 5, "the error box is not the active window")
    try:
        copied = desktop.copy_focused("the error box")
        if text not in copied:
            raise CheckFailed(f"error box text: copied {copied!r}, wanted it to contain {text!r}")
    finally:
        program.keys("Return")
        wait_for(lambda: not desktop.visible_windows(program.proc.pid, "^" + re.escape(title) + "$"),
                 5, "Return did not close the error box")
        wait_for(lambda: desktop.active_window() == program.window, 5,
                 "the main window is not active again after the error box")


def check_window(desktop, paths):
    program = Program(desktop, paths["kerbolan"])
    try:
        program.activate()
        props = desktop.properties(program.window)
        expect(prop_strings(props.get("_NET_WM_NAME")), [CAPTION], "_NET_WM_NAME")
        expect(prop_strings(props.get("WM_NAME")), [CAPTION], "WM_NAME")
        expect(prop_strings(props.get("_NET_WM_ICON_NAME")), ["kerbolan"], "_NET_WM_ICON_NAME")
        expect(prop_strings(props.get("WM_CLASS"))[1:], ["kerbolan"], "WM_CLASS class")

        def geometry():
            info = desktop.run(["xwininfo", "-id", program.window])
            values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info, re.M))
            extents = desktop.properties(program.window).get("_NET_FRAME_EXTENTS", "")
            left, right, top, bottom = (int(v) for v in re.findall(r"\d+", extents)) if extents else (0,) * 4
            outer_w = int(values["Width"]) + left + right
            outer_h = int(values["Height"]) + top + bottom
            return (int(values["Width"]), int(values["Height"]),
                    int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top,
                    max(0, (SCREEN_W - outer_w) // 2), max(0, (SCREEN_H - outer_h) // 2), extents)

        # The program re-centres once the frame is known; give it that moment.
        deadline = time.monotonic() + 3
        while True:
            width, height, frame_x, frame_y, want_x, want_y, extents = geometry()
            if (frame_x, frame_y) == (want_x, want_y) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        expect((width, height), (CLIENT_W, CLIENT_H), "client size")
        expect((frame_x, frame_y), (want_x, want_y), f"frame position (frame extents {extents!r})")
    finally:
        program.end()


def check_renamed_copy(desktop, paths):
    program = Program(desktop, paths["RuziRidav.V2"])
    try:
        props = desktop.properties(program.window)
        expect(prop_strings(props.get("_NET_WM_NAME")), [CAPTION], "_NET_WM_NAME")
        expect(prop_strings(props.get("_NET_WM_ICON_NAME")), ["Ruziridav"], "_NET_WM_ICON_NAME")
        expect(prop_strings(props.get("WM_CLASS"))[1:], ["Ruziridav"], "WM_CLASS class")
        program.activate()
        # Enter in an edit field must not reach the Umwandeln button.
        program.keys("Return")
        time.sleep(0.3)
        if desktop.visible_windows(program.proc.pid, "^Ruziridav$"):
            raise CheckFailed("Return in the empty character field opened a box")
        program.tab()
        program.keys("Return")
        expect_error_box(program, "Ruziridav", "Bitte geben Sie ein Zeichen ein.")
    finally:
        program.end()


def check_conversions(desktop, paths):
    program = Program(desktop, paths["kerbolan"])
    try:
        program.activate()
        # The first focus is the character field; Enter on Umwandeln fills the code below it.
        program.type("A")
        program.keys("Tab", "Return", "Tab")
        expect(desktop.copy_focused("the code field"), "65", "code of 'A'")
        # Tab wraps around after the last stop back to the character field.
        program.tab(TAB_STOPS - ZINC_CODE)
        program.keys("ctrl+a")
        program.type("ä")
        program.keys("Tab", "Return", "Tab")
        expect(desktop.copy_focused("the code field"), "228", "code of 'ä'")
        program.tab(CINZ_CODE - ZINC_CODE)
        program.type("65")
        program.keys("Tab", "Return", "Tab")
        expect(desktop.copy_focused("the character field"), "A", "character of 65")
        program.keys("shift+Tab", "shift+Tab", "ctrl+a")
        program.type("abc")
        program.keys("Tab", "Return")
        expect_error_box(program, "kerbolan", "'abc' ist kein gültiger Integerwert.")
    finally:
        program.end()


def conversion_cases(count, seed=2026):
    """Alternating character and code conversions; no two results in a row are the same."""
    import random
    chosen = random.Random(seed)
    characters = "ABCXYZabcxyz0123456789äöüßÄÖÜ"
    cases, previous = [], None
    while len(cases) < count:
        if len(cases) % 2 == 0:
            character = chosen.choice(characters)
            case = ("character", character, str(character.encode("cp1252")[0]))
        else:
            code = chosen.choice([c for c in range(33, 127)] + [228, 246, 252, 223])
            text = chosen.choice([str(code), f"${code:X}", f"0x{code:x}", str(code + 256), str(code - 256)])
            case = ("code", text, bytes([code]).decode("cp1252"))
        if case[2] != previous:
            cases.append(case)
            previous = case[2]
    return cases


def check_many_conversions(desktop, paths):
    """Typed at a brisk pace from outside: every result must be right, no key lost."""
    program = Program(desktop, paths["kerbolan"])
    try:
        program.activate()
        program.tab(CINZ_CODE)  # park in the right group's code field
        field = CINZ_CODE
        for number, (kind, typed, wanted) in enumerate(conversion_cases(200)):
            target = ZINC_ZEICHEN if kind == "character" else CINZ_CODE
            # To the input field the shorter way round; tabbing into it selects its text.
            backwards, forwards = (field - target) % TAB_STOPS, (target - field) % TAB_STOPS
            keys = ["shift+Tab"] * backwards if backwards <= forwards else ["Tab"] * forwards
            # "type" takes every word after it as text, so it ends its command line.
            desktop.xdo(*(["key", "--delay", "8", *keys] if keys else []), "type", "--delay", "8", "--", typed)
            desktop.xdo("key", "--delay", "8", "Tab", "Return", "Tab", "ctrl+a", "ctrl+c")
            field = target + 2
            got = wait_for(lambda: (lambda text: text if text == wanted else None)(desktop.clipboard()), 3,
                           f"conversion {number + 1} of {typed!r}: wanted {wanted!r}, got {desktop.clipboard()!r}")
            expect(got, wanted, f"conversion {number + 1} of {typed!r}")
    finally:
        program.end()


def close_ways(desktop):
    def click_schliessen(program):
        x, y = SCHLIESSEN_CENTRE
        desktop.xdo("mousemove", "--window", program.window, str(x), str(y), "click", "1")

    return [
        ("Alt+F4", lambda p: p.keys("alt+F4")),
        ("close box", lambda p: desktop.run(["wmctrl", "-i", "-c", p.window])),
        ("click on Schließen", click_schliessen),
        ("Alt+S", lambda p: p.keys("alt+s")),
        ("SIGTERM", lambda p: p.proc.send_signal(signal.SIGTERM)),
        ("SIGHUP", lambda p: p.proc.send_signal(signal.SIGHUP)),
        ("SIGINT", lambda p: p.proc.send_signal(signal.SIGINT)),
    ]


def check_closing(desktop, paths, report):
    for name, close in close_ways(desktop):
        def one_way():
            program = Program(desktop, paths["kerbolan"])
            try:
                program.activate()
                close(program)
                code = program.wait_exit()
                if code != 0:
                    raise CheckFailed(f"exit code {code}; stderr: {program.stderr_tail()}")
            finally:
                program.end()
        report(f"closing by {name} ends with 0", one_way)


def check_no_display(desktop, paths):
    env = {k: v for k, v in desktop.env.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    done = subprocess.run([paths["kerbolan"]], env=env, capture_output=True, text=True, timeout=10)
    expect(done.returncode, 1, "exit code")
    lines = done.stderr.splitlines()
    if len(lines) != 1 or lines[0] != "kerbolan: keine grafische Anzeige (DISPLAY ist nicht gesetzt); " \
            "starten Sie das Programm in einer Desktop-Sitzung.":
        raise CheckFailed(f"stderr: {done.stderr!r}")
    expect(done.stdout, "", "stdout")


def unused_display_number():
    # A display number with no server: neither its socket nor its lock file is there.
    for number in range(5000 + os.getpid() % 1000, 7000):
        if not any(os.path.exists(path % number) for path in ("/tmp/.X11-unix/X%d", "/tmp/.X%d-lock")):
            return number
    raise CheckFailed("no free display number")


def check_unreachable_display(desktop, paths):
    """A display variable that names no running display: one line, exit code 1, no abort."""
    base = {k: v for k, v in desktop.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    missing_socket = f"kerbolan-e2e-missing-{os.getpid()}"
    if os.path.exists(os.path.join(base["XDG_RUNTIME_DIR"], missing_socket)):
        raise CheckFailed("the missing socket exists")
    cases = [
        ("DISPLAY without a server", {"DISPLAY": f":{unused_display_number()}", "QT_QPA_PLATFORM": "xcb"}),
        ("DISPLAY without a server, platform chosen by Qt", {"DISPLAY": f":{unused_display_number()}"}),
        ("WAYLAND_DISPLAY naming a missing socket", {"WAYLAND_DISPLAY": missing_socket, "QT_QPA_PLATFORM": "wayland"}),
        ("WAYLAND_DISPLAY alone, naming a missing socket", {"WAYLAND_DISPLAY": missing_socket}),
    ]
    problems = []
    for name, variables in cases:
        done = subprocess.run([paths["kerbolan"]], env={**base, **variables}, capture_output=True, text=True,
                              timeout=20)
        lines = done.stderr.splitlines()
        named = ", ".join(f"{k}={v}" for k, v in variables.items())
        if done.returncode != 1 or done.stdout or len(lines) != 1 \
                or not lines[0].startswith("kerbolan: die grafische Anzeige ist nicht erreichbar (") \
                or not all(f"{k}={v}" in lines[0] for k, v in variables.items()):
            problems.append(f"{name} ({named}): exit code {done.returncode}, stderr {done.stderr!r}")
    if problems:
        raise CheckFailed("; ".join(problems))


def check_display_lost(desktop, paths):
    """The X server goes away under the running program: the end of the session, as a
    log-off is. One German line, exit code 0, nothing of Qt's."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=die_with_parent)
    os.close(write_end)
    program = None
    try:
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise CheckFailed("the second X server did not start")
        env = {**desktop.env, "DISPLAY": f":{number}", "QT_QPA_PLATFORM": "xcb"}
        stderr = tempfile.TemporaryFile(dir=desktop.workdir)
        program = subprocess.Popen([paths["kerbolan"]], env=env, stdout=subprocess.DEVNULL, stderr=stderr,
                                   preexec_fn=die_with_parent)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid), "--name",
                        CAPTION_PATTERN], env=env, capture_output=True, timeout=20, check=True)
        server.kill()
        server.wait()
        try:
            status = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the program still ran 20 s after its X server died")
        stderr.seek(0)
        said = stderr.read().decode(errors="replace")
        expect(said, "kerbolan: die Verbindung zur grafischen Anzeige ist verloren; das Programm endet.\n", "stderr")
        expect(status, 0, "exit code")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if server.poll() is None:
            server.kill()
            server.wait()


def screenshot(desktop, program, path):
    # Paints arrive after the keys; take the picture once two captures agree.
    raw = lambda: subprocess.run(["import", "-window", program.window, "-depth", "8", "rgb:-"],
                                 env=desktop.env, capture_output=True, timeout=10).stdout
    previous = raw()
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        time.sleep(0.15)
        current = raw()
        if current == previous:
            break
        previous = current
    desktop.run(["import", "-window", program.window, path])
    expect(desktop.run(["identify", "-format", "%wx%h", path]), f"{CLIENT_W}x{CLIENT_H}",
           f"size of {os.path.basename(path)}")


def check_screenshots(desktop, paths):
    program = Program(desktop, paths["kerbolan"])
    try:
        program.activate()
        screenshot(desktop, program, os.path.abspath("e2e-main-window.png"))
        program.tab(AUFLISTEN - ZINC_ZEICHEN)
        program.keys("Return")
        screenshot(desktop, program, os.path.abspath("e2e-main-window-listing.png"))
    finally:
        program.end()


def overrun(*_):
    raise Overrun("the whole run took over 150 s")


def main():
    on_display = sys.argv[1:2] == [ON_DISPLAY]
    args = sys.argv[2:] if on_display else sys.argv[1:]
    if len(args) != 1 or not os.access(args[0], os.X_OK):
        sys.exit("usage: run_e2e.py PATH/TO/kerbolan")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("e2e: missing tools: " + ", ".join(missing)
                 + " (install xvfb openbox xdotool xclip x11-utils wmctrl imagemagick, see packages.txt)")
    if not on_display:
        # This runner again, on a display of its own with openbox and a fresh session. With ä
        # on a key of its own, xdotool need not remap a spare keycode for it, which races with
        # the program reading the keymap.
        command = on_virtual_display(["--screen", f"{SCREEN_W}x{SCREEN_H}", "--dpi", "96", "--layout", "de"],
                                     sys.executable, os.path.abspath(__file__), ON_DISPLAY, args[0])
        os.execv(command[0], command)
    signal.signal(signal.SIGALRM, overrun)
    signal.alarm(150)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("e2e: terminated"))

    report = CheckReport()
    failures = report.failures

    with tempfile.TemporaryDirectory(prefix="kerbolan-e2e-") as workdir:
        paths = {}
        for name in ("kerbolan", "RuziRidav.V2"):
            paths[name] = os.path.join(workdir, name)
            shutil.copy2(args[0], paths[name])
        desktop = Desktop(workdir)
        try:
            report("window caption, size, centring and title", lambda: check_window(desktop, paths))
            report("renamed copy titles itself Ruziridav", lambda: check_renamed_copy(desktop, paths))
            report("conversions typed with real keys", lambda: check_conversions(desktop, paths))
            report("200 conversions typed from outside", lambda: check_many_conversions(desktop, paths))
            check_closing(desktop, paths, report)
            report("no display: one line and exit code 1", lambda: check_no_display(desktop, paths))
            report("unreachable display: one line and exit code 1",
                   lambda: check_unreachable_display(desktop, paths))
            report("X server gone: one line and exit code 0", lambda: check_display_lost(desktop, paths))
            report("screenshots", lambda: check_screenshots(desktop, paths))
        except (CheckFailed, Overrun) as error:
            failures.append("desktop")
            print(f"FAIL desktop: {error}", flush=True)
        finally:
            signal.alarm(0)
            desktop.stop()
    if failures:
        print("e2e: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
