#!/usr/bin/env python3
"""Ctrl+V into the real Kerbolan while the clipboard belongs to a program that misbehaves, or
that offers its text in a format of the older X programs.

Usage: run_clipboard_owners.py PATH/TO/kerbolan PATH/TO/e2e_clipboard_owner

The code field holds "65"; then the clipboard owner (e2e_clipboard_owner) answers nothing,
lists its formats and never sends the text, stalls a transfer in steps, or answers each step
just inside Qt's five-second wait. After Ctrl+V the window must answer at once, well within
one such wait: the keys that select and copy the field's text arrive, and the copied text is
still "65". The late owner's paste must be given up at the deadline of the whole paste, so
that its requestor window is gone when the owner would write its next answer. The owners of
other formats (COMPOUND_TEXT, text/plain in Latin-1, an INTEGER where a text was asked for)
must give the field their text, decoded as its type says. With an owner that answers after a
second, a second Ctrl+V adds nothing, and a key typed before the text arrives gives the
paste up. With the silent owner the field's context menu opens at once. With its address
space limited to 1 GB, a paste of 49 MB arrives whole; limited to 600 MB, it is refused with
the German message, the program runs on and the field keeps its text (neither in a sanitizer
build, KERBOLAN_SANITIZED=1, whose shadow memory needs more address space than that).
It runs itself again on a display of its own (tools/with-virtual-display). Exits non-zero if
any check fails.
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import run_e2e
from run_e2e import CheckFailed, CheckReport, Desktop, Program, expect, wait_for

# Owners that keep the text back: the field still holds "65" after Ctrl+V.
WITHHOLDING_OWNERS = ("silent", "formats-only", "stalls", "late")
# Owners that answer at once, and the field's text after Ctrl+V behind "65".
FORMAT_OWNERS = {"compound-text": "65ä€", "latin1-plain": "65äö", "integer": "65é"}
# Qt waits up to 5 s for each answer of an owner, and its paste stopped the window for one
# such wait at least. The paste here does not stop it; the rest is slack for a busy machine.
ANSWER_WITHIN_S = 4
# The paste's deadline (5 s) plus the late owner's 4.8 s before its next answer, and slack.
LATE_OWNER_GONE_WITHIN_S = 20
# The owners that answer at once are answered within milliseconds; the copy waits this long
# so that the paste is in the field before the copy selects the field's text.
PASTE_ARRIVES_WITHIN_S = 2
TOOLS = ["Xvfb", "openbox", "xdotool", "xclip"]


def read_line(stream, timeout):
    """The next line the stream gives within timeout seconds; empty when none comes."""
    ready, _, _ = select.select([stream], [], [], timeout)
    return stream.readline().strip() if ready else ""


def copy_field(desktop, timeout):
    """Selects all in the focused field and copies it; the copied text, once it arrives."""
    # xclip holds a sentinel until the program takes the clipboard from it.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=run_e2e.SENTINEL, text=True,
                   env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=5, check=True)
    desktop.xdo("key", "ctrl+a", "ctrl+c")

    def copied():
        text = desktop.clipboard()
        return text if text != run_e2e.SENTINEL else None
    return wait_for(copied, timeout, f"ctrl+c copied nothing within {timeout} s")


def select_field(desktop, timeout):
    """Selects all in the focused field, which puts its text into the primary selection; the
    selected text, once it arrives. The clipboard stays with its owner."""
    subprocess.run(["xclip", "-i", "-selection", "primary"], input=run_e2e.SENTINEL, text=True,
                   env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=5, check=True)
    desktop.xdo("key", "ctrl+a")

    def selected():
        text = desktop.run(["xclip", "-o", "-selection", "primary"], timeout=3, check=False)
        return text if text != run_e2e.SENTINEL else None
    return wait_for(selected, timeout, f"ctrl+a selected nothing within {timeout} s")


def start_owner(desktop, paths, mode):
    owner = desktop.spawn([paths["owner"], mode], stdout=subprocess.PIPE, text=True)
    if read_line(owner.stdout, 10) != "ready":
        raise CheckFailed(f"the {mode} clipboard owner did not take the clipboard")
    return owner


def with_field(desktop, program_path, start, check):
    """Runs check(program, owner) with the code field holding "65" and the clipboard owned by
    the process that start() starts."""
    program = Program(desktop, program_path)
    owner = None
    try:
        program.activate()
        program.tab(run_e2e.CINZ_CODE)
        program.type("65")
        owner = start()
        check(program, owner)
        if program.proc.poll() is not None:
            raise CheckFailed(f"the program ended: {program.stderr_tail()}")
    finally:
        if owner is not None and owner.poll() is None:
            owner.kill()
            owner.wait()
        program.end()


def with_owner(desktop, paths, mode, check):
    """with_field with the real program and an owner of the mode."""
    with_field(desktop, paths["kerbolan"], lambda: start_owner(desktop, paths, mode), check)


def check_withholding_owner(desktop, paths, mode):
    def check(program, owner):
        started = time.monotonic()
        program.keys("ctrl+v")
        # Only once the owner keeps the text back may the clipboard change hands for the copy.
        if read_line(owner.stdout, 10) != "withheld":
            raise CheckFailed(f"Ctrl+V did not ask the {mode} clipboard owner for the text")
        # The late owner must keep the clipboard until it would answer: the window's answer is
        # seen in the primary selection.
        shown = (select_field if mode == "late" else copy_field)(desktop, ANSWER_WITHIN_S + 20)
        answered = time.monotonic() - started
        expect(shown, "65", "the code field after Ctrl+V")
        if answered > ANSWER_WITHIN_S:
            raise CheckFailed(f"the window answered only after {answered:.1f} s")
        if mode == "late":
            said = read_line(owner.stdout, LATE_OWNER_GONE_WITHIN_S)
            if said != "requestor gone":
                raise CheckFailed(f"the paste from the late owner was not given up: the owner said {said!r}")
            expect(copy_field(desktop, 10), "65", "the code field once the late paste was given up")
    with_owner(desktop, paths, mode, check)


def check_pasted(desktop, paths, mode, keys_meanwhile, wanted, what):
    """Ctrl+V, then the keys, and the field's text once the owner has answered."""
    def check(program, owner):
        program.keys("ctrl+v", *keys_meanwhile)
        if read_line(owner.stdout, 10) != "answered":
            raise CheckFailed(f"Ctrl+V did not ask the {mode} clipboard owner for its text")
        time.sleep(PASTE_ARRIVES_WITHIN_S)
        expect(copy_field(desktop, 10), wanted, what)
    with_owner(desktop, paths, mode, check)


