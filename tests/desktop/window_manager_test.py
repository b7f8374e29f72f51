#!/usr/bin/python3
# The till under a real window manager, as a clerk uses it: openbox on X11,
# and KWin and GNOME Shell on Wayland, where the till runs natively
# (QT_QPA_PLATFORM=wayland) or through Xwayland (xcb). Judged from the
# compositor's own window list and, for what the window shows, from the
# accessibility bus:
#   - the window comes up whole on the screen, active, at its size, with the
#     focus in the title box (a screenshot of it lands in the artifacts);
#   - a clerk's cycle by keys: a title, New Release, DVD and Enter show the
#     item's amounts; Order Complete opens the Yes/No box and Summary its box,
#     each over the till, active; the Yes/No box's close answers nothing;
#     the till activated behind it (as from the
#     task bar) brings it back and takes no keys; the focus is back in the
#     title box once the box is answered with Enter; the Summary reads the
#     completed order;
#   - one till per session (not on openbox, which single_till_test covers): a
#     second start, native, brings a minimised till of Xwayland back (what it
#     does to a native till is said, not checked), and a start of the other
#     platform opens no till of its own;
#   - a minimised Yes/No box never leaves a frozen till: the till activated
#     and a key typed bring it back, active; the clerk's Enter answers it.
# Where a compositor places the boxes elsewhere than over the till, the test
# says where (ELSEWHERE names those desktops) and goes on.
#
# Usage: /usr/bin/python3 window_manager_test.py PATH/TO/quennet DESKTOP PLATFORM
#            PATH/TO/fake_keys ARTIFACT_DIR
# DESKTOP is openbox, kwin or gnome; PLATFORM xcb or wayland (not on openbox).
#
# Exit status: 0 passed, 1 failed, 77 skipped because a prerequisite is
# missing (run by hand only; under CTest that is a failure).

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
import harness  # noqa: E402
from harness import Failure, descendants, load_pyatspi, main, poll  # noqa: E402

TIMEOUT = 20.0
# The till's caption and the title of the Yes/No box (the application's);
# compositors show captions with their spaces simplified.
TILL_TITLE = harness.TILL_CAPTION.strip()
TITLE = "Alien"
# The window's own size at scale 1 (7905 x 6465 twips); a compositor's frame
# may add a title bar.
CLIENT_SIZE = (527, 431)
# A new-release DVD, not a member's, in the C locale's dollar format.
AMOUNTS = {"Unit Price": "$3.00", "Member Discount": "$0.00", "Total Amount Due": "$3.00"}
SUMMARY_LINES = ["Customer Count:\t1", "Running Total:\t$3.00"]
# Where a compositor may put the boxes elsewhere than over the till: mutter
# centres only the dialogs a client marks modal (xdg-dialog, GNOME Shell 46
# on), which Qt before 6.8 does not do for a Wayland window.
ELSEWHERE = {("gnome", "wayland"): "GNOME Shell places the boxes as ordinary windows"}


def simplified(title):
    return " ".join(title.split())


