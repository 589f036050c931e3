#!/usr/bin/env python3
"""The real Kerbolan under X11 window managers: openbox, KWin, fluxbox, IceWM, xfwm4, jwm and
metacity; i3, herbstluftwm and twm.

Usage: run_window_managers.py PATH/TO/kerbolan

Under each window manager, over three starts, each box opened twice in each start:
- the main window at its first show and both boxes at each opening stand at Left = (screen
  width - outer width) / 2, Top likewise, the outer size being the frame that this window
  manager really adds (KWin and fluxbox report it only after the window has appeared);
- both boxes belong to the main window (WM_TRANSIENT_FOR) and ask for no taskbar entry of
  their own (_NET_WM_STATE_SKIP_TASKBAR);
- a box that the window manager lets the user minimise takes the main window along, and both
  come back when the main window is activated, so that the tool never looks frozen (openbox
  and KWin let every dialog be minimised, whatever its hints ask);
- a main window the user has moved stays where it was put, also when clicked, minimised and
  restored;
- maximising: openbox, KWin, xfwm4, jwm and metacity refuse it for a window of fixed size,
  fluxbox and IceWM allow it. Where it is allowed, the controls keep their places and
  restoring gives back the former size and place; where it is refused, nothing changes.

Under i3, herbstluftwm and twm, over two starts, the main window and both boxes stand
centred by the frame the X server holds, its border included.

Under each of them but herbstluftwm at a scale of 1.5 (Xft.dpi 144), and under openbox once
at QT_SCALE_FACTOR=2, the main window keeps its own size (657 x 887, 876 x 1182), is not made
full screen, its size hints carry no size steps, and it and both boxes stand centred to the
screen's own pixel.

Each window manager runs on a display of its own (tools/with-virtual-display), all at once;
on each this runner runs itself again. Screenshots land in the current directory. Exits
non-zero if any check fails.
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
from run_desktops import PlacementDesktop, into_cinz_code, settled
from run_e2e import CheckFailed, Overrun, Program, expect, wait_for

SCREEN = (1280, 1024)
STARTS = 3
OPENINGS = 2
# A place away from the middle for the window before it is maximised.
ASIDE = (331, 172)
MAXIMISE_CYCLES = 3
# How far the window is dragged by its title bar.
DRAG = (25, 15)
DRAG_STEPS = 5
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}

# Each window manager: how it is started, with what in its environment, and whether it lets
# a window of fixed size be maximised. Each gets a home folder of its own for its settings.
WINDOW_MANAGERS = {
    # The usual desktop, here for the boxes minimised and the main window maximised.
    "openbox": {"command": ["openbox"], "env": {}, "maximises": False},
    # Without compositing: no OpenGL on the virtual display.
    "kwin": {"command": ["kwin_x11", "--replace"], "env": {"KWIN_COMPOSE": "N"}, "maximises": False},
    # No wallpaper: fluxbox's default style sets one through a helper that shows its failure
    # in a window of its own.
    "fluxbox": {"command": ["fluxbox"], "env": {}, "maximises": True, "screen resize": True,
                "files": {".fluxbox/init": "session.styleOverlay: ~/.fluxbox/overlay\n",
                          ".fluxbox/overlay": "background: none\n"}},
    "icewm": {"command": ["icewm"], "env": {}, "maximises": True},
    # xfwm4 reads its settings (theme, title bar) from xfconfd, on a session bus of its own.
    "xfwm4": {"command": ["xfwm4", "--compositor=off"], "env": {"NO_AT_BRIDGE": "1"}, "session bus": True,
              "maximises": False},
    "jwm": {"command": ["jwm"], "env": {}, "maximises": False},
    "metacity": {"command": ["metacity", "--replace"], "env": {}, "maximises": False},
}
# Scaled screens: every window manager above at a scale of 1.5 (Xft.dpi 144), and openbox
# once at QT_SCALE_FACTOR=2 on a screen that holds the window. The main window, 438 x 591
# pixels at scale 1, is 657 x 887 and 876 x 1182 there.
SCALED_DPI = 144
SCALED = {f"{name} at {SCALED_DPI} dpi": {"manager": manager, "dpi": SCALED_DPI, "env": {}, "screen": SCREEN,
                                          "client": (657, 887), "ratio": 1.5}
          for name, manager in WINDOW_MANAGERS.items()}
SCALED["openbox at QT_SCALE_FACTOR=2"] = {"manager": WINDOW_MANAGERS["openbox"], "dpi": 96, "env": {"QT_SCALE_FACTOR": "2"},
                                          "screen": (2000, 1400), "client": (876, 1182), "ratio": 2}
# Window managers that put the client area, or the inside of the frame's border, where the
# frame was asked to go, and report no frame (i3, twm) or one without that difference
# (herbstluftwm): the main window and both boxes, centred by the frame the X server holds.
# i3 floats windows of fixed size.
# herbstluftwm's own start script binds Alt+I; this one only floats what it floats.
HERBSTLUFTWM_START = """#!/bin/sh
herbstclient rule fixedsize floating=on
herbstclient rule windowtype~'_NET_WM_WINDOW_TYPE_(DIALOG|UTILITY|SPLASH)' floating=on
herbstclient rule focus=on
"""
FRAME_BY_TREE = {
    "i3": {"command": ["sh", "-c", 'exec i3 -c "$HOME/i3.conf"'], "env": {},
           "files": {"i3.conf": "font pango:monospace 8\n"}},
    # At 144 dpi herbstluftwm keeps the floating main window a device pixel off: it does not
    # take up the request that would move it by that pixel (it does for the boxes).
    "herbstluftwm": {"command": ["sh", "-c", 'chmod +x "$HOME/start" && exec herbstluftwm --autostart "$HOME/start"'],
                     "env": {}, "files": {"start": HERBSTLUFTWM_START}, "scaled": False},
    # No EWMH: it has started once it has made its windows.
    "twm": {"command": ["twm"], "env": {}, "ready": "root children"},
}
TOOLS = ["kwin_x11", "fluxbox", "icewm", "xfwm4", "dbus-daemon", "jwm", "metacity", "xrdb", "i3", "herbstluftwm",
         "twm"]


def xprop(desktop, window, *names):
    return desktop.run(["xprop", "-id", window, *names])


def net_wm_state(desktop, window):
    return set(re.findall(r"_NET_WM_STATE_\w+", xprop(desktop, window, "_NET_WM_STATE")))


def wm_state(desktop, window):
    match = re.search(r"window state: (\w+)", xprop(desktop, window, "WM_STATE"))
    return match.group(1) if match else None


def transient_for(desktop, window):
    match = re.search(r"window id # (0x[0-9a-f]+)", xprop(desktop, window, "WM_TRANSIENT_FOR"))
    return int(match.group(1), 16) if match else None


def start_window_manager(desktop, name, manager=None):
    """Starts the window manager and waits until it manages the screen."""
    manager = manager or WINDOW_MANAGERS[name]
    home = os.path.join(desktop.workdir, "home")
    os.makedirs(home, exist_ok=True)
    for relative, text in manager.get("files", {}).items():
        os.makedirs(os.path.dirname(os.path.join(home, relative)), exist_ok=True)
        with open(os.path.join(home, relative), "w", encoding="utf-8") as settings:
            settings.write(text)
    env = {**desktop.env, "HOME": home, **manager["env"]}
    if manager.get("session bus"):
        # A bus of the run's own, ended with it: dbus-run-session leaves its daemon behind
        # when it is terminated.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                               env=env, preexec_fn=run_e2e.die_with_parent, stdout=subprocess.PIPE, text=True)
        desktop.processes.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise CheckFailed("the session bus gave no address")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
    log = open(os.path.join(desktop.workdir, f"{name}.log"), "w")
    proc = subprocess.Popen(manager["command"], env=env, preexec_fn=run_e2e.die_with_parent, stdout=log,
                            stderr=subprocess.STDOUT)
    desktop.processes.insert(0, proc)

    def managing():
        if proc.poll() is not None:
            raise CheckFailed(f"{name} ended with {proc.returncode}")
        if manager.get("ready") == "root children":
            return re.search(r"^\s*[1-9]\d* child", desktop.run(["xwininfo", "-root", "-children"]), re.M)
        return "window id" in desktop.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
    wait_for(managing, 30, f"{name} did not start")
    # The window managers set up their frames and panels a moment after they announce themselves.
    time.sleep(1)


def box_windows(desktop, program, title):
    pattern = "^" + re.escape(title) + "$"
    return [w for w in desktop.visible_windows(program.proc.pid, pattern) if w != program.window]


def expect_owned_without_taskbar_entry(desktop, program, box, what):
    expect(transient_for(desktop, box), int(program.window), f"{what}: WM_TRANSIENT_FOR")
    if "_NET_WM_STATE_SKIP_TASKBAR" not in net_wm_state(desktop, box):
        raise CheckFailed(f"{what}: no _NET_WM_STATE_SKIP_TASKBAR in {sorted(net_wm_state(desktop, box))}")


def expect_no_size_actions(desktop, box, what):
    """The box offers neither to be maximised nor resized, where the window manager lists what
    it offers (_NET_WM_ALLOWED_ACTIONS). Minimising and shading are the window manager's own
    to offer: openbox and KWin offer to minimise every dialog, whatever its hints ask (a modal
    dialog minimised takes its main window along), xfwm4 and openbox to shade it."""
    listed = xprop(desktop, box, "_NET_WM_ALLOWED_ACTIONS")
    if "_NET_WM_ACTION" not in listed:
        return
    offered = set(re.findall(r"_NET_WM_ACTION_(\w+)", listed)) & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"}
    if offered:
        raise CheckFailed(f"{what}: the window manager offers {sorted(offered)}")


def activate(desktop, program):
    """Gives the main window the keyboard: through the window manager, or where it has no
    word for that (twm, whose focus follows the pointer), by pointing into the window."""
    if "_NET_ACTIVE_WINDOW" in desktop.run(["xprop", "-root", "_NET_SUPPORTED"], check=False):
        program.activate()
        return
    x, y, width, height = outer_from_tree(desktop, program.window)
    desktop.xdo("mousemove", str(x + width // 2), str(y + height - 5))
    desktop.xdo("windowfocus", "--sync", program.window)


def open_box(desktop, program, kind, scale=1):
    """Opens the information dialog or the error box, in a window of the given device-pixel
    ratio; returns its window and title."""
    activate(desktop, program)
    if kind == "information dialog":
        program.keys("alt+i")
        title = "Informationen"
    else:
        into_cinz_code(desktop, program, lambda: activate(desktop, program), scale)
        program.type("abc")
        program.keys("Tab", "Return")
        title = "kerbolan"
    boxes = wait_for(lambda: box_windows(desktop, program, title), 10, f"the {kind} did not appear")
    return boxes[0], title


def close_box(desktop, program, box, title, kind):
    desktop.xdo("windowactivate", box)
    wait_for(lambda: desktop.active_window() == box, 5, f"the {kind} did not become active")
    program.keys("Return")
    wait_for(lambda: not box_windows(desktop, program, title), 5, f"Return did not close the {kind}")


def check_box_openings(desktop, program, kind, label, shot):
    """The box at each opening: centred by its outer size, owned by the main window, without
    a taskbar entry; the same outer size each time."""
    sizes = []
    for opening in range(1, OPENINGS + 1):
        box, title = open_box(desktop, program, kind)
        what = f"{kind} (opening {opening})"
        try:
            outer = desktop.expect_centred(box, what)
            sizes.append(outer[2:])
            expect_owned_without_taskbar_entry(desktop, program, box, what)
            expect_no_size_actions(desktop, box, what)
            if shot and opening == 1:
                desktop.shot(shot)
        finally:
            close_box(desktop, program, box, title, kind)
    expect(sizes, [sizes[0]] * OPENINGS, f"outer sizes of the {kind} at each opening")


def check_minimised_box_comes_back(desktop, program, kind):
    """A box minimised by a pager (WM_CHANGE_STATE, as xdotool sends it) takes the main window
    along, and both come back when the main window is activated; a box the window manager
    will not minimise stays."""
    box, title = open_box(desktop, program, kind)
    try:
        desktop.settled_outer(box, f"the {kind}")
        desktop.xdo("windowminimize", box)
        time.sleep(1)
        minimised = wm_state(desktop, box) == "Iconic"
        print(f"note: the window manager {'minimised' if minimised else 'did not minimise'} the {kind}", flush=True)
        if minimised:
            wait_for(lambda: wm_state(desktop, program.window) == "Iconic", 5,
                     f"the main window stayed when the {kind} was minimised")
        desktop.xdo("windowactivate", program.window)
        wait_for(lambda: wm_state(desktop, box) == "Normal" and wm_state(desktop, program.window) == "Normal"
                 and desktop.outer(box), 5, f"the minimised {kind} did not come back when the main window was activated")
        wait_for(lambda: desktop.active_window() == box, 5, f"the {kind} that came back is not active")
        outer = desktop.settled_outer(box, f"the {kind} come back")
        wanted = desktop.centred(outer)
        # jwm 2.4.6 (Debian 13) maps the box that comes back its frame's width up and left of
        # where it stood, and the box goes back there.
        expect(outer[:2], wanted, f"the {kind} come back: outer top-left of {outer[2]}x{outer[3]}")
    finally:
        close_box(desktop, program, box, title, kind)


def check_focus_after_screen_resize(desktop, program):
    """After the screen's size changes (xrandr) while another program's window has the
    keyboard, a click into the main window gives it the keyboard: Alt+I opens the
    information dialog."""
    other = desktop.spawn(["xmessage", "-geometry", "+10+10", "anderes Fenster"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    smaller = (SCREEN[0] - 80, SCREEN[1] - 24)
    try:
        # xmessage names no process id: it is found by its class.
        other_window = wait_for(lambda: desktop.run(["xdotool", "search", "--onlyvisible", "--class", "Xmessage"],
                                                    check=False).split(), 10, "xmessage did not appear")[0]
        desktop.xdo("windowactivate", other_window)
        wait_for(lambda: desktop.active_window() == other_window, 5, "the other window did not become active")
        desktop.run(["xrandr", "--fb", f"{smaller[0]}x{smaller[1]}"], check=False)
        wait_for(lambda: f"current {smaller[0]} x {smaller[1]}" in desktop.run(["xrandr"], check=False), 5,
                 "xrandr did not change the screen's size")
        time.sleep(1)
        x, y, width, height = desktop.settled_outer(program.window, "the main window")
        desktop.xdo("mousemove", str(x + width // 2), str(y + height // 10), "click", "1")
        time.sleep(0.5)
        program.keys("alt+i")
        box = wait_for(lambda: box_windows(desktop, program, "Informationen"), 10,
                       "Alt+I after a click into the main window opened no box")[0]
        close_box(desktop, program, box, "Informationen", "information dialog")
    finally:
        other.terminate()
        other.wait(timeout=5)
        desktop.run(["xrandr", "--fb", f"{SCREEN[0]}x{SCREEN[1]}"], check=False)


def drag_by_title_bar(desktop, window, outer, dx, dy):
    """Drags the window by its title bar in steps and lets go; returns where it went. Window
    managers differ in where a drag starts: at the button press, or (fluxbox) at the first
    motion after it. So the window goes by the drag, give or take the first step."""
    x, y = outer[0] + 60, outer[1] + 8
    desktop.xdo("mousemove", str(x), str(y), "mousedown", "1")
    try:
        for step in range(1, DRAG_STEPS + 1):
            desktop.xdo("mousemove", str(x + dx * step // DRAG_STEPS), str(y + dy * step // DRAG_STEPS))
            time.sleep(0.1)
    finally:
        desktop.xdo("mouseup", "1")
    dragged = desktop.settled_outer(window, "the dragged main window")
    gone = (dragged[0] - outer[0], dragged[1] - outer[1])
    if abs(gone[0] - dx) > dx // DRAG_STEPS or abs(gone[1] - dy) > dy // DRAG_STEPS:
        raise CheckFailed(f"dragged by {(dx, dy)}, the window went by {gone}")
    return dragged


def check_moved_window_stays(desktop, program):
    program.activate()
    desktop.xdo("windowmove", program.window, "30", "40")
    moved = desktop.settled_outer(program.window, "the moved main window")
    if moved[:2] == desktop.centred(moved):
        raise CheckFailed("the window did not move")
    desktop.xdo("mousemove", "--window", program.window, "100", "500", "click", "1")
    time.sleep(0.3)
    expect(desktop.settled_outer(program.window, "the clicked main window"), moved, "after a click")
    dragged = drag_by_title_bar(desktop, program.window, moved, DRAG[0], DRAG[1])
    desktop.xdo("mousemove", "--window", program.window, "100", "500", "click", "1")
    time.sleep(0.3)
    expect(desktop.settled_outer(program.window, "the clicked main window"), dragged, "after the second click")
    desktop.xdo("windowminimize", "--sync", program.window)
    program.activate()
    expect(desktop.settled_outer(program.window, "the restored main window"), dragged, "after minimise and restore")


def client_image(desktop, window):
    """The client area's first 438 x 591 pixels, once two captures agree."""
    def raw():
        return subprocess.run(["import", "-window", window, "-crop", f"{run_e2e.CLIENT_W}x{run_e2e.CLIENT_H}+0+0",
                               "-depth", "8", "rgb:-"], env=desktop.env, capture_output=True, timeout=10).stdout
    previous = raw()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        time.sleep(0.3)
        current = raw()
        if current == previous:
            return current
        previous = current
    raise CheckFailed("the window's picture did not settle")


