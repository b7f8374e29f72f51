#!/usr/bin/python3
# The till's window on real screens: under Xvfb with the openbox window
# manager, at several screen sizes and scale factors, the framed window must
# end wholly on the screen, and at its stored position wherever that already
# fits; a client area that fits the screen is on it from the moment openbox
# frames it, rather than jumping there after. Where the window is larger
# than the screen, its title bar must stay on the screen, the till must say
# so on standard error with the QT_SCALE_FACTOR that fits, and at that
# factor the window must then lie wholly on the screen, and at a step (0.05)
# more not; where the window fits, it says nothing; also below a panel's
# strip, which is not the screen's free area. The geometry is the one the X server reports for the
# frame window that openbox drew around the till's window. The 1366x768
# screen at scale 1.5 is saved as a picture in ARTIFACT_DIR. The screen also
# shrinks under a running till (xrandr, 1280x1024 to 1024x768 to 640x480):
# after each change the window must again end wholly on the screen, where
# the same rule puts it. On two
# screens side by side (two monitors of one X screen, xrandr --setmonitor,
# which Qt takes as two screens), the till moved from the first onto the
# second, hanging over its bottom edge, must end wholly on the second, and
# again once the work area shrinks.
#
# Usage: /usr/bin/python3 placement_screen_test.py PATH/TO/quennet ARTIFACT_DIR
#
# Each case runs its own desktop (support/desktop/harness.py: Xvfb on a free
# display, openbox) and till, in parallel, and stops them when done. Exit
# status: 0 passed, 1 failed, 77 skipped because a tool is missing (run by
# hand only; under CTest that is a failure).

import concurrent.futures
import contextlib
import ctypes
import os
import re
import select
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
from harness import TILL_CAPTION, Desktop, Failure, main  # noqa: E402

# The client area's stored position, 1245 and 1440 twips, in device-
# independent pixels.
STORED = (83, 96)
TIMEOUT = 30.0
TOOLS = {"xwininfo": "x11-utils", "import": "imagemagick", "xrandr": "x11-xserver-utils",
         "xdotool": "xdotool"}
SCREENSHOT_CASE = (1366, 768, 1.5)
TOO_LARGE = re.compile(r"larger than the \d+x\d+ pixels the screen has free; "
                       r"QT_SCALE_FACTOR=([0-9.]+) fits it")

