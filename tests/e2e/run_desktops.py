#!/usr/bin/env python3
"""The real Kerbolan on desktops other than the usual test rig.

Usage: run_desktops.py PATH/TO/kerbolan

Placement, on three screen sizes and under openbox with and without the focus given to new
windows: each window, frame and title bar included, must stand at Left = (screen width -
outer width) / 2, Top likewise, never below 0: the main window at its first show, the
information dialog and the error box whenever they open (each is opened several times). A
main window the user has moved stays where it was put, also when it is clicked, minimised
and restored. An error box with a long text fits the screen, frame included.

Then, on one desktop: the application title of program files named otherwise (a name that
is not UTF-8, a name that is all extension, a file deleted before it ran, a name that ends
as the kernel marks a deleted file), a start with Qt's own command-line options
(they must change nothing), and a GTK platform theme (the boxes keep their classic look).

Each desktop is a display of its own (tools/with-virtual-display), on which this runner
runs itself again. Screenshots land in the current directory. Exits non-zero if any check
fails.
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
from main_window_figures import CLIENT_H, CLIENT_W, control_middle, scaled
from run_e2e import CheckFailed, Overrun, Program, expect, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SCREENS = [(1280, 1024), (800, 600), (640, 480)]
WINDOW_MANAGERS = [("focusNew yes", "focus-new-yes.xml"), ("focusNew no", "focus-new-no.xml")]
# The middle of the code field on the right, in the main window's client area.
CINZ_CODE_MIDDLE = control_middle("EdtCinZCode")


def settled(read, what, wanted=None, within=5):
    """What read() gives once it has stayed the same for half a second; given wanted (a test
    of the value), once it has stayed so where wanted holds, or else the last seen value at
    the end, for the caller's check to name. Without wanted, a value that never settles
    fails."""
    last, since = None, time.monotonic()
    deadline = since + within
    while time.monotonic() < deadline:
        now = read()
        if now != last:
            last, since = now, time.monotonic()
        elif now is not None and time.monotonic() - since >= 0.5 and (wanted is None or wanted(now)):
            return now
        time.sleep(0.1)
    if wanted is not None and last is not None:
        return last
    raise CheckFailed(f"{what} did not settle: last seen {last}")


class PlacementDesktop(run_e2e.Desktop):
    """The virtual display of the given size this runner stands on, openbox its window manager."""

    def __init__(self, workdir, size):
        super().__init__(workdir)
        self.size = size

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

    def settled_outer(self, window, what, wanted=None):
        """The outer rectangle once it has stayed the same for half a second; given wanted (a
        test of the rectangle), once it has stayed so where wanted holds, or else the last
        seen within 5 s, for the caller's check to name. A busy machine can hold a window
        manager's or the tool's move back for longer than the half second."""
        return settled(lambda: self.outer(window), what, wanted)

    def centred(self, outer):
        width, height = self.size
        return (max(0, (width - outer[2]) // 2), max(0, (height - outer[3]) // 2))

    def expect_centred(self, window, what):
        outer = self.settled_outer(window, what, lambda outer: outer[:2] == self.centred(outer))
        expect(outer[:2], self.centred(outer), f"{what}: outer top-left of {outer[2]}x{outer[3]}")
        return outer


    def shot(self, name):
        self.run(["import", "-window", "root", os.path.abspath(name)])


def check_main_window(desktop, program, label):
    outer = desktop.expect_centred(program.window, "main window at its first show")
    desktop.shot(f"placement-{label}-main.png")
    return outer


def drag_by_title_bar(desktop, window, outer, dx, dy):
    """Drags the window by its title bar and lets go once it has followed the pointer.
    A drag the window manager never took up (the window did not follow while the button
    was held: seen once in six runs of all desktops, and not again in many more) is made
    once more, and said; a window that followed and went elsewhere after is the caller's
    check."""
    wanted = (outer[0] + dx, outer[1] + dy)
    for attempt in (1, 2):
        x, y = outer[0] + 60, outer[1] + 8
        desktop.xdo("mousemove", str(x), str(y), "mousedown", "1")
        desktop.xdo("mousemove", str(x + dx // 2), str(y + dy // 2))
        desktop.xdo("mousemove", str(x + dx), str(y + dy))
        try:
            wait_for(lambda: (desktop.outer(window) or ())[:2] == wanted, 2, "")
            followed = True
        except CheckFailed:
            followed = False
        desktop.xdo("mouseup", "1")
        if followed:
            return
        now = desktop.settled_outer(window, "the window after a drag")
        if now[:2] != outer[:2]:
            raise CheckFailed(f"dragged by the title bar: the window went to {now[:2]}, wanted {wanted}")
        print(f"note: drag {attempt} by the title bar left the window where it was", flush=True)
    raise CheckFailed(f"two drags by the title bar did not move the window from {outer[:2]}")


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
    drag_by_title_bar(desktop, program.window, moved, 25, 15)
    dragged = desktop.settled_outer(program.window, "the dragged main window")
    expect(dragged[:2], (moved[0] + 25, moved[1] + 15), "dragged by the title bar, after the button went up")
    desktop.xdo("mousemove", "--window", program.window, "100", "500", "click", "1")
    time.sleep(0.3)
    expect(desktop.settled_outer(program.window, "the clicked main window"), dragged, "after the second click")
    # Minimised and restored: a later show keeps the place.
    desktop.xdo("windowminimize", "--sync", program.window)
    program.activate()
    expect(desktop.settled_outer(program.window, "the restored main window"), dragged, "after minimise and restore")


def check_box(desktop, program, open_keys, title, label, shot):
    program.activate()
    program.keys(*open_keys)
    box = desktop.find_window(program.proc.pid, "^" + re.escape(title) + "$")
    try:
        outer = desktop.expect_centred(box, label)
        if shot:
            desktop.shot(shot)
        return outer
    finally:
        program.keys("Return")
        wait_for(lambda: not desktop.visible_windows(program.proc.pid, "^" + re.escape(title) + "$"),
                 5, f"Return did not close the {label}")


REOPENS = 3


def check_box_reopened(desktop, program, prepare, open_keys, title, label, shot):
    """The box opened several times: each time a new box, centred, of the same outer size."""
    sizes = []
    for opening in range(REOPENS):
        prepare()
        outer = check_box(desktop, program, open_keys, title, f"{label} (opening {opening + 1})",
                          shot if opening == 0 else None)
        sizes.append(outer[2:])
    expect(sizes, [sizes[0]] * REOPENS, f"outer sizes of the {label} at each opening")


# Long messages for the error box: words broken by blanks, and one run without any.
LONG_TEXTS = [("words", ("W" * 40 + " ") * 120), ("one run", "M" * 5000)]


def into_cinz_code(desktop, program, activate=None, scale=1):
    """Empties every field and puts the focus into the code field on the right; activate
    gives the main window the keyboard, where the window manager's way is not the usual;
    scale is the window's device-pixel ratio."""
    (activate or program.activate)()
    program.keys("alt+a")  # empties the fields; the focus stays where it was
    desktop.xdo("mousemove", "--window", program.window, *(str(round(v * scale)) for v in CINZ_CODE_MIDDLE),
                "click", "1")


