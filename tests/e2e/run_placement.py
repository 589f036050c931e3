#!/usr/bin/env python3
"""Where the real Kerbolan puts its windows, on several screen sizes and under openbox with
and without the focus given to new windows.

Usage: run_placement.py PATH/TO/kerbolan
Each window, frame and title bar included, must stand at Left = (screen width - outer width)
/ 2, Top likewise, never below 0: the main window at its first show, the information dialog
and the error box whenever they open. A main window the user has moved stays where it was
put, also when it is clicked. Screenshots of the whole screen land in the current directory.
Exits non-zero if any check fails.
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
from run_e2e import CheckFailed, Overrun, Program, expect, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SCREENS = [(1280, 1024), (800, 600), (640, 480)]
WINDOW_MANAGERS = [("focusNew yes", "focus-new-yes.xml"), ("focusNew no", "focus-new-no.xml")]
# Tab stops from the first one, the character field, to the code field on the right.
TO_CINZ_CODE = 3


class PlacementDesktop(run_e2e.Desktop):
    """An Xvfb display of the given size with openbox started on the given configuration."""

    def __init__(self, workdir, size, openbox_config):
        super().__init__(workdir)
        self.size = size
        self.openbox_config = openbox_config

    def start(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                    "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                   pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb", buffering=0) as reader:
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise CheckFailed("Xvfb did not report a display within 10 s")
                chunk = reader.read(16)
                if not chunk:
                    raise CheckFailed("Xvfb exited before reporting a display")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.spawn(["openbox", "--sm-disable", "--config-file", self.openbox_config],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                 10, "openbox did not start")

    def outer(self, window):
        """The window's outer rectangle (x, y, width, height), frame and title bar included."""
        info = self.run(["xwininfo", "-id", window])
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height|Map State):\s+(\S+)", info, re.M))
        if values.get("Map State") != "IsViewable":
            return None
        extents = self.properties(window).get("_NET_FRAME_EXTENTS", "")
        if not extents:
            return None
        left, right, top, bottom = (int(v) for v in re.findall(r"\d+", extents))
        return (int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top,
                int(values["Width"]) + left + right, int(values["Height"]) + top + bottom)

    def settled_outer(self, window, what):
        """The outer rectangle once it has stayed the same for half a second."""
        last, since = None, time.monotonic()
        deadline = since + 5
        while time.monotonic() < deadline:
            now = self.outer(window)
            if now != last:
                last, since = now, time.monotonic()
            elif now is not None and time.monotonic() - since >= 0.5:
                return now
            time.sleep(0.1)
        raise CheckFailed(f"{what} did not settle: last seen {last}")

    def centred(self, outer):
        width, height = self.size
        return (max(0, (width - outer[2]) // 2), max(0, (height - outer[3]) // 2))

    def expect_centred(self, window, what):
        outer = self.settled_outer(window, what)
        expect(outer[:2], self.centred(outer), f"{what}: outer top-left of {outer[2]}x{outer[3]}")
        return outer

    def shot(self, name):
        self.run(["import", "-window", "root", os.path.abspath(name)])


def check_main_window(desktop, program, label):
    outer = desktop.expect_centred(program.window, "main window at its first show")
    desktop.shot(f"placement-{label}-main.png")
    return outer


def check_moved_window_stays(desktop, program):
    # Moved by the window manager's own request, before the window was ever active.
    desktop.xdo("windowmove", program.window, "30", "40")
    moved = desktop.settled_outer(program.window, "the moved main window")
    if moved[:2] == desktop.centred(moved):
        raise CheckFailed("the window did not move")
    # A click in the window (on the picture) activates it: it must stay.
    desktop.xdo("mousemove", "--window", program.window, "100", "500", "click", "1")
    wait_for(lambda: desktop.active_window() == program.window, 5, "the click did not activate the window")
    expect(desktop.settled_outer(program.window, "the clicked main window"), moved, "after a click")
    # Dragged by its title bar, and clicked again.
    x, y = moved[0] + 60, moved[1] + 8
    desktop.xdo("mousemove", str(x), str(y), "mousedown", "1")
    desktop.xdo("mousemove", str(x + 15), str(y + 10))
    desktop.xdo("mousemove", str(x + 25), str(y + 15), "mouseup", "1")
    dragged = desktop.settled_outer(program.window, "the dragged main window")
    expect(dragged[:2], (moved[0] + 25, moved[1] + 15), "dragged by the title bar")
    desktop.xdo("mousemove", "--window", program.window, "100", "500", "click", "1")
    time.sleep(0.3)
    expect(desktop.settled_outer(program.window, "the clicked main window"), dragged, "after the second click")


def check_box(desktop, program, open_keys, title, label, shot):
    program.activate()
    program.keys(*open_keys)
    box = desktop.find_window(program.proc.pid, "^" + re.escape(title) + "$")
    try:
        outer = desktop.expect_centred(box, label)
        desktop.shot(shot)
        return outer
    finally:
        program.keys("Return")
        wait_for(lambda: not desktop.visible_windows(program.proc.pid, "^" + re.escape(title) + "$"),
                 5, f"Return did not close the {label}")


def check_one_desktop(workdir, program_path, size, manager, config, report):
    label = f"{size[0]}x{size[1]}-{manager.replace(' ', '-')}"
    desktop = PlacementDesktop(workdir, size, os.path.join(HERE, "openbox", config))
    try:
        desktop.start()
        program = Program(desktop, program_path)
        try:
            report(f"{label}: main window centred at its first show",
                   lambda: check_main_window(desktop, program, label))
            report(f"{label}: moved main window stays when clicked",
                   lambda: check_moved_window_stays(desktop, program))
            report(f"{label}: information dialog centred",
                   lambda: check_box(desktop, program, ["alt+i"], "Informationen", "information dialog",
                                     f"placement-{label}-information.png"))

            def error_box():
                program.activate()
                program.keys("alt+a")  # back to the first field, empty
                program.activate()
                desktop.xdo("key", *["Tab"] * TO_CINZ_CODE)
                program.type("abc")
                return check_box(desktop, program, ["Tab", "Return"], "kerbolan", "error box",
                                 f"placement-{label}-error.png")
            report(f"{label}: error box centred", error_box)
        finally:
            program.end()
    finally:
        desktop.stop()


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: run_placement.py PATH/TO/kerbolan")
    missing = [tool for tool in run_e2e.TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("placement: missing tools: " + ", ".join(missing))
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(150)
    failures = []

    def report(name, check):
        started = time.monotonic()
        try:
            check()
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:  # one broken check must not stop the others
            failures.append(name)
            print(f"FAIL {name}: {error}", flush=True)

    try:
        for size in SCREENS:
            for manager, config in WINDOW_MANAGERS:
                with tempfile.TemporaryDirectory(prefix="kerbolan-placement-") as workdir:
                    path = os.path.join(workdir, "kerbolan")
                    shutil.copy2(sys.argv[1], path)
                    try:
                        check_one_desktop(workdir, path, size, manager, config, report)
                    except CheckFailed as error:
                        failures.append(f"{size} {manager}")
                        print(f"FAIL desktop {size} {manager}: {error}", flush=True)
    except Overrun as error:
        failures.append("overrun")
        print(f"FAIL {error}", flush=True)
    finally:
        signal.alarm(0)
    if failures:
        print("placement: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
