#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland under KWin: kwin_wayland in a window of a
virtual X server, with a session bus of its own, the tool on Qt's Wayland platform, keys and
clicks given to KWin's window so that they reach the tool as Wayland input. KWin draws its
own title bar on the main window and binds Alt+F4 itself.

Usage: run_wayland_kwin.py PATH/TO/kerbolan
It runs itself again on a virtual X server of its own (tools/with-virtual-display).
Exits non-zero if any check fails.
"""
import os
import shutil
import subprocess
import sys

from run_e2e import CheckFailed
from run_wayland import check_box_closing_keys, check_box_title_bar, run_compositor_checks
from run_wayland_mutter import OUTPUT_H, OUTPUT_W, MutterSession

# The title bar of the active box, the palette's highlight, and the frame around it.
ACTIVE_TITLE, FRAME = "#308cc6", 3
TOOLS = ["Xvfb", "kwin_wayland", "dbus-daemon", "xdotool", "xwininfo", "import", "compare", "convert"]


def runnable_kwin(workdir):
    """kwin_wayland, or where its file capability (cap_sys_resource, for real-time scheduling)
    may not be granted, as in a container, a copy of it without that capability."""
    kwin = shutil.which("kwin_wayland")
    try:
        subprocess.run([kwin, "--version"], capture_output=True, timeout=20)
        return kwin
    except PermissionError:
        copy = os.path.join(workdir, "kwin_wayland")
        shutil.copy(kwin, copy)
        return copy


class KwinSession(MutterSession):
    """KWin in a window of the virtual X server, its session bus, and the programs started on them.
    It places the boxes by its own rules, as mutter does; the box is what its opening changed."""

    def __init__(self, workdir):
        super().__init__(workdir)
        self.socket = f"kerbolan-kwin-{os.getpid()}"

    def start(self):
        address = self.start_session_bus()
        log = open(os.path.join(self.workdir, "kwin.log"), "w")
        # Its own settings, in a home of its own; QPainter: no OpenGL on the virtual display.
        home = os.path.join(self.workdir, "kwin-home")
        os.makedirs(home)
        env = dict(self.x_env, DBUS_SESSION_BUS_ADDRESS=address, HOME=home, KWIN_COMPOSE="Q",
                   XDG_RUNTIME_DIR=self.env["XDG_RUNTIME_DIR"])
        self.spawn([runnable_kwin(self.workdir), "--x11-display", env["DISPLAY"], "--socket", self.socket,
                    "--width", str(OUTPUT_W), "--height", str(OUTPUT_H)], env, stdout=log, stderr=subprocess.STDOUT)
        self.await_compositor("KWin", r'"KDE Wayland Compositor', 30)

    def box_origin(self, width, height, before, after):
        # KWin's background is black, as the box's outer ring is at its right and bottom, so
        # what the opening changed need not show the box's edge. Its title bar does: the
        # pixels the opening changed to the active title's colour begin inside the frame.
        changed = os.path.join(self.workdir, "opened.png")
        done = subprocess.run(["compare", "-metric", "AE", before, after, "-compose", "src", "-highlight-color",
                               "white", "-lowlight-color", "black", changed], capture_output=True, text=True,
                              timeout=20)
        if done.returncode not in (0, 1):
            raise CheckFailed("compare: " + done.stderr)
        bar = subprocess.run(["convert", after, changed, "-compose", "multiply", "-composite", "-fill", "black",
                              "+opaque", ACTIVE_TITLE, "-trim", "-format", "%w %h %X %Y", "info:"],
                             capture_output=True, text=True, check=True, timeout=20).stdout.split()
        bar_width, _, x, y = (int(value) for value in bar)
        if bar_width != width - 2 * FRAME:
            raise CheckFailed(f"the box's title bar is {bar_width} pixels wide, not {width - 2 * FRAME}")
        return x - FRAME, y - FRAME

    def give_keyboard_back(self):
        # KWin gives the keyboard back to the main window when its box closes.
        pass


def main():
    return run_compositor_checks(
        "wayland under KWin", __file__, sys.argv, TOOLS,
        "kwin-wayland dbus xvfb xdotool x11-utils imagemagick qt6-wayland", "1280x1024", KwinSession,
        [("the box offers no minimise or maximise, its close box closes it", check_box_title_bar),
         ("Alt+F4, Escape and the system menu close either box", check_box_closing_keys)],
        ("title-bar-before.png", "title-bar.png", "title-bar.log", "closing-keys.log", "kwin.log"), "kwin")


if __name__ == "__main__":
    sys.exit(main())
