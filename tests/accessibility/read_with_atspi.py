#!/usr/bin/env python3
"""Reads the real Kerbolan through AT-SPI with pyatspi, as a screen reader reads it.

Usage: screen_reader_session.py python3 read_with_atspi.py PATH/TO/kerbolan
Runs inside a session with an accessibility bus. Exits non-zero if any check fails.
Every call into the program must answer within a second: a query that hangs the program
fails the run instead of hanging it.
"""
import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

ANSWER_WITHIN = 1.0  # seconds for one call
WHOLE_RUN = 260      # seconds for everything

TO_CODE = "Umwandlung: Zeichen in Code"
TO_CHARACTER = "Umwandlung: Code in Zeichen"
# (group, name, read-only) of each edit field, in the window's tab order.
FIELDS = [(TO_CODE, "Zeichen", False), (TO_CODE, "Code", True),
          (TO_CHARACTER, "Code", False), (TO_CHARACTER, "Zeichen", True)]
BUTTONS = ["Umwandeln", "Umwandeln", "Auflisten", "Abbrechen", "Information", "Schließen"]
# The key each button's press action tells: Alt and the underlined letter.
KEYS = {"Umwandeln": "", "Auflisten": "", "Abbrechen": "Alt+A", "Information": "Alt+I", "Schließen": "Alt+S"}
BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}
MEMO = "ASCII-Code: 256 Zeichen,\nvon 0 bis 255. Codes 0 \nbis 31: Steuerungszeichen;\nCode 32: Leerzeichen."
# Rows of the listed table: code, then what its character cell reads.
LISTED = [(0, "NUL"), (1, "SOH"), (9, "HT"), (10, "LF"), (13, "CR"), (27, "ESC"), (31, "US"),
          (32, "Leerzeichen"), (48, "0"), (65, "A"), (97, "a"), (127, "DEL"), (128, "€"),
          (129, "nicht belegt"), (138, "Š"), (141, "nicht belegt"), (143, "nicht belegt"),
          (144, "nicht belegt"), (157, "nicht belegt"), (159, "Ÿ"), (160, "geschütztes Leerzeichen"),
          (173, "bedingter Trennstrich"), (196, "Ä"), (228, "ä"), (255, "ÿ")]
INVISIBLE = set(range(33)) | {127, 129, 141, 143, 144, 157, 160, 173}


class Hang(Exception):
    pass


failures = []
program = None  # the running program


def proc_alive():
    return program.poll() is None


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def ask(what, call, *args):
    """One call into the program, which must answer within a second."""
    started = time.monotonic()
    try:
        result = call(*args)
    except Exception as error:  # noqa: BLE001 - every failure of the call is a finding
        if time.monotonic() - started >= ANSWER_WITHIN * 0.9 or is_no_answer(error):
            raise Hang(f"{what}: no answer within {ANSWER_WITHIN} s ({error})") from None
        raise
    if time.monotonic() - started > ANSWER_WITHIN:
        raise Hang(f"{what}: answered only after {time.monotonic() - started:.1f} s")
    return result


def is_no_answer(error):
    return "Timeout" in str(error) or "NoReply" in str(error)


def wait_for(what, probe, seconds=10):
    """The probe's first true value. While the program changes, an object the probe asks
    about may go between being listed and being asked (a box that closes, its children):
    the bus's "no such object" is no answer yet, and the probe is asked again. A call that
    hangs, or any other error, ends the wait."""
    deadline = time.monotonic() + seconds
    gone = None
    while True:
        try:
            value = probe()
        except GLib.Error as error:
            if is_no_answer(error):
                raise Hang(f"{what}: no answer within {ANSWER_WITHIN} s ({error})") from None
            if "No such object" not in str(error) and "UnknownObject" not in str(error):
                raise
            value, gone = None, error
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} within {seconds} s" + (f" (last: {gone})" if gone else ""))
        time.sleep(0.05)


def children(obj):
    # A window that closes while it is being listed leaves a gap; it is no child any more.
    found = (obj.getChildAtIndex(i) for i in range(obj.childCount))
    return [child for child in found if child is not None]


