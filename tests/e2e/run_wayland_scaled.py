#!/usr/bin/env python3
"""Runs the real Kerbolan natively on Wayland at scale 2: Weston's kiosk shell with an output
of scale 2 inside a virtual X server, so that the tool draws every window at twice its size
in device pixels. The box's own frame and close box are drawn at that scale: the frame's
rings two pixels wide, and the cross anew in device pixels (strokes three pixels wide that
step one pixel a row), not the small one enlarged.

Usage: run_wayland_scaled.py PATH/TO/kerbolan
It runs itself again on a virtual X server of its own (tools/with-virtual-display).
Exits non-zero if any check fails.
"""
import os
import re
import sys
import time

from run_e2e import CheckFailed, wait_for
from run_wayland import TOOLS, Program, Session, pixel, run_compositor_checks

SCALE = 2


class ScaledSession(Session):
    SCALE = SCALE
    OUTPUT = (700, 700)
    ASIDE = (1550, 1550)


# The cross's first two rows at scale 2, from the cross's top left: "#" ink, "." none.
CROSS_ROWS = ("###..........###",
              ".###........###.")


def check_scaled_box(session, path):
    """The information box at scale 2: its frame, its close box's cross in device pixels, and
    a click on the close box closes it."""
    program = Program(session, path, "scaled")
    try:
        program.wait_shown()
        titles = len(program.toplevel_titles())
        session.keys("alt+i")
        wait_for(lambda: len(program.toplevel_titles()) > titles, 10, "Alt+I opened no window")
        time.sleep(0.5)
        shot = session.screenshot(os.path.join(session.workdir, "scaled-box.png"))
        width, height = program.window_size("Informationen")
        # The kiosk shell centres the box in its own pixels; the picture is in device pixels.
        left, top = ((ScaledSession.OUTPUT[0] - width) // 2 * SCALE, (ScaledSession.OUTPUT[1] - height) // 2 * SCALE)
        right, bottom = left + width * SCALE - 1, top + height * SCALE - 1
        middle = top + height * SCALE // 2
        for where, (x, y), colour in (("outer ring, left", (left + 1, middle), "d4d0c8"),
                                      ("outer ring, right", (right - 1, middle), "000000"),
                                      ("inner ring, top left", (left + 2, top + 3), "ffffff"),
                                      ("inner ring, bottom", (left + 40, bottom - 3), "6a6864"),
                                      ("face inside the frame", (left + 5, middle), "d4d0c8")):
            shown = pixel(shot, x, y)
            if shown != colour:
                raise CheckFailed(f"the box's frame, {where} ({x}, {y}), is {shown}, not {colour}")
        # The close box: 16 by 16 of the tool's pixels, 2 in from the title bar's right end and
        # top, the bar 3 in from the box's edges; the cross 8 device pixels in, 9 down.
        close_left, close_top = left + (width - 3 - 2 - 16) * SCALE, top + (3 + 2) * SCALE
        for row, written in enumerate(CROSS_ROWS):
            for column, mark in enumerate(written):
                shown = pixel(shot, close_left + 8 + column, close_top + 9 + row)
                if (shown == "000000") != (mark == "#"):
                    raise CheckFailed(f"the cross at its column {column}, row {row} is {shown}: "
                                      "not drawn in device pixels")
        session.click(close_left + 16, close_top + 16)
        session.park_pointer()
        wait_for(lambda: re.search(r"-> xdg_toplevel[@#]\d+\.destroy\(\)", program.protocol()), 10,
                 "a click on the close box did not close the box")
    finally:
        program.end()


def main():
    return run_compositor_checks(
        "wayland at scale 2", __file__, sys.argv, TOOLS,
        "weston xvfb xdotool x11-utils imagemagick qt6-wayland", "1600x1600", ScaledSession,
        [("the box's frame and close box at scale 2", check_scaled_box)],
        ("scaled-box.png", "scaled.log"), "wayland-scaled")


if __name__ == "__main__":
    sys.exit(main())
