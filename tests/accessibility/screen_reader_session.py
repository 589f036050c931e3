#!/usr/bin/env python3
"""Runs a command in a session as a screen reader user has it: a private D-Bus session bus
and the AT-SPI accessibility bus with its registry, switched on. Meant to run on a display
of its own: tools/with-virtual-display -- screen_reader_session.py COMMAND [ARGS...]

Exits with the command's exit status, or 3 when the session could not be set up.
Nothing of the caller's own session bus is used.
"""
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time


class SessionFailed(Exception):
    pass


def die_with_parent():
    # A killed runner must leave no bus behind.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setsid()


def read_line(fd, what, seconds=15):
    data = b""
    deadline = time.monotonic() + seconds
    while not data.endswith(b"\n"):
        if not select.select([fd], [], [], max(0, deadline - time.monotonic()))[0]:
            raise SessionFailed(f"{what} did not answer within {seconds} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise SessionFailed(f"{what} ended before it answered")
        data += chunk
    return data.decode().strip()


class Session:
    def __init__(self, workdir):
        self.processes = []
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "AT_SPI"))}
        if "DISPLAY" not in self.env:
            raise SessionFailed("no DISPLAY: run it on a display of its own (tools/with-virtual-display)")
        # Programs that keep settings or caches find empty folders of their own.
        for name in ("data", "cache", "home"):
            os.mkdir(os.path.join(workdir, name), 0o700)
        self.env.update(XDG_DATA_HOME=os.path.join(workdir, "data"), XDG_CACHE_HOME=os.path.join(workdir, "cache"),
                        HOME=os.path.join(workdir, "home"))
        self.env.setdefault("XDG_RUNTIME_DIR", workdir)

    def spawn(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(args, env=self.env, preexec_fn=die_with_parent, **kwargs)
        self.processes.append(proc)
        return proc

    def start(self):
        read_end, write_end = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:dir=" + self.env["XDG_RUNTIME_DIR"], f"--print-address={write_end}"],
                   pass_fds=[write_end])
        os.close(write_end)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(read_end, "dbus-daemon")
        os.close(read_end)

        launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                         if os.path.exists(p)), None)
        if launcher is None:
            raise SessionFailed("at-spi-bus-launcher is not installed (at-spi2-core)")
        # Accessibility switched on, as a screen reader leaves it: in the desktop's settings,
        # which the launcher follows whenever they report a change (dconf may report one on
        # its own while the launcher starts), and on the launcher's command line.
        for schema, key in self.ACCESSIBILITY_SETTINGS:
            if subprocess.run(["gsettings", "set", schema, key, "true"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
                raise SessionFailed(f"gsettings could not switch on {schema} {key}")
        self.spawn([launcher, "--launch-immediately", "--a11y=1", "--screen-reader=1"])
        deadline = time.monotonic() + 60
        while True:
            answer = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if answer.returncode == 0:
                break
            if time.monotonic() > deadline:
                raise SessionFailed("the accessibility bus did not start within 60 s")
            time.sleep(0.1)
        # The registry is started on the accessibility bus's first call to it. A program
        # registers with it in a blocking call (Qt waits up to 25 s), so on a busy machine
        # it must be running before the command starts, as it is on a desktop.
        a11y_address = answer.stdout.strip()
        while subprocess.run(["dbus-send", "--bus=" + a11y_address, "--print-reply", "--dest=org.a11y.atspi.Registry",
                              "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer.Ping"], env=self.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline:
                raise SessionFailed("the accessibility registry did not start within 60 s")
            time.sleep(0.1)
        self.check_switched_on()

    ACCESSIBILITY_SETTINGS = (("org.gnome.desktop.interface", "toolkit-accessibility"),
                              ("org.gnome.desktop.a11y.applications", "screen-reader-enabled"))

    def check_switched_on(self):
        # A program reads IsEnabled and ScreenReaderEnabled once, at its start, and joins the
        # bus only if one of them is on.
        answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                 "org.freedesktop.DBus.Properties.GetAll", "string:org.a11y.Status"],
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        states = dict(re.findall(r'string "(\w+)"\s+variant\s+boolean (\w+)', answer.stdout))
        if states != {"IsEnabled": "true", "ScreenReaderEnabled": "true"}:
            raise SessionFailed(f"the accessibility bus does not say that accessibility is on: {states}")

    def stop(self):
        for proc in reversed(self.processes):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.processes):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="kerbolan-a11y-") as workdir:
        try:
            session = Session(workdir)
        except SessionFailed as failure:
            print("screen reader session:", failure, file=sys.stderr)
            return 3
        try:
            session.start()
        except SessionFailed as failure:
            print("screen reader session:", failure, file=sys.stderr)
            session.stop()
            return 3
        try:
            return subprocess.run(sys.argv[1:], env=session.env).returncode
        finally:
            session.stop()


if __name__ == "__main__":
    sys.exit(main())