def check_maximise(desktop, program, name, label):
    program.activate()
    # Window managers differ in whether the place asked for is the frame's or the client's.
    desktop.xdo("windowmove", program.window, str(ASIDE[0]), str(ASIDE[1]))
    wait_for(lambda: abs((desktop.outer(program.window) or (0, 0))[0] - ASIDE[0]) < 50, 5,
             f"the window did not go near {ASIDE}")
    before = desktop.settled_outer(program.window, "the main window aside")
    looks = client_image(desktop, program.window)
    desktop.run(["wmctrl", "-i", "-r", program.window, "-b", "add,maximized_vert,maximized_horz"])
    if not WINDOW_MANAGERS[name]["maximises"]:
        time.sleep(1)
        expect(net_wm_state(desktop, program.window) & MAXIMISED, set(), "maximised states after a refused request")
        expect(desktop.settled_outer(program.window, "the main window"), before, "after a refused request to maximise")
        return
    # Several times: what the window manager and the tool each do first on a restore varies.
    for cycle in range(1, MAXIMISE_CYCLES + 1):
        if cycle > 1:
            desktop.run(["wmctrl", "-i", "-r", program.window, "-b", "add,maximized_vert,maximized_horz"])
        wait_for(lambda: MAXIMISED <= net_wm_state(desktop, program.window), 5, "the window was not maximised")
        maximised = desktop.settled_outer(program.window, "the maximised main window")
        if cycle == 1:
            desktop.shot(f"window-manager-{label}-maximised.png")
        if maximised[2] <= before[2] or maximised[3] <= before[3]:
            raise CheckFailed(f"maximised, the window did not grow: {maximised}")
        if client_image(desktop, program.window) != looks:
            raise CheckFailed("maximised, the controls moved or changed")
        desktop.run(["wmctrl", "-i", "-r", program.window, "-b", "remove,maximized_vert,maximized_horz"])
        wait_for(lambda: not MAXIMISED & net_wm_state(desktop, program.window), 5, "the window was not restored")
        expect(desktop.settled_outer(program.window, "the restored main window"), before,
               f"outer rectangle after maximise and restore ({cycle})")


