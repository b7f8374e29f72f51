#!/usr/bin/python3
# Keys act in the order typed while an assistive technology listens to them.
# A screen reader registers an AT-SPI keystroke listener; Qt then holds every
# key until the registry has asked the listener about it. A fast clerk (or a
# barcode scanner) types 30 items as one burst of keys through the X server:
# the title's letters, Alt+D or Alt+V, Enter, Alt+C, and Alt+S at the end.
# Every item must be priced and the Summary that the last Alt+S opens (the
# first box of the run: an entry error would come first) must read exactly
# the 30 items. The burst goes out at 0 and 2 ms between keys, each on a
# fresh till, on a private desktop (support/desktop/harness.py, with openbox)
# with key_listener.py registered. The till must then end with status 0 on
# Esc, which under AddressSanitizer also means that it leaked nothing.
#
# Usage: /usr/bin/python3 key_order_test.py PATH/TO/quennet [--table]
#
# --table measures instead of testing: for gaps of 0, 2, 10, 20 and 40 ms it
# prints how many of the 30 items the till priced and its total, closing any
# box that comes up and asking for the Summary once the till is idle.
#
# Exit status: 0 passed, 1 failed, 77 skipped because a prerequisite is
# missing (run by hand only; under CTest that is a failure).

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
from harness import (TILL_CAPTION, Desktop, Failure, descendants, load_pyatspi, main,  # noqa: E402
                     poll)

TOOLS = {"xdotool": "xdotool"}
START_TIMEOUT = 30.0
RUN_TIMEOUT = 60.0
TESTED_GAPS = (0, 2)
TABLE_GAPS = (0, 2, 10, 20, 40)
TITLES = ["alien", "brazil", "casablanca", "dune", "heat", "jaws", "metropolis", "rocky", "up",
          "vertigo"]
ITEMS = [(TITLES[i % len(TITLES)], "VCR" if i % 3 == 2 else "DVD") for i in range(30)]
PRICES = {"DVD": 250, "VCR": 180}  # regular prices, in cents
MARK = ["z", "z", "z"]
LISTENER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_listener.py")


def dollars(cents):
    return f"${cents // 100}.{cents % 100:02d}"


def summary_lines(items):
    dvd = sum(1 for _, kind in items if kind == "DVD")
    total = sum(PRICES[kind] for _, kind in items)
    return [f"DVD Regular:\t{dvd}", f"VCR Regular:\t{len(items) - dvd}", "DVD New Release:\t0",
            "VCR New Release:\t0", f"Unit Count:\t{len(items)}", f"Total Amount:\t{dollars(total)}",
            "", "", "Member Count:\t0", "Customer Count:\t0", "Running Total:\t$0.00"]


def burst(items):
    keys = []
    for title, kind in items:
        keys += list(title) + ["alt+d" if kind == "DVD" else "alt+v", "Return", "alt+c"]
    return keys


class Desk:
    """The desktop with the listener, and one till at a time on it."""

    def __init__(self, desktop, pyatspi, till_path):
        self.desktop, self.env, self.at, self.till_path = desktop, desktop.env, pyatspi, till_path
        self.till = None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, stdin=subprocess.DEVNULL, check=True,
                       timeout=RUN_TIMEOUT)

    def start_till(self):
        self.till = self.desktop.start("quennet", [self.till_path],
                                       dict(self.env, QT_QPA_PLATFORM="xcb", LC_ALL="C"))

        def ready():
            self.check_running()
            for window in self.windows():
                if window.name == TILL_CAPTION and window.getState().contains(
                        self.at.STATE_ACTIVE):
                    title = self.at.findDescendant(
                        window, lambda a: a.getRole() == self.at.ROLE_TEXT)
                    if title is not None and title.getState().contains(self.at.STATE_FOCUSED):
                        return window
            return None

        window = poll(ready, START_TIMEOUT)
        if window is None:
            raise Failure("the till's window did not come up with the focus in the title box"
                          + self.desktop.log_tail("quennet"))
        return window

    def check_running(self):
        if self.till.poll() is not None:
            raise Failure(f"the till exited with status {self.till.returncode}"
                          + self.desktop.log_tail("quennet"))

    def windows(self):
        found = []
        desktop = self.at.Registry.getDesktop(0)
        for app in desktop:
            for window in app or []:
                if window is not None:
                    window.clearCache()
                    found.append(window)
        return found

    def boxes(self):
        """The message boxes open in front of the window, with their texts."""
        from gi.repository import GLib  # with pyatspi, which the test has loaded

        found = []
        for window in self.windows():
            try:
                if window.name == TILL_CAPTION or window.getRole() not in (
                        self.at.ROLE_ALERT, self.at.ROLE_DIALOG):
                    continue
                texts = [a.name for a in descendants(window)
                         if a.getRole() == self.at.ROLE_LABEL and a.name]
            except GLib.GError as error:
                # A box that closes between the listing and the reading is
                # gone from the till (D-Bus's UnknownObject): it is not open.
                if "No such object path" not in error.message:
                    raise
                continue
            found.append((window, "\n".join(texts)))
        return found

    def first_box(self):
        def probe():
            self.check_running()
            return self.boxes()

        boxes = poll(probe, RUN_TIMEOUT)
        if not boxes:
            raise Failure(f"no message box came up within {RUN_TIMEOUT:g} s")
        return boxes[0]

    def close_box(self, box):
        for button in descendants(box):
            if button.getRole() == self.at.ROLE_PUSH_BUTTON:
                action = button.queryAction()
                action.doAction(0)
                break
        poll(lambda: not any(b[0] == box for b in self.boxes()), RUN_TIMEOUT)

    def end_till(self):
        self.xdotool("key", "Escape")
        try:
            status = self.till.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the till did not end on Esc")
        if status != 0:
            raise Failure(f"the till ended with status {status} on Esc"
                          + self.desktop.log_tail("quennet", 40))


