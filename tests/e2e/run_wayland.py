#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland: Weston with its X11 backend inside a
virtual X server, the tool on Qt's Wayland platform, keys typed into Weston's window so
that they reach the tool as Wayland key events.

Usage: run_wayland.py PATH/TO/kerbolan
It runs itself again on a virtual X server of its own (tools/with-virtual-display).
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

from main_window_figures import CLIENT_H, CLIENT_W, control_rect
from run_e2e import ON_DISPLAY, CheckFailed, CheckReport, die_with_parent, on_virtual_display, wait_for, with_leak_suppressions

APP_ID = "example.kerbolan.Kerbolan"
CAPTION = "Kerbolan (V1.1)"
OUTPUT_W, OUTPUT_H = 700, 700
# The four edit fields in window coordinates: left, top, width, height.
FIELDS = {name: control_rect(name) for name in ("EdtZinCZeichen", "EdtZinCCode", "EdtCinZCode", "EdtCinZZeichen")}
TOOLS = ["Xvfb", "weston", "xdotool", "xwininfo", "convert", "compare", "qtpaths6"]


class Session:
    """Weston's kiosk shell on the virtual X server, and the programs started on them."""

    # Weston's output scale; its output's size in Weston's own pixels; a place for the
    # pointer outside Weston's window.
    SCALE = 1
    OUTPUT = (OUTPUT_W, OUTPUT_H)
    ASIDE = (1000, 750)

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        # The X server and a fresh session come from tools/with-virtual-display; the tool
        # itself sees only Weston.
        self.x_env = dict(os.environ)
        self.env = with_leak_suppressions({k: v for k, v in os.environ.items()
                                           if not k.startswith("QT_") and k != "DISPLAY"})
        self.socket = f"kerbolan-wayland-{os.getpid()}"
        self.weston_window = None

    def spawn(self, args, env, **kwargs):
        proc = subprocess.Popen(args, env=env, preexec_fn=die_with_parent, **kwargs)
        self.processes.append(proc)
        return proc

    def start(self):
        # The kiosk shell shows one window, centred, and gives it the keyboard.
        log = open(os.path.join(self.workdir, "weston.log"), "w")
        # Its window is the output's size times its scale.
        self.spawn(["weston", "--backend=x11-backend.so", f"--width={self.OUTPUT[0]}",
                    f"--height={self.OUTPUT[1]}", f"--scale={self.SCALE}",
                    f"--socket={self.socket}", "--shell=kiosk-shell.so", "--idle-time=0", "--no-config"],
                   self.x_env, stdout=log, stderr=subprocess.STDOUT)
        self.await_compositor("Weston", r'"Weston Compositor', 15)

    def await_compositor(self, name, described, seconds):
        """Waits for the compositor's window (as x_window finds it) and its socket, then gives
        that window the keyboard."""
        self.weston_window = wait_for(lambda: self.x_window(described), seconds, f"{name}'s window did not appear")
        socket_path = os.path.join(self.env["XDG_RUNTIME_DIR"], self.socket)
        wait_for(lambda: os.path.exists(socket_path), 10, f"{name}'s socket did not appear")
        # The pointer stays out of the compositor's window, so that no cursor is drawn over the tool.
        self.park_pointer()
        self.xdo("windowfocus", "--sync", self.weston_window)

    def x_window(self, described):
        """The X window whose line in xwininfo's tree continues after its id as the pattern
        described says (its name, or its size), or None while there is none."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.x_env, capture_output=True, text=True,
                              timeout=5).stdout
        match = re.search(rf"^\s*(0x[0-9a-f]+) {described}", tree, re.M)
        return match.group(1) if match else None

    def stop(self):
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(self.processes):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def park_pointer(self):
        # Out of Weston's window, so that no cursor is drawn over the tool.
        self.xdo("mousemove", *map(str, self.ASIDE))

    def click(self, x, y):
        self.xdo("mousemove", str(x), str(y), "click", "1")

    def box_origin(self, width, height, before, after):
        # The kiosk shell centres the box on its output, by the box's window geometry.
        return (self.OUTPUT[0] - width) // 2, (self.OUTPUT[1] - height) // 2

    def give_keyboard_back(self):
        """After a box has closed: the kiosk shell gives the keyboard back to no window; a click
        on the main window's heading panel, which takes no focus, gives it back."""
        origin = self.window_origin(self.screenshot(os.path.join(self.workdir, "keyboard-back.png")))
        self.xdo("mousemove", str(origin[0] + 200), str(origin[1] + 40), "click", "1")
        self.park_pointer()

    def window_origin(self, picture):
        """Where the main window's client area stands in a screenshot of the output."""
        return window_origin(picture)

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.x_env, check=True, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def keys(self, *names):
        self.xdo("key", "--delay", "40", *names)

    def type(self, text):
        self.xdo("type", "--delay", "40", text)

    def screenshot(self, path):
        # Paints arrive after the keys; the picture counts once two captures agree.
        previous = None
        for attempt in range(40):
            subprocess.run(["import", "-window", self.weston_window, path], env=self.x_env, check=True,
                           timeout=10)
            with open(path, "rb") as picture:
                current = picture.read()
            if current == previous:
                return path
            previous = current
            time.sleep(0.1)
        raise CheckFailed("the screen did not settle")