def on_display(name, program_path):
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(200)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(f"{name}: terminated"))
    report = run_e2e.CheckReport(f"{name}: ")
    failures = report.failures

    with tempfile.TemporaryDirectory(prefix=f"kerbolan-{name}-") as workdir:
        path = os.path.join(workdir, "kerbolan")
        shutil.copy2(program_path, path)
        desktop = PlacementDesktop(workdir, SCREEN)
        try:
            start_window_manager(desktop, name)
            for start in range(1, STARTS + 1):
                label = f"{name}-{start}"
                program = Program(desktop, path)
                try:
                    def main_window():
                        desktop.expect_centred(program.window, "main window at its first show")
                        if start == 1:
                            desktop.shot(f"window-manager-{name}-main.png")
                    report(f"start {start}: main window centred", main_window)
                    for kind, shot in (("information dialog", f"window-manager-{name}-information.png"),
                                       ("error box", f"window-manager-{name}-error.png")):
                        report(f"start {start}: {kind} centred, owned, without a taskbar entry",
                               lambda kind=kind, shot=shot: check_box_openings(
                                   desktop, program, kind, label, shot if start == 1 else None))
                    if start == 1:
                        for kind in ("information dialog", "error box"):
                            report(f"a minimised {kind} comes back with the main window",
                                   lambda kind=kind: check_minimised_box_comes_back(desktop, program, kind))
                        report("moved main window stays when clicked", lambda: check_moved_window_stays(desktop, program))
                    if start == STARTS and WINDOW_MANAGERS[name].get("screen resize"):
                        report("a click gives the keyboard after the screen's size changed",
                               lambda: check_focus_after_screen_resize(desktop, program))
                    if start == 2:
                        allowed = "allowed" if WINDOW_MANAGERS[name]["maximises"] else "refused"
                        report(f"maximise ({allowed}) and restore",
                               lambda: check_maximise(desktop, program, name, label))
                finally:
                    program.end()
        except (CheckFailed, Overrun) as error:
            failures.append("desktop")
            print(f"FAIL {name}: {error}", flush=True)
        finally:
            signal.alarm(0)
            desktop.stop()
    return 1 if failures else 0


