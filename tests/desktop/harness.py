"""The desktop that tests and benchmarks run the till on, as a clerk's machine
has one: an Xvfb on a display it picks itself (other X servers may be
running), the openbox window manager with a theme and title-bar font of its
own (openbox.xml, so that the frames it draws do not change with the
machine's fonts), and, when asked, a private session bus
with the AT-SPI accessibility bus. Every process it starts runs in its own
process group with its output in a log file of the desktop's work directory,
and all of it is stopped, and the directory removed, when the desktop ends.

    with Desktop("quennet-keys-", accessibility=True) as desktop:
        till = desktop.start("quennet", [till_path], dict(desktop.env, QT_QPA_PLATFORM="xcb"))

Each start waits for its condition, never for a set time: Xvfb writes its
display number once it takes connections (-displayfd), the window manager is
up once openbox has run its start-up command and the root window's
_NET_SUPPORTING_WM_CHECK names a window that names itself (asked through
xprop), and the accessibility bus once org.a11y.Bus has an owner.

Also what a missing prerequisite means, for every test: under CTest, which
sets QUENNET_REQUIRE_PREREQUISITES=1 for every test, a failure, since
scripts/setup installs them all; run by hand, a skip (exit status 77) that
says what is missing (cannot_run). main() is a test script's entry."""

import contextlib
import ctypes
import importlib.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from xml.etree import ElementTree

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STARTUP_TIMEOUT = 20.0
POLL_INTERVAL = 0.05
PR_SET_CHILD_SUBREAPER = 36
# Each command a desktop needs, with its Debian package.
DESKTOP_TOOLS = {"Xvfb": "xvfb", "openbox": "openbox", "xprop": "x11-utils",
                 "fc-match": "fontconfig"}
# openbox's configuration on every desktop, with the theme and font of its
# title bars, and the Debian package of that font.
OPENBOX_CONFIG = os.path.join(os.path.dirname(os.path.realpath(__file__)), "openbox.xml")
OPENBOX_NAMESPACE = "http://openbox.org/3.4/rc"
OPENBOX_FONT = ("Liberation Sans", "fonts-liberation2")
ACCESSIBILITY_TOOLS = {"dbus-daemon": "dbus", "dbus-send": "dbus"}
# Variables that would lead a program to the user's own display and buses.
USER_SESSION = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                "AT_SPI_BUS_ADDRESS")
# libdbus's address that turns its autolaunch off.
NO_SESSION_BUS = "disabled:"
WM_CHECK = re.compile(rb"_NET_SUPPORTING_WM_CHECK\(WINDOW\): window id # (0x[0-9a-f]+)")
# The caption of the till's window, by which the tests find it.
TILL_CAPTION = "   Quennet"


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