def descendants(obj):
    for child in children(obj):
        yield child
        if child.getRole() != pyatspi.ROLE_TABLE:
            yield from descendants(child)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def wait_for_app(proc):
    try:
        # Generous for a busy machine: a starved registry takes the registration late.
        return wait_for("the program on the accessibility bus", lambda: find_app(proc.pid), 90)
    except AssertionError as missing:
        # What the registry lists then, read afresh, tells a program that never registered
        # from one the listing missed.
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        listed = [(app.name, app.get_process_id()) for app in children(desktop)]
        state = "running" if proc_alive() else f"ended with {proc.returncode}"
        raise AssertionError(f"{missing}: pid {proc.pid} {state}, the desktop lists {listed}") from None


class Window:
    def __init__(self, app):
        self.app = app
        self.frame = wait_for("the main window shown", lambda: next(
            (w for w in children(app) if w.getRole() == pyatspi.ROLE_FRAME), None))
        self.groups = {o.name: o for o in descendants(self.frame) if o.getRole() == pyatspi.ROLE_PANEL}

    def field(self, group, name):
        return next(o for o in children(self.groups[group]) if o.getRole() == pyatspi.ROLE_TEXT and o.name == name)

    def button(self, name, group=None):
        where = children(self.groups[group]) if group else descendants(self.frame)
        return next(o for o in where if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == name)

    def table(self):
        return next(o for o in descendants(self.frame) if o.getRole() == pyatspi.ROLE_TABLE)

    def press(self, button):
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        return ask("press " + button.name, action.doAction, names.index("Press") if "Press" in names else 0)

    def type_into(self, field, text):
        editable = field.queryEditableText()
        ask("set the text of " + field.name, editable.setTextContents, text)


def text_of(field):
    text = field.queryText()
    return ask("getText", text.getText, 0, -1)


def check_boundaries(label, field):
    """Every boundary kind at every offset answers, and with a piece inside the text."""
    text = field.queryText()
    length = ask(label + " characterCount", lambda: text.characterCount)
    whole = ask(label + " getText", text.getText, 0, -1)
    check(len(whole) == length, f"{label}: {length} characters but text {whole!r}")
    for kind, boundary in BOUNDARIES.items():
        for offset in range(-1, length + 2):
            where = f"{label}: {kind} at offset {offset} of {whole!r}"
            for query in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
                piece, start, end = ask(where + " " + query, getattr(text, query), offset, boundary)
                if 0 <= offset <= length:
                    check(0 <= start <= end <= length and piece == whole[start:end],
                          f"{where} {query}: {piece!r} ({start}-{end})")
            if 0 <= offset < length:
                piece, start, end = text.getTextAtOffset(offset, boundary)
                check(start <= offset < end, f"{where}: the piece ({start}-{end}) misses the offset")