def size_hints(desktop, window):
    return xprop(desktop, window, "WM_NORMAL_HINTS")


def client_size(desktop, window):
    info = desktop.run(["xwininfo", "-id", window])
    return tuple(int(v) for v in re.findall(r"^\s*(?:Width|Height):\s+(\d+)", info, re.M))


def checks_on_display(label, seconds, checks, screen=SCREEN):
    """Runs checks(desktop, report) on this display of the given size, within the given time;
    the exit code."""
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(seconds)
    report = run_e2e.CheckReport(f"{label}: ")
    with tempfile.TemporaryDirectory(prefix="kerbolan-window-manager-") as workdir:
        desktop = PlacementDesktop(workdir, screen)
        try:
            checks(desktop, report)
        except (CheckFailed, Overrun) as error:
            report.failures.append("desktop")
            print(f"FAIL {label}: {error}", flush=True)
        finally:
            signal.alarm(0)
            desktop.stop()
    return 1 if report.failures else 0


def on_scaled_display(label, program_path):
    """On a scaled screen: the main window at its own size, not full screen, and without size
    steps in its hints (with them jwm fills the screen with a window of fixed size); the main
    window and both boxes centred by their outer size, in device pixels."""
    scaled = SCALED[label]

    def checks(desktop, report):
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {scaled['dpi']}\n", text=True, env=desktop.env,
                       check=True, timeout=10)
        start_window_manager(desktop, label.split()[0], scaled["manager"])
        desktop.env.update(scaled["env"])
        program = Program(desktop, program_path)
        try:
            def own_size():
                time.sleep(0.5)
                if "_NET_WM_STATE_FULLSCREEN" in net_wm_state(desktop, program.window):
                    raise CheckFailed("the main window was made full screen")
                expect(client_size(desktop, program.window), scaled["client"], "client size")
                hints = size_hints(desktop, program.window)
                if "resize increment" in hints or "base size" in hints:
                    raise CheckFailed(f"size steps in WM_NORMAL_HINTS: {hints.strip()}")
            report("main window at its own size, without size steps", own_size)
            def centred(window, what):
                outer = desktop.settled_outer(window, what,
                                              lambda outer: centred_near(outer, desktop.centred(outer), 1))
                expect_centred_near(outer, desktop.centred(outer), what)
            report("main window centred", lambda: centred(program.window, "main window"))
            for kind in ("information dialog", "error box"):
                def box_centred(kind=kind):
                    box, title = open_box(desktop, program, kind, scaled["ratio"])
                    try:
                        centred(box, kind)
                    finally:
                        close_box(desktop, program, box, title, kind)
                report(f"{kind} centred", box_centred)
        finally:
            program.end()
    return checks_on_display(label, 100, checks, scaled["screen"])


