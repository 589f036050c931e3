#!/usr/bin/env python3
"""The real Kerbolan on desktops other than the usual test rig.

Usage: run_desktops.py PATH/TO/kerbolan

Placement, on three screen sizes and under openbox with and without the focus given to new
windows: each window, frame and title bar included, must stand at Left = (screen width -
outer width) / 2, Top likewise, never below 0: the main window at its first show, the
information dialog and the error box whenever they open. A main window the user has moved
stays where it was put, also when it is clicked.

Then, on one desktop: the application title of program files named otherwise (a name that
is not UTF-8, a name that is all extension), a start with Qt's own command-line options
(they must change nothing), and a GTK platform theme (the boxes keep their classic look).

Screenshots land in the current directory. Exits non-zero if any check fails.
"""
import glob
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


class ProgramStarted(Program):
    """The program started with the given arguments and extra environment."""

    def __init__(self, desktop, path, args=(), env=None, caption=run_e2e.CAPTION_PATTERN):
        self.desktop = desktop
        self.stderr = tempfile.TemporaryFile(dir=desktop.workdir)
        self.proc = subprocess.Popen([path, *args], env={**desktop.env, **(env or {})},
                                     preexec_fn=run_e2e.die_with_parent,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        desktop.processes.append(self.proc)
        try:
            self.window = desktop.find_window(self.proc.pid, caption)
        except CheckFailed:
            self.end()
            raise


def window_image(desktop, window, name):
    """The window's client area as raw pixels, once two captures agree; saved as a PNG."""
    def raw():
        return subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=desktop.env,
                              capture_output=True, timeout=10).stdout
    previous = raw()
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        time.sleep(0.2)
        current = raw()
        if current == previous:
            break
        previous = current
    desktop.run(["import", "-window", window, os.path.abspath(name)])
    return previous


def box_windows(desktop, program):
    return [w for w in desktop.visible_windows(program.proc.pid, ".*") if w != program.window]


def open_error_box(desktop, program):
    """Umwandeln with the character field empty: the box asks for a character."""
    program.activate()
    program.keys("Tab", "Return")
    boxes = wait_for(lambda: box_windows(desktop, program), 5, "no error box appeared")
    return boxes[0]


def close_box(desktop, program):
    program.keys("Return")
    wait_for(lambda: not box_windows(desktop, program), 5, "Return did not close the box")


def check_title(desktop, workdir, program_path, file_name, title):
    """A copy of the program under another name: its WM_CLASS class, icon name and error box
    title are the application title; an empty title stays empty."""
    path = os.path.join(os.fsencode(workdir), file_name)
    shutil.copy2(program_path, path)
    program = ProgramStarted(desktop, path)
    try:
        props = desktop.properties(program.window)
        expect(run_e2e.prop_strings(props.get("_NET_WM_NAME")), [run_e2e.CAPTION], "caption")
        expect(run_e2e.prop_strings(props.get("_NET_WM_ICON_NAME")) or [""], [title], "_NET_WM_ICON_NAME")
        wm_class = run_e2e.prop_strings(props.get("WM_CLASS"))
        # Qt leaves WM_CLASS out rather than set an empty class; either way no name of its own.
        expect(wm_class[1:] if wm_class else [""], [title], "WM_CLASS class")
        box = open_error_box(desktop, program)
        try:
            box_props = desktop.properties(box)
            for name in ("WM_NAME", "_NET_WM_NAME"):
                expect(run_e2e.prop_strings(box_props.get(name)) or [""], [title], f"error box {name}")
        finally:
            close_box(desktop, program)
    finally:
        program.end()


QT_OPTIONS = ["-qwindowtitle", "Fremd", "-reverse", "-style", "fusion", "-name", "fremd",
              "-qwindowicon", "/nonexistent.png", "-qwindowgeometry", "200x100+5+5", "-platform", "offscreen"]