def check_fields_and_names(window):
    check(window.frame.name == "Kerbolan (V1.1)", f"main window named {window.frame.name!r}")
    for group, name, read_only in FIELDS:
        field = window.field(group, name)
        states = field.getState()
        check(field.getRole() == pyatspi.ROLE_TEXT, f"{group}/{name}: role {field.getRoleName()}")
        check(states.contains(pyatspi.STATE_READ_ONLY) == read_only, f"{group}/{name}: read-only {not read_only}")
        check(states.contains(pyatspi.STATE_EDITABLE) != read_only, f"{group}/{name}: editable {read_only}")
        check("Text" in field.get_interfaces(), f"{group}/{name}: no text interface")
        # 88 x 24 wherever the place is counted from.
        for coords in (pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS):
            extents = ask("getExtents", field.queryComponent().getExtents, coords)
            check((extents.width, extents.height) == (88, 24), f"{group}/{name}: extents {extents} in coordinates {coords}")
    names = [o.name for o in descendants(window.frame) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(sorted(names) == sorted(BUTTONS), f"buttons {names}")
    for group in (TO_CODE, TO_CHARACTER, "Auflistung"):
        check(group in window.groups, f"no group {group!r} among {list(window.groups)}")
    table = window.table()
    check(table.name == "Auflistung", f"the table is named {table.name!r}")
    images = [o for o in descendants(window.frame) if o.getRole() == pyatspi.ROLE_IMAGE]
    check([o.name for o in images] == ["ASCII-Bild"], f"pictures {[o.name for o in images]}")
    memo = [o for o in descendants(window.frame) if o.name == "Beschreibung"]
    # Read once: as its text, not again as its description.
    check(len(memo) == 1 and text_of(memo[0]) == MEMO and memo[0].description == "",
          "the description memo's name, text and no description")
    for button in (o for o in descendants(window.frame) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON):
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        key = ask("getKeyBinding", action.getKeyBinding, names.index("Press")) if "Press" in names else None
        check(key == KEYS[button.name], f"{button.name}: the press action's key is {key!r}, not {KEYS[button.name]!r}")


def check_conversions(window):
    character = window.field(TO_CODE, "Zeichen")
    code = window.field(TO_CODE, "Code")
    for typed, expected in (("Ä", "196"), ("ä", "228"), ("A", "65")):
        window.type_into(character, typed)
        window.press(window.button("Umwandeln", TO_CODE))
        wait_for(f"{expected} for {typed}", lambda: text_of(code) == expected)
        text = code.queryText()
        for offset in range(len(expected) + 1):
            attributes, start, end = ask("getAttributeRun", text.getAttributeRun, offset, False)
            check((start, end) == (0, len(expected)),
                  f"{expected}: attribute run ({start}-{end}) at offset {offset}, not the whole text")
            _, start, end = ask("getAttributes", text.getAttributes, offset)
            check((start, end) == (0, len(expected)), f"{expected}: attributes ({start}-{end}) at {offset}")
        check_boundaries(f"code of {typed}", code)
        check_boundaries(f"character {typed}", character)

    # The one-character field answers with what it did: full, it takes nothing; a text in place
    # of its own, it takes.
    editable = character.queryEditableText()
    check(ask("insertText", editable.insertText, 1, "B", 1) is False, "insertText into the full field answered true")
    check(text_of(character) == "A", f"the full one-character field became {text_of(character)!r}")
    check(ask("setTextContents", editable.setTextContents, "Z") is True, "setTextContents answered false")
    check(text_of(character) == "Z", f"the one-character field became {text_of(character)!r}, not 'Z'")
    window.type_into(character, "A")
    # Nothing of a field's one line is found by a box on the screen that misses it; a list
    # all the same, as the protocol has it.
    ranges = ask("getBoundedRanges", code.queryText().getBoundedRanges, -9999, -9999, 1, 1,
                 pyatspi.DESKTOP_COORDS, pyatspi.TEXT_CLIP_NONE, pyatspi.TEXT_CLIP_NONE)
    check(list(ranges) == [], f"getBoundedRanges gave {ranges!r}")

    code_field = window.field(TO_CHARACTER, "Code")
    result = window.field(TO_CHARACTER, "Zeichen")
    for typed, spoken in (("32", "Leerzeichen"), ("160", "geschütztes Leerzeichen"), ("173", "bedingter Trennstrich"),
                          ("9", "HT"), ("129", "nicht belegt"), ("65", "A")):
        window.type_into(code_field, typed)
        window.press(window.button("Umwandeln", TO_CHARACTER))
        wait_for(f"{spoken!r} for code {typed}", lambda: text_of(result) == spoken)
        check_boundaries(f"character of {typed}", result)
    # Qt's bridge passes offsets on as UTF-16 units, so no text beyond the BMP here.
    for text in ("Satz eins. Satz zwei!", "  ", "a, b;  c", "e\u0301 \u00e4"):
        window.type_into(code_field, text)
        wait_for(f"{text!r} in the code field", lambda: text_of(code_field) == text)
        check_boundaries("typed code", code_field)


def check_table(window):
    table_object = window.table()
    table = table_object.queryTable()
    check(ask("nRows", lambda: table.nRows) == 256, f"{table.nRows} rows")
    check(ask("nColumns", lambda: table.nColumns) == 2, f"{table.nColumns} columns")
    for col in (0, 1):
        name = ask("getAccessibleAt", table.getAccessibleAt, 65, col).name
        check(name == "leer", f"an empty cell reads {name!r}, not 'leer'")
    headers = [ask("getColumnHeader", table.getColumnHeader, col) for col in (0, 1)]
    check([h.name if h else None for h in headers] == ["Code", "Zeichen"], "column headers")
    window.press(window.button("Auflisten"))
    wait_for("the table listed", lambda: table.getAccessibleAt(255, 0).name == "255")
    for code, character in LISTED:
        cell = ask("getAccessibleAt", table.getAccessibleAt, code, 1)
        check(cell.name == character, f"code {code} reads {cell.name!r}, not {character!r}")
        check(cell.getRole() == pyatspi.ROLE_TABLE_CELL, f"code {code}: role {cell.getRoleName()}")
        index = ask("getIndexAt", table.getIndexAt, code, 1)
        check(ask("getRowAtIndex", table.getRowAtIndex, index) == code, f"code {code}: row index")
        check(ask("getColumnAtIndex", table.getColumnAtIndex, index) == 1, f"code {code}: column index")
        row_header = ask("getRowHeader", table.getRowHeader, code)
        check(row_header is not None and row_header.name == str(code), f"code {code}: row header")
    named = set()
    for code in range(256):
        check(table.getAccessibleAt(code, 0).name == str(code), f"code cell of row {code}")
        if len(table.getAccessibleAt(code, 1).name) != 1:
            named.add(code)
    check(named == INVISIBLE, f"codes read by name: {sorted(named ^ INVISIBLE)} differ")

    # The selection: what the table counts agrees with the cells' states.
    selected = [code for code in range(256)
                if table.getAccessibleAt(code, 1).getState().contains(pyatspi.STATE_SELECTED)]
    check(ask("nSelectedRows", lambda: table.nSelectedRows) == len(selected) == 1, "one cell selected at start")
    check(list(ask("getSelectedRows", table.getSelectedRows)) == selected, "selected rows")
    check(ask("nSelectedColumns", lambda: table.nSelectedColumns) == 0, "no column selected at start")
    check(ask("isRowSelected", table.isRowSelected, 0) and not table.isRowSelected(1), "row 0 alone selected")
    check(ask("isSelected", table.isSelected, 0, 1) and not table.isSelected(1, 1), "cell 0 alone selected")
    extents = ask("getRowColumnExtentsAtIndex", table.getRowColumnExtentsAtIndex, table.getIndexAt(0, 1))
    check(extents[0] and extents[3:5] == (1, 1), f"extents {extents}")
    # Questions about places outside the table, each answered or refused, never the end of
    # the program: Qt's bridge reads the cell it gets for them without looking.
    odd = [(query, (place,)) for query in (table.getRowAtIndex, table.getColumnAtIndex,
                                           table.getRowColumnExtentsAtIndex)
           for place in (-1, 512, 513, 514, 99999)]
    odd += [(query, (place,)) for query in (table.getRowHeader, table.getRowDescription, table.isRowSelected)
            for place in (-1, 256, 99999)]
    odd += [(query, (place,)) for query in (table.getColumnHeader, table.getColumnDescription,
                                            table.isColumnSelected) for place in (-1, 2)]
    odd += [(query, place) for query in (table.getAccessibleAt, table.getIndexAt, table.isSelected,
                                         table.getRowExtentAt, table.getColumnExtentAt)
            for place in ((-1, 0), (256, 0), (0, 2), (0, -1), (99999, -5))]
    for query, args in odd:
        try:
            ask(f"{query.__name__}{args}", query, *args)
        except Hang:
            raise
        except Exception:  # noqa: BLE001 - an error reply is a fine answer
            pass
        if not check(proc_alive(), f"the program ended on {query.__name__}{args}"):
            return
    for row, col in ((-1, 0), (256, 0), (0, 2)):
        check(ask("getIndexAt", table.getIndexAt, row, col) == -1, f"an index for cell {row}, {col}")
    window.press(window.button("Abbrechen"))
    wait_for("the table emptied", lambda: table.getAccessibleAt(65, 1).name == "leer")
    check(table.getColumnHeader(1).name == "Zeichen", "the header stays after Abbrechen")


def box_texts(app, title):
    dialog = wait_for("a box", lambda: next(
        (w for w in children(app) if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)), None))
    check(dialog.name == title, f"the box is titled {dialog.name!r}, not {title!r}")
    labels = [o for o in descendants(dialog) if o.getRole() == pyatspi.ROLE_LABEL]
    return dialog, [o.name for o in labels]