def outer_from_tree(desktop, window):
    """The outer rectangle of the window's ancestor below the root: the frame, its border
    included. xwininfo gives a window's place at the outside of its border, its size
    without the border."""
    while True:
        tree = desktop.run(["xwininfo", "-tree", "-id", window])
        root = re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
        if parent == root:
            break
        window = parent
    info = desktop.run(["xwininfo", "-id", window])
    values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height|Border width):\s+(-?\d+)", info, re.M))
    border = int(values["Border width"])
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]) + 2 * border, int(values["Height"]) + 2 * border)


def centred_near(outer, wanted, pixels):
    return max(abs(outer[0] - wanted[0]), abs(outer[1] - wanted[1])) <= pixels


def expect_centred_near(outer, wanted, what):
    """On a scaled screen: the window centred to the device pixel, or said where it stands one
    off. The tool asks once more by the screen's own pixels; on a busy machine a window
    manager's late move of its own (KWin, fluxbox) can still leave it one pixel off, which is
    noted. Further off fails."""
    off = (outer[0] - wanted[0], outer[1] - wanted[1])
    if off == (0, 0):
        return
    if max(abs(off[0]), abs(off[1])) > 1:
        raise CheckFailed(f"{what}: outer top-left of {outer[2]}x{outer[3]}: got {outer[:2]}, wanted {wanted}")
    print(f"note: {what}: {off} device pixels off the middle", flush=True)