def check_menu_with_silent_owner(desktop, paths):
    """The field's context menu opens at once while the clipboard's owner answers nothing: it
    offers the paste without asking the owner for its formats."""
    def check(program, owner):
        before = set(desktop.visible_windows(program.proc.pid, ""))
        started = time.monotonic()
        program.keys("Menu")
        wait_for(lambda: set(desktop.visible_windows(program.proc.pid, "")) - before, ANSWER_WITHIN_S + 10,
                 "the context menu did not open")
        opened = time.monotonic() - started
        program.keys("Escape")
        if opened > ANSWER_WITHIN_S:
            raise CheckFailed(f"the context menu opened only after {opened:.1f} s")
    with_owner(desktop, paths, "silent", check)


# ulimit -v, in KiB: with the first, 49 MB fit and are pasted; the second leaves the program
# room to run and to read them, but not to hold them as its text.
ROOMY_ADDRESS_SPACE_KIB = 1_000_000
TIGHT_ADDRESS_SPACE_KIB = 600_000
LONG_PASTE_CHARACTERS = 49_000_000


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def check_paste_in_limited_memory(desktop, paths, workdir, address_space_kib, fits):
    limited = os.path.join(workdir, f"kerbolan-limited-{address_space_kib}")
    with open(limited, "w") as script:
        script.write(f"#!/bin/sh\nulimit -v {address_space_kib}\nexec '{paths['kerbolan']}'\n")
    os.chmod(limited, 0o755)
    digits = os.path.join(workdir, "digits")
    if not os.path.exists(digits):
        with open(digits, "w") as text:
            text.write("9" * LONG_PASTE_CHARACTERS)

    def start():
        owner = desktop.spawn(["xclip", "-i", "-selection", "clipboard", "-quiet", digits],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        return owner

    def check(program, owner):
        program.keys("ctrl+v")
        if not fits:
            run_e2e.expect_error_box(program, "kerbolan", "reicht der Arbeitsspeicher nicht")
            expect(copy_field(desktop, 10), "65", "the code field after the refused paste")
            return
        # The text is in once the program holds it, two bytes a character, and its memory has
        # stopped growing; only then is it selected and copied, or the copy would take the
        # clipboard from the owner while it still sends.
        samples = []

        def settled():
            samples.append(resident_bytes(program.proc.pid))
            time.sleep(0.5)
            return len(samples) > 2 and samples[-1] > 2 * LONG_PASTE_CHARACTERS and samples[-1] == samples[-3]
        wait_for(settled, 60, "the 49 MB did not arrive within 60 s")
        copied = copy_field(desktop, 60)
        expect(len(copied), LONG_PASTE_CHARACTERS + 2, "the length of the code field after the paste")
        expect(copied[:4], "6599", "the code field's start after the paste")
    with_field(desktop, limited, start, check)


def main():
    on_display = sys.argv[1:2] == [run_e2e.ON_DISPLAY]
    args = sys.argv[2:] if on_display else sys.argv[1:]
    if len(args) != 2 or not all(os.access(path, os.X_OK) for path in args):
        sys.exit("usage: run_clipboard_owners.py PATH/TO/kerbolan PATH/TO/e2e_clipboard_owner")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("e2e: missing tools: " + ", ".join(missing))
    if not on_display:
        command = run_e2e.on_virtual_display([], sys.executable, os.path.abspath(__file__), run_e2e.ON_DISPLAY,
                                             *args)
        os.execv(command[0], command)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("e2e: terminated"))

    report = CheckReport("clipboard owner ")
    failures = report.failures
    with tempfile.TemporaryDirectory(prefix="kerbolan-clipboard-") as workdir:
        paths = {"kerbolan": os.path.join(workdir, "kerbolan"), "owner": args[1]}
        shutil.copy2(args[0], paths["kerbolan"])
        desktop = Desktop(workdir)
        try:
            for mode in WITHHOLDING_OWNERS:
                report(mode, lambda: check_withholding_owner(desktop, paths, mode))
            for mode, wanted in FORMAT_OWNERS.items():
                report(mode, lambda: check_pasted(desktop, paths, mode, [], wanted,
                                                  f"the code field after Ctrl+V from the {mode} owner"))
            # One paste at a time; a text changed meanwhile is not pasted into.
            report("ctrl+v twice", lambda: check_pasted(
                desktop, paths, "slow", ["ctrl+v"], "657", "the code field after Ctrl+V twice from a slow owner"))
            report("typed meanwhile", lambda: check_pasted(
                desktop, paths, "slow", ["x"], "65x", "the code field after x typed while a paste was under way"))
            report("context menu", lambda: check_menu_with_silent_owner(desktop, paths))
            if os.environ.get("KERBOLAN_SANITIZED") == "1":
                print("SKIP clipboard owner 49 MB beyond the address space: a sanitizer build", flush=True)
            else:
                report("49 MB in 1 GB of address space", lambda: check_paste_in_limited_memory(
                    desktop, paths, workdir, ROOMY_ADDRESS_SPACE_KIB, fits=True))
                report("49 MB beyond 600 MB of address space", lambda: check_paste_in_limited_memory(
                    desktop, paths, workdir, TIGHT_ADDRESS_SPACE_KIB, fits=False))
        finally:
            desktop.stop()
    if failures:
        print("e2e: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
