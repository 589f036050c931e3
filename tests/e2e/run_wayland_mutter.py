#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland under mutter: mutter nested inside a virtual X
server, with a session bus of its own, the tool on Qt's Wayland platform, keys and clicks
given to mutter's window so that they reach the tool as Wayland input.

Usage: run_wayland_mutter.py PATH/TO/kerbolan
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

from run_e2e import ON_DISPLAY, CheckFailed, die_with_parent, on_virtual_display, wait_for, with_leak_suppressions
from run_wayland import Session, check_box_title_bar

TOOLS = ["Xvfb", "mutter", "dbus-daemon", "xdotool", "xwininfo", "import", "compare", "convert"]
OUTPUT_W, OUTPUT_H = 1024, 768


class MutterSession(Session):
    """mutter nested on the virtual X server, its session bus, and the programs started on them."""

    def __init__(self, workdir):
        super().__init__(workdir)
        self.socket = f"kerbolan-mutter-{os.getpid()}"

    def start(self):
        # mutter wants a session bus; one of its own, ended with the run.
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         self.x_env, stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise CheckFailed("the session bus gave no address")
        log = open(os.path.join(self.workdir, "mutter.log"), "w")
        env = dict(self.x_env, DBUS_SESSION_BUS_ADDRESS=address,
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{OUTPUT_W}x{OUTPUT_H}")
        self.spawn(["mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", self.socket],
                   env, stdout=log, stderr=subprocess.STDOUT)
        self.weston_window = wait_for(self.find_mutter_window, 20, "mutter's window did not appear")
        socket_path = os.path.join(self.env["XDG_RUNTIME_DIR"], self.socket)
        wait_for(lambda: os.path.exists(socket_path), 10, "mutter's socket did not appear")
        self.xdo("mousemove", str(OUTPUT_W - 5), str(OUTPUT_H - 5))
        self.xdo("windowfocus", "--sync", self.weston_window)

    def find_mutter_window(self):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.x_env, capture_output=True, text=True,
                              timeout=5).stdout
        match = re.search(r"^\s*(0x[0-9a-f]+) \"mutter\"", tree, re.M)
        return match.group(1) if match else None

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


def main():
    on_display = sys.argv[1:2] == [ON_DISPLAY]
    args = sys.argv[2:] if on_display else sys.argv[1:]
    if len(args) != 1 or not os.access(args[0], os.X_OK):
        sys.exit("usage: run_wayland_mutter.py PATH/TO/kerbolan")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("wayland under mutter: missing tools: " + ", ".join(missing) + " (install mutter dbus xvfb "
                 "xdotool x11-utils imagemagick qt6-wayland, see packages.txt)")
    if not on_display:
        # This runner again, on an X server of its own in a fresh session; mutter is its only
        # client with windows, so no window manager.
        command = on_virtual_display(["--screen", "1280x1024", "--dpi", "96", "--no-window-manager"],
                                     sys.executable, os.path.abspath(__file__), ON_DISPLAY, args[0])
        os.execv(command[0], command)
    signal.signal(signal.SIGALRM, lambda *_: sys.exit("wayland under mutter: overran 100 s"))
    signal.alarm(100)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("wayland under mutter: terminated"))

    failures = []
    with tempfile.TemporaryDirectory(prefix="kerbolan-mutter-") as workdir:
        session = MutterSession(workdir)
        try:
            session.start()
            for name, check in [("the box offers no minimise or maximise, its close box closes it",
                                 check_box_title_bar)]:
                started = time.monotonic()
                try:
                    check(session, args[0])
                    print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
                except Exception as error:  # one broken check must not stop the others
                    failures.append(name)
                    print(f"FAIL {name}: {error}", flush=True)
        except CheckFailed as error:
            failures.append("session")
            print(f"FAIL session: {error}", flush=True)
        finally:
            signal.alarm(0)
            session.stop()
            for name in ("title-bar-before.png", "title-bar.png", "title-bar.log", "mutter.log"):
                if os.path.exists(os.path.join(workdir, name)):
                    shutil.copy(os.path.join(workdir, name), os.path.join(os.getcwd(), "mutter-" + name))
    if failures:
        print("wayland under mutter: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