def expect_centred_by_tree(desktop, window, what, scaled=False):
    last = settled(lambda: outer_from_tree(desktop, window), what,
                   lambda outer: centred_near(outer, desktop.centred(outer), 1 if scaled else 0))
    if scaled:
        expect_centred_near(last, desktop.centred(last), what)
    else:
        expect(last[:2], desktop.centred(last), f"{what}: outer top-left of {last[2]}x{last[3]}")


def on_tree_display(name, program_path, dpi=96):
    """The main window and both boxes centred by the frame the X server holds, at the given
    screen resolution (144: a scale of 1.5)."""
    ratio = dpi / 96

    def checks(desktop, report):
        if dpi != 96:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=desktop.env, check=True,
                           timeout=10)
        start_window_manager(desktop, name, FRAME_BY_TREE[name])
        for start in (1, 2):
            program = Program(desktop, program_path)
            try:
                report(f"start {start}: main window centred by its frame",
                       lambda: expect_centred_by_tree(desktop, program.window, "main window", dpi != 96))
                for kind in ("information dialog", "error box"):
                    def box_centred(kind=kind):
                        box, title = open_box(desktop, program, kind, ratio)
                        try:
                            expect_centred_by_tree(desktop, box, kind, dpi != 96)
                        finally:
                            program.keys("Return")
                            wait_for(lambda: not box_windows(desktop, program, title), 5,
                                     f"Return did not close the {kind}")
                    report(f"start {start}: {kind} centred by its frame", box_centred)
            finally:
                program.end()
    return checks_on_display(name if dpi == 96 else f"{name} at {dpi} dpi", 150, checks)