class Program:
    """Kerbolan on the Wayland platform, with the client side of its protocol logged.

    The log names an object as interface@id with Debian 12's libwayland and as
    interface#id with Debian 13's and later, so the patterns take either."""

    def __init__(self, session, path, name):
        self.log_path = os.path.join(session.workdir, name + ".log")
        env = dict(session.env, WAYLAND_DISPLAY=session.socket, QT_QPA_PLATFORM="wayland",
                   WAYLAND_DEBUG="client")
        self.log = open(self.log_path, "w")
        self.proc = session.spawn([path], env, stdout=subprocess.DEVNULL, stderr=self.log)

    def protocol(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def wait_shown(self):
        # The main window's toplevel, and the keyboard focus on a surface of the tool.
        wait_for(lambda: "xdg_toplevel" in self.protocol() and re.search(r"wl_keyboard[@#]\d+\.enter\(", self.protocol()),
                 15, "the window did not show or got no keyboard focus: " + self.protocol()[-2000:])
        time.sleep(0.3)

    def window_size(self, title):
        """The size the last toplevel of that title gave its window, in Qt's pixels."""
        log = self.protocol()
        toplevels = dict((toplevel, surface) for surface, toplevel in re.findall(
            r"-> xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", log))
        titled = re.findall(rf"-> xdg_toplevel[@#](\d+)\.set_title\(\"{re.escape(title)}\"\)", log)
        if not titled:
            raise CheckFailed(f"no toplevel is titled {title}")
        geometries = re.findall(rf"-> xdg_surface[@#]{toplevels[titled[-1]]}\.set_window_geometry"
                                r"\((-?\d+), (-?\d+), (\d+), (\d+)\)", log)
        return tuple(int(value) for value in geometries[-1][2:])

    def toplevel_titles(self):
        return re.findall(r"-> xdg_toplevel[@#]\d+\.set_title\(\"(.*)\"\)", self.protocol())

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"still running {timeout} s later")

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def window_origin(picture):
    # The kiosk shell paints its background around the window; trimming it leaves the window.
    geometry = subprocess.run(["convert", picture, "-trim", "-format", "%w %h %X %Y", "info:"],
                              capture_output=True, text=True, check=True, timeout=10).stdout.split()
    width, height, x, y = (int(value) for value in geometry)
    if (width, height) != (CLIENT_W, CLIENT_H):
        raise CheckFailed(f"the window shows {width}x{height}, not {CLIENT_W}x{CLIENT_H}")
    return x, y


def field(picture, origin, name, workdir):
    x, y, width, height = FIELDS[name]
    path = os.path.join(workdir, f"{os.path.splitext(os.path.basename(picture))[0]}-{name}.png")
    subprocess.run(["convert", picture, "-crop", f"{width}x{height}+{origin[0] + x}+{origin[1] + y}",
                    "+repage", path], check=True, timeout=10)
    return path


