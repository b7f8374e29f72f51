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
# How long a desktop's part may take to start: a deadline that only a start
# that has hung reaches, on a two-core machine running other tests too.
STARTUP_TIMEOUT = 60.0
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


def session_members(sid):
    """The live processes of session `sid`, whatever their process group
    (GNOME Shell starts its input method daemon in a group of its own). Those
    of them that ended as this process's children (taken in as their parent
    ended) are reaped."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                text = stat.read()
        except OSError:
            continue  # ended meanwhile
        # After the command in parentheses: state, parent, group, session;
        # empty where the process ended as it was read.
        fields = text[text.rfind(")") + 1:].split()
        if ")" not in text or len(fields) < 4 or int(fields[3]) != sid:
            continue
        state = fields[0]
        if state == "Z":
            with contextlib.suppress(ChildProcessError):
                os.waitpid(int(entry), os.WNOHANG)
        else:
            members.append(int(entry))
    return members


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
        """Ends proc's session, which start() made (and so the helpers a
        program starts, such as the accessibility bus daemon and registry, in
        its process group or another): asked first, killed after five
        seconds. Returns once the whole session has ended, its leader and the
        helpers that outlive it a moment too."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in session_members(proc.pid):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                continue
            if poll(lambda: not session_members(proc.pid), 5):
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


def descendants(accessible):
    """Every accessible below `accessible` on the AT-SPI bus, depth first;
    children that have left the bus meanwhile are passed over."""
    found = []
    for child in accessible or []:
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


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


# The Wayland desktops: KWin and GNOME Shell, headless, each with Xwayland.
#
# Each runs in this process's own mount and network namespaces (entered once,
# on the first Wayland desktop), where /tmp is a fresh tmpfs: both compositors
# take the first free X display for Xwayland, and there it is theirs alone,
# its sockets, abstract ones too, unseen by other X servers on the machine.
# XDG_RUNTIME_DIR (mode 700) and HOME are the desktop's work directory before
# the session bus starts, so that nothing (the AT-SPI bus's address in
# ~/.cache/at-spi among it) is shared with another session. Both offer the
# same operations to a test: windows() as the compositor lists them,
# minimize() and activate() of one, keys() typed into the focused window,
# click() at a point of the screen and screenshot() of the whole screen.

CLONE_NEWNS = 0x00020000
CLONE_NEWNET = 0x40000000
CLONE_NEWUSER = 0x10000000
MS_BIND = 0x1000
MS_REC = 0x4000
MS_PRIVATE = 0x40000
WAYLAND_SCREEN = (1280, 1024)
# The compositors' own commands, with their Debian packages.
KWIN_TOOLS = {"kwin_wayland": "kwin-wayland", "Xwayland": "xwayland", "xprop": "x11-utils",
              "dbus-daemon": "dbus", "convert": "imagemagick"}
GNOME_TOOLS = {"gnome-shell": "gnome-shell", "Xwayland": "xwayland", "xprop": "x11-utils",
               "dbus-daemon": "dbus"}
# Keys as the tests name them (xdotool's names), as X keysyms for mutter.
KEYSYMS = {"Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "space": 0x20,
           "alt": 0xffe9, "shift": 0xffe1, "ctrl": 0xffe3}
BTN_LEFT = 0x110
_private_namespace = []


def kept_under_tmp():
    """The entries of /tmp that this test runs from: its tree, its build and
    working directory, the paths on its command line (a CI clone, autopkgtest's
    copy of the source)."""
    kept = set()
    for path in (__file__, os.getcwd(), *sys.argv):
        real = os.path.realpath(path)
        if real.startswith("/tmp/") and os.path.exists(real):
            kept.add(real[len("/tmp/"):].split("/")[0])
    return sorted(kept)