def close_box(window, dialog):
    window.press(next(o for o in descendants(dialog) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON))
    wait_for("the box closed", lambda: all(w.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) for w in children(window.app)))


def check_boxes(window):
    window.press(window.button("Information"))
    dialog, texts = box_texts(window.app, "Informationen")
    info = next((t for t in texts if t.startswith("Kerbolan (V1.1)")), "")
    for line in ("Kerbolan (V1.1)", "Programm zur Umwandlung eines ASCII-Zeichens in Code und umgekehrt",
                 "sowie zur Auflistung der 256 ASCII-Zeichen.", "Kontakt: "):
        check(line in info, f"the information box reads {texts}, without {line!r}")
    # Reviewed line by line, as a screen reader's flat review does.
    label = next(o for o in descendants(dialog) if o.getRole() == pyatspi.ROLE_LABEL and o.name == info)
    text = label.queryText()
    first = ask("getTextAtOffset", text.getTextAtOffset, 0, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(first[0] == "Kerbolan (V1.1)\n", f"the information text's first line reads {first!r}")
    second = ask("getTextAtOffset", text.getTextAtOffset, first[2], pyatspi.TEXT_BOUNDARY_LINE_START)
    check(second[0].startswith("Programm zur Umwandlung"), f"its second line reads {second!r}")
    close_box(window, dialog)

    window.type_into(window.field(TO_CHARACTER, "Code"), "abc")
    window.press(window.button("Umwandeln", TO_CHARACTER))
    dialog, texts = box_texts(window.app, "kerbolan")  # the program file's name
    check("'abc' ist kein gültiger Integerwert." in texts, f"the error box reads {texts}")
    close_box(window, dialog)


class TextChanges:
    """The text changes an object sends, as ("insert" or "delete", offset, text)."""

    def __init__(self, source):
        self.source = source
        self.seen = []
        pyatspi.Registry.registerEventListener(self.heard, "object:text-changed")

    def heard(self, event):
        if event.source == self.source:
            self.seen.append((event.type.split(":")[-1], event.detail1, event.any_data))

    def wait_for(self, change, after=0):
        """The changes from index after up to the given one, which must come."""
        def arrived():
            GLib.MainContext.default().iteration(False)
            return change in self.seen[after:]
        wait_for(f"the change {change}", arrived)
        return self.seen[after:self.seen.index(change, after) + 1]

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self.heard, "object:text-changed")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def click_into(obj):
    x, y, width, height = ask("getExtents", obj.queryComponent().getExtents, pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    wait_for("the focus in " + obj.name, lambda: obj.getState().contains(pyatspi.STATE_FOCUSED))


def check_refused_keys(window):
    """The character field holds one character: a key or a paste it refuses sends no text
    change at all, not an insertion taken out again. Each case is closed by a Backspace,
    whose deletion is the last change to come."""
    field = window.field(TO_CODE, "Zeichen")
    window.type_into(field, "")
    wait_for("the character field emptied", lambda: text_of(field) == "")
    clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clipboard.stdin.write("BC".encode())
    clipboard.stdin.close()
    changes = TextChanges(field)
    try:
        click_into(field)
        for how, keys in (("typed", ["B"]), ("pasted", ["ctrl+v"])):
            before = len(changes.seen)
            xdotool("type", "A")
            changes.wait_for(("insert", 0, "A"), before)
            after = len(changes.seen)
            xdotool("key", "End", *keys, "BackSpace")
            heard = changes.wait_for(("delete", 0, "A"), after)
            check(heard == [("delete", 0, "A")], f"{how} into the full field: the changes {heard[:-1]}")
        # Into the empty field a pasted text goes as its first character, once.
        after = len(changes.seen)
        xdotool("key", "ctrl+v", "BackSpace")
        heard = changes.wait_for(("delete", 0, "B"), after)
        check(heard == [("insert", 0, "B"), ("delete", 0, "B")], f"pasted into the empty field: the changes {heard}")
    finally:
        changes.stop()
        clipboard.kill()
        clipboard.wait()


def held_off(obj):
    states = obj.getState()
    return not states.contains(pyatspi.STATE_SENSITIVE) and not states.contains(pyatspi.STATE_ENABLED)


def check_held_off(window):
    """While a box is open, the main window's buttons, fields and table read as insensitive,
    and neither their actions nor edits through them do anything: no field changes, no second
    box opens, the window stays."""
    fields = [window.field(group, name) for group, name, _ in FIELDS]
    # The close button last: were it to act, the window would go.
    buttons = sorted((o for o in descendants(window.frame) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON),
                     key=lambda button: button.name == "Schließen")
    table = window.table()
    memo = next(o for o in descendants(window.frame) if o.name == "Beschreibung")
    for opened_by, title in (("error", "kerbolan"), ("information", "Informationen")):
        window.type_into(window.field(TO_CODE, "Zeichen"), "A")
        window.press(window.button("Umwandeln", TO_CODE))
        window.type_into(window.field(TO_CHARACTER, "Code"), "abc")
        wait_for("the fields filled", lambda: [text_of(f) for f in fields] == ["A", "65", "abc", ""])
        for obj in fields + buttons + [table, memo]:
            check(not held_off(obj), f"{obj.name} reads as insensitive without a box")
        window.press(window.button("Umwandeln", TO_CHARACTER) if opened_by == "error" else window.button("Information"))
        dialog, _ = box_texts(window.app, title)
        for obj in fields + buttons + [table, memo]:
            check(held_off(obj), f"with the {opened_by} box open {obj.getRoleName()} {obj.name} reads as sensitive")
        # Refused, and the client is told so.
        for field in fields:
            check(ask("insertText", field.queryEditableText().insertText, 0, "7", 1) is False,
                  f"with the {opened_by} box open inserting into {field.name} answered true")
            check(ask("setTextContents", field.queryEditableText().setTextContents, "8") is False,
                  f"with the {opened_by} box open setting the text of {field.name} answered true")
        for button in buttons:
            try:
                check(window.press(button) is False, f"with the {opened_by} box open pressing {button.name} answered true")
            except GLib.Error as error:  # the window went with an earlier button
                check(False, f"with the {opened_by} box open {button.name} could not be pressed: {error}")
                return
        check(proc_alive(), f"the program ended with the {opened_by} box open")
        close_box(window, dialog)
        # A second box would show now; a generous wait for one.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            if any(w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) for w in children(window.app)):
                check(False, f"a second box opened behind the {opened_by} box")
                close_box(window, next(w for w in children(window.app) if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)))
                break
            time.sleep(0.1)
        texts = [text_of(f) for f in fields]
        check(texts == ["A", "65", "abc", ""], f"with the {opened_by} box open the fields became {texts}")
        check(any(w.getRole() == pyatspi.ROLE_FRAME for w in children(window.app)), f"the {opened_by} box: the window went")
        wait_for("the controls sensitive again", lambda: not held_off(buttons[0]))


