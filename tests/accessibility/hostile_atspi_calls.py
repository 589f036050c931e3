#!/usr/bin/env python3
"""Sends the real Kerbolan the AT-SPI calls a misbehaving client sends: negative, huge and
out-of-range offsets and indices, and calls of interfaces an object does not have, to every
object the window shows. Raw D-Bus calls, since pyatspi refuses some of these arguments.

Usage: screen_reader_session.py python3 hostile_atspi_calls.py PATH/TO/kerbolan
Runs inside a session with an accessibility bus. After every call the program must answer a
simple query within 2 s, its memory must stay within 20 MiB of where it started (64 MiB
under AddressSanitizer), and the edit fields and the memo must hold what they held, except
where the call was an edit the field can take. Exits non-zero if any of it fails.
--keep-going starts the program again after a call it did not survive, to list them all.
"""
import gettext
import os
import subprocess
import sys
import tempfile
import time

import dbus
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

ANSWER_WITHIN = 2.0        # seconds for one call and for the query after it
MEMORY_SLACK = 20 << 20    # bytes the program may grow by over the whole run
# Built with AddressSanitizer, freed memory waits in a quarantine first, kept small here, and
# the sanitizer keeps books of its own on every block.
QUARANTINE_MB = 16
SANITIZER_SLACK = 64 << 20
INT_MAX, INT_MIN = 2**31 - 1, -2**31
PREFIX = "org.a11y.atspi."
ROOT = "/org/a11y/atspi/accessible/root"

TO_CODE = "Umwandlung: Zeichen in Code"
TO_CHARACTER = "Umwandlung: Code in Zeichen"
# What each field holds before a call.
START_TEXTS = {(TO_CODE, "Zeichen"): "A", (TO_CODE, "Code"): "65", (TO_CHARACTER, "Code"): "65",
               (TO_CHARACTER, "Zeichen"): "A"}
EDITABLE = {(TO_CODE, "Zeichen"), (TO_CHARACTER, "Code")}


def i(value):
    return dbus.Int32(value)


def u(value):
    return dbus.UInt32(value)


def s(value):
    return dbus.String(value)


