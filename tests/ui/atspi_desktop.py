"""A private desktop for the screen-reader tests: its own Xvfb (which picks a
free display), a private session bus and the accessibility bus, with every
process in its own process group and its output in a log file, all stopped
when the test ends. Also the tests' shared start: the usage line, finding a
Python that has pyatspi, and what a missing prerequisite means.

Under the test command (CTest sets QUENNET_REQUIRE_PREREQUISITES=1) a missing
prerequisite is a failure, since scripts/setup installs them all; run by
hand, the test skips with exit status 77 and says what is missing."""

import contextlib
import ctypes
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STARTUP_TIMEOUT = 20.0
POLL_INTERVAL = 0.05
PR_SET_CHILD_SUBREAPER = 36
BASE_TOOLS = {"Xvfb": "xvfb", "dbus-daemon": "dbus", "dbus-send": "dbus"}


class Failure(Exception):
    pass


def poll(probe, timeout):
    """Calls probe until it returns something true; returns that, or the last
    result once the timeout has passed."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(POLL_INTERVAL)


class Processes:
    """Everything the test starts, each in its own process group, with its
    output in a log file, so that all of it can be stopped and shown."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.started = []

    def log_path(self, name):
        return os.path.join(self.workdir, name + ".log")

    def start(self, name, argv, env, stdout=None, pass_fds=()):
        with open(self.log_path(name), "wb") as log:
            proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                    stdout=stdout if stdout is not None else log,
                                    stderr=log, pass_fds=pass_fds, start_new_session=True)
        self.started.append((name, proc))
        return proc

    def log_tail(self, name, lines=15):
        try:
            with open(self.log_path(name), errors="replace") as log:
                tail = log.read().splitlines()[-lines:]
        except OSError:
            return ""
        return "".join(f"\n    {name}: {line}" for line in tail)

    def stop_all(self):
        for name, proc in reversed(self.started):
            # The group takes the helpers too: the accessibility bus daemon
            # and registry that the launcher starts.
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    continue
            if proc.stdout is not None:
                proc.stdout.close()
        self.started.clear()
        # The helpers' children (the registry, started by the accessibility
        # bus daemon) come back to this process as their parents go; reap
        # them so that nothing is left behind, not even as a zombie.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                if os.waitpid(-1, os.WNOHANG)[0] == 0:
                    time.sleep(POLL_INTERVAL)
            except ChildProcessError:
                break


def read_line(procs, name, proc, fd, timeout):
    """The first line that a child writes to fd, e.g. a display or an address."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Failure(f"{name} printed nothing within {timeout:g} s" + procs.log_tail(name))
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure(f"{name} exited (status {proc.wait()}) before it was ready"
                          + procs.log_tail(name))
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def start_display(procs, env):
    # -noreset: Xvfb otherwise resets when its last client leaves, and a
    # client that connects meanwhile is refused.
    read_end, write_end = os.pipe()
    try:
        proc = procs.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                    "-noreset", "-screen", "0", "1024x768x24"],
                           env, pass_fds=(write_end,))
    finally:
        os.close(write_end)
    try:
        return ":" + read_line(procs, "Xvfb", proc, read_end, STARTUP_TIMEOUT)
    finally:
        os.close(read_end)


def start_session_bus(procs, env):
    proc = procs.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                       "--print-address=1"],
                       env, stdout=subprocess.PIPE)
    return read_line(procs, "dbus-daemon", proc, proc.stdout.fileno(), STARTUP_TIMEOUT)


def start_accessibility_bus(procs, env):
    launcher = procs.start("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"], env)
    query = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"]

    def owned():
        if launcher.poll() is not None:
            return "exited"
        reply = subprocess.run(query, env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=5)
        return "owned" if "boolean true" in reply.stdout else None

    state = poll(owned, STARTUP_TIMEOUT)
    if state != "owned":
        raise Failure("the accessibility bus did not come up: at-spi-bus-launcher "
                      + (f"exited with status {launcher.returncode}" if state else
                         f"did not take org.a11y.Bus within {STARTUP_TIMEOUT:g} s")
                      + procs.log_tail("at-spi-bus-launcher"))


@contextlib.contextmanager
def desktop(prefix):
    """Yields (procs, env, workdir) with the display and both buses up; env
    is this process's environment with the user's own display and buses
    removed. Everything started in procs is stopped afterwards."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass  # without it, orphans go to init, which reaps them in its own time
    workdir = tempfile.mkdtemp(prefix=prefix)
    procs = Processes(workdir)
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                          "AT_SPI_BUS_ADDRESS", "XAUTHORITY")}
    env["XDG_RUNTIME_DIR"] = workdir
    try:
        env["DISPLAY"] = start_display(procs, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs, env)
        start_accessibility_bus(procs, env)
        yield procs, env, workdir
    finally:
        procs.stop_all()
        shutil.rmtree(workdir, ignore_errors=True)


def load_pyatspi(env):
    """pyatspi finds the accessibility bus through this process's own
    environment, so it is loaded only once the buses are up."""
    os.environ.clear()
    os.environ.update(env)
    import pyatspi
    return pyatspi


def main(argv, script, tools, run):
    """A test's entry: checks the command line and what the test needs, then
    returns run(path of the till), or the exit status of a test that cannot
    run. `tools` maps each command it needs beyond the desktop's own to its
    Debian package."""
    till_path = _prerequisites(argv, script, tools)
    if isinstance(till_path, int):
        return till_path
    try:
        return run(till_path)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1


def _prerequisites(argv, script, tools):
    if len(argv) != 2:
        print(f"usage: {SYSTEM_PYTHON} {argv[0]} PATH/TO/quennet", file=sys.stderr)
        return 1
    till_path = os.path.abspath(argv[1])
    if not (os.path.isfile(till_path) and os.access(till_path, os.X_OK)):
        print(f"FAIL: {till_path} is not an executable", file=sys.stderr)
        return 1

    missing = []
    if importlib.util.find_spec("pyatspi") is None:
        here = os.path.realpath(sys.executable)
        if os.access(SYSTEM_PYTHON, os.X_OK) and here != os.path.realpath(SYSTEM_PYTHON):
            # A Python of its own (pyenv, a venv) sees no Debian packages.
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(script), till_path])
        missing.append("pyatspi (python3-pyatspi)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(f"{BUS_LAUNCHER} (at-spi2-core)")
    missing += [f"{tool} ({package})" for tool, package in {**BASE_TOOLS, **tools}.items()
                if not shutil.which(tool)]
    if not missing:
        return till_path
    return cannot_run(f"not installed: {', '.join(missing)}", "scripts/setup installs them")


def cannot_run(reason, remedy):
    """The exit status of a test that cannot run for `reason`: a failure
    under the test command (which says `remedy` too), a skip by hand."""
    if os.environ.get("QUENNET_REQUIRE_PREREQUISITES") == "1":
        print(f"FAIL: {reason}; {remedy}")
        return 1
    print(f"SKIP: {reason}")
    return SKIP