# Screen width, height, scale factor, and where the window must end:
# "stored" at its stored position; "moved" elsewhere, wholly on the screen;
# "larger" (than the screen) with its top left edges on the screen's;
# "inside", wholly on the screen, wherever; and where a fifth is given, the
# height of a panel's strip along the top edge, which is not the screen's
# free area.
CASES = [
    (1920, 1080, 1, "stored"),
    (1366, 768, 1, "stored"),
    (800, 600, 1, "stored"),
    (1920, 1080, 1.5, "stored"),
    (1920, 1080, 2, "stored"),
    (1366, 768, 1.5, "moved"),
    (1024, 768, 1.5, "moved"),
    (800, 527, 1, "moved"),  # only the frame's bottom border would be off
    (610, 600, 1, "moved"),  # only the frame's right border would be off
    (1366, 768, 2, "larger"),
    (800, 600, 1.5, "larger"),
    (1024, 768, 2, "larger"),
    # Not a whole number of device pixels to the frame's top edge.
    (1366, 768, 1.75, "larger"),
    # Below a panel's strip along the top edge.
    (1366, 768, 1.5, "moved", 32),
    (1366, 768, 2, "larger", 32),
]
# The screen the till starts on, then each size the screen shrinks to while
# it runs, with where the window must end.
SHRINK_START = (1280, 1024)
SHRINK_STEPS = [(1024, 768, "stored"), (640, 480, "moved")]
# openbox's margins, as a panel along the top edge of the screen takes them
# from the work area.
PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>{top}</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
"""
# Two screens, each a name, x, y, width and height, and where on the second
# the till's client area is moved, so that its frame hangs over the second's
# bottom edge.
TWO_SCREENS = [("left", 0, 0, 800, 600), ("right", 800, 0, 1366, 768)]
MOVED_TO = (850, 500)
# The work area's height once it shrinks under the till: less than the
# bottom of the window centred on the second screen (610), not less than the
# first screen's height, whose free area stays as it was.
WORK_AREA_HEIGHT = 605


@contextlib.contextmanager
def screen_session(name, width, height, panel=0):
    """One screen: a desktop of its own at width x height, on which the till
    runs in the C locale with none of the caller's Qt settings; with `panel`,
    openbox keeps that many pixels at the top of the screen out of the work
    area, as a panel does. The root is black, so that a till that has not
    drawn yet shows as black."""
    with tempfile.NamedTemporaryFile("w", suffix=".xml") as margins:
        margins.write(PANEL_CONFIG.format(top=panel))
        margins.flush()
        with Desktop(f"quennet-placement-{name}-", screen=f"{width}x{height}x24",
                     xvfb_options=["-br"], private_home=True,
                     openbox_config=margins.name if panel else None) as session:
            session.env = {key: value for key, value in session.env.items()
                           if not key.startswith("QT_")}
            session.env.update(LC_ALL="C")
            yield session


def geometry(session, window):
    """Absolute x, y, width and height of an X window, and its parent."""
    info = session.run(["xwininfo", "-tree", "-id", window]).stdout
    info += session.run(["xwininfo", "-id", window]).stdout
    fields = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                         ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("width", r"Width:\s+(\d+)"), ("height", r"Height:\s+(\d+)"),
                         ("parent", r"Parent window id: (0x[0-9a-f]+)"),
                         ("root", r"Root window id: (0x[0-9a-f]+)")):
        match = re.search(pattern, info)
        if not match:
            return None
        fields[key] = match.group(1)
    rect = tuple(int(fields[key]) for key in ("x", "y", "width", "height"))
    return rect, fields["parent"], fields["root"]


def client_window(session):
    """The id of the till's window, or None while it is not yet there."""
    found = session.run(["xwininfo", "-name", TILL_CAPTION])
    match = re.search(r"Window id: (0x[0-9a-f]+)", found.stdout)
    return match.group(1) if found.returncode == 0 and match else None


def frame_of(session):
    """The till's client area and the frame window around it, or None while
    the window is not yet there or not yet framed."""
    window = client_window(session)
    if not window:
        return None
    client = geometry(session, window)
    if not client or client[1] == client[2]:
        return None
    frame, parent = None, client[1]
    while parent != client[2]:  # up to the child of the root window
        frame = geometry(session, parent)
        if not frame:
            return None
        parent = frame[1]
    return client[0], frame[0]


def painted(session, client):
    """Whether the till has drawn its client area: Xvfb's black root shows
    through until it has."""
    x, y = client[0] + 4, client[1] + 4
    pixel = session.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"]).stdout
    match = re.search(r"\((\d+),(\d+),(\d+)", pixel.splitlines()[-1] if pixel else "")
    return bool(match) and any(int(value) > 0 for value in match.groups())


class ScreenIterator(ctypes.Structure):
    """libxcb's xcb_screen_iterator_t."""
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int),
                ("index", ctypes.c_int)]