def mount_private_tmp():
    """A fresh tmpfs on /tmp in this process's own mount namespace, with what
    kept_under_tmp() names bound back where it was."""
    libc = ctypes.CDLL(None, use_errno=True)
    kept = kept_under_tmp()
    old = os.open("/tmp", os.O_PATH | os.O_DIRECTORY)
    try:
        if libc.mount(b"tmpfs", b"/tmp", b"tmpfs", 0, b"mode=1777") != 0:
            raise Failure(f"cannot mount a private /tmp: {os.strerror(ctypes.get_errno())}")
        for name in kept:
            target = os.path.join("/tmp", name)
            source = f"/proc/self/fd/{old}/{name}"
            if os.path.isdir(source):
                os.mkdir(target)
            else:
                open(target, "w").close()
            if libc.mount(source.encode(), target.encode(), None, MS_BIND | MS_REC, None) != 0:
                raise Failure(f"cannot keep {target} in view: {os.strerror(ctypes.get_errno())}")
    finally:
        os.close(old)


def enter_private_namespace():
    """Moves this process, once, into mount and network namespaces of its
    own with a fresh /tmp; as another user than root, in a user namespace
    too, under the same user and group ids."""
    if _private_namespace:
        return
    libc = ctypes.CDLL(None, use_errno=True)
    uid, gid = os.getuid(), os.getgid()
    flags = CLONE_NEWNS | CLONE_NEWNET | (CLONE_NEWUSER if os.geteuid() != 0 else 0)
    if libc.unshare(flags) != 0:
        raise Failure(f"cannot make a namespace for the desktop: "
                      f"{os.strerror(ctypes.get_errno())}")
    if flags & CLONE_NEWUSER:
        for name, text in (("setgroups", "deny"), ("uid_map", f"{uid} {uid} 1"),
                           ("gid_map", f"{gid} {gid} 1")):
            with open(f"/proc/self/{name}", "w") as map_file:
                map_file.write(text)
    if libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        raise Failure(f"cannot make / private for the desktop: "
                      f"{os.strerror(ctypes.get_errno())}")
    mount_private_tmp()
    os.mkdir("/tmp/.X11-unix", 0o1777)
    os.chmod("/tmp/.X11-unix", 0o1777)
    _private_namespace.append(True)


class WindowInfo:
    """One window as a compositor lists it: `title`, `app` (the Wayland app
    id or X11 class), its frame (x, y, width, height), whether it is
    `minimized` and `active`, and `native` (a Wayland client, not through
    Xwayland; None where the compositor does not say: KWin 6)."""

    def __init__(self, title, app, x, y, width, height, minimized, active, native, id=None,
                 **more):
        self.title, self.app, self.minimized, self.active = title, app, minimized, active
        self.frame, self.native, self.more = (x, y, width, height), native, more
        # The window's id where the desktop gives one (GNOME Shell's own, the
        # X window's on openbox), by which it is found again once it moved.
        self.id = id

    def __repr__(self):
        x, y, width, height = self.frame
        flags = "".join([" minimized" if self.minimized else "", " active" if self.active else "",
                         {True: " native", False: " xwayland", None: ""}[self.native]])
        more = "".join(f" {key}={value}" for key, value in sorted(self.more.items()))
        return f"{self.title!r} ({self.app}) {width}x{height}+{x}+{y}{flags}{more}"


