#!/usr/bin/env python3
"""Walks the real Kerbolan with the Orca screen reader, key by key, and writes down what
Orca says at each step (the "SPEECH OUTPUT" lines of its debug log; no speech synthesiser
is needed). A tool to run by hand, not a CTest test: it takes some six minutes, and what
Orca says depends on its version.

Needs Debian's orca, python3-pyatspi, at-spi2-core, xdotool and Xvfb. Run it from the
source tree on a display and in a session of its own, with the German keyboard, so that
xdotool types "Ä" as a user does (with another layout it may come out as "ä"):

  tools/with-virtual-display --layout de -- /usr/bin/python3 tests/accessibility/screen_reader_session.py \
      /usr/bin/python3 tests/accessibility/orca_walkthrough.py build/app/kerbolan [REPORT.md]

Orca speaks German when its translation is installed (LANGUAGE=de; no German locale
needed); KERBOLAN_ORCA_LANGUAGE=en gives its English words. KERBOLAN_ORCA_LOG=FILE keeps
Orca's whole debug log. Orca runs with its own settings in a folder of its own; it neither
looks for nor ends any other Orca on the machine.

The report is a Markdown table: step, keys, what Orca said, whether it holds the words it
should, and the program's CPU time over one idle second after the step.

Exit status: 1 if the program hung, ended, stayed busy or stopped answering at any step;
2 if Orca could not be started. What Orca says is only written down: its wording differs
between versions, so a word missing is no failure.
"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

IDLE_CPU = 0.10        # seconds of CPU the program may use in one idle second
QUIET = 1.0            # Orca counts as done when its log stays unchanged this long
STEP_LIMIT = 15        # seconds for Orca to settle after one step
PACE = 250             # milliseconds between the arrow keys that only move through the table
# No synthesiser and no braille display: what Orca would speak is in its debug log all the
# same, and it does not wait for a speech server that cannot start without a sound device.
ORCA_SETTINGS = {"general": {"enableSpeech": False, "enableBraille": False, "firstStart": False},
                 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}},
                 "pronunciations": {}, "keybindings": {}}
# One entry of Orca's debug log: a time stamp, then the text, whose own line breaks Orca
# indents. A spoken text is followed by the voice's name (other than the default one) and
# the voice's settings, a dictionary.
ENTRY = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.MULTILINE)
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?(?:\{.*\})?\s*$", re.DOTALL)
INDENT = re.compile(r"\n {18}")

# The window's tab order; the read-only result fields are tab stops as well.
ORDER = ["EdtZinCZeichen", "BitBtnZinCUmwandeln", "EdtZinCCode", "EdtCinZCode", "BitBtnCinZUmwandeln",
         "EdtCinZZeichen", "BitBtnListungAuflisten", "StrGridListung", "BitBtnAbbrechen", "BitBtnInformation",
         "BitBtnSchliessen"]
FIELDS = ["EdtZinCZeichen", "EdtZinCCode", "EdtCinZCode", "EdtCinZZeichen"]
# A code, what the character field then reads, and what it must no longer read. Byte 0
# ends the text written into a field, so code 0 leaves the field empty.
CHARACTER_OF = [("65", ["A"], []), ("32", ["Leerzeichen"], []), ("160", ["geschütztes Leerzeichen"], []),
                ("173", ["bedingter Trennstrich"], []), ("129", ["nicht belegt"], []),
                ("0", ["Zeichen: nur lesbar Text."], ["nicht belegt", "NUL"])]
GRID_STOPS = [0, 9, 13, 32, 65, 160, 255]
GRID_NAMES = {0: "NUL", 9: "HT", 13: "CR", 32: "Leerzeichen", 65: "A", 160: "geschütztes Leerzeichen", 255: "ÿ"}


# Orca's own launcher, run with three changes: its debug log is written line by line, so
# that it can be read while Orca runs; it neither looks for nor ends other Orca instances of
# this user (other sessions on this machine may run theirs), and takes no process name that
# theirs would look for.
LAUNCH_ORCA = """
import sys
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
with open("/usr/bin/orca") as source:
    exec(compile(source.read(), "/usr/bin/orca", "exec"), launcher)