def paste_into_cinz_code(desktop, program, text):
    # xclip forks and holds the text until the program has taken it.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, env=desktop.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=5, check=True)
    into_cinz_code(desktop, program)
    desktop.xdo("key", "ctrl+v")


def check_long_error_box(desktop, program, text, label, shot):
    """The box stands inside the screen, frame and title bar included, centred, and Ctrl+C
    in it still copies the whole message."""
    paste_into_cinz_code(desktop, program, text)
    program.keys("Tab", "Return")
    box = desktop.find_window(program.proc.pid, "^kerbolan$")
    try:
        outer = desktop.expect_centred(box, label)
        width, height = desktop.size
        if outer[0] < 0 or outer[1] < 0 or outer[0] + outer[2] > width or outer[1] + outer[3] > height:
            raise CheckFailed(f"{label}: outer {outer} does not fit the screen {width}x{height}")
        desktop.shot(shot)
        wait_for(lambda: desktop.active_window() == box, 5, f"the {label} is not the active window")
        copied = desktop.copy_focused(f"the {label}")
        message = f"'{text}' ist kein gültiger Integerwert."
        if "\n" + message + "\n" not in copied:
            raise CheckFailed(f"{label}: Ctrl+C did not copy the whole message ({len(copied)} characters)")
    finally:
        program.keys("Return")
        wait_for(lambda: not desktop.visible_windows(program.proc.pid, "^kerbolan$"), 5,
                 f"Return did not close the {label}")


class ProgramStarted(Program):
    """The program started with the given arguments and extra environment."""

    def __init__(self, desktop, path, args=(), env=None, caption=run_e2e.CAPTION_PATTERN, from_fd=None):
        self.desktop = desktop
        self.stderr = tempfile.TemporaryFile(dir=desktop.workdir)
        # From an open descriptor the program runs even after its file was deleted.
        opened = {"executable": f"/proc/self/fd/{from_fd}", "pass_fds": (from_fd,)} if from_fd is not None else {}
        self.proc = subprocess.Popen([path, *args], env={**desktop.env, **(env or {})},
                                     preexec_fn=run_e2e.die_with_parent,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr, **opened)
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