def group_ended(pgid):
    """Whether no process of the group is left, once those that were this
    process's children (taken in as their parent ended) are reaped."""
    try:
        while os.waitpid(-pgid, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        pass
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return True
    return False


def prerequisites_required():
    return os.environ.get("QUENNET_REQUIRE_PREREQUISITES") == "1"


def cannot_run(reason, remedy="scripts/setup installs them"):
    """The exit status of a test that cannot run for `reason`: a failure
    under CTest (which says `remedy` too), a skip by hand."""
    if prerequisites_required():
        print(f"FAIL: {reason}; {remedy}")
        return 1
    print(f"SKIP: {reason}")
    return SKIP


def missing_tools(tools, accessibility=False, window_manager=True):
    """What of a desktop's own commands (openbox only with `window_manager`),
    `tools` (command: Debian package) and, with `accessibility`, the buses
    and pyatspi is not installed."""
    needed = {tool: package for tool, package in DESKTOP_TOOLS.items()
              if window_manager or tool != "openbox"}
    needed.update(ACCESSIBILITY_TOOLS if accessibility else {}, **tools)
    missing = [f"{tool} ({package})" for tool, package in needed.items() if not shutil.which(tool)]
    if window_manager and not openbox_font_installed():
        missing.append(f"the font {OPENBOX_FONT[0]} ({OPENBOX_FONT[1]})")
    if accessibility:
        if importlib.util.find_spec("pyatspi") is None:
            missing.append("pyatspi (python3-pyatspi)")
        if not os.access(BUS_LAUNCHER, os.X_OK):
            missing.append(f"{BUS_LAUNCHER} (at-spi2-core)")
    return missing


def openbox_font_installed():
    """Whether fontconfig has the font that openbox's title bars name, rather
    than another in its place."""
    try:
        found = subprocess.run(["fc-match", "-f", "%{family}", OPENBOX_FONT[0]],
                               capture_output=True, text=True, timeout=10).stdout
    except OSError:
        return False
    return OPENBOX_FONT[0] in found.split(",")


def openbox_config(path, own=None):
    """Writes to `path` the desktop's openbox configuration (OPENBOX_CONFIG),
    with each section of the configuration file `own` in place of the one of
    the same name."""
    ElementTree.register_namespace("", OPENBOX_NAMESPACE)
    config = ElementTree.parse(OPENBOX_CONFIG)
    if own:
        root = config.getroot()
        for section in ElementTree.parse(own).getroot():
            for replaced in root.findall(section.tag):
                root.remove(replaced)
            root.append(section)
    config.write(path, encoding="UTF-8", xml_declaration=True)


class Desktop:
    """One desktop and everything started on it. `screen` is Xvfb's
    WIDTHxHEIGHTxDEPTH, `xvfb_options` more of its options; `openbox_config`
    a configuration file for openbox whose sections replace those of the
    desktop's own (OPENBOX_CONFIG), and
    `window_manager=False` leaves openbox out. `accessibility` starts a
    session bus and the accessibility bus on it. `private_home` points HOME
    and the XDG directories into the work directory, so that the user's own
    settings are neither read nor changed.

    `env` is this process's environment without the user's display and buses,
    with DISPLAY and DBUS_SESSION_BUS_ADDRESS of this desktop (its session
    bus, or without `accessibility` none, autolaunch turned off) and
    XDG_RUNTIME_DIR in its work directory. With `accessibility`,
    `bus_launcher` is the at-spi-bus-launcher process, which hands programs
    the accessibility bus's address."""

    def __init__(self, prefix="quennet-desktop-", screen="1024x768x24", xvfb_options=(),
                 window_manager=True, openbox_config=None, accessibility=False,
                 private_home=False):
        self.prefix, self.screen, self.xvfb_options = prefix, screen, list(xvfb_options)
        self.window_manager, self.accessibility = window_manager, accessibility
        self.openbox_config = os.path.abspath(openbox_config) if openbox_config else None
        self.private_home = private_home
        self.workdir = None
        self.env = None
        self.started = []
        self.bus_launcher = None

    def __enter__(self):
        if self.accessibility:
            # The accessibility bus daemon's children (the registry) come
            # back to this process as their parents go, and are reaped at
            # the end.
            try:
                ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
            except (OSError, AttributeError):
                pass  # without it, orphans go to init, which reaps them in its own time
        self.workdir = tempfile.mkdtemp(prefix=self.prefix)
        self.env = {key: value for key, value in os.environ.items() if key not in USER_SESSION}
        self.env["XDG_RUNTIME_DIR"] = self.workdir
        if self.private_home:
            self.env.update(HOME=self.workdir,
                            XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                            XDG_DATA_HOME=os.path.join(self.workdir, "data"),
                            XDG_CACHE_HOME=os.path.join(self.workdir, "cache"))
        try:
            self.env["DISPLAY"] = self._start_display()
            if self.accessibility:
                self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
                self._start_accessibility_bus()
            else:
                # No bus: a program that looks for one (the till's
                # accessibility bridge does) finds none, rather than have
                # libdbus launch a session bus on this display that nothing
                # ends.
                self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_SESSION_BUS
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        for proc in reversed(self.started):
            self.stop(proc)
        self.started.clear()
        if self.accessibility:
            # Reaps the orphans this process took in, so that nothing is left
            # behind, not even as a zombie. Only here: elsewhere a desktop
            # may share this process with others (threads, one desktop each),
            # whose children are theirs to wait for.
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                try:
                    if os.waitpid(-1, os.WNOHANG)[0] == 0:
                        time.sleep(POLL_INTERVAL)
                except ChildProcessError:
                    break
        shutil.rmtree(self.workdir, ignore_errors=True)

    # The processes on the desktop.

    def log_path(self, name):
        return os.path.join(self.workdir, name + ".log")

    def start(self, name, argv, env=None, stdout=None, pass_fds=()):
        """Starts argv as `name` in a process group of its own, its output
        (standard output too unless `stdout` says otherwise) in name.log."""
        with open(self.log_path(name), "wb") as log:
            try:
                proc = subprocess.Popen(argv, env=env if env is not None else self.env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=stdout if stdout is not None else log,
                                        stderr=log, pass_fds=pass_fds, start_new_session=True)
            except OSError as error:
                raise Failure(f"cannot start {name} ({argv[0]}): {error}")
        self.started.append(proc)
        return proc

    def stop(self, proc):
        """Ends proc's process group (which takes the helpers a program starts,
        such as the accessibility bus daemon and registry): asked first,
        killed after five seconds. Returns once the whole group has ended, its
        leader and the helpers that outlive it a moment too."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                pass
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                continue
            if poll(lambda: group_ended(proc.pid), 5):
                break
        if proc.stdout is not None:
            proc.stdout.close()

    def log_tail(self, name, lines=15):
        try:
            with open(self.log_path(name), errors="replace") as log:
                tail = log.read().splitlines()[-lines:]
        except OSError:
            return ""
        return "".join(f"\n    {name}: {line}" for line in tail)

    def run(self, argv, timeout=10):
        """Runs a short command on the desktop; its completed process, with
        its output as text."""
        return subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout)

    def wait_for(self, probe, what, log=None, timeout=30.0):
        """probe's first true result; a Failure saying `what` (and the tail of
        the log `log`) once `timeout` seconds pass without one."""
        result = poll(probe, timeout)
        if not result:
            raise Failure(f"{what} within {timeout:g} s" + (self.log_tail(log) if log else ""))
        return result

    def read_line(self, name, proc, fd, timeout=STARTUP_TIMEOUT):
        """The first line that proc (started as `name`) writes to fd, such as
        a display number or a bus address."""
        deadline = time.monotonic() + timeout
        data = b""
        while b"\n" not in data:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise Failure(f"{name} printed nothing within {timeout:g} s"
                              + self.log_tail(name))
            chunk = os.read(fd, 256)
            if not chunk:
                raise Failure(f"{name} exited (status {proc.wait()}) before it was ready"
                              + self.log_tail(name))
            data += chunk
        return data.split(b"\n", 1)[0].decode().strip()

    # The parts of the desktop, in the order they start.

    def _start_display(self):
        # -noreset: Xvfb otherwise resets when its last client leaves, and a
        # client that connects meanwhile is refused.
        read_end, write_end = os.pipe()
        try:
            proc = self.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                       "-noreset", *self.xvfb_options, "-screen", "0",
                                       self.screen], pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            return ":" + self.read_line("Xvfb", proc, read_end)
        finally:
            os.close(read_end)

    def _start_session_bus(self):
        proc = self.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--print-address=1"], stdout=subprocess.PIPE)
        return self.read_line("dbus-daemon", proc, proc.stdout.fileno())

    def _start_accessibility_bus(self):
        launcher = self.bus_launcher = self.start("at-spi-bus-launcher",
                                                  [BUS_LAUNCHER, "--launch-immediately"])
        query = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.a11y.Bus"]

        def owned():
            if launcher.poll() is not None:
                return "exited"
            return "owned" if "boolean true" in self.run(query, timeout=5).stdout else None

        state = poll(owned, STARTUP_TIMEOUT)
        if state != "owned":
            raise Failure("the accessibility bus did not come up: at-spi-bus-launcher "
                          + (f"exited with status {launcher.returncode}" if state else
                             f"did not take org.a11y.Bus within {STARTUP_TIMEOUT:g} s")
                          + self.log_tail("at-spi-bus-launcher"))

    def _start_window_manager(self):
        # openbox names its check window while it is still starting, before
        # it takes the windows that ask to be mapped: a window mapped then can
        # stay unmapped. Its start-up command runs once it is running, and
        # reports through a FIFO.
        started = os.path.join(self.workdir, "openbox-started")
        os.mkfifo(started)
        config = os.path.join(self.workdir, "openbox.xml")
        openbox_config(config, self.openbox_config)
        argv = ["openbox", "--sm-disable", "--config-file", config,
                "--startup", f"sh -c 'echo up >\"{started}\"'"]
        # Opened for writing too, so that reading waits for the line rather
        # than ending at once while nobody writes.
        fifo = os.open(started, os.O_RDWR | os.O_NONBLOCK)
        try:
            openbox = self.start("openbox", argv)
            self.read_line("openbox", openbox, fifo)
        finally:
            os.close(fifo)

        # Asked again and again rather than watched (xprop -spy): a change
        # between the watcher's first reading and its taking events would be
        # missed.
        def managing():
            if openbox.poll() is not None:
                raise Failure(f"openbox exited (status {openbox.returncode}) before it managed "
                              "the screen" + self.log_tail("openbox"))
            found = WM_CHECK.findall(
                self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout.encode())
            return bool(found) and self._checks_itself(found[0].decode())

        self.wait_for(managing, "openbox did not manage the screen (no _NET_SUPPORTING_WM_CHECK "
                      "on the root window naming its check window)", "openbox", STARTUP_TIMEOUT)

    def _checks_itself(self, window):
        """Whether `window`, which the root window names, names itself in its
        own _NET_SUPPORTING_WM_CHECK, as a running window manager's check
        window does."""
        reply = self.run(["xprop", "-id", window, "_NET_SUPPORTING_WM_CHECK"]).stdout
        return WM_CHECK.findall(reply.encode()) == [window.encode()]


def load_pyatspi(desktop):
    """pyatspi finds the accessibility bus through this process's own
    environment, so it is loaded only once the buses are up."""
    os.environ.clear()
    os.environ.update(desktop.env)
    import pyatspi
    return pyatspi


def till_window_on_bus(pyatspi, till, desktop):
    """The till's window as the accessibility bus shows it, or None while it
    is not there yet; a Failure once the till has ended."""
    if till.poll() is not None:
        raise Failure(f"the till exited with status {till.returncode}"
                      + desktop.log_tail("quennet"))
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name == TILL_CAPTION:
                return window
    return None


def has_state(accessible, state):
    """Whether `accessible` is in `state` now, not as AT-SPI's cache has it."""
    accessible.clearCache()
    return accessible.getState().contains(state)