class WaylandDesktop(Desktop):
    """The part both Wayland desktops share; a subclass starts its compositor
    (_start_compositor) and talks to it. `env` has WAYLAND_DISPLAY, and
    DISPLAY (with XAUTHORITY where Xwayland has one) of the compositor's
    Xwayland; `platform_env(platform)` is that with QT_QPA_PLATFORM."""

    name = "wayland"
    tools = {}

    def __init__(self, prefix="quennet-wayland-", accessibility=False):
        # As with the accessibility bus, this process takes in the orphans
        # of the compositor's helpers and reaps them at the end.
        super().__init__(prefix, window_manager=False, accessibility=True, private_home=True)
        self.accessibility_bus = accessibility
        self.socket = "wayland-quennet"
        self.session_bus = None

    @classmethod
    def missing(cls):
        """What of the desktop's commands and Python modules is not
        installed."""
        missing = missing_tools(cls.tools, accessibility=True, window_manager=False)
        if importlib.util.find_spec("dbus") is None:
            missing.append("dbus (python3-dbus)")
        return missing

    def __enter__(self):
        enter_private_namespace()
        try:
            ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        except (OSError, AttributeError):
            pass
        self.workdir = tempfile.mkdtemp(prefix=self.prefix)
        self.env = {key: value for key, value in os.environ.items() if key not in USER_SESSION}
        self.env.update(XDG_RUNTIME_DIR=self.workdir, HOME=self.workdir,
                        XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                        XDG_DATA_HOME=os.path.join(self.workdir, "data"),
                        XDG_CACHE_HOME=os.path.join(self.workdir, "cache"))
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
            import dbus
            self.session_bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
            if self.accessibility_bus:
                self._start_accessibility_bus()
            self._start_compositor()
            self.env["WAYLAND_DISPLAY"] = self.socket
            self._find_xwayland()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.session_bus is not None:
            self.session_bus.close()
            self.session_bus = None
        super().__exit__(*exc)

    def platform_env(self, platform, **more):
        return dict(self.env, QT_QPA_PLATFORM=platform, **more)

    def has_name(self, name):
        return bool(self.session_bus.name_has_owner(name))

    def wait_for_socket(self, proc, log):
        path = os.path.join(self.workdir, self.socket)

        def up():
            if proc.poll() is not None:
                raise Failure(f"{log} exited (status {proc.returncode}) before it was ready"
                              + self.log_tail(log))
            return os.path.exists(path)

        self.wait_for(up, f"{log} made no Wayland socket {self.socket}", log, STARTUP_TIMEOUT)

    def _x_display(self):
        """The display and X authority file of the compositor's Xwayland."""
        sockets = sorted(int(name[1:]) for name in os.listdir("/tmp/.X11-unix")
                         if re.fullmatch(r"X\d+", name))
        return (f":{sockets[0]}" if sockets else None), None

    def _find_xwayland(self):
        def answering():
            display, authority = self._x_display()
            if not display:
                return None
            env = dict(self.env, DISPLAY=display)
            if authority:
                env["XAUTHORITY"] = authority
            probe = subprocess.run(["xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"],
                                   env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=10)
            return env if probe.returncode == 0 else None

        env = self.wait_for(answering, f"{self.name}'s Xwayland did not answer", self.name,
                            STARTUP_TIMEOUT)
        self.env = env

    # What a subclass gives.

    def _start_compositor(self):
        raise NotImplementedError

    def windows(self):
        raise NotImplementedError

    def minimize(self, window):
        raise NotImplementedError

    def activate(self, window):
        raise NotImplementedError

    def keys(self, *keys):
        raise NotImplementedError

    def click(self, x, y):
        """A click of the left button at x, y of the screen."""
        raise NotImplementedError

    def close(self, window):
        """What the close button of the window's title bar does."""
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError


class KWinDesktop(WaylandDesktop):
    """KWin (kwin_wayland --virtual) on a 1280x1024 screen. The packaged
    binary has the cap_sys_resource file capability, which keeps it from
    starting in a user namespace; a plain copy in the work directory runs.
    Windows are listed, minimised and activated by KWin scripts loaded
    through org.kde.kwin.Scripting, which print what they find to KWin's
    log; screenshots come from org.kde.KWin.ScreenShot2, keys from KWin's
    fake input (`fake_keys`, a program of the tests' build)."""

    name = "kwin"
    tools = KWIN_TOOLS

    def __init__(self, fake_keys, prefix="quennet-kwin-", accessibility=False):
        super().__init__(prefix, accessibility)
        self.fake_keys = fake_keys
        self.scripts = 0
        self.kwin = None

    def _start_compositor(self):
        binary = os.path.join(self.workdir, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        env = dict(self.env, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   QT_LOGGING_RULES="kwin_scripting=true;js=true;kwin_xdgactivationv1_integration=true")
        env.pop("DISPLAY", None)
        width, height = WAYLAND_SCREEN
        self.kwin = self.start("kwin", [binary, "--no-lockscreen", "--virtual", "--width",
                                        str(width), "--height", str(height), "--socket",
                                        self.socket, "--xwayland"], env)
        self.wait_for_socket(self.kwin, "kwin")
        self.wait_for(lambda: self.has_name("org.kde.KWin") and self._scripting_ready(),
                      "KWin did not take org.kde.KWin", "kwin", STARTUP_TIMEOUT)

    def _scripting_ready(self):
        try:
            self._interface("/Scripting", "org.kde.kwin.Scripting")
            return True
        except Exception:  # dbus.exceptions.DBusException while KWin starts
            return False

    def _interface(self, path, name):
        import dbus
        return dbus.Interface(self.session_bus.get_object("org.kde.KWin", path, introspect=False),
                              name)

    def _x_display(self):
        display, _ = super()._x_display()
        authority = sorted(f for f in os.listdir(self.workdir) if f.startswith("xauth_"))
        return display, (os.path.join(self.workdir, authority[0]) if authority else None)

    def script(self, body):
        """Runs a KWin script; the lines it print()s, without KWin's prefix."""
        self.scripts += 1
        mark = f"quennet-{self.scripts}"
        path = os.path.join(self.workdir, f"{mark}.js")
        # KWin 5 names the window list clientList and the active window
        # activeClient; KWin 6 windowList and activeWindow.
        with open(path, "w") as script:
            script.write(
                "var windows = workspace.windowList ? workspace.windowList()"
                " : workspace.clientList();\n"
                "function isActive(w) { return w === (workspace.activeWindow !== undefined"
                " ? workspace.activeWindow : workspace.activeClient); }\n"
                "function activate(w) { if (workspace.activeWindow !== undefined)"
                " workspace.activeWindow = w; else workspace.activeClient = w; }\n"
                f"function say(text) {{ print('{mark} ' + text); }}\n{body}\nsay('done');\n")
        scripting = self._interface("/Scripting", "org.kde.kwin.Scripting")
        number = int(scripting.loadScript(path, mark, signature="ss"))
        try:
            for object_path in (f"/Scripting/Script{number}", f"/{number}"):
                try:
                    self._interface(object_path, "org.kde.kwin.Script").run()
                    break
                except Exception:  # the other KWin's object path
                    continue
            else:
                raise Failure(f"KWin did not run its script {number}")
            pattern = re.compile(rf"{re.escape(mark)} (.*)$")

            def said():
                with open(self.log_path("kwin"), errors="replace") as log:
                    lines = [m.group(1) for m in map(pattern.search, log.read().splitlines())
                             if m]
                return lines if lines and lines[-1] == "done" else None

            return self.wait_for(said, f"KWin's script {mark} did not finish", "kwin",
                                 STARTUP_TIMEOUT)[:-1]
        finally:
            scripting.unloadScript(mark)

    def windows(self):
        import json
        lines = self.script(
            "for (var i = 0; i < windows.length; i++) { var w = windows[i];"
            " if (!w.normalWindow && !w.dialog) continue; var g = w.frameGeometry;"
            " say(JSON.stringify({title: w.caption, app: w.resourceClass, x: g.x, y: g.y,"
            " width: g.width, height: g.height, minimized: w.minimized, active: isActive(w),"
            " native: w.windowId === undefined ? null : !w.windowId,"
            " modal: w.modal, transient: w.transient,"
            " transientFor: w.transientFor ? w.transientFor.caption : ''})); }")
        found = []
        for line in lines:
            fields = json.loads(line)
            fields["app"] = str(fields["app"])
            found.append(WindowInfo(**fields))
        return found

    def _pick(self, window):
        x, y, width, height = window.frame
        return (f"var w = windows.filter(function (w) {{ return w.caption === "
                f"{json_string(window.title)} && w.frameGeometry.x === {x} && "
                f"w.frameGeometry.y === {y}; }})[0]; if (!w) say('missing');")

    def minimize(self, window):
        if "missing" in self.script(self._pick(window) + " else w.minimized = true;"):
            raise Failure(f"KWin lists no window {window}")

    def activate(self, window):
        if "missing" in self.script(self._pick(window) + " else activate(w);"):
            raise Failure(f"KWin lists no window {window}")

    def close(self, window):
        if "missing" in self.script(self._pick(window) + " else w.closeWindow();"):
            raise Failure(f"KWin lists no window {window}")

    def keys(self, *keys):
        result = self.run([self.fake_keys, *keys], timeout=30)
        if result.returncode != 0:
            raise Failure(f"fake_keys {' '.join(keys)}: status {result.returncode}: "
                          f"{result.stderr.strip()}")

    def click(self, x, y):
        self.keys(f"click:{x},{y}")

    def screenshot(self, path):
        import dbus
        shot = self._interface("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2")

        def capture():
            read_end, write_end = os.pipe()
            try:
                return read_end, shot.CaptureActiveScreen({}, dbus.types.UnixFd(write_end),
                                                          signature="a{sv}h")
            except dbus.exceptions.DBusException as error:
                # KWin loads its screenshot effect, which serves the
                # interface, once it is up.
                os.close(read_end)
                self.screenshot_error = error.get_dbus_message()
                return None
            finally:
                os.close(write_end)

        self.screenshot_error = None
        taken = poll(capture, STARTUP_TIMEOUT)
        if not taken:
            raise Failure(f"KWin took no screenshot within {STARTUP_TIMEOUT:g} s: "
                          f"{self.screenshot_error}" + self.log_tail("kwin"))
        read_end, result = taken
        with os.fdopen(read_end, "rb") as pipe:
            data = pipe.read()
        width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
        raw = path + ".bgra"
        with open(raw, "wb") as out:
            for row in range(height):
                out.write(data[row * stride:row * stride + width * 4])
        converted = self.run(["convert", "-size", f"{width}x{height}", "-depth", "8",
                              f"bgra:{raw}", "-alpha", "off", path], timeout=60)
        os.unlink(raw)
        if converted.returncode != 0:
            raise Failure(f"cannot write {path}: {converted.stderr.strip()}")
        return path


def json_string(text):
    import json
    return json.dumps(text)


class GnomeDesktop(WaylandDesktop):
    """GNOME Shell (gnome-shell --headless) on a 1280x1024 virtual monitor,
    with XDG_CURRENT_DESKTOP=GNOME. It needs a system bus: without one (and
    with /run/systemd/seats present) it stops at start in loginManager.js; a
    second private bus daemon serves as DBUS_SYSTEM_BUS_ADDRESS. --unsafe-mode
    lets org.gnome.Shell.Eval list, minimise and activate windows; screenshots
    come from org.gnome.Shell.Screenshot, keys from mutter's RemoteDesktop
    API, through one session held for the desktop's life."""

    name = "gnome"
    tools = GNOME_TOOLS

    def __init__(self, prefix="quennet-gnome-", accessibility=False):
        super().__init__(prefix, accessibility)
        self.remote = None

    def _start_compositor(self):
        system = self.start("system-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                           "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.read_line("system-bus", system,
                                                             system.stdout.fileno())
        width, height = WAYLAND_SCREEN
        env = dict(self.env, XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland")
        env.pop("DISPLAY", None)
        shell = self.start("gnome", ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                                     f"{width}x{height}", "--wayland-display", self.socket,
                                     "--unsafe-mode"], env)
        self.wait_for_socket(shell, "gnome")

        def started():
            if shell.poll() is not None:
                raise Failure(f"gnome-shell exited (status {shell.returncode})"
                              + self.log_tail("gnome"))
            if not self.has_name("org.gnome.Shell"):
                return False
            try:
                return self.eval("Main.layoutManager._startingUp === false") == "true"
            except Failure:
                return False

        self.wait_for(started, "GNOME Shell did not finish starting", "gnome", STARTUP_TIMEOUT)
        # The shell starts in the overview, over every window; its banners
        # (no screen lock, a privileged user) would cover the top of the screen.
        self.eval("Main.messageTray.bannerBlocked = true; Main.overview.hide(); true")
        self.wait_for(lambda: self.eval("Main.overview.visible") == "false",
                      "GNOME Shell's overview stayed open", "gnome", STARTUP_TIMEOUT)
        self._start_remote_desktop()

    def eval(self, script):
        """What script gives, as GNOME Shell's Eval returns it: in JSON."""
        import dbus
        shell = dbus.Interface(self.session_bus.get_object("org.gnome.Shell", "/org/gnome/Shell",
                                                           introspect=False), "org.gnome.Shell")
        try:
            ok, result = shell.Eval(script, signature="s")
        except dbus.exceptions.DBusException as error:
            raise Failure(f"GNOME Shell's Eval failed: {error.get_dbus_message()}")
        if not ok:
            raise Failure(f"GNOME Shell's Eval of {script[:60]!r}... failed: {result}")
        return str(result)

    def _x_display(self):
        display = json_loads(self.eval("GLib.getenv('DISPLAY')"))
        authority = json_loads(self.eval("GLib.getenv('XAUTHORITY')"))
        return display, authority

    def _start_remote_desktop(self):
        import dbus
        self.wait_for(lambda: self.has_name("org.gnome.Mutter.RemoteDesktop"),
                      "mutter offers no org.gnome.Mutter.RemoteDesktop", "gnome", STARTUP_TIMEOUT)
        remote = dbus.Interface(self.session_bus.get_object("org.gnome.Mutter.RemoteDesktop",
                                                            "/org/gnome/Mutter/RemoteDesktop",
                                                            introspect=False),
                                "org.gnome.Mutter.RemoteDesktop")
        path = remote.CreateSession()
        self.remote = dbus.Interface(self.session_bus.get_object(
            "org.gnome.Mutter.RemoteDesktop", path, introspect=False),
            "org.gnome.Mutter.RemoteDesktop.Session")
        self.remote.Start()
        # mutter drops the first key of a new session's keyboard.
        self.keys("shift")

    WINDOW_FIELDS = (
        "global.get_window_actors().map(a => a.meta_window).map(w => { const r ="
        " w.get_frame_rect(); return {id: String(w.get_id()), title: w.get_title(),"
        " app: w.get_wm_class() || '',"
        " x: r.x, y: r.y, width: r.width, height: r.height, minimized: w.minimized,"
        " active: w.has_focus(), native: w.get_client_type() === 0,"
        " attached: w.is_attached_dialog(), transientFor: w.get_transient_for() ?"
        " w.get_transient_for().get_title() : ''}; })")

    def windows(self):
        return [WindowInfo(**fields)
                for fields in json_loads(self.eval(self.WINDOW_FIELDS))]

    def _act(self, window, action):
        done = self.eval(
            "(() => { const w = global.get_window_actors().map(a => a.meta_window).find(w =>"
            f" String(w.get_id()) === {json_string(window.id)}); if (!w) return 'missing'; {action};"
            " return 'done'; })()")
        if json_loads(done) != "done":
            raise Failure(f"GNOME Shell lists no window {window}")

    def minimize(self, window):
        self._act(window, "w.minimize()")

    def activate(self, window):
        self._act(window, "Main.activateWindow(w)")

    def close(self, window):
        self._act(window, "w.delete(global.get_current_time())")

    def keys(self, *keys):
        for key in keys:
            *modifiers, name = key.split("+")
            syms = [KEYSYMS[m] for m in modifiers]
            if name in KEYSYMS:
                syms.append(KEYSYMS[name])
            elif len(name) == 1 and name.isupper():
                syms += [KEYSYMS["shift"], ord(name.lower())]
            elif len(name) == 1:
                syms.append(ord(name))
            else:
                raise Failure(f"no key named {key}")
            for sym in syms:
                self.remote.NotifyKeyboardKeysym(sym, True, signature="ub")
            for sym in reversed(syms):
                self.remote.NotifyKeyboardKeysym(sym, False, signature="ub")

    def click(self, x, y):
        # Without a screen cast stream mutter moves the pointer only by
        # relative motion, from where it is.
        def pointer():
            return json_loads(self.eval("global.get_pointer().slice(0, 2)"))

        px, py = pointer()
        self.remote.NotifyPointerMotionRelative(float(x - px), float(y - py), signature="dd")
        self.wait_for(lambda: pointer() == [x, y], f"the pointer did not move to {x},{y}",
                      "gnome", STARTUP_TIMEOUT)
        for pressed in (True, False):
            self.remote.NotifyPointerButton(BTN_LEFT, pressed, signature="ib")

    def screenshot(self, path):
        import dbus
        shot = dbus.Interface(self.session_bus.get_object("org.gnome.Shell.Screenshot",
                                                          "/org/gnome/Shell/Screenshot",
                                                          introspect=False),
                              "org.gnome.Shell.Screenshot")
        try:
            ok, written = shot.Screenshot(False, False, path, signature="bbs")
        except dbus.exceptions.DBusException as error:
            raise Failure(f"GNOME Shell took no screenshot to {path}: "
                          f"{error.get_dbus_message()}")
        if not ok:
            raise Failure(f"GNOME Shell took no screenshot to {path}")
        return str(written)


def json_loads(text):
    import json
    return json.loads(text)


class OpenboxDesktop(Desktop):
    """The X11 desktop (Xvfb, openbox) with the operations of the Wayland
    desktops, through xdotool, xprop and ImageMagick's import."""

    name = "openbox"
    tools = {"xdotool": "xdotool", "import": "imagemagick"}

    def __init__(self, prefix="quennet-openbox-", screen="1280x1024x24", accessibility=False):
        super().__init__(prefix, screen=screen, accessibility=accessibility, private_home=True)

    @classmethod
    def missing(cls):
        return missing_tools(cls.tools, accessibility=True)

    def platform_env(self, platform, **more):
        return dict(self.env, QT_QPA_PLATFORM=platform, **more)

    def _property(self, window, name):
        return self.run(["xprop", "-id", window, "-notype", name]).stdout

    def windows(self):
        listed = self.run(["xprop", "-root", "-notype", "_NET_CLIENT_LIST"]).stdout
        active = re.findall(r"0x[0-9a-f]+", self.run(["xprop", "-root", "-notype",
                                                      "_NET_ACTIVE_WINDOW"]).stdout)
        found = []
        for window in re.findall(r"0x[0-9a-f]+", listed.split("#", 1)[-1]):
            name = re.search(r'_NET_WM_NAME = "(.*)"', self._property(window, "_NET_WM_NAME"))
            klass = re.findall(r'"([^"]*)"', self._property(window, "WM_CLASS"))
            state = self._property(window, "_NET_WM_STATE")
            transient = re.findall(r"0x[0-9a-f]+", self._property(window, "WM_TRANSIENT_FOR"))
            geometry = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
            numbers = dict(re.findall(r"(\w+)=(\d+)", geometry))
            if not numbers:
                continue  # gone meanwhile
            found.append(WindowInfo(
                title=name.group(1) if name else "", app=klass[-1] if klass else "",
                x=int(numbers["X"]), y=int(numbers["Y"]), width=int(numbers["WIDTH"]),
                height=int(numbers["HEIGHT"]), minimized="_NET_WM_STATE_HIDDEN" in state,
                active=bool(active) and int(active[0], 16) == int(window, 16), native=False,
                id=window, transientFor=transient[0] if transient else ""))
        return found

    def minimize(self, window):
        self.run(["xdotool", "windowminimize", "--sync", window.id])

    def activate(self, window):
        self.run(["xdotool", "windowactivate", window.id])

    def close(self, window):
        # openbox's Alt+F4, its Close action, on the active window.
        self.activate(window)
        self.keys("alt+F4")

    def keys(self, *keys):
        result = self.run(["xdotool", "key", "--delay", "20", *keys], timeout=30)
        if result.returncode != 0:
            raise Failure(f"xdotool key {' '.join(keys)}: {result.stderr.strip()}")

    def click(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def screenshot(self, path):
        result = self.run(["import", "-window", "root", path], timeout=60)
        if result.returncode != 0:
            raise Failure(f"cannot take a screenshot to {path}: {result.stderr.strip()}")
        return path


# The desktops a test can ask for by name.
DESKTOPS = {"openbox": OpenboxDesktop, "kwin": KWinDesktop, "gnome": GnomeDesktop}