def pixel(picture, x, y):
    """The colour of one pixel as six hex digits."""
    shown = subprocess.run(["convert", picture, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                           capture_output=True, text=True, check=True, timeout=10).stdout
    return re.search(r"#([0-9A-Fa-f]{6})", shown).group(1).lower()


def differing_pixels(first, second):
    done = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True, text=True,
                          timeout=10)
    return int(float(done.stderr.split()[0]))


def check_app_id(session, path):
    program = Program(session, path, "app-id")
    try:
        program.wait_shown()
        ids = re.findall(r"-> xdg_toplevel[@#]\d+\.set_app_id\(\"(.*)\"\)", program.protocol())
        if ids != [APP_ID]:
            raise CheckFailed(f"app ids {ids}, wanted [{APP_ID!r}]")
        if program.toplevel_titles() != [CAPTION]:
            raise CheckFailed(f"titles {program.toplevel_titles()}")
        # The session ends the tool the way a desktop does at log-out.
        program.proc.send_signal(signal.SIGTERM)
        code = program.wait_exit()
        if code != 0:
            raise CheckFailed(f"exit code {code} after SIGTERM")
    finally:
        program.end()


def check_conversions_and_keys(session, path):
    program = Program(session, path, "keys")
    try:
        program.wait_shown()
        empty = session.screenshot(os.path.join(session.workdir, "empty.png"))
        origin = session.window_origin(empty)
        empty_field = field(empty, origin, "EdtZinCCode", session.workdir)

        # "A" into its code, then "65" into its character, all by keys: the focus starts in
        # EdtZinCZeichen; Tab, Space click a button; two Tabs lead from the first group's
        # button to the second group's code field.
        session.type("A")
        session.keys("Tab", "space", "Tab", "Tab")
        session.type("65")
        session.keys("Tab", "space")
        shown = session.screenshot(os.path.join(session.workdir, "converted.png"))
        if session.window_origin(shown) != origin:
            raise CheckFailed("the window moved")
        # The typed "A" and the converted one, the converted 65 and the typed one, look alike;
        # the code field is no longer empty.
        pairs = [("EdtZinCZeichen", "EdtCinZZeichen"), ("EdtZinCCode", "EdtCinZCode")]
        for typed, converted in pairs:
            differing = differing_pixels(field(shown, origin, typed, session.workdir),
                                         field(shown, origin, converted, session.workdir))
            if differing != 0:
                raise CheckFailed(f"{typed} and {converted} differ in {differing} pixels")
        if differing_pixels(empty_field, field(shown, origin, "EdtZinCCode", session.workdir)) == 0:
            raise CheckFailed("EdtZinCCode is still empty after the conversion")

        # Alt+I opens the information box as a window of its own; Enter closes it.
        titles = len(program.toplevel_titles())
        session.keys("alt+i")
        wait_for(lambda: len(program.toplevel_titles()) > titles, 10, "Alt+I opened no window")
        time.sleep(0.3)
        session.screenshot(os.path.join(session.workdir, "information.png"))
        session.keys("Return")
        time.sleep(0.3)
        session.screenshot(os.path.join(session.workdir, "after.png"))
        # Weston's kiosk shell gives the keyboard back to no window when a dialog closes; a
        # click on the heading panel, which takes no focus, gives it back to the main window.
        wait_for(lambda: re.search(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol()), 10,
                 "Enter did not close the information box")
        session.xdo("mousemove", str(origin[0] + 200), str(origin[1] + 40), "click", "1")
        session.park_pointer()

        session.keys("alt+s")
        code = program.wait_exit()
        if code != 0:
            raise CheckFailed(f"exit code {code} after Alt+S")
    finally:
        program.end()