def check_title(desktop, workdir, program_path, file_name, title, deleted=False, wm_class=None):
    """A copy of the program under another name: its WM_CLASS class, icon name and error box
    title are the application title; an empty title stays empty. A deleted copy is started
    from a descriptor opened before the deletion. WM_CLASS, of type STRING, is in Latin-1:
    wm_class is its class as xprop shows it, where that differs from the title."""
    wm_class_wanted = title if wm_class is None else wm_class
    path = os.path.join(os.fsencode(workdir), file_name)
    shutil.copy2(program_path, path)
    fd = None
    if deleted:
        fd = os.open(path, os.O_RDONLY)
        os.unlink(path)
    try:
        program = ProgramStarted(desktop, path, from_fd=fd)
    finally:
        if fd is not None:
            os.close(fd)
    try:
        props = desktop.properties(program.window)
        expect(run_e2e.prop_strings(props.get("_NET_WM_NAME")), [run_e2e.CAPTION], "caption")
        expect(run_e2e.prop_strings(props.get("_NET_WM_ICON_NAME")) or [""], [title], "_NET_WM_ICON_NAME")
        wm_class = run_e2e.prop_strings(props.get("WM_CLASS"))
        # Qt leaves WM_CLASS out rather than set an empty class; either way no name of its own.
        expect(wm_class[1:] if wm_class else [""], [wm_class_wanted], "WM_CLASS class")
        box = open_error_box(desktop, program)
        try:
            box_props = desktop.properties(box)
            for name in ("WM_NAME", "_NET_WM_NAME"):
                expect(run_e2e.prop_strings(box_props.get(name)) or [""], [title], f"error box {name}")
            box_class = run_e2e.prop_strings(box_props.get("WM_CLASS"))
            expect(box_class[1:] if box_class else [""], [wm_class_wanted], "error box WM_CLASS class")
        finally:
            close_box(desktop, program)
    finally:
        program.end()


def qt_options(icon):
    return ["-qwindowtitle", "Fremd", "-reverse", "-style", "fusion", "-name", "fremd",
            "-qwindowicon", icon, "-qwindowgeometry", "200x100+5+5", "-platform", "offscreen"]


def window_icon(desktop, window):
    return desktop.run(["xprop", "-id", window, "_NET_WM_ICON"])


def check_looks(desktop, program_path, label, args=(), env=None, plain=None):
    """The main window, the information dialog and the error box as started; with a plain
    start given, each must look exactly as it did there."""
    program = ProgramStarted(desktop, program_path, args, env)
    try:
        props = desktop.properties(program.window)
        expect(run_e2e.prop_strings(props.get("_NET_WM_NAME")), [run_e2e.CAPTION], "caption")
        expect(run_e2e.prop_strings(props.get("WM_CLASS")), ["kerbolan", "kerbolan"], "WM_CLASS")
        images = {"window icon": window_icon(desktop, program.window)}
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
        expect(size, (scaled(CLIENT_W, 13, 12), scaled(CLIENT_H, 13, 12)), "client size")
        desktop.expect_centred(program.window, "main window")
    finally:
        program.end()


GTK_THEME_PLUGIN = "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"


def check_other_starts(desktop, program_path, report):
    workdir = desktop.workdir
    try:
        report("file name 0xC4 BC gives the title ?bc",
               lambda: check_title(desktop, workdir, program_path, b"\xc4BC", "?bc"))
        # "ABäZ€x" in UTF-8: WM_CLASS holds the ä as Latin-1's byte 0xE4 (xprop: \344), and
        # the euro sign, which Latin-1 lacks, as "?".
        report("file name ABäZ€x gives the title Abäz€x, in WM_CLASS as Latin-1",
               lambda: check_title(desktop, workdir, program_path, "ABäZ€x".encode(), "Abäz€x",
                                   wm_class="Ab\\344z?x"))
        report("file name .hidden gives an empty title",
               lambda: check_title(desktop, workdir, program_path, b".hidden", ""))
        report("a file deleted before the start keeps its name as the title",
               lambda: check_title(desktop, workdir, program_path, b"Geloescht", "Geloescht", deleted=True))
        report("a file named \"Echt (deleted)\" keeps the whole name as the title",
               lambda: check_title(desktop, workdir, program_path, b"Echt (deleted)", "Echt (deleted)"))
        report("DejaVu Sans for Arial grows the window", lambda: check_dejavu_for_arial(desktop, program_path))
        plain = {}
        report("plain start", lambda: plain.update(check_looks(desktop, program_path, "plain")))
        def qt_options_start():
            # An image that Qt loads, so that -qwindowicon would show if it acted.
            icon = os.path.join(HERE, "..", "..", "resources", "glyphs", "BBABORT.bmp")
            check_looks(desktop, program_path, "qt-options", qt_options(icon), plain=plain)
        report("Qt options on the command line change nothing", qt_options_start)
        def gtk_theme():
            if not glob.glob(GTK_THEME_PLUGIN):
                raise CheckFailed(f"{GTK_THEME_PLUGIN} is missing (install qt6-gtk-platformtheme)")
            check_looks(desktop, program_path, "gtk3", env={"QT_QPA_PLATFORMTHEME": "gtk3"}, plain=plain)
        report("a GTK platform theme leaves the classic look", gtk_theme)
    finally:
        desktop.stop()