class Clerk:
    def __init__(self, desktop, pyatspi, till, platform, report):
        self.desktop, self.at, self.till, self.platform = desktop, pyatspi, till, platform
        self.report = report
        self.window = None  # the till's window, as the compositor lists it

    def check_running(self):
        if self.till.poll() is not None:
            raise Failure(f"the till exited with status {self.till.returncode}"
                          + self.desktop.log_tail("quennet"))

    def ours(self):
        self.check_running()
        return [w for w in self.desktop.windows() if w.app.lower() in
                ("quennet", "org.quennet.quennet") and w.frame[2] > 1]

    def till_window(self):
        for window in self.ours():
            if simplified(window.title) == TILL_TITLE and not window.more.get("transientFor") \
                    and not window.more.get("transient"):
                return window
        return None

    def boxes(self):
        till = self.till_window()
        return [w for w in self.ours() if till is None or w.frame != till.frame or
                w.title != till.title]

    def accessible_till(self):
        """This till's window on the accessibility bus: the registry may
        still list an ended till's."""
        self.check_running()
        for app in self.at.Registry.getDesktop(0):
            try:
                if app is None or app.get_process_id() != self.till.pid:
                    continue
            except Exception:  # gi's GLib.GError: an application that has gone
                continue
            for window in app or []:
                if window is not None and window.name == harness.TILL_CAPTION:
                    return window
        return None

    def title_box(self):
        window = self.accessible_till()
        if window is None:
            return None
        return self.at.findDescendant(window, lambda a: a.getRole() == self.at.ROLE_TEXT)

    def focus_in_title_box(self):
        entry = self.title_box()
        return entry is not None and harness.has_state(entry, self.at.STATE_FOCUSED)

    def title_text(self):
        """The title box's text, or None while the box is not on the bus."""
        entry = self.title_box()
        if entry is None:
            return None
        entry.clearCache()
        return entry.queryText().getText(0, -1)

    def amounts(self):
        window = self.accessible_till()
        window.clearCache()
        found = {}
        for label in descendants(window):
            if label.getRole() == self.at.ROLE_LABEL and label.description in AMOUNTS:
                found[label.description] = label.name
        return found

    def box_text(self):
        for app in self.at.Registry.getDesktop(0):
            for window in app or []:
                if window is not None and window.getRole() in (self.at.ROLE_ALERT,
                                                               self.at.ROLE_DIALOG):
                    return "\n".join(a.name for a in descendants(window)
                                     if a.getRole() == self.at.ROLE_LABEL and a.name)
        return None

    def wait(self, probe, what):
        result = poll(probe, TIMEOUT)
        if not result:
            raise Failure(f"{what} within {TIMEOUT:g} s; the compositor lists "
                          f"{self.desktop.windows()}" + self.desktop.log_tail("quennet"))
        return result

    # The checks, in the clerk's order.

    def window_up(self, artifacts=None):
        window = self.wait(lambda: (w := self.till_window()) and w.active and w,
                           "the till's window did not come up active")
        self.wait(self.focus_in_title_box, "the focus is not in the title box")
        x, y, width, height = window.frame
        screen_width, screen_height = harness.WAYLAND_SCREEN
        if not (x >= 0 and y >= 0 and x + width <= screen_width and y + height <= screen_height
                and width >= CLIENT_SIZE[0] and height >= CLIENT_SIZE[1]):
            raise Failure(f"the till's window is not whole on the {screen_width}x{screen_height}"
                          f" screen at its size: {window}")
        self.window = window
        if artifacts:
            shot = self.screenshot(artifacts, "window")
            self.report.append(f"window {window}, focus in the title box; screenshot {shot}")

    def screenshot(self, artifacts, what):
        """The screen in artifacts, or why there is none: a compositor
        without OpenGL may have no screenshots (KWin 6's virtual screen
        where no render node is)."""
        if getattr(self.desktop, "no_screenshots", None):
            return "none"
        try:
            return self.desktop.screenshot(os.path.join(
                artifacts, f"window_manager_{self.desktop.name}_{self.platform}_{what}.png"))
        except Failure as failure:
            self.desktop.no_screenshots = str(failure).splitlines()[0]
            print(f"NOTE: no screenshots: {self.desktop.no_screenshots}")
            return "none"

    def ring_up(self):
        self.desktop.keys(*TITLE)
        self.wait(lambda: self.title_text() == TITLE,
                  f"the title box does not hold {TITLE!r} after typing it")
        self.desktop.keys("alt+n", "alt+d", "Return")
        self.wait(lambda: self.amounts() == AMOUNTS,
                  f"the amounts are {self.amounts()}, not {AMOUNTS}, after {TITLE!r}, "
                  "New Release, DVD and Enter")
        self.report.append(f"keys {TITLE!r} (the title box holds {self.title_text()!r}), Alt+N, "
                           f"Alt+D, Enter: amounts {self.amounts()}")

    def box_over_till(self, keys, what, expected_text, artifacts):
        """Opens a box by keys; checks it over the till, active and modal,
        answers it with Enter and checks the focus back in the title box."""
        self.desktop.keys(*keys)
        box = self.wait(lambda: (b := self.boxes()) and b[0].active and b[0],
                        f"the {what} box did not come up active")
        text = self.wait(self.box_text, f"the {what} box is not on the accessibility bus")
        if not all(line in text for line in expected_text):
            raise Failure(f"the {what} box says {text!r}, not {expected_text}")
        shot = self.screenshot(artifacts, what.replace("/", "").lower())
        bx, by, bw, bh = box.frame
        cx, cy = bx + bw // 2, by + bh // 2
        tx, ty, tw, th = self.till_window().frame
        placement = ("over the till" if tx <= cx <= tx + tw and ty <= cy <= ty + th else
                     f"away from the till (its centre {cx},{cy})")
        elsewhere = ELSEWHERE.get((self.desktop.name, self.platform))
        if placement != "over the till":
            if not elsewhere:
                raise Failure(f"the {what} box is {placement}: {box}; the till "
                              f"{self.till_window()}")
            print(f"NOTE: {elsewhere}: the {what} box is {placement}: {box}")
        if what == "Yes/No":
            # Its title bar's close, where the compositor still draws one,
            # answers nothing (the Summary then counts the customer whom
            # the Enter below lets through).
            self.desktop.close(box)
        # The till activated behind the box brings the box back and takes no
        # keys.
        self.turn_to_till()
        self.wait(lambda: (b := self.boxes()) and b[0].active,
                  f"the {what} box did not come back, active, once the till was activated")
        self.desktop.keys("Return")
        self.wait(lambda: not self.boxes(), f"the {what} box did not close on Enter")
        if "x" in self.title_text():
            raise Failure(f"the till took a key behind the {what} box: the title box "
                          f"holds {self.title_text()!r}")
        self.wait(self.focus_in_title_box, f"the focus is not back in the title box after the "
                  f"{what} box")
        closed = ", its close answers nothing" if what == "Yes/No" else ""
        self.report.append(f"{what} box {box} {placement} (screenshot {shot}), modal{closed}, "
                           "Enter answers it, focus back in the title box")

    def turn_to_till(self):
        """The clerk turns to the till (as from the task bar) and types."""
        self.desktop.activate(self.till_window())
        self.desktop.keys("x")

    def minimised_box(self):
        """The Yes/No box minimised: the till activated brings it back."""
        self.desktop.keys(*TITLE, "alt+d", "Return")
        self.wait(lambda: self.amounts().get("Unit Price") == "$2.50", "the second item was "
                  "not priced")
        self.desktop.keys("alt+o")
        box = self.wait(lambda: (b := self.boxes()) and b[0].active and b[0],
                        "the Yes/No box did not come up active")
        back_when = "the till was activated and a key typed"
        self.desktop.minimize(box)
        # The till, which the compositor activates next, may bring the box
        # back at once.
        minimised = self.desktop.windows()
        # The clerk turns to the till and types.
        self.turn_to_till()

        def come_back():
            return (b := self.boxes()) and not b[0].minimized and b[0].active and b[0]

        back = self.wait(come_back, f"the minimised Yes/No box did not come back, active, "
                         f"{back_when} (the till is frozen behind it)")
        self.desktop.keys("Return")
        self.wait(lambda: not self.boxes(), "the Yes/No box did not close on Enter")
        self.wait(self.focus_in_title_box, "the focus is not back in the title box")
        self.desktop.keys("b")
        self.wait(lambda: self.title_text() == "b", f"the till takes no keys after the box: "
                  f"its title box holds {self.title_text()!r}")
        self.report.append(f"Yes/No box minimised (then {minimised}), {back_when}: the box "
                           f"back ({back}), Enter answers it, the till takes keys")