def main():
    if sys.argv[1:3] == [run_e2e.ON_DISPLAY, "tree"] and len(sys.argv) == 6 and sys.argv[3] in FRAME_BY_TREE:
        return on_tree_display(sys.argv[3], sys.argv[4], int(sys.argv[5]))
    if sys.argv[1:2] == [run_e2e.ON_DISPLAY] and len(sys.argv) == 4 and sys.argv[2] in WINDOW_MANAGERS:
        return on_display(sys.argv[2], sys.argv[3])
    if sys.argv[1:3] == [run_e2e.ON_DISPLAY, "scaled"] and len(sys.argv) == 5 and sys.argv[3] in SCALED:
        return on_scaled_display(sys.argv[3], sys.argv[4])
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: run_window_managers.py PATH/TO/kerbolan")
    missing = [tool for tool in run_e2e.TOOLS + TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("window managers: missing tools: " + ", ".join(missing) + " (see packages.txt)")
    # All at once, each on a display of its own.
    runs = {}
    for name in WINDOW_MANAGERS:
        command = run_e2e.on_virtual_display(
            ["--screen", f"{SCREEN[0]}x{SCREEN[1]}", "--dpi", "96", "--no-window-manager"],
            sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY, name, sys.argv[1])
        runs[name] = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for name in FRAME_BY_TREE:
        for dpi in (96, SCALED_DPI) if FRAME_BY_TREE[name].get("scaled", True) else (96,):
            command = run_e2e.on_virtual_display(
                ["--screen", f"{SCREEN[0]}x{SCREEN[1]}", "--dpi", str(dpi), "--no-window-manager"],
                sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY, "tree", name, sys.argv[1], str(dpi))
            runs[name if dpi == 96 else f"{name} at {dpi} dpi"] = subprocess.Popen(
                command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for label, scaled in SCALED.items():
        command = run_e2e.on_virtual_display(
            ["--screen", f"{scaled['screen'][0]}x{scaled['screen'][1]}", "--dpi", str(scaled["dpi"]),
             "--no-window-manager"],
            sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY, "scaled", label, sys.argv[1])
        runs[label] = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    failures, failed_checks = [], []
    deadline = time.monotonic() + 220
    for name, run in runs.items():
        try:
            output, _ = run.communicate(timeout=max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            # The display's script ends what it started when it is terminated.
            run.terminate()
            try:
                output, _ = run.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                run.kill()
                output, _ = run.communicate()
            output += f"FAIL {name}: overran 220 s\n"
        print(output, end="", flush=True)
        if run.returncode != 0:
            failures.append(name)
            failed_checks.extend(line for line in output.splitlines() if line.startswith("FAIL "))
    if failures:
        # The failed checks once more at the end, where a log cut to its head and tail keeps them.
        for line in failed_checks:
            print(line)
        print("window managers: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