launcher["otherOrcas"] = lambda: []
launcher["setProcessName"] = lambda name: None
launcher["open"] = lambda path, mode="r": open(path, mode, buffering=1, encoding="utf-8")
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(launcher["main"]())
"""


class Broken(Exception):
    """The program hung, ended or stopped answering."""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class OrcaLog:
    def __init__(self, path):
        self.path = path

    def size(self):
        try:
            return os.path.getsize(self.path)
        except FileNotFoundError:
            return 0

    def spoken_since(self, offset):
        if not os.path.exists(self.path):
            return []
        with open(self.path, "rb") as log:
            log.seek(offset)
            text = log.read().decode("utf-8", "replace")
        entries = ENTRY.split(text)
        return [INDENT.sub("\n", m.group(1)) for m in (SPOKEN.match(entry) for entry in entries) if m]

    def settle(self, seconds=STEP_LIMIT):
        """Waits until Orca has written nothing for a while."""
        deadline = time.monotonic() + seconds
        last, since = self.size(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.size()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                return True
        return False

    def wait_for(self, words, seconds=30):
        """Waits for a line of the log that holds the words."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(self.path) and words in open(self.path, encoding="utf-8", errors="replace").read():
                return True
            time.sleep(0.2)
        return False


class Walk:
    def __init__(self, program, orca, log):
        self.program = program
        self.orca = orca
        self.log = log
        self.at = 0  # place in ORDER that has the focus
        self.rows = []
        self.broken = []
        self.app = None
        self.sent = []  # the keys of the step under way, as xdotool names them

    def keys(self, *keys, delay=80):
        self.sent.extend(keys)
        subprocess.run(["xdotool", "key", "--delay", str(delay), *keys], check=True, timeout=60)

    def type(self, text):
        self.sent.append(f'"{text}" typed')
        subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, timeout=60)

    def answers(self):
        """The program answers a question that its main thread must handle."""
        if self.app is None:
            return True
        try:
            frame = next(w for w in (self.app.getChildAtIndex(i) for i in range(self.app.childCount))
                         if w is not None and w.getRole() == pyatspi.ROLE_FRAME)
            started = time.monotonic()
            frame.get_extents(Atspi.CoordType.SCREEN)
            return time.monotonic() - started < 1.0
        except Exception:  # noqa: BLE001 - no answer, whatever the reason
            return False

    def step(self, label, action, expect=(), unexpected=(), offset=None, silent=False):
        """Runs one step and writes down what Orca said in answer to it, from offset in its log
        on (by default, from where the log stands before the step). A silent step is as
        expected only when Orca says nothing."""
        if self.program.poll() is not None:
            raise Broken(f"the program ended (status {self.program.returncode}) before: {label}")
        if offset is None:
            offset = self.log.size()
        self.sent = []
        action()
        sent = " ".join(self.sent) or "-"
        settled = self.log.settle()
        said = self.log.spoken_since(offset)
        alive = self.program.poll() is None
        cpu = None
        answered = False
        if alive:
            before = cpu_seconds(self.program.pid)
            time.sleep(1.0)
            cpu = cpu_seconds(self.program.pid) - before
            answered = self.answers()
        text = " ".join(said)
        held = all(word in text for word in expect) and not any(word in text for word in unexpected)
        if silent:
            held = not said
        self.rows.append((label, sent, said, held, cpu, alive and answered, settled))
        print(f"{label}: {said!r}{'' if held else '   <-- not as expected'}", flush=True)
        if not alive:
            self.broken.append(f"{label}: the program ended with status {self.program.returncode}")
            raise Broken(self.broken[-1])
        if cpu is not None and cpu > IDLE_CPU:
            self.broken.append(f"{label}: the program used {cpu:.2f} s of CPU in one idle second")
        if not answered:
            self.broken.append(f"{label}: the program did not answer within a second")
            raise Broken(self.broken[-1])
        if self.orca.poll() is not None:
            raise Broken(f"{label}: Orca ended (status {self.orca.returncode})")

    def go(self, target, label=None, expect=(), unexpected=()):
        """Tabs to a control; only what is said for the last Tab is written down."""
        wanted = ORDER.index(target)
        forward = (wanted - self.at) % len(ORDER)
        backward = (self.at - wanted) % len(ORDER)
        key, count = ("Tab", forward) if forward <= backward else ("shift+Tab", backward)
        if count == 0:
            return
        if count > 1:
            self.keys(*[key] * (count - 1))
            self.log.settle()
        self.step(label or f"{key} to {target}", lambda: self.keys(key), expect, unexpected)
        self.at = wanted

    def press(self, name, nth=0):
        """Presses a button of the main window through its AT-SPI action, as an assistive
        tool may while a box is open."""
        def descendants(obj):
            for child in (obj.getChildAtIndex(i) for i in range(obj.childCount)):
                if child is not None:
                    yield child
                    if child.getRole() != pyatspi.ROLE_TABLE:
                        yield from descendants(child)
        frame = next(w for w in (self.app.getChildAtIndex(i) for i in range(self.app.childCount))
                     if w is not None and w.getRole() == pyatspi.ROLE_FRAME)
        button = [o for o in descendants(frame) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == name][nth]
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.sent.append(f"AT-SPI press of {name}")
        action.doAction(names.index("Press"))

    def clipboard(self, text):
        """Puts the text on the clipboard; the owner stays until the next call or the end."""
        if getattr(self, "owner", None) is not None:
            self.owner.kill()
            self.owner.wait()
        self.owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.owner.stdin.write(text.encode())
        self.owner.stdin.close()

    def table(self):
        lines = ["| # | step | keys | Orca said (verbatim) | as expected | CPU in the idle second after |",
                 "|---|---|---|---|---|---|"]
        for number, (label, sent, said, held, cpu, answered, settled) in enumerate(self.rows, 1):
            words = " / ".join(f"'{s}'" for s in said) or "(nothing)"
            if not settled:
                words += " (Orca still busy)"
            state = "yes" if held else "**no**"
            busy = "no answer" if not answered else f"{cpu * 1000:.0f} ms" if cpu is not None else "-"
            # A table cell keeps to one line: the line breaks Orca read are shown as <br>.
            words = words.replace("|", "\\|").replace("\n", "<br>")
            lines.append(f"| {number} | {label} | {sent} | {words} | {state} | {busy} |")
        return "\n".join(lines) + "\n"


