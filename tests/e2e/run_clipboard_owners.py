#!/usr/bin/env python3
"""Ctrl+V into the real Kerbolan while the clipboard belongs to a program that misbehaves.

Usage: run_clipboard_owners.py PATH/TO/kerbolan PATH/TO/e2e_clipboard_owner

The code field holds "65"; then the clipboard owner (e2e_clipboard_owner) answers nothing,
lists its formats and never sends the text, or stalls a transfer in steps. After Ctrl+V the
window must answer again within one of Qt's waits for the owner (5 s) and some slack: the
keys that select and copy the field's text arrive, and the copied text is still "65".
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

OWNER_MODES = ("silent", "formats-only", "stalls")
# Qt waits up to 5 s for an owner's answer; the rest is slack for a busy machine. Reading
# the clipboard twice, or in several formats, waits 10 to 30 s.
ANSWER_WITHIN_S = 10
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


def check_owner(desktop, paths, mode):
    program = Program(desktop, paths["kerbolan"])
    owner = None
    try:
        program.activate()
        program.tab(run_e2e.CINZ_CODE)
        program.type("65")
        owner = desktop.spawn([paths["owner"], mode], stdout=subprocess.PIPE, text=True)
        if read_line(owner.stdout, 10) != "ready":
            raise CheckFailed(f"the {mode} clipboard owner did not take the clipboard")
        started = time.monotonic()
        program.keys("ctrl+v")
        # Only once the owner keeps the text back may the clipboard change hands for the copy.
        if read_line(owner.stdout, 10) != "withheld":
            raise CheckFailed(f"Ctrl+V did not ask the {mode} clipboard owner for the text")
        copied = copy_field(desktop, ANSWER_WITHIN_S + 20)
        answered = time.monotonic() - started
        expect(copied, "65", "the code field after Ctrl+V")
        if answered > ANSWER_WITHIN_S:
            raise CheckFailed(f"the window answered only after {answered:.1f} s")
        if program.proc.poll() is not None:
            raise CheckFailed(f"the program ended: {program.stderr_tail()}")
    finally:
        if owner is not None and owner.poll() is None:
            owner.kill()
            owner.wait()
        program.end()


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
            for mode in OWNER_MODES:
                report(mode, lambda: check_owner(desktop, paths, mode))
        finally:
            desktop.stop()
    if failures:
        print("e2e: failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