def main(run, arguments=("PATH/TO/quennet",), tools=None, accessibility=False,
         window_manager=True, argv=None):
    """A test script's entry: checks its command line (`arguments` name the
    operands, the till first), what its desktops need (`tools`, command:
    Debian package, beyond a desktop's own; `accessibility` and
    `window_manager` as its desktops have them) and returns run(the till's path,
    the other operands), or the exit status of a test that cannot run. A
    Failure from run is the test's failure. `argv` is sys.argv less the
    options the script has taken itself."""
    argv = argv or sys.argv
    if len(argv) != 1 + len(arguments):
        print(f"usage: {SYSTEM_PYTHON} {argv[0]} {' '.join(arguments)}", file=sys.stderr)
        return 1
    till_path = os.path.abspath(argv[1])
    if not (os.path.isfile(till_path) and os.access(till_path, os.X_OK)):
        print(f"FAIL: {till_path} is not an executable", file=sys.stderr)
        return 1
    missing = missing_tools(tools or {}, accessibility, window_manager)
    if accessibility and importlib.util.find_spec("pyatspi") is None:
        here = os.path.realpath(sys.executable)
        if os.access(SYSTEM_PYTHON, os.X_OK) and here != os.path.realpath(SYSTEM_PYTHON):
            # A Python of its own (pyenv, a venv) sees no Debian packages.
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(sys.argv[0]), *sys.argv[1:]])
    if missing:
        return cannot_run(f"not installed: {', '.join(missing)}")
    try:
        with stopped_by_signals():
            return run(till_path, *argv[2:])
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1


@contextlib.contextmanager
def stopped_by_signals():
    """Turns SIGTERM and SIGHUP (CTest's timeout, a closed terminal) into
    SystemExit, so that a desktop's processes are stopped on them too."""
    def leave(signum, _):
        raise SystemExit(128 + signum)

    previous = {sig: signal.signal(sig, leave) for sig in (signal.SIGTERM, signal.SIGHUP)}
    try:
        yield
    finally:
        for sig, handler in previous.items():
            signal.signal(sig, handler)