def check_one_desktop(desktop, program_path, manager, report):
    label = f"{desktop.size[0]}x{desktop.size[1]}-{manager.replace(' ', '-')}"
    try:
        program = Program(desktop, program_path)
        try:
            report(f"{label}: main window centred at its first show",
                   lambda: check_main_window(desktop, program, label))
            report(f"{label}: moved main window stays when clicked",
                   lambda: check_moved_window_stays(desktop, program))
            report(f"{label}: information dialog centred at each opening",
                   lambda: check_box_reopened(desktop, program, lambda: None, ["alt+i"], "Informationen",
                                              "information dialog", f"placement-{label}-information.png"))

            def type_abc():
                into_cinz_code(desktop, program)
                program.type("abc")
            report(f"{label}: error box centred at each opening",
                   lambda: check_box_reopened(desktop, program, type_abc, ["Tab", "Return"], "kerbolan",
                                              "error box", f"placement-{label}-error.png"))
            for name, text in LONG_TEXTS:
                report(f"{label}: error box with a long text ({name}) fits the screen",
                       lambda text=text, name=name: check_long_error_box(
                           desktop, program, text, f"error box with a long text ({name})",
                           f"placement-{label}-long-{name.replace(' ', '-')}.png"))
        finally:
            program.end()
    finally:
        desktop.stop()


# What runs on each desktop: the screen size, openbox's configuration and the checks.
OTHER_STARTS = "other starts"
DESKTOPS = [(size, manager, config) for size in SCREENS for manager, config in WINDOW_MANAGERS] \
    + [((1280, 1024), OTHER_STARTS, "focus-new-yes.xml")]


def on_display(index, program_path):
    """The checks of one desktop, run on its display; prints a line for each."""
    size, manager, _ = DESKTOPS[index]
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(120)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("desktops: terminated"))
    report = run_e2e.CheckReport()
    failures = report.failures

    with tempfile.TemporaryDirectory(prefix="kerbolan-desktops-") as workdir:
        path = os.path.join(workdir, "kerbolan")
        shutil.copy2(program_path, path)
        desktop = PlacementDesktop(workdir, size)
        try:
            if manager == OTHER_STARTS:
                check_other_starts(desktop, path, report)
            else:
                check_one_desktop(desktop, path, manager, report)
        except (CheckFailed, Overrun) as error:
            failures.append("desktop")
            print(f"FAIL desktop {size} {manager}: {error}", flush=True)
        finally:
            signal.alarm(0)
    return 1 if failures else 0


def main():
    if sys.argv[1:2] == [run_e2e.ON_DISPLAY] and len(sys.argv) == 4:
        return on_display(int(sys.argv[2]), sys.argv[3])
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: run_desktops.py PATH/TO/kerbolan")
    missing = [tool for tool in run_e2e.TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("desktops: missing tools: " + ", ".join(missing))
    failures = []
    deadline = time.monotonic() + 200
    for index, (size, manager, config) in enumerate(DESKTOPS):
        command = run_e2e.on_virtual_display(
            ["--screen", f"{size[0]}x{size[1]}", "--dpi", "96", "--openbox-rc", os.path.join(HERE, "openbox", config)],
            sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY, str(index), sys.argv[1])
        try:
            code = subprocess.run(command, timeout=max(1, deadline - time.monotonic())).returncode
        except subprocess.TimeoutExpired:
            failures.append("overrun")
            print(f"FAIL overran 200 s on the desktop {size} {manager}", flush=True)
            break
        if code != 0:
            failures.append(f"{size} {manager}")
    if failures:
        print("desktops: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