def check_looks(desktop, program_path, label, args=(), env=None, plain=None):
    """The main window, the information dialog and the error box as started; with a plain
    start given, each must look exactly as it did there."""
    program = ProgramStarted(desktop, program_path, args, env)
    try:
        props = desktop.properties(program.window)
        expect(run_e2e.prop_strings(props.get("_NET_WM_NAME")), [run_e2e.CAPTION], "caption")
        expect(run_e2e.prop_strings(props.get("WM_CLASS")), ["kerbolan", "kerbolan"], "WM_CLASS")
        images = {}
        program.activate()
        images["main window"] = window_image(desktop, program.window, f"look-{label}-main.png")
        program.keys("alt+i")
        info = desktop.find_window(program.proc.pid, "^Informationen$")
        images["information dialog"] = window_image(desktop, info, f"look-{label}-information.png")
        close_box(desktop, program)
        box = open_error_box(desktop, program)
        images["error box"] = window_image(desktop, box, f"look-{label}-error.png")
        close_box(desktop, program)
        for what, image in (plain or {}).items():
            if images[what] != image:
                raise CheckFailed(f"the {what} looks other than in a plain start (see look-{label}-*.png)")
        return images
    finally:
        program.end()


def check_dejavu_for_arial(desktop, program_path):
    """Where DejaVu Sans answers for Arial (13 px high at 11 px against 12), the window grows
    by 13/12: a client area of 475 x 640."""
    fonts = os.path.join(HERE, "..", "widgets", "fonts", "dejavu-answers-for-arial.conf")
    program = ProgramStarted(desktop, program_path, env={"FONTCONFIG_FILE": os.path.abspath(fonts)})
    try:
        program.activate()
        window_image(desktop, program.window, "look-dejavu-main.png")
        info = desktop.run(["xwininfo", "-id", program.window])
        size = tuple(int(v) for v in re.findall(r"^\s*(?:Width|Height):\s+(\d+)", info, re.M))
        expect(size, (475, 640), "client size")
        desktop.expect_centred(program.window, "main window")
    finally:
        program.end()


GTK_THEME_PLUGIN = "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"


def check_other_starts(workdir, program_path, report):
    desktop = PlacementDesktop(workdir, (1280, 1024), os.path.join(HERE, "openbox", "focus-new-yes.xml"))
    try:
        desktop.start()
        report("file name 0xC4 BC gives the title ?bc",
               lambda: check_title(desktop, workdir, program_path, b"\xc4BC", "?bc"))
        report("file name .hidden gives an empty title",
               lambda: check_title(desktop, workdir, program_path, b".hidden", ""))
        report("DejaVu Sans for Arial grows the window", lambda: check_dejavu_for_arial(desktop, program_path))
        plain = {}
        report("plain start", lambda: plain.update(check_looks(desktop, program_path, "plain")))
        report("Qt options on the command line change nothing",
               lambda: check_looks(desktop, program_path, "qt-options", QT_OPTIONS, plain=plain))
        def gtk_theme():
            if not glob.glob(GTK_THEME_PLUGIN):
                raise CheckFailed(f"{GTK_THEME_PLUGIN} is missing (install qt6-gtk-platformtheme)")
            check_looks(desktop, program_path, "gtk3", env={"QT_QPA_PLATFORMTHEME": "gtk3"}, plain=plain)
        report("a GTK platform theme leaves the classic look", gtk_theme)
    finally:
        desktop.stop()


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
        sys.exit("usage: run_desktops.py PATH/TO/kerbolan")
    missing = [tool for tool in run_e2e.TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("desktops: missing tools: " + ", ".join(missing))
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(180)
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
                with tempfile.TemporaryDirectory(prefix="kerbolan-desktops-") as workdir:
                    path = os.path.join(workdir, "kerbolan")
                    shutil.copy2(sys.argv[1], path)
                    try:
                        check_one_desktop(workdir, path, size, manager, config, report)
                    except CheckFailed as error:
                        failures.append(f"{size} {manager}")
                        print(f"FAIL desktop {size} {manager}: {error}", flush=True)
        with tempfile.TemporaryDirectory(prefix="kerbolan-desktops-") as workdir:
            path = os.path.join(workdir, "kerbolan")
            shutil.copy2(sys.argv[1], path)
            try:
                check_other_starts(workdir, path, report)
            except CheckFailed as error:
                failures.append("other starts")
                print(f"FAIL desktop for other starts: {error}", flush=True)
    except Overrun as error:
        failures.append("overrun")
        print(f"FAIL {error}", flush=True)
    finally:
        signal.alarm(0)
    if failures:
        print("desktops: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
