#!/usr/bin/python3
# An announcement leaves no description behind in an assistive technology
# that keeps AT-SPI's cache: a client that runs AT-SPI's own main loop (as
# every screen reader, magnifier or braille driver does) and listens for
# typed text only, not for descriptions. Qt's bridge tells of a changed
# description only while some client listens for such changes; a client
# that does not must still be told when the announced text is taken back,
# or it reads the announcement as the control's description from then on.
# The announcements are Alt+D from the empty title box ("DVD selected" there)
# and the price list shown through its Press action. After each, a letter
# typed into the title box marks the point where every earlier event of the
# till has reached the client; then the title box must describe nothing.
#
# Usage: /usr/bin/python3 announcement_cache_test.py PATH/TO/quennet
#
# It runs the till on a private desktop (support/desktop/harness.py, with
# openbox and the buses) with LC_ALL=C and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
# Exit status: 0 passed, 1 failed, 77 skipped because a prerequisite is
# missing (run by hand only; under CTest that is a failure).

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
from harness import (Desktop, Failure, has_state, load_pyatspi, main,  # noqa: E402
                     till_window_on_bus)

TOOLS = {"xdotool": "xdotool"}
START_TIMEOUT = 30.0
STEP_TIMEOUT = 10.0


class CachedClient:
    """pyatspi inside AT-SPI's main loop, where its cache is on. The checks
    run from the loop; `wait` turns it while it waits, so that events reach
    the cache."""

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.at, self.context = pyatspi, GLib.MainContext.default()
        self.typed = []

    def listen_for_typing(self):
        self.at.Registry.registerEventListener(
            lambda event: self.typed.append(event.any_data), "object:text-changed:insert")

    def wait(self, what, probe, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            # Not until nothing is pending: the source that runs the checks
            # stays pending while they run.
            for _ in range(50):
                self.context.iteration(False)
            result = probe()
            if result:
                return result
            if time.monotonic() >= deadline:
                raise Failure(f"waited {timeout:g} s in vain for {what}")
            time.sleep(0.02)

    def run(self, checks):
        """Runs checks() from the main loop; returns what it raised."""
        from gi.repository import GLib
        raised = []

        def once():
            try:
                checks()
            except Exception as error:  # a Failure, or pyatspi's
                raised.append(error)
            finally:
                self.at.Registry.stop()
            return False

        GLib.idle_add(once)
        self.at.Registry.start()
        return raised[0] if raised else None


def run(till_path):
    with Desktop("quennet-cache-", accessibility=True) as desktop:
        env = desktop.env
        till = desktop.start("quennet", [till_path], dict(
            env, QT_QPA_PLATFORM="xcb", LC_ALL="C", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        client = CachedClient(load_pyatspi(desktop))
        at = client.at

        def key(*keys):
            subprocess.run(["xdotool", *keys], env=env, stdin=subprocess.DEVNULL, check=True,
                           timeout=30)

        def checks():
            window = client.wait("the till's window on the accessibility bus",
                                 lambda: till_window_on_bus(at, till, desktop), START_TIMEOUT)
            # Registered once the till is on the bus: Qt's bridge sends typed
            # text only to a client it knows listens for it, and under load it
            # missed a listener registered before its window was there.
            client.listen_for_typing()

            def control(role, name):
                found = at.findDescendant(window, lambda a: a.getRole() == role and a.name == name)
                if found is None:
                    raise Failure(f"no {role} named {name!r} in the window")
                return found

            title = control(at.ROLE_TEXT, "Movie Title")
            dvd = control(at.ROLE_RADIO_BUTTON, "DVD")
            strip = control(at.ROLE_LABEL, "Price list")
            client.wait("the focus in the title box", lambda: has_state(title, at.STATE_FOCUSED))

            def show_price_list():
                action = strip.queryAction()
                names = [action.getName(index) for index in range(action.nActions)]
                if "Press" not in names:
                    raise Failure(f"the price list offers {names}, no 'Press'")
                action.doAction(names.index("Press"))

            def price_list_shown():
                strip.clearCache()
                return strip.name.startswith("Regular")

            steps = [
                ("Alt+D from the empty title box", lambda: key("key", "alt+d"),
                 lambda: has_state(dvd, at.STATE_CHECKED)),
                ("the price list shown", show_price_list, price_list_shown),
            ]
            typed = ""
            for what, act, done in steps:
                act()
                client.wait(f"{what} to take effect", done)
                # The letter comes after every event of the step, and lands in
                # the title box if the focus is there. The title box's cache
                # is left alone until it has been read.
                letters = len(client.typed)
                key("type", "x")
                typed += "x"
                client.wait(f"the client to hear the letter typed after {what}",
                            lambda: len(client.typed) > letters)
                if title.description:
                    raise Failure(f"after {what} the title box still describes itself as "
                                  f"{title.description!r} to a client that keeps AT-SPI's cache")
                title.clearCache()
                if title.queryText().getText(0, -1) != typed:
                    raise Failure(f"the title box holds {title.queryText().getText(0, -1)!r}, "
                                  f"not {typed!r}")

        raised = client.run(checks)
        if isinstance(raised, Failure):
            raise raised
        if raised is not None:
            raise Failure(f"AT-SPI failed: {raised!r}")
        if till.poll() is not None:
            raise Failure(f"the till exited with status {till.returncode} during the test"
                          + desktop.log_tail("quennet"))
    print("PASS: after Alt+D and the price list the title box describes nothing, also to a "
          "client that keeps AT-SPI's cache")
    return 0


if __name__ == "__main__":
    sys.exit(main(run, tools=TOOLS, accessibility=True))