def check_box_title_bar(session, path):
    """The information box offers its close box and nothing to minimise or maximise it: a
    click where Qt's own title bar puts those two buttons (18 pixels wide, 5 apart, the
    rightmost 8 pixels from the edge) asks for neither, and the box stays; a click on its
    close box closes it."""
    program = Program(session, path, "title-bar")
    try:
        program.wait_shown()
        before = session.screenshot(os.path.join(session.workdir, "title-bar-before.png"))
        titles = len(program.toplevel_titles())
        session.keys("alt+i")
        wait_for(lambda: len(program.toplevel_titles()) > titles, 10, "Alt+I opened no window")
        time.sleep(0.5)
        after = session.screenshot(os.path.join(session.workdir, "title-bar.png"))
        width, height = program.window_size("Informationen")
        left, top = session.box_origin(width, height, before, after)
        # The box's own frame: its outer ring the face above and left and black below and
        # right, its inner ring white and the shadow grey.
        right, bottom = left + width - 1, top + height - 1
        for where, (x, y), colour in (("top left", (left, top), "d4d0c8"), ("bottom right", (right, bottom), "000000"),
                                      ("left", (left, top + height // 2), "d4d0c8"),
                                      ("right", (right, top + height // 2), "000000"),
                                      ("inner top left", (left + 1, top + 1), "ffffff"),
                                      ("inner bottom", (left + width // 2, bottom - 1), "6a6864"),
                                      ("inner right", (right - 1, top + height // 2), "6a6864")):
            shown = pixel(after, x, y)
            if shown != colour:
                raise CheckFailed(f"the box's frame at its {where} ({x}, {y}) is {shown}, not {colour}")
        for name, from_right in (("minimise", 63), ("maximise", 40)):
            session.click(left + width - from_right, top + 15)
            time.sleep(0.5)
            asked = re.findall(r"-> xdg_toplevel[@#]\d+\.(set_minimized|set_maximized)\(", program.protocol())
            if asked:
                raise CheckFailed(f"a click where Qt puts the {name} button asked for {asked}")
            if re.search(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol()):
                raise CheckFailed(f"a click where Qt puts the {name} button closed the box")
        session.click(left + width - 10, top + 10)
        session.park_pointer()
        wait_for(lambda: re.search(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol()), 10,
                 "a click on the close box did not close the box")
    finally:
        program.end()


def check_box_closing_keys(session, path):
    """Alt+F4, Escape and the system menu (Alt+Space, then S for "Schließen") each close the
    error box and the information box, though Weston and sway bind nothing to any of them, and
    the main window stays."""
    program = Program(session, path, "closing-keys")
    try:
        program.wait_shown()
        for name, first_opening, opening, title in (("error box", ["Tab", "Return"], ["Return"], "kerbolan"),
                                                    ("information box", ["alt+i"], ["alt+i"], "Informationen")):
            for closing in (["alt+F4"], ["Escape"], ["alt+space", "s"]):
                # The focus starts in EdtZinCZeichen: Tab, Return click Umwandeln with it empty,
                # and the focus comes back to Umwandeln when the box closes.
                keys = first_opening if closing == ["alt+F4"] else opening
                opened = len(re.findall(rf"-> xdg_toplevel[@#]\d+\.set_title\(\"{title}\"\)", program.protocol()))
                closed = len(re.findall(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol()))
                session.keys(*keys)
                wait_for(lambda: len(re.findall(rf"-> xdg_toplevel[@#]\d+\.set_title\(\"{title}\"\)",
                                                program.protocol())) > opened, 10, f"{keys} opened no {name}")
                time.sleep(0.5)
                session.keys(*closing)
                wait_for(lambda: len(re.findall(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol())) > closed,
                         10, f"{'+'.join(closing)} did not close the {name}")
                session.give_keyboard_back()
                time.sleep(0.3)
                if program.proc.poll() is not None:
                    raise CheckFailed(f"{'+'.join(closing)} on the {name} ended the program")
    finally:
        program.end()


def check_without_wayland_platform(session, path):
    # A copy of the tool beside a qt.conf whose plugin folder holds Qt's X11 platform alone,
    # as where qt6-wayland is not installed; the compositor runs and X11 is not named.
    folder = os.path.join(session.workdir, "without-wayland")
    platforms = os.path.join(folder, "plugins", "platforms")
    os.makedirs(platforms)
    installed = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True, text=True,
                               check=True, timeout=10).stdout.strip()
    os.symlink(os.path.join(installed, "platforms", "libqxcb.so"), os.path.join(platforms, "libqxcb.so"))
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write(f"[Paths]\nPlugins={os.path.join(folder, 'plugins')}\n")
    copy = os.path.join(folder, "kerbolan")
    shutil.copy2(path, copy)
    for name, variables in [("platform chosen by Qt", {}), ("QT_QPA_PLATFORM=wayland", {"QT_QPA_PLATFORM": "wayland"})]:
        env = dict(session.env, WAYLAND_DISPLAY=session.socket, **variables)
        done = subprocess.run([copy], env=env, capture_output=True, text=True, timeout=20)
        wanted = (f"kerbolan: Qt fehlt die Wayland-Plattform; installieren Sie das Paket qt6-wayland "
                  f"(WAYLAND_DISPLAY={session.socket}" + "".join(f", {k}={v}" for k, v in variables.items()) + ").")
        if done.returncode != 1 or done.stdout or done.stderr.splitlines() != [wanted]:
            raise CheckFailed(f"{name}: exit code {done.returncode}, stderr {done.stderr!r}")


def run_compositor_checks(label, script, argv, tools, install, screen, make_session, checks, kept, prefix):
    """Runs the checks against the program named on the command line, on an X server of the
    runner's own that shows only the compositor, and keeps the files named in kept beside the
    test's output, each under the prefix. Returns the exit code."""
    on_display = argv[1:2] == [ON_DISPLAY]
    args = argv[2:] if on_display else argv[1:]
    if len(args) != 1 or not os.access(args[0], os.X_OK):
        sys.exit(f"usage: {os.path.basename(script)} PATH/TO/kerbolan")
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        sys.exit(f"{label}: missing tools: " + ", ".join(missing) + f" (install {install}, see packages.txt)")
    if not on_display:
        # This runner again, on an X server of its own in a fresh session; the compositor is its
        # only client with windows, so no window manager.
        command = on_virtual_display(["--screen", screen, "--dpi", "96", "--no-window-manager"],
                                     sys.executable, os.path.abspath(script), ON_DISPLAY, args[0])
        os.execv(command[0], command)
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(f"{label}: overran 100 s"))
    signal.alarm(100)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(f"{label}: terminated"))

    report = CheckReport()
    failures = report.failures
    with tempfile.TemporaryDirectory(prefix=f"kerbolan-{prefix}-") as workdir:
        session = make_session(workdir)
        try:
            session.start()
            for name, check in checks:
                report(name, lambda: check(session, args[0]))
        except CheckFailed as error:
            failures.append("session")
            print(f"FAIL session: {error}", flush=True)
        finally:
            signal.alarm(0)
            session.stop()
            for name in kept:
                if os.path.exists(os.path.join(workdir, name)):
                    shutil.copy(os.path.join(workdir, name), os.path.join(os.getcwd(), f"{prefix}-{name}"))
    if failures:
        print(f"{label}: failed: " + "; ".join(failures))
        return 1
    return 0


def main():
    return run_compositor_checks(
        "wayland", __file__, sys.argv, TOOLS,
        "weston xvfb xdotool x11-utils imagemagick qt6-wayland qt6-base-dev-tools", "1024x768", Session,
        [("app id is the desktop entry's, SIGTERM ends with 0", check_app_id),
         ("conversions, Alt+I and Alt+S by Wayland keys", check_conversions_and_keys),
         ("the box offers no minimise or maximise, its close box closes it", check_box_title_bar),
         ("Alt+F4, Escape and the system menu close either box", check_box_closing_keys),
         ("without Qt's Wayland platform the missing package is named", check_without_wayland_platform)],
        ("converted.png", "information.png", "after.png", "keys.log", "title-bar.png", "title-bar.log", "closing-keys.log"),
        "wayland")


if __name__ == "__main__":
    sys.exit(main())