def run(till_path, desktop_name, platform, fake_keys, artifacts):
    artifacts = os.path.abspath(artifacts)
    if desktop_name not in harness.DESKTOPS or platform not in ("xcb", "wayland") or \
            (desktop_name == "openbox" and platform != "xcb"):
        print(f"FAIL: no desktop {desktop_name} with platform {platform}")
        return 1
    kind = harness.DESKTOPS[desktop_name]
    missing = kind.missing()
    if missing:
        return harness.cannot_run(f"{desktop_name}: not installed: {', '.join(missing)}")
    desktop = kind(os.path.abspath(fake_keys), accessibility=True) if kind is \
        harness.KWinDesktop else kind(accessibility=True)
    report, failures = [], []
    try:
        with desktop:
            pyatspi = load_pyatspi(desktop)
            # Each part on a till of its own, so that one that fails leaves
            # the next its own start.
            parts = [("the clerk's cycle", cycle), ("a minimised box", minimised)]
            if desktop_name != "openbox":
                parts.append(("one till", lambda clerk, _: one_till(clerk, till_path)))
            for part, steps in parts:
                till = desktop.start("quennet", [till_path], desktop.platform_env(
                    platform, LC_ALL="C", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
                clerk = Clerk(desktop, pyatspi, till, platform, report)
                try:
                    steps(clerk, artifacts)
                except Failure as failure:
                    failures.append(f"{part}: {failure}")
                desktop.stop(till)
                clerk.wait(lambda: not [w for w in desktop.windows() if w.app.lower() in
                                        ("quennet", "org.quennet.quennet")],
                           "the ended till's windows did not go")
    except Failure as failure:
        failures.append(str(failure))
    for line in report:
        print(f"  passed: {line}")
    if failures:
        for failure in failures:
            print(f"FAIL ({desktop_name}, {platform}): {failure}")
        return 1
    print(f"PASS ({desktop_name}, {platform})")
    return 0


def one_till(clerk, till_path):
    """One till per session, whichever platform a start uses: a second start
    natively brings a minimised till of Xwayland back (what it does to a
    native till is said), a start of the other platform opens no till of its
    own."""
    desktop, platform = clerk.desktop, clerk.platform
    till = clerk.wait(lambda: (w := clerk.till_window()) and w.active and w,
                      "the till's window did not come up active")
    desktop.minimize(till)
    clerk.wait(lambda: clerk.till_window().minimized, "the compositor did not minimise the till")
    env = desktop.platform_env("wayland")
    if desktop.name == "gnome":
        # The token GNOME Shell's launcher gives a program it starts.
        env["XDG_ACTIVATION_TOKEN"] = harness.json_loads(desktop.eval(
            "global.create_app_launch_context(0, -1).get_startup_notify_id("
            "Gio.AppInfo.create_from_commandline('quennet', null, 0), [])"))
    second = desktop.start("second", [till_path], env)
    try:
        status = second.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"a second start still runs after {TIMEOUT:g} s"
                      + desktop.log_tail("second"))
    if status != 0:
        raise Failure(f"a second start ended with status {status}" + desktop.log_tail("second"))

    def ready_notices():
        if desktop.name != "gnome":
            return []
        notices = harness.json_loads(harness.json_loads(desktop.eval(
            "JSON.stringify(Main.messageTray.getSources().map(s => s.notifications.map("
            "n => [n.title, n.body ?? n.bannerBodyText])).flat())")))
        return [n for n in notices if "is ready" in (n[1] or "")]

    def outcome():
        restored = (w := clerk.till_window()) and not w.minimized and w.active and w
        return restored or (platform == "wayland" and ready_notices() and "told")

    # KWin, given no token, has nothing to wait for.
    restored = outcome() if (desktop.name, platform) == ("kwin", "wayland") else \
        poll(outcome, TIMEOUT)
    if platform == "xcb":
        if not restored:
            raise Failure(f"a second start (wayland) left the till minimised: "
                          f"{clerk.till_window()}")
        clerk.report.append(f"a second start (wayland) brought the minimised till back: "
                            f"{restored}")
    else:
        # Natively it takes the launcher's activation token, which KWin gets
        # from no test here, and which GNOME Shell may refuse, saying the
        # till is ready, or not act on at all: said, not checked.
        seen = (f"brought back: {restored}" if restored and restored != "told" else
                f"GNOME Shell says {ready_notices()[0]}" if restored else
                f"left minimised, nothing said: {clerk.till_window()}")
        print(f"NOTE: not checked on {desktop.name} (wayland): a second start with "
              f"{'a launcher' if desktop.name == 'gnome' else 'no'} token: the native till "
              f"{seen}")
    other = "xcb" if platform == "wayland" else "wayland"
    third = desktop.start("third", [till_path], desktop.platform_env(other))
    try:
        status = third.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"a start through {other} opened a till of its own: {clerk.ours()}"
                      + desktop.log_tail("third"))
    if status != 0 or len(clerk.ours()) != 1:
        raise Failure(f"a start through {other} ended with status {status}, windows "
                      f"{clerk.ours()}" + desktop.log_tail("third"))
    clerk.report.append(f"a start through {other}: status 0, one till: {clerk.ours()}")


def cycle(clerk, artifacts):
    clerk.window_up(artifacts)
    clerk.ring_up()
    clerk.box_over_till(["alt+o"], "Yes/No", ["Yes For Next Customer."], artifacts)
    clerk.box_over_till(["alt+s"], "Summary", SUMMARY_LINES, artifacts)


def minimised(clerk, artifacts):
    clerk.window_up()
    clerk.minimised_box()


if __name__ == "__main__":
    sys.exit(main(run, arguments=("PATH/TO/quennet", "DESKTOP", "PLATFORM",
                                  "PATH/TO/fake_keys", "ARTIFACT_DIR"), accessibility=True,
                  window_manager=False))