# (interface, method, arguments) sent to every object. The numbers come from the calls
# clients were seen to send and their neighbours at either end of the 32-bit range.
CALLS = []
for a, b in ((0, -2**30), (INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (-1, -1), (5, 2), (0, 10**8)):
    CALLS += [("EditableText", "DeleteText", (i(a), i(b))), ("EditableText", "CutText", (i(a), i(b))),
              ("EditableText", "CopyText", (i(a), i(b))), ("Text", "GetText", (i(a), i(b))),
              ("Text", "GetRangeExtents", (i(a), i(b), u(0))), ("Text", "SetSelection", (i(0), i(a), i(b))),
              ("Text", "AddSelection", (i(a), i(b)))]
CALLS += [("Text", "GetRangeExtents", (i(0), i(INT_MAX), u(coords))) for coords in (1, 2, 7)]
for at in (-1, INT_MIN, INT_MAX, 10**6):
    CALLS += [("EditableText", "InsertText", (i(at), s("ab"), i(2))), ("EditableText", "PasteText", (i(at),)),
              ("Text", "GetCharacterAtOffset", (i(at),)), ("Text", "GetCharacterExtents", (i(at), u(0))),
              ("Text", "SetCaretOffset", (i(at),)), ("Text", "GetSelection", (i(at),)),
              ("Text", "RemoveSelection", (i(at),)), ("Text", "GetAttributeRun", (i(at), dbus.Boolean(True))),
              ("Text", "GetAttributes", (i(at),)), ("Text", "GetAttributeValue", (i(at), s("fg-color"))),
              ("Accessible", "GetChildAtIndex", (i(at),)), ("Action", "DoAction", (i(at),)),
              ("Action", "GetName", (i(at),)), ("Action", "GetDescription", (i(at),)),
              ("Action", "GetKeyBinding", (i(at),))]
    for boundary in (0, 3, 6):
        CALLS += [("Text", query, (i(at), u(boundary)))
                  for query in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset")]
CALLS += [("Action", "DoAction", (i(99),)), ("EditableText", "InsertText", (i(0), s("ab"), i(INT_MAX))),
          ("EditableText", "InsertText", (i(0), s("ab"), i(4000))),
          ("EditableText", "InsertText", (i(1), s("ab"), i(-5))), ("EditableText", "InsertText", (i(0), s(""), i(10**6))),
          ("Text", "GetBoundedRanges", (i(INT_MIN), i(INT_MIN), i(INT_MAX), i(INT_MAX), u(0), u(0), u(0)))]
for x, y, coords in ((INT_MAX, INT_MAX, 0), (INT_MIN, INT_MIN, 1), (INT_MAX, INT_MIN, 2), (0, 0, 99)):
    CALLS += [("Component", "GetAccessibleAtPoint", (i(x), i(y), u(coords))),
              ("Component", "Contains", (i(x), i(y), u(coords))), ("Text", "GetOffsetAtPoint", (i(x), i(y), u(coords)))]
CALLS += [("Component", "GetExtents", (u(99),)), ("Component", "GetPosition", (u(INT_MAX),)),
          ("Component", "SetExtents", (i(INT_MIN), i(INT_MIN), i(-1), i(-1), u(0))),
          ("Component", "SetSize", (i(-1), i(INT_MAX)))]
for row, col in ((-1, -1), (INT_MAX, 0), (0, INT_MAX), (INT_MIN, INT_MIN), (255, 1)):
    CALLS += [("Table", query, (i(row), i(col)))
              for query in ("GetAccessibleAt", "GetIndexAt", "GetRowExtentAt", "GetColumnExtentAt", "IsSelected")]
for at in (-1, INT_MAX, INT_MIN, 0):
    CALLS += [("Table", query, (i(at),))
              for query in ("GetRowAtIndex", "GetColumnAtIndex", "GetRowDescription", "GetColumnDescription",
                            "GetRowHeader", "GetColumnHeader", "IsRowSelected", "IsColumnSelected",
                            "GetRowColumnExtentsAtIndex", "AddRowSelection", "RemoveRowSelection",
                            "AddColumnSelection", "RemoveColumnSelection")]
CALLS += [("Table", query, ()) for query in ("GetSelectedRows", "GetSelectedColumns")]
CALLS += [("Properties", "Get", (s(PREFIX + iface), s(name)))
          for iface, names in (("Table", ("NRows", "NColumns", "Caption", "Summary", "NSelectedRows",
                                          "NSelectedColumns")),
                               ("Text", ("CharacterCount", "CaretOffset")), ("Action", ("NActions",)),
                               ("TableCell", ("ColumnSpan", "RowSpan", "Position", "Table")))
          for name in names]
# A client that sends the wrong arguments, or none.
CALLS += [("EditableText", "DeleteText", ()), ("EditableText", "InsertText", (s("ab"),)),
          ("Text", "GetRangeExtents", (i(0),)), ("Table", "GetAccessibleAt", (s("x"), s("y"))),
          ("Properties", "GetAll", (s(PREFIX + "Accessible"),)), ("Properties", "Get", (s(PREFIX + "Text"),))]
# What a call that edits leaves in the two fields that can be edited, started as "65" (no
# limit) and "A" (one character); every other call leaves them as they were.
EVERYTHING = {"65": "", "A": ""}
EDITS = {
    ("DeleteText", (INT_MIN, INT_MAX)): EVERYTHING, ("CutText", (INT_MIN, INT_MAX)): EVERYTHING,
    ("DeleteText", (INT_MAX, INT_MIN)): EVERYTHING, ("CutText", (INT_MAX, INT_MIN)): EVERYTHING,
    ("DeleteText", (0, 10**8)): EVERYTHING, ("CutText", (0, 10**8)): EVERYTHING,
    ("InsertText", (-1, "ab", 2)): {"65": "ab65"}, ("InsertText", (INT_MIN, "ab", 2)): {"65": "ab65"},
    ("InsertText", (INT_MAX, "ab", 2)): {"65": "65ab"}, ("InsertText", (10**6, "ab", 2)): {"65": "65ab"},
    ("InsertText", (0, "ab", INT_MAX)): {"65": "ab65"}, ("InsertText", (0, "ab", 4000)): {"65": "ab65"},
}


class Program:
    def __init__(self, path):
        env = dict(os.environ)
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), f"quarantine_size_mb={QUARANTINE_MB}"]))
        # What the program says on stderr, shown again when it ends.
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen([path], env=env, stderr=self.stderr)
        address = str(dbus.SessionBus().call_blocking("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                      "GetAddress", "", ()))
        self.bus = dbus.bus.BusConnection(address)
        self.name = self.wait_for_app()

    def alive(self):
        return self.proc.poll() is None

    def call(self, path, interface, method, args, timeout=ANSWER_WITHIN):
        if interface == "Properties":
            iface = "org.freedesktop.DBus.Properties"
        else:
            iface = PREFIX + interface
        signature = "".join(arg.signature if hasattr(arg, "signature") else
                            {dbus.Int32: "i", dbus.UInt32: "u", dbus.String: "s", dbus.Boolean: "b"}[type(arg)]
                            for arg in args)
        return self.bus.call_blocking(self.name, path, iface, method, signature, args, timeout=timeout)

    def wait_for_app(self):
        # A guard against a hang, generous for a busy machine.
        deadline = time.monotonic() + 90
        # Whether the registry listed the program at all, to tell a lost registration from a
        # program that is listed but shows no frame.
        listed = False
        while time.monotonic() < deadline and self.alive():
            apps = self.bus.call_blocking("org.a11y.atspi.Registry", ROOT, PREFIX + "Accessible", "GetChildren",
                                          "", (), timeout=5)
            for name, _ in apps:
                try:
                    pid = self.bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s", (name,))
                except dbus.exceptions.DBusException:
                    continue
                if pid != self.proc.pid:
                    continue
                listed = True
                if self.frame(name):
                    return str(name)
            time.sleep(0.1)
        self.stderr.seek(0)
        said = self.stderr.read().strip()
        state = "running" if self.alive() else f"ended with {self.proc.returncode}"
        state += ", listed by the registry without a frame" if listed else ", not listed by the registry"
        raise AssertionError(f"the program on the accessibility bus within 90 s ({state}"
                             + (f"; it said: {said}" if said else "") + ")")

    def frame(self, name):
        self.name = name
        try:
            return any(self.call(path, "Accessible", "GetRoleName", ()) == "frame" for _, path in self.children(ROOT))
        except dbus.exceptions.DBusException:
            return False

    def children(self, path):
        return [(str(name), str(child)) for name, child in self.call(path, "Accessible", "GetChildren", ())]

    def rss(self):
        with open(f"/proc/{self.proc.pid}/status") as status:
            return next(int(line.split()[1]) << 10 for line in status if line.startswith("VmRSS:"))

    def sanitized(self):
        with open(f"/proc/{self.proc.pid}/maps") as maps:
            return "libasan" in maps.read()

    def stop(self):
        if self.alive():
            self.proc.kill()
        self.proc.wait()


class Window:
    """Every object of the main window, the table with its first and last cells only."""

    def __init__(self, program):
        self.program = program
        self.objects = []  # (what, path)
        self.fields = {}   # (group, name) -> path
        self.buttons = {}  # (group, name) -> path
        self.memo = None
        frame = next(path for _, path in program.children(ROOT)
                     if program.call(path, "Accessible", "GetRoleName", ()) == "frame")
        self.walk(frame, "frame", None)

    def walk(self, path, what, group):
        call = self.program.call
        role = str(call(path, "Accessible", "GetRoleName", ()))
        name = str(call(path, "Properties", "Get", (s(PREFIX + "Accessible"), s("Name"))))
        self.objects.append((f"{what} {role} {name!r}", path))
        if role == "text" and group is not None:
            self.fields[(group, name)] = path
        if role == "push button":
            self.buttons[(group, name)] = path
        if name == "Beschreibung":
            self.memo = path
        children = self.program.children(path)
        if role == "table":
            children = children[:4] + children[-2:]
        for index, (_, child) in enumerate(children):
            self.walk(child, f"{what}/{index}", name if role == "panel" else group)


def text_of(program, path):
    return str(program.call(path, "Text", "GetText", (i(0), i(-1))))


def run(program, window, memo_text, position, fail):
    """Sends the calls from position on; gives the position after a call the program did not
    survive, or None when every call was answered."""
    memory_at_start = program.rss()
    slack = SANITIZER_SLACK if program.sanitized() else MEMORY_SLACK
    steps = [(call, obj) for call in CALLS for obj in window.objects]
    for index in range(position, len(steps)):
        (interface, method, args), (what, path) = steps[index]
        label = f"{interface}.{method}{tuple(args)} on {what}"
        started = time.monotonic()
        try:
            program.call(path, interface, method, args)
        except dbus.exceptions.DBusException as error:
            # An error reply is a fine answer; silence is not.
            if error.get_dbus_name() == "org.freedesktop.DBus.Error.NoReply" or not program.alive():
                fail(f"{label}: no answer ({error.get_dbus_name()}, after {time.monotonic() - started:.1f} s)")
                return index + 1
        try:
            program.call(ROOT, "Accessible", "GetChildCount", ())
        except dbus.exceptions.DBusException as error:
            fail(f"{label}: no answer to the next query ({error.get_dbus_name()})")
            return index + 1
        grown = program.rss() - memory_at_start
        if grown > slack:
            fail(f"{label}: the program grew by {grown >> 20} MiB")
            return index + 1
        key = (method, tuple(a if not isinstance(a, dbus.String) else str(a) for a in args))
        for field, path_of_field in window.fields.items():
            expected = START_TEXTS[field]
            if path_of_field == path and field in EDITABLE:
                expected = EDITS.get(key, {}).get(expected, expected)
            text = text_of(program, path_of_field)
            # A paste puts in whatever an earlier call copied or cut, at the place the
            # offset stands for: anything but a text lost.
            pasted = method == "PasteText" and path_of_field == path and field in EDITABLE
            if pasted and START_TEXTS[field] in text:
                pass
            elif text != expected:
                fail(f"{label}: {field} holds {text!r}, not {expected!r}")
            if text != START_TEXTS[field]:
                # Read-only fields are refused; a failure above has already been counted.
                program.call(path_of_field, "EditableText", "SetTextContents", (s(START_TEXTS[field]),))
        if text_of(program, window.memo) != memo_text:
            fail(f"{label}: the memo reads {text_of(program, window.memo)!r}")
            return index + 1
    return None


def check_answers(program, window, fail):
    """What a client such as busctl asks of every object: all properties of an interface at
    once, as the object's introspection lists them."""
    field = window.fields[(TO_CODE, "Zeichen")]
    for interface, wanted in (("Accessible", {"Name": "Zeichen", "ChildCount": 0}),
                              ("Text", {"CharacterCount": 1}), ("Application", {"ToolkitName": "Qt"})):
        path = ROOT if interface == "Application" else field
        try:
            got = program.call(path, "Properties", "GetAll", (s(PREFIX + interface),))
        except dbus.exceptions.DBusException as error:
            fail(f"GetAll of {interface}: {error.get_dbus_name()}")
            continue
        for name, value in wanted.items():
            if got.get(name) != value:
                fail(f"GetAll of {interface}: {name} is {got.get(name)!r}, not {value!r}")
    check_application_id(program, fail)
    check_role_names(program, window, fail)
    check_long_range(program, window, fail)


def check_long_range(program, window, fail):
    """The extents of the whole of a long text answered at the cost of what the field shows
    (a million characters took Qt's bridge 8 s); the bound on the answer is a guard against a
    hang, generous for a busy machine."""
    code = window.fields[(TO_CHARACTER, "Code")]
    program.call(code, "EditableText", "SetTextContents", (s("7" * 1_000_000),), timeout=30)
    try:
        extents = program.call(code, "Text", "GetRangeExtents", (i(0), i(-1), u(0)))
        if extents[2] <= 0 or extents[3] <= 0:
            fail(f"the extents of a million characters are {tuple(int(v) for v in extents)}")
    except dbus.exceptions.DBusException as error:
        fail(f"the extents of a million characters: {error.get_dbus_name()}")
    finally:
        program.call(code, "EditableText", "SetTextContents", (s(START_TEXTS[(TO_CHARACTER, "Code")]),), timeout=30)


def check_role_names(program, window, fail):
    """Each kind of object named in German as this system's AT-SPI names it, asked of the
    program itself: newer AT-SPI clients name roles on their own side and never ask. A role
    AT-SPI has no German for keeps Qt's."""
    german = gettext.translation("at-spi2-core", languages=["de"])
    seen = set()
    for what, path in window.objects:
        role = int(program.call(path, "Accessible", "GetRole", ()))
        if role in seen:
            continue
        seen.add(role)
        english = Atspi.role_get_name(Atspi.Role(role))
        wanted = german.gettext(english)
        said = str(program.call(path, "Accessible", "GetLocalizedRoleName", ()))
        if wanted != english and said != wanted:
            fail(f"{what} is named {said!r}, not {wanted!r}")


def check_application_id(program, fail):
    """The registry sets the application's Id, a number: answered, and a text refused."""
    properties = "org.freedesktop.DBus.Properties"
    application = PREFIX + "Application"
    try:
        program.bus.call_blocking(program.name, ROOT, properties, "Set", "ssv", (application, "Id", i(7)),
                                  timeout=ANSWER_WITHIN)
    except dbus.exceptions.DBusException as error:
        fail(f"setting the application's Id to 7: {error.get_dbus_name()}")
    try:
        program.bus.call_blocking(program.name, ROOT, properties, "Set", "ssv", (application, "Id", s("7")),
                                  timeout=ANSWER_WITHIN)
        fail("setting the application's Id to a text was taken")
    except dbus.exceptions.DBusException as error:
        if error.get_dbus_name() != "org.freedesktop.DBus.Error.InvalidArgs":
            fail(f"setting the application's Id to a text: {error.get_dbus_name()}")


def start(path, fail):
    program = Program(path)
    window = Window(program)
    if set(window.fields) != set(START_TEXTS) or window.memo is None:
        fail(f"fields {sorted(window.fields)}, memo {window.memo}")
        raise AssertionError("the window's fields")
    # The objects Qt makes as they are first asked for are made before the start.
    for _, path_of_object in window.objects:
        program.call(path_of_object, "Accessible", "GetInterfaces", ())
    # The read-only fields get their texts from a conversion of what is typed beside them.
    for group, typed in ((TO_CODE, "Zeichen"), (TO_CHARACTER, "Code")):
        program.call(window.fields[(group, typed)], "EditableText", "SetTextContents", (s(START_TEXTS[(group, typed)]),))
        program.call(window.buttons[(group, "Umwandeln")], "Action", "DoAction", (i(0),))
    deadline = time.monotonic() + 10
    while any(text_of(program, window.fields[field]) != text for field, text in START_TEXTS.items()):
        if time.monotonic() > deadline:
            raise AssertionError("the fields filled within 10 s")
        time.sleep(0.05)
    return program, window, text_of(program, window.memo)


def main():
    keep_going = "--keep-going" in sys.argv[1:]
    path = [arg for arg in sys.argv[1:] if arg != "--keep-going"][0]
    failures = []

    def fail(what):
        failures.append(what)
        print("FAIL:", what, flush=True)

    position = 0
    while position is not None:
        program = None
        try:
            program, window, memo_text = start(path, fail)
            position = run(program, window, memo_text, position, fail)
            if position is None:
                check_answers(program, window, fail)
                print(f"{len(CALLS)} calls to {len(window.objects)} objects each")
        except AssertionError as missing:
            fail(f"nothing: {missing}")
            position = None
        except dbus.exceptions.DBusException as error:
            fail(f"a plain query failed: {error}")
            position = None
        finally:
            if program is not None:
                if not program.alive():
                    fail(f"the program ended with {program.proc.returncode}")
                program.stop()
                program.stderr.seek(0)
                said = program.stderr.read()
                sys.stderr.write(said)
                # Each call above reached the guard; the program says so where it could not
                # put the guard in front of Qt's bridge.
                if "(AT-SPI) greift" in said:
                    fail("the program ran without its guard in front of Qt's AT-SPI bridge")
        if not keep_going:
            break
    print(f"{len(failures)} failures" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