def test_gap(desk, gap):
    desk.start_till()
    desk.xdotool("key", "--delay", str(gap), *burst(ITEMS), "alt+s")
    box, text = desk.first_box()
    expected = "\n".join(summary_lines(ITEMS))
    if text != expected:
        raise Failure(f"at {gap} ms between keys the first box read\n{text}\n"
                      f"instead of the Summary\n{expected}")
    desk.close_box(box)
    desk.end_till()


def measure_gap(desk, gap):
    """The items priced and their total once the till has taken every key,
    closing each box that the burst brought up. Plain keys act in order among
    themselves, so the burst has been taken once a title typed after it is in
    the title box; keys that come in while a box is open are dropped, so the
    title is typed again after each box."""
    window = desk.start_till()
    title = desk.at.findDescendant(window, lambda a: a.getRole() == desk.at.ROLE_TEXT)
    desk.xdotool("key", "--delay", str(gap), *burst(ITEMS))
    desk.xdotool("key", *MARK)
    boxes = 0

    def taken():
        nonlocal boxes
        open_boxes = desk.boxes()
        for box, _ in open_boxes:
            boxes += 1
            desk.close_box(box)
        if open_boxes:
            desk.xdotool("key", *MARK)
            return False
        title.clearCache()
        return title.queryText().getText(0, -1).endswith("".join(MARK))

    if not poll(taken, RUN_TIMEOUT):
        raise Failure(f"the till did not take the keys within {RUN_TIMEOUT:g} s")
    desk.xdotool("key", "alt+s")
    box, text = desk.first_box()
    counts = dict(line.split("\t") for line in text.split("\n") if "\t" in line)
    desk.close_box(box)
    desk.end_till()
    return counts.get("Unit Count:", "?"), counts.get("Total Amount:", "?"), boxes


def run(till_path, table=False):
    with Desktop("quennet-keys-", accessibility=True, private_home=True) as desktop:
        env = desktop.env
        # What an assistive technology does as it starts: says that one runs,
        # so that Qt's accessibility bridge comes up.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                       env=env, stdin=subprocess.DEVNULL, capture_output=True, check=True,
                       timeout=10)
        listener = desktop.start("key_listener", ["/usr/bin/python3", LISTENER],
                                 stdout=subprocess.PIPE)
        if desktop.read_line("key_listener", listener, listener.stdout.fileno(),
                             START_TIMEOUT) != "listening":
            raise Failure("the key listener did not register" + desktop.log_tail("key_listener"))
        desk = Desk(desktop, load_pyatspi(desktop), till_path)
        if table:
            expected = dollars(sum(PRICES[kind] for _, kind in ITEMS))
            print(f"| Gap between keys | Items priced | Total (of {expected}) | Boxes |")
            print("|---:|---:|---:|---:|")
            for gap in TABLE_GAPS:
                priced, total, boxes = measure_gap(desk, gap)
                print(f"| {gap} ms | {priced} of {len(ITEMS)} | {total} | {boxes} |", flush=True)
            return 0
        for gap in TESTED_GAPS:
            test_gap(desk, gap)
            print(f"PASS: {gap} ms between keys: all {len(ITEMS)} items priced, "
                  "the Summary exact")
    return 0


if __name__ == "__main__":
    table = "--table" in sys.argv
    argv = [arg for arg in sys.argv if arg != "--table"]
    sys.exit(main(lambda path: run(path, table), tools=TOOLS, accessibility=True, argv=argv))
