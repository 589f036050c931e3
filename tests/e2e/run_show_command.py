#!/usr/bin/env python3
"""The real Kerbolan started minimised or maximised, as a desktop on X11 asks for it: by a
rule of the window manager (openbox's <applications> rules, tests/e2e/openbox/start-*.xml).

Usage: run_show_command.py PATH/TO/kerbolan

Started minimised: the window is mapped iconic (WM_STATE Iconic, _NET_WM_STATE_HIDDEN) and
stays so until it is restored from outside. Restored, it stands centred by its outer size
(frame and title bar included) with its client area of 438 x 591, the focus in the
character field (a typed A converts to 65), and it keeps its place when minimised and
restored again.

Started maximised: openbox will not maximise a window of fixed size. The window must come
up as it always does: not maximised, of fixed size (its maximum size its minimum, no resize
offered by the window manager), client area 438 x 591, centred by its outer size, the focus
in the character field; a later request to maximise it changes nothing.

Each start is a display of its own (tools/with-virtual-display), on which this runner runs
itself again. Screenshots land in the current directory. Exits non-zero if any check fails.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import run_e2e
from run_desktops import PlacementDesktop, ProgramStarted
from run_e2e import CheckFailed, Overrun, expect, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1280, 1024)
STARTS = {"minimised": "start-iconic.xml", "maximised": "start-maximized.xml"}


class IconicProgram(ProgramStarted):
    """The program, its main window found whether it is mapped or not."""

    def __init__(self, desktop, path):
        self.desktop = desktop
        self.stderr = tempfile.TemporaryFile(dir=desktop.workdir)
        self.proc = subprocess.Popen([path], env=desktop.env, preexec_fn=run_e2e.die_with_parent,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        desktop.processes.append(self.proc)
        try:
            self.window = desktop.xdo("search", "--sync", "--all", "--pid", str(self.proc.pid),
                                      "--name", run_e2e.CAPTION_PATTERN).split()[0]
        except CheckFailed:
            self.end()
            raise


def xprop(desktop, window, *names):
    return desktop.run(["xprop", "-id", window, *names])


def wm_state(desktop, window):
    match = re.search(r"window state: (\w+)", xprop(desktop, window, "WM_STATE"))
    return match.group(1) if match else None


def net_wm_state(desktop, window):
    return set(re.findall(r"_NET_WM_STATE_\w+", xprop(desktop, window, "_NET_WM_STATE")))


def client_size(desktop, window):
    info = desktop.run(["xwininfo", "-id", window])
    return tuple(int(v) for v in re.findall(r"^\s*(?:Width|Height):\s+(\d+)", info, re.M))


def map_state(desktop, window):
    return re.search(r"Map State:\s+(\w+)", desktop.run(["xwininfo", "-id", window])).group(1)


def expect_iconic(desktop, window, what):
    expect(wm_state(desktop, window), "Iconic", f"{what}: WM_STATE")
    if "_NET_WM_STATE_HIDDEN" not in net_wm_state(desktop, window):
        raise CheckFailed(f"{what}: _NET_WM_STATE lacks _NET_WM_STATE_HIDDEN")
    expect(map_state(desktop, window), "IsUnMapped", f"{what}: map state")


def expect_first_field_focused(desktop, program):
    """A typed A lands in the character field: Umwandeln below it shows its code."""
    program.type("A")
    program.keys("Tab", "Return", "Tab")
    expect(desktop.copy_focused("the code field"), "65", "code of the A typed at once")


def check_minimised_start(desktop, program, report):
    def mapped_iconic():
        wait_for(lambda: wm_state(desktop, program.window) == "Iconic", 5, "the window never became iconic")
        expect_iconic(desktop, program.window, "at the start")
        # Nothing of the tool's own may bring it up: it waits for the user.
        time.sleep(1)
        expect_iconic(desktop, program.window, "a second after the start")
    report("started minimised: the window is mapped iconic and stays so", mapped_iconic)

    def restore():
        program.activate()
        wait_for(lambda: wm_state(desktop, program.window) == "Normal", 5, "the window was not restored")
        desktop.expect_centred(program.window, "the main window when first restored")
        expect(client_size(desktop, program.window), (run_e2e.CLIENT_W, run_e2e.CLIENT_H), "client size")
        if "_NET_WM_STATE_HIDDEN" in net_wm_state(desktop, program.window):
            raise CheckFailed("restored, _NET_WM_STATE still holds _NET_WM_STATE_HIDDEN")
        desktop.shot("show-command-minimised-restored.png")
    report("restored: centred by its outer size, client area 438 x 591", restore)
    report("restored: the focus in the character field", lambda: expect_first_field_focused(desktop, program))

    def again():
        program.activate()
        before = desktop.settled_outer(program.window, "the restored main window")
        desktop.xdo("windowminimize", "--sync", program.window)
        wait_for(lambda: wm_state(desktop, program.window) == "Iconic", 5, "the window did not minimise")
        program.activate()
        expect(desktop.settled_outer(program.window, "the main window restored again"), before,
               "outer rectangle after minimising and restoring again")
    report("minimised and restored again: the same place", again)


def size_hints(desktop, window):
    hints = xprop(desktop, window, "WM_NORMAL_HINTS")
    found = {}
    for kind in ("minimum", "maximum"):
        match = re.search(rf"program specified {kind} size: (\d+) by (\d+)", hints)
        found[kind] = (int(match.group(1)), int(match.group(2))) if match else None
    return found


def expect_fixed(desktop, program, what):
    """Not maximised, of fixed size, and the window manager offers neither resizing nor
    maximising it."""
    wait_for(lambda: desktop.outer(program.window), 5, f"{what}: the window is not mapped")
    expect(client_size(desktop, program.window), (run_e2e.CLIENT_W, run_e2e.CLIENT_H), f"{what}: client size")
    states = net_wm_state(desktop, program.window) & {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}
    expect(states, set(), f"{what}: maximised states in _NET_WM_STATE")
    fixed = (run_e2e.CLIENT_W, run_e2e.CLIENT_H)
    expect(size_hints(desktop, program.window), {"minimum": fixed, "maximum": fixed}, f"{what}: size hints")
    actions = xprop(desktop, program.window, "_NET_WM_ALLOWED_ACTIONS")
    offered = [a for a in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT")
               if a in actions]
    expect(offered, [], f"{what}: actions the window manager offers")


def check_maximised_start(desktop, program, report):
    what = "the main window started maximised"
    report("started maximised under openbox: not maximised, of fixed size",
           lambda: expect_fixed(desktop, program, what))
    started = {}

    def centred():
        started["outer"] = desktop.expect_centred(program.window, what)
        desktop.shot("show-command-maximised.png")
    report("started maximised under openbox: centred by its outer size", centred)

    def focused():
        program.activate()
        expect_first_field_focused(desktop, program)
    report("started maximised: the focus in the character field", focused)

    def maximise_later():
        desktop.run(["wmctrl", "-i", "-r", program.window, "-b", "add,maximized_vert,maximized_horz"])
        time.sleep(0.5)
        expect_fixed(desktop, program, "after a request to maximise")
        outer = desktop.expect_centred(program.window, "after a request to maximise")
        if "outer" in started:
            expect(outer, started["outer"], "outer rectangle after a request to maximise")
    report("a later request to maximise changes nothing", maximise_later)


def on_display(start, program_path):
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(60)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("show command: terminated"))
    report = run_e2e.CheckReport()
    failures = report.failures

    with tempfile.TemporaryDirectory(prefix="kerbolan-show-command-") as workdir:
        # The window manager's rule finds the tool by its class, the program file's name.
        path = os.path.join(workdir, "kerbolan")
        shutil.copy2(program_path, path)
        desktop = PlacementDesktop(workdir, SCREEN)
        try:
            program = IconicProgram(desktop, path)
            try:
                (check_minimised_start if start == "minimised" else check_maximised_start)(desktop, program, report)
            finally:
                program.end()
        except (CheckFailed, Overrun) as error:
            failures.append("start")
            print(f"FAIL started {start}: {error}", flush=True)
        finally:
            signal.alarm(0)
            desktop.stop()
    return 1 if failures else 0


def main():
    if sys.argv[1:2] == [run_e2e.ON_DISPLAY] and len(sys.argv) == 4 and sys.argv[2] in STARTS:
        return on_display(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: run_show_command.py PATH/TO/kerbolan")
    missing = [tool for tool in run_e2e.TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("show command: missing tools: " + ", ".join(missing))
    failures = []
    for start, config in STARTS.items():
        command = run_e2e.on_virtual_display(
            ["--screen", f"{SCREEN[0]}x{SCREEN[1]}", "--dpi", "96", "--openbox-rc", os.path.join(HERE, "openbox", config)],
            sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY, start, sys.argv[1])
        try:
            code = subprocess.run(command, timeout=90).returncode
        except subprocess.TimeoutExpired:
            code = "overrun"
            print(f"FAIL overran 90 s started {start}", flush=True)
        if code != 0:
            failures.append(start)
    if failures:
        print("show command: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