def main():
    Atspi.set_timeout(int(ANSWER_WITHIN * 1000), 15000)
    env = dict(os.environ)
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
    global program
    proc = program = subprocess.Popen([sys.argv[1]], env=env)

    def overrun(*_):
        raise Hang(f"the whole run took more than {WHOLE_RUN} s")
    signal.signal(signal.SIGALRM, overrun)
    signal.alarm(WHOLE_RUN)
    try:
        app = wait_for_app(proc)
        window = Window(app)
        check_fields_and_names(window)
        for group, name, _ in FIELDS:
            check_boundaries(f"empty {group}/{name}", window.field(group, name))
        check_conversions(window)
        check_table(window)
        if proc_alive():
            check_boxes(window)
        if proc_alive():
            check_refused_keys(window)
        if proc_alive():
            check_held_off(window)
        check(proc.poll() is None, "the program ended on its own")
    except Hang as hang:
        failures.append(str(hang))
        print("FAIL:", hang, flush=True)
    except AssertionError as missing:
        failures.append(f"nothing: {missing}")
        print("FAIL: nothing:", missing, flush=True)
    finally:
        signal.alarm(0)
        if proc.poll() is None:
            # A program that hangs ignores SIGTERM; it has nothing to save.
            proc.kill()
        proc.wait()
    print(f"{len(failures)} failures" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