class RoundTrips:
    """A connection of its own to the desktop's X server (libxcb through
    ctypes), for the two round trips that tell when every move asked for so
    far has been carried out, which xprop and xwininfo cannot make: a
    _NET_WM_PING, which the till answers from its event loop once it has
    handled all that came before, and a title change, which openbox answers
    from its event loop by setting _NET_WM_VISIBLE_NAME anew. Made with no
    window, before the till starts, it tells where the till's window asked
    to be when openbox framed it (first_framed)."""

    # X protocol numbers: event types, a property state, the event-mask
    # attribute and event-mask bits.
    CLIENT_MESSAGE, PROPERTY_NOTIFY, NEW_VALUE = 33, 28, 0
    CREATE_NOTIFY, REPARENT_NOTIFY, CONFIGURE_NOTIFY = 16, 21, 22
    EVENT_MASK = 2048
    STRUCTURE_NOTIFY, SUBSTRUCTURE_NOTIFY, PROPERTY_CHANGE = 1 << 17, 1 << 19, 1 << 22

    def __init__(self, session, window=None):
        self.xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        self.xcb.xcb_connect.restype = ctypes.c_void_p
        self.xcb.xcb_get_setup.restype = ctypes.c_void_p
        self.xcb.xcb_intern_atom_reply.restype = ctypes.c_void_p
        self.xcb.xcb_poll_for_event.restype = ctypes.c_void_p
        for name in ("xcb_connection_has_error", "xcb_get_setup", "xcb_flush",
                     "xcb_get_file_descriptor", "xcb_poll_for_event", "xcb_disconnect"):
            getattr(self.xcb, name).argtypes = [ctypes.c_void_p]
        self.connection = ctypes.c_void_p(
            self.xcb.xcb_connect(session.env["DISPLAY"].encode(), None))
        if self.xcb.xcb_connection_has_error(self.connection):
            raise Failure("cannot connect to the desktop's X server")
        self.xcb.xcb_setup_roots_iterator.restype = ScreenIterator
        self.xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        screen = self.xcb.xcb_setup_roots_iterator(self.xcb.xcb_get_setup(self.connection))
        self.root = screen.data[0]  # a screen's first field is its root window
        self.window = int(window, 16) if window else None
        self.atoms = {name: self.atom(name) for name in (
            "WM_PROTOCOLS", "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_VISIBLE_NAME", "UTF8_STRING")}
        self.pings = 0
        # The till sends its answers to pings to the root window.
        self.select(self.root, self.SUBSTRUCTURE_NOTIFY | self.STRUCTURE_NOTIFY)
        if self.window:
            self.select(self.window, self.PROPERTY_CHANGE)

    def first_framed(self):
        """The x, y, width and height that the first window openbox frames
        (the till's) had as the root's child, where the till put it before
        it was shown: from the root's CreateNotify and ConfigureNotify
        events, up to the ReparentNotify that puts it into its frame."""
        places, framed = {}, []

        def seen(data):
            kind = data[0] & 0x7f
            if kind == self.CREATE_NOTIFY:
                parent, window, *place = struct.unpack_from("=IIhhHH", data, 4)
                if parent == self.root:
                    places[window] = tuple(place)
            elif kind == self.CONFIGURE_NOTIFY:
                window, _, *place = struct.unpack_from("=IIhhHH", data, 8)
                if window in places:
                    places[window] = tuple(place)
            elif kind == self.REPARENT_NOTIFY:
                window, parent = struct.unpack_from("=II", data, 8)
                if parent != self.root and window in places:
                    framed.append(places[window])
                    return True
            return False

        self.wait_for(seen, "openbox to frame the till's window")
        return framed[0]

    def close(self):
        self.xcb.xcb_disconnect(self.connection)

    def atom(self, name):
        cookie = self.xcb.xcb_intern_atom(self.connection, 0, len(name), name.encode())
        reply = self.xcb.xcb_intern_atom_reply(self.connection, cookie, None)
        if not reply:
            raise Failure(f"cannot intern {name}")
        atom = ctypes.c_uint32.from_address(reply + 8).value
        self.libc.free(ctypes.c_void_p(reply))
        return atom

    def select(self, window, mask):
        value = ctypes.c_uint32(mask)
        self.xcb.xcb_change_window_attributes(self.connection, window, self.EVENT_MASK,
                                              ctypes.byref(value))
        self.xcb.xcb_flush(self.connection)

    def wait_for(self, wanted, what):
        """Reads events until wanted(event bytes) is true; fails after
        TIMEOUT seconds, a cap only."""
        deadline = time.monotonic() + TIMEOUT
        descriptor = self.xcb.xcb_get_file_descriptor(self.connection)
        while True:
            event = self.xcb.xcb_poll_for_event(self.connection)
            if event:
                data = ctypes.string_at(event, 32)
                self.libc.free(ctypes.c_void_p(event))
                if wanted(data):
                    return
                continue
            if self.xcb.xcb_connection_has_error(self.connection):
                raise Failure(f"lost the X server while waiting for {what}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"waited {TIMEOUT:g} s in vain for {what}")
            select.select([descriptor], [], [], left)

    def ping_till(self):
        self.pings += 1
        serial = self.pings
        event = struct.pack("=BBHII5I", self.CLIENT_MESSAGE, 32, 0, self.window,
                            self.atoms["WM_PROTOCOLS"], self.atoms["_NET_WM_PING"], serial,
                            self.window, 0, 0)
        self.xcb.xcb_send_event(self.connection, 0, self.window, 0, event)
        self.xcb.xcb_flush(self.connection)
        self.wait_for(lambda data: data[0] & 0x7f == self.CLIENT_MESSAGE and
                      struct.unpack_from("=I2I", data, 8)[1:] == (self.atoms["_NET_WM_PING"],
                                                                  serial),
                      "the till to answer a ping")

    def ping_window_manager(self):
        title = TILL_CAPTION.encode()
        self.xcb.xcb_change_property(self.connection, 0, self.window, self.atoms["_NET_WM_NAME"],
                                     self.atoms["UTF8_STRING"], 8, len(title), title)
        self.xcb.xcb_flush(self.connection)
        self.wait_for(lambda data: data[0] & 0x7f == self.PROPERTY_NOTIFY and
                      struct.unpack_from("=II", data, 4) ==
                      (self.window, self.atoms["_NET_WM_VISIBLE_NAME"]) and
                      data[16] == self.NEW_VALUE,
                      "openbox to take the till's title anew")


def come_to_rest(session, window):
    """The client area and frame once everything that has happened so far
    has been carried out: openbox has handled what came before (a screen
    change, a move the till asked for before it painted), then the till (its
    answer to a screen change), then openbox again (the move that answer
    asked for)."""
    trips = RoundTrips(session, window)
    try:
        trips.ping_window_manager()
        # The till answers a ping as soon as it reads it, but handles a
        # screen change read in the same batch only after that; a second
        # ping is read in a later batch.
        trips.ping_till()
        trips.ping_till()
        trips.ping_window_manager()
    finally:
        trips.close()
    return frame_of(session)


def inside(rect, area):
    x, y, w, h = rect
    left, top, width, height = area
    return x >= left and y >= top and x + w <= left + width and y + h <= top + height


def meets(expectation, client, frame, area, scale):
    """Whether the window rests as `expectation` says on the screen's free
    `area` (x, y, width and height)."""
    stored = tuple(round(value * scale) for value in STORED)
    at_stored = all(abs(a - b) <= 1 for a, b in zip(client[:2], stored))
    if expectation == "stored":
        return at_stored and inside(frame, area)
    if expectation == "moved":
        return not at_stored and inside(frame, area)
    if expectation == "inside":
        return inside(frame, area)
    x, y, w, h = frame
    left, top, width, height = area
    return ((x == left if w > width else left <= x and x + w <= left + width) and
            (y == top if h > height else top <= y and y + h <= top + height))


def place(session, till, area, scale, expectation, log):
    """Starts the till at `scale` and returns its client area and frame once
    it rests where `expectation` says, and the client area where the till
    put it before it was shown."""
    trips = RoundTrips(session)
    try:
        app = session.start(log, [till], env=dict(
            session.env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=f"{scale:g}"))
        shown = trips.first_framed()
    finally:
        trips.close()
    return (*come_to_place(session, app, area, scale, expectation, log), shown)


def come_to_place(session, app, area, scale, expectation, log):
    """The running till's client area and frame once it rests where
    `expectation` says."""
    seen = None

    def placed():
        nonlocal seen
        if app.poll() is not None:
            raise Failure(f"the till exited with status {app.returncode}"
                          + session.log_tail(log))
        seen = frame_of(session)
        return (seen and painted(session, seen[0]) and
                meets(expectation, *seen, area, scale))

    try:
        session.wait_for(placed, "the window did not end where it should", log, TIMEOUT)
    except Failure as failure:
        raise Failure(f"{failure}; last seen (client, frame) {seen}")
    window = client_window(session)
    if not window:
        raise Failure(f"the window went away; last seen (client, frame) {seen}")
    settled = come_to_rest(session, window)
    if not settled or not meets(expectation, *settled, area, scale):
        raise Failure(f"the window came to rest at {settled}")
    return settled


def set_screen_size(session, width, height):
    """Switches the screen to a mode of this size, as a smaller monitor or a
    changed resolution does: Xvfb knows only its start mode, so the mode is
    added first."""
    mode = f"{width}x{height}"
    steps = [["xrandr", "--newmode", mode, "60", *[str(width)] * 4, *[str(height)] * 4],
             ["xrandr", "--addmode", "screen", mode],
             ["xrandr", "--output", "screen", "--mode", mode, "--fb", mode]]
    for step in steps:
        done = session.run(step)
        if done.returncode != 0:
            raise Failure(f"{' '.join(step)} failed: {done.stderr.strip()}")


def run_shrink(till):
    width, height = SHRINK_START
    name = f"shrinking from {width}x{height}"
    expectation = "stored"
    report = []
    try:
        with screen_session("shrink", width, height) as session:
            app = session.start("quennet", [till], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
            for width, height, expectation in [(width, height, "stored"), *SHRINK_STEPS]:
                if report:
                    set_screen_size(session, width, height)
                settled = come_to_place(session, app, (0, 0, width, height), 1, expectation,
                                        "quennet")
                report.append(f"{width}x{height}: {expectation}, client {settled[0]}, "
                              f"frame {settled[1]}")
            return True, f"{name}: " + "; ".join(report)
    except Failure as failure:
        return False, (f"{name}: on {width}x{height} expected {expectation}: {failure}; after "
                       + ("; ".join(report) or "nothing"))


def set_monitor(session, monitor, x, y, width, height):
    """Makes `monitor` a screen of width x height at x, y: the first on the X
    screen's one output, the others on none; millimetres for 96 dots per
    inch, so that Qt gives each a factor of 1."""
    output = "screen" if x == y == 0 else "none"
    geometry = f"{width}/{round(width * 25.4 / 96)}x{height}/{round(height * 25.4 / 96)}+{x}+{y}"
    done = session.run(["xrandr", "--setmonitor", monitor, geometry, output])
    if done.returncode != 0:
        raise Failure(f"xrandr --setmonitor {monitor} failed: {done.stderr.strip()}")


def run_two_screens(till):
    name, *second = TWO_SCREENS[1]
    report = ["started on the first screen"]
    try:
        with screen_session("two-screens", sum(screen[3] for screen in TWO_SCREENS),
                            max(screen[4] for screen in TWO_SCREENS)) as session:
            for screen in TWO_SCREENS:
                set_monitor(session, *screen)
            app = session.start("quennet", [till], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
            settled = come_to_place(session, app, TWO_SCREENS[0][1:], 1, "stored", "quennet")
            report[0] += f", client {settled[0]}, frame {settled[1]}"
            # Moved onto the second screen, then on it as the work area
            # shrinks to WORK_AREA_HEIGHT, as under a new panel (openbox sets
            # _NET_WORKAREA only when its own margins or a panel change it).
            width = sum(screen[3] for screen in TWO_SCREENS)
            steps = [(f"moved to {MOVED_TO}", second,
                      ["xdotool", "windowmove", client_window(session), *map(str, MOVED_TO)]),
                     (f"the work area cut to {width}x{WORK_AREA_HEIGHT}",
                      [*second[:3], WORK_AREA_HEIGHT],
                      ["xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set",
                       "_NET_WORKAREA", f"0, 0, {width}, {WORK_AREA_HEIGHT}"])]
            for step, area, command in steps:
                done = session.run(command)
                if done.returncode != 0:
                    raise Failure(f"{' '.join(command)} failed: {done.stderr.strip()}")
                seen = None

                def on_screen():
                    nonlocal seen
                    if app.poll() is not None:
                        raise Failure(f"the till exited with status {app.returncode}"
                                      + session.log_tail("quennet"))
                    seen = frame_of(session)
                    return seen and inside(seen[1], area)

                try:
                    session.wait_for(on_screen, f"{step}: the window did not end wholly on "
                                     f"{name}", "quennet", TIMEOUT)
                except Failure as failure:
                    raise Failure(f"{failure}; last seen (client, frame) {seen}")
                settled = come_to_rest(session, client_window(session))
                if not settled or not inside(settled[1], area):
                    raise Failure(f"{step}: the window came to rest at {settled}")
                report.append(f"{step}: client {settled[0]}, frame {settled[1]}")
            return True, "two screens: " + "; ".join(report)
    except Failure as failure:
        return False, f"two screens: {failure}; after " + "; ".join(report)


def warning_of(session, log):
    with open(os.path.join(session.workdir, log + ".log"), errors="replace") as text:
        return TOO_LARGE.search(text.read())


def run_case(case, till, artifacts):
    width, height, scale, expectation, *panel = case
    panel = panel[0] if panel else 0
    area = (0, panel, width, height - panel)
    name = f"{width}x{height}" + (f" below a {panel}-pixel panel" if panel else "") + \
        f" at scale {scale:g}"
    try:
        with screen_session(f"{width}x{height}-x{scale:g}", width, height, panel) as session:
            *settled, shown = place(session, till, area, scale, expectation, "quennet")
            # A client area that fits is on the screen when it is first shown:
            # it does not jump there once framed.
            if expectation != "larger" and not inside(shown, area):
                raise Failure(f"the window was first shown at {shown}, off the free area")
            if (width, height, scale) == SCREENSHOT_CASE and not panel:
                picture = os.path.join(artifacts, f"placement-{width}x{height}-x{scale:g}.png")
                shot = session.run(["import", "-window", "root", picture])
                if shot.returncode != 0:
                    raise Failure(f"no picture of the screen: {shot.stderr.strip()}")
            extents = session.run(["xprop", "-name", TILL_CAPTION, "_NET_FRAME_EXTENTS"])
            result = (f"{name}: {expectation}, first shown at {shown}, client {settled[0]}, "
                      f"frame {settled[1]}, "
                      f"{extents.stdout.strip()}")
            warning = warning_of(session, "quennet")
            if (expectation == "larger") != bool(warning):
                raise Failure("the till " + (f"warned: {warning.group(0)!r}" if warning else
                                             "did not say that its window is too large")
                              + session.log_tail("quennet"))
            if warning:
                if f"at scale {scale:g} " not in warning.string:
                    raise Failure(f"the warning does not name scale {scale:g}: "
                                  + session.log_tail("quennet"))
                # At the factor named, the window lies wholly on the screen and
                # the till says nothing; a step more, and it is larger again
                # and says so.
                session.stop(session.started[-1])
                fitting = float(warning.group(1))
                *refit, _ = place(session, till, area, fitting, "inside", "quennet-refit")
                if warning_of(session, "quennet-refit"):
                    raise Failure(f"at QT_SCALE_FACTOR={warning.group(1)} the till still warns")
                session.stop(session.started[-1])
                more = round(fitting + 0.05, 2)
                *larger, _ = place(session, till, area, more, "larger", "quennet-larger")
                if not warning_of(session, "quennet-larger"):
                    raise Failure(f"at QT_SCALE_FACTOR={more:g}, a step more than "
                                  f"{warning.group(1)}, the till does not warn")
                result += (f"; said {warning.group(0)!r}; at {fitting:g}: frame {refit[1]}; "
                           f"at {more:g}: frame {larger[1]}")
            return True, result
    except Failure as failure:
        return False, f"{name}: expected {expectation}: {failure}"


def run(till, artifacts):
    os.makedirs(artifacts, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(CASES) + 2) as pool:
        shrink = pool.submit(run_shrink, till)
        two_screens = pool.submit(run_two_screens, till)
        results = list(pool.map(lambda case: run_case(case, till, artifacts), CASES))
        results += [shrink.result(), two_screens.result()]
    for passed, line in results:
        print(("PASS: " if passed else "FAIL: ") + line)
    return 0 if all(passed for passed, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main(run, ("PATH/TO/quennet", "ARTIFACT_DIR"), TOOLS))
