#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland under sway: sway on its X11 backend inside a
virtual X server, with no configuration (so nothing bound to Alt+F4), the tool on Qt's
Wayland platform, keys and clicks given to sway's window so that they reach the tool as
Wayland input. sway floats windows of a fixed size, draws its own title bar on the main
window, and centres each box on its output.

sway refuses to run as root; under root it runs as the user nobody, and the tool, as root,
reaches it through the absolute path of its socket.

Usage: run_wayland_sway.py PATH/TO/kerbolan
It runs itself again on a virtual X server of its own (tools/with-virtual-display).
Exits non-zero if any check fails.
"""
import glob
import json
import os
import pwd
import re
import subprocess
import sys
import time

from main_window_figures import CLIENT_H, CLIENT_W
from run_e2e import CheckFailed, wait_for
from run_wayland import (Program, Session, check_app_id, check_box_closing_keys, check_box_title_bar,
                         check_conversions_and_keys, run_compositor_checks)

TOOLS = ["Xvfb", "sway", "swaymsg", "setpriv", "xdotool", "xwininfo", "import", "compare", "convert"]
# The size of the window sway's X11 backend opens, its one output.
OUTPUT_W, OUTPUT_H = 1024, 768
# How far, and in how many moves, a box is dragged by its title bar.
DRAG, DRAG_STEPS = (60, 40), 6
# A move of the pointer past the distance at which a drag begins.
DRAG_BEGINS = 12


class SwaySession(Session):
    """sway nested on the virtual X server, and the programs started on it."""

    OUTPUT = (OUTPUT_W, OUTPUT_H)

    def __init__(self, workdir):
        super().__init__(workdir)
        self.runtime = os.path.join(workdir, "sway-runtime")
        self.as_user = []

    def start(self):
        os.makedirs(self.runtime, mode=0o700)
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            # The user nobody passes through the run's folder to its own.
            os.chmod(self.workdir, 0o711)
            self.as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]
        log = open(os.path.join(self.workdir, "sway.log"), "w")
        env = dict(self.x_env, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, WLR_BACKENDS="x11",
                   WLR_RENDERER="pixman")
        env.pop("WAYLAND_DISPLAY", None)
        self.spawn([*self.as_user, "sway", "--config", "/dev/null"], env, stdout=log, stderr=subprocess.STDOUT)
        sockets = wait_for(lambda: glob.glob(os.path.join(self.runtime, "wayland-[0-9]")), 20,
                           "sway's Wayland socket did not appear")
        self.socket = sockets[0]
        self.ipc = wait_for(lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")), 10,
                            "sway's command socket did not appear")[0]
        # sway's output is the X server's only window of the output's size.
        self.await_compositor("sway", rf".*: \(.*\)\s+{OUTPUT_W}x{OUTPUT_H}\+", 20)

    def park_pointer(self):
        self.xdo("mousemove", str(OUTPUT_W - 5), str(OUTPUT_H - 5))

    def windows(self):
        """sway's windows by title: the rectangle of each window's own content on the output."""
        tree = json.loads(subprocess.run(["swaymsg", "--socket", self.ipc, "--raw", "--type", "get_tree"],
                                         capture_output=True, text=True, check=True, timeout=10).stdout)
        found = {}

        def walk(node):
            if node.get("pid") is not None and node.get("name") is not None:
                rect, inner = node["rect"], node["window_rect"]
                found[node["name"]] = (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(tree)
        return found

    def window_origin(self, picture):
        # sway draws its own title bar and border around the main window: the window's place
        # is sway's word for it.
        x, y, width, height = wait_for(lambda: self.windows().get("Kerbolan (V1.1)"), 10,
                                       "sway lists no main window")
        if (width, height) != (CLIENT_W, CLIENT_H):
            raise CheckFailed(f"sway gives the window {width}x{height}, not {CLIENT_W}x{CLIENT_H}")
        return x, y


def check_box_dragged_by_its_title_bar(session, path):
    """A drag on the information box's title bar moves the box by the drag, a click on the bar
    moves nothing, and the close box closes the box after it."""
    program = Program(session, path, "drag")
    try:
        program.wait_shown()
        session.keys("alt+i")
        x, y, width, height = wait_for(lambda: session.windows().get("Informationen"), 10, "Alt+I opened no box")
        time.sleep(0.3)
        grip = (x + width // 3, y + 10)
        session.click(*grip)
        time.sleep(0.3)
        if session.windows()["Informationen"][:2] != (x, y):
            raise CheckFailed(f"a click on the bar moved the box to {session.windows()['Informationen'][:2]}")
        # The box begins to move once the held button has moved the pointer as far as a drag
        # takes (Qt's 10 pixels), and from there it follows the pointer.
        session.xdo("mousemove", *map(str, grip))
        session.xdo("mousedown", "1")
        time.sleep(0.1)
        begun = (grip[0] + DRAG_BEGINS, grip[1])
        session.xdo("mousemove", *map(str, begun))
        # sway moves the box from where the pointer is when the request arrives.
        wait_for(lambda: re.search(r"-> xdg_toplevel[@#]\d+\.move\(", program.protocol()), 5,
                 f"a drag of {DRAG_BEGINS} pixels did not ask to move the box")
        time.sleep(0.3)
        for step in range(1, DRAG_STEPS + 1):
            time.sleep(0.1)
            session.xdo("mousemove", str(begun[0] + DRAG[0] * step // DRAG_STEPS),
                        str(begun[1] + DRAG[1] * step // DRAG_STEPS))
        time.sleep(0.2)
        session.xdo("mouseup", "1")
        wanted = (x + DRAG[0], y + DRAG[1])
        wait_for(lambda: session.windows()["Informationen"][:2] == wanted, 5,
                 f"the box dragged by {DRAG} did not go to {wanted}: it stands at {session.windows().get('Informationen')}")
        moved = session.windows()["Informationen"]
        session.click(moved[0] + moved[2] - 10, moved[1] + 10)
        session.park_pointer()
        wait_for(lambda: "Informationen" not in session.windows(), 5, "the close box did not close the dragged box")
    finally:
        program.end()


def main():
    return run_compositor_checks(
        "wayland under sway", __file__, sys.argv, TOOLS,
        "sway xvfb xdotool x11-utils imagemagick qt6-wayland", "1280x1024", SwaySession,
        [("app id is the desktop entry's, SIGTERM ends with 0", check_app_id),
         ("conversions, Alt+I and Alt+S by Wayland keys", check_conversions_and_keys),
         ("the box offers no minimise or maximise, its close box closes it", check_box_title_bar),
         ("Alt+F4, Escape and the system menu close either box", check_box_closing_keys),
         ("a drag on a box's title bar moves it, a click does not", check_box_dragged_by_its_title_bar)],
        ("converted.png", "information.png", "title-bar.png", "title-bar.log", "closing-keys.log", "drag.log", "sway.log"),
        "sway")


if __name__ == "__main__":
    sys.exit(main())