def walk(w, start):
    # What Orca said from the program's start on, up to here.
    w.step("start: the window opens, focus in EdtZinCZeichen", lambda: None, ["Kerbolan (V1.1)", "Zeichen"],
           offset=start)
    for target in ORDER[1:] + ORDER[:1]:
        w.at = (w.at + 1) % len(ORDER)
        w.step(f"Tab to {target}", lambda: w.keys("Tab"))

    # Character into code, and the result read whole.
    for typed, code in (("Ä", "196"), ("ä", "228"), ("A", "65")):
        w.go("EdtZinCZeichen")
        w.step(f'type "{typed}"', lambda: w.type(typed))
        w.go("BitBtnZinCUmwandeln")
        w.step("Space: Umwandeln", lambda: w.keys("space"))
        # The whole result, not a part of it with the selection.
        w.go("EdtZinCCode", f"Tab to EdtZinCCode (holds {code})", [code], [code[:-1] + " ausgewählt"])

    # The character field holds "A" and takes one character: a key or a paste it refuses
    # changes nothing, and Orca hears nothing of it.
    w.go("EdtZinCZeichen")
    w.step("End: the cursor after the A", lambda: w.keys("End"))
    # Orca echoes the keys themselves; what it must not read is the field's "A", put back.
    w.step('type "B" into the full field', lambda: w.type("B"), unexpected=["A"])
    w.clipboard("BC")
    w.step('paste "BC" into the full field', lambda: w.keys("ctrl+v"), unexpected=["A", "B"])
    w.step("BackSpace: the field empty", lambda: w.keys("BackSpace"), ["A"])
    w.step('paste "BC" into the empty field (its first character)', lambda: w.keys("ctrl+v"), ["B"], ["BC"])
    w.step('type "A" over the selected "B"', lambda: w.keys("shift+Home", "A"))

    # Word movement in every field: this once hung the program with a screen reader running.
    w.go("EdtCinZCode")
    w.step('type "12 345"', lambda: w.type("12 345"))
    for field in FIELDS:
        w.go(field)
        for key in ("ctrl+Left", "ctrl+Left", "ctrl+Right", "ctrl+Right", "ctrl+shift+Left", "End", "Home"):
            w.step(f"{key} in {field}", lambda: w.keys(key))
    w.go("EdtCinZCode")
    w.step("Delete everything in EdtCinZCode", lambda: w.keys("ctrl+a", "BackSpace"))
    for key in ("ctrl+Left", "ctrl+Right"):
        w.step(f"{key} in the empty EdtCinZCode", lambda: w.keys(key))

    # Code into character, the invisible ones by name.
    for typed, said, gone in CHARACTER_OF:
        w.go("EdtCinZCode")
        w.step(f'type "{typed}"', lambda: w.type(typed))
        w.go("BitBtnCinZUmwandeln")
        w.step("Space: Umwandeln", lambda: w.keys("space"))
        w.go("EdtCinZZeichen", f"Tab to EdtCinZZeichen (code {typed})", said, gone)

    # The table. Orca reads the whole row when the row changes, and the headers and the place
    # in the table when asked where it is (KP_Enter). Keys come at a person's pace: faster
    # than Orca reads, its queue of the grid's events grows and every key waits for it.
    w.go("BitBtnListungAuflisten")
    w.step("Space: Auflisten", lambda: w.keys("space"))
    w.go("StrGridListung", "Tab into the table (code 0)", ["Auflistung", "256 Zeilen", "0.", "NUL"])
    row = 0
    for code in GRID_STOPS:
        if code != row:
            if code - row > 1:
                w.keys(*["Down"] * (code - row - 1), delay=PACE)
                w.log.settle()
            w.step(f"Down to code {code}", lambda: w.keys("Down"), [f"{code}.", GRID_NAMES[code]])
            row = code
        w.step(f"KP_Enter (where am I) on code {code}", lambda: w.keys("KP_Enter"),
               ["Zeichen", f"Zeile {code + 1} von 256", "Spalte 2 von 2", GRID_NAMES[code]])
    # The code column is fixed: the current cell never goes there, so nothing moves.
    w.step("Left on code 255 (the fixed code column takes no cell)", lambda: w.keys("Left"), silent=True)
    w.step("Right on code 255 (the last column)", lambda: w.keys("Right"), silent=True)
    w.step("Up to code 254", lambda: w.keys("Up"), ["254.", "þ"])
    w.step("ctrl+Home to code 0", lambda: w.keys("ctrl+Home"), ["0.", "NUL"])
    w.step("ctrl+End to code 255", lambda: w.keys("ctrl+End"), ["255.", "ÿ"])
    w.step("Prior: a page up", lambda: w.keys("Prior"))
    w.step("Next: a page down", lambda: w.keys("Next"))
    w.step("ctrl+Left in the table", lambda: w.keys("ctrl+Left"))

    # The boxes: Orca reads a box's text when the box opens. While a box is open the main
    # window takes nothing, neither its keys nor a press of its buttons through AT-SPI.
    w.go("BitBtnInformation")
    w.step("KP_Enter (where am I) on Information: its key", lambda: w.keys("KP_Enter"), ["Alt+I"])
    w.step("Space: Information", lambda: w.keys("space"),
           ["Informationen", "Kerbolan (V1.1)", "Programm zur Umwandlung eines ASCII-Zeichens in Code und umgekehrt",
            "Kontakt: kontakt@kerbolan.example", "OK"])
    w.step("Alt+A with the information box open", lambda: w.keys("alt+a"), unexpected=["Abbrechen", "Rahmen"])
    w.step("AT-SPI press of Abbrechen, Information and Umwandeln with the information box open",
           lambda: (w.press("Abbrechen"), w.press("Information"), w.press("Umwandeln", 1)), silent=True)
    w.step("Return: close the information box", lambda: w.keys("Return"), ["Information"])
    w.go("EdtCinZCode")
    w.step('type "xyz"', lambda: w.type("xyz"))
    w.go("BitBtnCinZUmwandeln")
    w.step("Space: Umwandeln (invalid code)", lambda: w.keys("space"), ["'xyz' ist kein gültiger Integerwert.", "OK"])
    w.step("AT-SPI press of Abbrechen, Umwandeln and Schließen with the error box open",
           lambda: (w.press("Abbrechen"), w.press("Umwandeln", 1), w.press("Schließen")), silent=True)
    w.step("Return: close the error box", lambda: w.keys("Return"), ["Umwandeln"])
    w.go("EdtCinZCode", "Tab to EdtCinZCode (still holds xyz)", ["xyz"])
    w.go("BitBtnAbbrechen")
    w.step("KP_Enter (where am I) on Abbrechen: its key", lambda: w.keys("KP_Enter"), ["Alt+A"])
    w.step("Alt+A: Abbrechen", lambda: w.keys("alt+a"))
    w.go("StrGridListung", "Tab back into the emptied table", ["Auflistung", "leer"])
    w.step("Up in the emptied table", lambda: w.keys("Up"), ["leer"])


