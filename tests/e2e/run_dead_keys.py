#!/usr/bin/env python3
"""Dead keys in the real Kerbolan under a German desktop, with a German keyboard layout:
"´" then "e" types "é", in a locale of UTF-8 and in one of ISO-8859-1, where Qt itself finds no
compose file it can read.

Usage: run_dead_keys.py LOCALES PATH/TO/kerbolan
LOCALES is a folder with the locales de_DE.UTF-8 and de_DE.ISO-8859-1 (made by the build);
the program runs with it as LOCPATH. Runs on a display of its own (tools/with-virtual-display).
Exits non-zero if any check fails.
"""
import os
import signal
import sys
import tempfile

import run_e2e
from run_e2e import CheckFailed, Desktop, Program

ON_DISPLAY = "--on-display"
LOCALES = ["de_DE.UTF-8", "de_DE.ISO-8859-1"]
# Keys as xdotool names them after the dead key, and the character they give together.
SEQUENCES = [
    (["dead_acute", "e"], "é"),
    (["dead_acute", "shift+e"], "É"),
    (["dead_grave", "a"], "à"),
    (["dead_circumflex", "o"], "ô"),
    (["dead_circumflex", "space"], "^"),
]

# Keys that break a sequence off, and what may come of them: the key itself, with or without
# the dead key's own character before it, but never nothing.
BROKEN_OFF = [
    (["dead_acute", "x"], ("x", "´x")),
    (["dead_circumflex", "q"], ("q", "^q")),
    (["dead_acute", "dead_acute", "a"], ("´a", "´´a", "á", "´á")),
]


def check_locale(desktop, program_path, locale):
    desktop.env.update({"LANG": locale, "LC_ALL": locale})
    problems = []
    program = Program(desktop, program_path)
    try:
        program.activate()
        # The focus starts in the character field; each sequence replaces its text.
        for keys, wanted in SEQUENCES:
            program.keys("ctrl+a", "BackSpace", *keys)
            got = desktop.copy_focused("the character field")
            if got != wanted:
                problems.append(f"{' '.join(keys)} gives {got!r}, not {wanted!r}")
        # A key that no sequence continues breaks it off and is typed itself, in the code
        # field, which takes any length.
        program.tab(run_e2e.CINZ_CODE)
        for keys, wanted in BROKEN_OFF:
            program.keys("ctrl+a", "BackSpace", *keys)
            got = desktop.copy_focused("the code field")
            if got not in wanted:
                problems.append(f"{' '.join(keys)} gives {got!r}, not one of {wanted!r}")
        if program.proc.poll() is not None:
            problems.append(f"the program ended; stderr: {program.stderr_tail()}")
    finally:
        program.end()
    if problems:
        raise CheckFailed("; ".join(problems))


def main():
    on_display = sys.argv[1:2] == [ON_DISPLAY]
    args = sys.argv[2:] if on_display else sys.argv[1:]
    if len(args) != 2 or not os.path.isdir(args[0]) or not os.access(args[1], os.X_OK):
        sys.exit("usage: run_dead_keys.py LOCALES PATH/TO/kerbolan")
    locales, program_path = os.path.abspath(args[0]), args[1]
    if not on_display:
        command = run_e2e.on_virtual_display(["--layout", "de"], sys.executable, os.path.abspath(__file__),
                                             ON_DISPLAY, locales, program_path)
        os.execv(command[0], command)
    signal.signal(signal.SIGALRM, run_e2e.overrun)
    signal.alarm(120)
    report = run_e2e.CheckReport("dead keys under ")
    failures = report.failures
    with tempfile.TemporaryDirectory(prefix="kerbolan-dead-keys-") as workdir:
        desktop = Desktop(workdir)
        desktop.env["LOCPATH"] = locales
        try:
            for locale in LOCALES:
                report(locale, lambda: check_locale(desktop, program_path, locale))
        finally:
            signal.alarm(0)
            desktop.stop()
    if failures:
        print("dead keys: failed under " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
