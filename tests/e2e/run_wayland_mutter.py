#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland under mutter: mutter nested inside a virtual X
server, with a session bus of its own, the tool on Qt's Wayland platform, keys and clicks
given to mutter's window so that they reach the tool as Wayland input.

Usage: run_wayland_mutter.py PATH/TO/kerbolan
It runs itself again on a virtual X server of its own (tools/with-virtual-display).
Exits non-zero if any check fails.
"""
import os
import shutil
import subprocess
import sys
import time

from run_e2e import CheckFailed
from run_wayland import Session, check_box_title_bar, run_compositor_checks

TOOLS = ["Xvfb", "mutter", "dbus-daemon", "xdotool", "xwininfo", "import", "compare", "convert"]
OUTPUT_W, OUTPUT_H = 1024, 768


class MutterSession(Session):
    """mutter nested on the virtual X server, its session bus, and the programs started on them."""

    def __init__(self, workdir):
        super().__init__(workdir)
        self.socket = f"kerbolan-mutter-{os.getpid()}"

    def start_session_bus(self):
        """A session bus of the run's own, ended with it; returns its address."""
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         self.x_env, stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise CheckFailed("the session bus gave no address")
        return address

    def start(self):
        # mutter wants a session bus.
        address = self.start_session_bus()
        log = open(os.path.join(self.workdir, "mutter.log"), "w")
        env = dict(self.x_env, DBUS_SESSION_BUS_ADDRESS=address,
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{OUTPUT_W}x{OUTPUT_H}")
        self.spawn(["mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", self.socket],
                   env, stdout=log, stderr=subprocess.STDOUT)
        self.await_compositor("mutter", r'"mutter"', 20)

    def park_pointer(self):
        self.xdo("mousemove", str(OUTPUT_W - 5), str(OUTPUT_H - 5))

    def click(self, x, y):
        # Nested mutter may pass a click on before the move that came just ahead of it, or drop
        # a move: a click that follows its move at once lands where the pointer was. Two moves,
        # each with a pause, put the pointer within a pixel of the spot first.
        self.xdo("mousemove", str(x + 1), str(y))
        time.sleep(0.2)
        self.xdo("mousemove", str(x), str(y))
        time.sleep(0.3)
        self.xdo("click", "1")

    def box_origin(self, width, height, before, after):
        # mutter places the box by rules of its own; the box is what the opening changed. The
        # main window only dims its title bar and blinks its caret, both above and left of the
        # box's lower right corner; the fuzz passes over the background's dither, drawn anew
        # with each frame.
        done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", before, after,
                               "-compose", "src", "-highlight-color", "white", "-lowlight-color", "black",
                               os.path.join(self.workdir, "opened.png")], capture_output=True, text=True,
                              timeout=20)
        if done.returncode not in (0, 1):
            raise CheckFailed("compare: " + done.stderr)
        geometry = subprocess.run(["convert", os.path.join(self.workdir, "opened.png"), "-trim", "-format",
                                   "%w %h %X %Y", "info:"], capture_output=True, text=True, check=True,
                                  timeout=10).stdout.split()
        trimmed_w, trimmed_h, x, y = (int(value) for value in geometry)
        return x + trimmed_w - width, y + trimmed_h - height


# CTest counts this exit code as skipped.
SKIPPED = 77


def has_nested_mode():
    """Whether mutter can run in a window of an X server: mutter 48 (Debian 13) can, mutter 51
    (Debian unstable) has only a development kit's viewer instead, which Debian does not ship."""
    if shutil.which("mutter") is None:
        return True  # the usual report of a missing tool follows
    usage = subprocess.run(["mutter", "--help"], capture_output=True, text=True, timeout=10).stdout
    return "--nested" in usage


def main():
    if not has_nested_mode():
        print("wayland under mutter: skipped: this mutter cannot run nested in an X server")
        return SKIPPED
    return run_compositor_checks(
        "wayland under mutter", __file__, sys.argv, TOOLS,
        "mutter dbus xvfb xdotool x11-utils imagemagick qt6-wayland", "1280x1024", MutterSession,
        [("the box offers no minimise or maximise, its close box closes it", check_box_title_bar)],
        ("title-bar-before.png", "title-bar.png", "title-bar.log", "mutter.log"), "mutter")


if __name__ == "__main__":
    sys.exit(main())