def find_app(pid, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.2)
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program_path = os.path.abspath(sys.argv[1])
    report = sys.argv[2] if len(sys.argv) > 2 else None
    Atspi.set_timeout(1000, 15000)
    with tempfile.TemporaryDirectory(prefix="kerbolan-orca-") as workdir:
        env = dict(os.environ, LANGUAGE=os.environ.get("KERBOLAN_ORCA_LANGUAGE", "de"))
        log = OrcaLog(os.path.join(workdir, "orca-debug.out"))
        prefs = os.path.join(workdir, "prefs")
        os.mkdir(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
            json.dump(ORCA_SETTINGS, settings)
        orca = subprocess.Popen([sys.executable, "-c", LAUNCH_ORCA, "--debug-file=" + log.path, "-u", prefs],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        program = None
        walker = None
        try:
            if not log.wait_for("ORCA: Starting registry", 30) or not log.settle(30):
                print("Orca did not start", file=sys.stderr)
                return 2
            start = log.size()
            program = subprocess.Popen([program_path], env=env, start_new_session=True)
            walker = Walk(program, orca, log)
            walker.app = find_app(program.pid)
            if walker.app is None:
                print("the program did not appear on the accessibility bus", file=sys.stderr)
                return 1
            walker.log.wait_for("SPEECH OUTPUT: 'Kerbolan", 30)
            try:
                walk(walker, start)
                walker.keys("alt+s")
                program.wait(timeout=10)
                if program.returncode != 0:
                    walker.broken.append(f"Alt+S: the program ended with status {program.returncode}")
            except Broken as broken:
                if str(broken) not in walker.broken:
                    walker.broken.append(str(broken))
            except subprocess.TimeoutExpired:
                walker.broken.append("Alt+S: the program did not end within 10 s")
        finally:
            if walker is not None and report:
                with open(report, "w") as out:
                    out.write(walker.table())
            if walker is not None and getattr(walker, "owner", None) is not None:
                walker.owner.kill()
                walker.owner.wait()
            if program is not None and program.poll() is None:
                # A program that hangs ignores SIGTERM; it has nothing to save.
                program.kill()
                program.wait()
            if orca.poll() is None:
                os.killpg(orca.pid, signal.SIGTERM)
                try:
                    orca.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(orca.pid, signal.SIGKILL)
                    orca.wait()
            if os.environ.get("KERBOLAN_ORCA_LOG"):
                subprocess.run(["cp", log.path, os.environ["KERBOLAN_ORCA_LOG"]], check=False)
    for failure in walker.broken:
        print("FAIL:", failure)
    print(f"{len(walker.rows)} steps, " + (f"{len(walker.broken)} failures" if walker.broken else "the program answered every step"))
    return 1 if walker.broken else 0


if __name__ == "__main__":
    sys.exit(main())
