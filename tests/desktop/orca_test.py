#!/usr/bin/python3
# The till as a clerk with a screen reader hears it: Orca itself runs beside
# the till on a private desktop (support/desktop/harness.py, with the openbox
# window manager and the buses), with no speech synthesiser and its debug
# output on a terminal that this test reads; the checks are on the lines Orca
# logs as "SPEECH OUTPUT". The clerk prices two items by keys and by a mouse
# click, chooses each format, New Release and Member by their access keys
# (also where a rule sends the focus on, on the focused box, and on the
# locked one), clears the entry from the title box and from elsewhere, shows
# the price list through its AT-SPI action, prices an item while it is shown,
# hides it, and meets an entry error, the Summary and the Yes/No question.
# What is said once is said once. Then the till starts again while the
# accessibility bus comes only after the window is active, and the window
# and the title box must still be heard. Last a fast clerk types 30 items as
# one burst (key_order_test.py's) and asks for the Summary: the till must tell
# each item's results once, with no description told that it had already, and
# Orca must read the Summary; the accessible events per item and the seconds
# until Orca reads the Summary are printed. What is checked is what the clerk
# hears, the words and amounts; the punctuation between them differs from
# one Orca version to the next.
#
# Orca will not start while another Orca of the same user runs anywhere on
# the machine: it looks through the whole process table. So the test runs
# itself in a PID namespace of its own, with its own /proc, where it sees
# only what it started: as root with `unshare --pid`, otherwise in a user
# namespace of its own as well (unprivileged user namespaces; where the
# kernel forbids them, the test cannot run).
#
# Usage: /usr/bin/python3 orca_test.py PATH/TO/quennet [--measure]
#
# --measure runs the burst alone and prints its figures without checking
# what the till tells, so that any build can be measured.
#
# Exit status: 0 passed, 1 failed, 77 skipped because a prerequisite is
# missing or no PID namespace can be made (run by hand only; under CTest that
# is a failure).

import codecs
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
from harness import (Desktop, Failure, cannot_run, has_state, load_pyatspi, main,  # noqa: E402
                     poll, till_window_on_bus)
from key_order_test import ITEMS as BURST_ITEMS  # noqa: E402
from key_order_test import PRICES, dollars, summary_lines  # noqa: E402
from key_order_test import burst as burst_keys  # noqa: E402

TOOLS = {"orca": "orca", "xdotool": "xdotool"}
START_TIMEOUT = 30.0
STEP_TIMEOUT = 10.0
# Orca with speech on but no synthesiser: it logs what it would say.
ORCA_SETTINGS = {"speechServerFactory": "none", "speechFactoryModules": [],
                 "enableSpeech": True, "enableBraille": False, "enableSound": False}
SPEECH_MARK = "SPEECH OUTPUT: '"
SPOKEN = re.compile(re.escape(SPEECH_MARK) + r"(.*?)'\s*(?:voice=\S+\s*)?\{", re.S)
# What a listener tells apart: words, and amounts whole ("$4.80", "1,234.50").
WORDS = re.compile(r"\$?\d+(?:[.,]\d+)*|\w+")
# Set in the test's own PID namespace.
ISOLATED = "QUENNET_ORCA_TEST_ISOLATED"
EVENT_LOGGER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_events.py")
# The burst waits for Orca to read all it was sent, which took 74 s.
BURST_TIMEOUT = 300.0
BURST_EVENTS = ("object:property-change:accessible-description", "object:text-changed:insert",
                "object:text-caret-moved", "object:announcement")
SUMMARY_TITLE = "Summary"
MEASURE = "--measure"

ITEM_DVD = "Unit Price $3.00. Member Discount $0.00. Total Amount Due $3.00"
ITEM_VCR = "Unit Price $1.80. Member Discount $0.00. Total Amount Due $1.80"
PRICE_LIST = ("Price list. Regular: DVD $2.50, VCR $1.80. "
              "New Release: DVD $3.00, VCR $2.00")
ENTRY_ERRORS = ["1. There is no Movie Title.", "2. Please select a Movie Format."]
SUMMARY_LINES = ["DVD Regular:\t1", "VCR Regular:\t1", "DVD New Release:\t1",
                 "VCR New Release:\t0", "Unit Count:\t3", "Total Amount:\t$7.30",
                 "Member Count:\t0", "Customer Count:\t0", "Running Total:\t$0.00"]
CONFIRMATION = ["Yes For Next Customer.", "No to cancel"]


def words(text):
    return WORDS.findall(text)


def says(utterance, text):
    """Whether the utterance holds the words of `text`, in a row."""
    heard, wanted = words(utterance), words(text)
    return any(heard[i:i + len(wanted)] == wanted for i in range(len(heard) - len(wanted) + 1))


class Orca:
    """Orca's debug output, read as it is written from the terminal that
    Orca takes for its debug file (a terminal makes it write line by
    line), and the speech in it."""

    def __init__(self, desktop):
        prefs = os.path.join(desktop.workdir, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
            json.dump({"general": ORCA_SETTINGS,
                       "profiles": {"default": dict(ORCA_SETTINGS, profile=["Default", "default"])},
                       "pronunciations": {}, "keybindings": {}}, conf)
        self.master, self.terminal = os.openpty()
        tty.setraw(self.terminal)
        self.lock = threading.Lock()
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.pending = ""  # the output from the first utterance not yet complete
        self.utterances = []  # (the time read, the utterance)
        self.start = 0  # the first utterance of the current step
        threading.Thread(target=self._read, daemon=True).start()
        self.proc = desktop.start("orca", ["orca", "-u", prefs, "--debug-file",
                                           os.ttyname(self.terminal)])
        self.desktop = desktop

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            now = time.monotonic()
            with self.lock:
                # Only what may still hold an utterance is kept: a burst of
                # keys makes megabytes of debug output.
                self.pending += self.decoder.decode(chunk)
                end = 0
                for match in SPOKEN.finditer(self.pending):
                    self.utterances.append((now, match.group(1)))
                    end = match.end()
                start = self.pending.find(SPEECH_MARK, end)
                self.pending = self.pending[start:] if start >= 0 else self.pending[
                    len(self.pending) - len(SPEECH_MARK):]

    def heard(self):
        with self.lock:
            return [utterance for _, utterance in self.utterances]

    def heard_at(self):
        """What Orca said, each utterance with the time it was read."""
        with self.lock:
            return list(self.utterances)

    def step(self):
        """Marks the start of a step: what Orca says next is its speech."""
        self.start = len(self.heard())

    def wait(self, what, probe, timeout=STEP_TIMEOUT):
        """Waits until probe(utterances of this step) is true; returns them."""
        def check():
            if self.proc.poll() is not None:
                raise Failure(f"Orca exited with status {self.proc.returncode}"
                              + self.desktop.log_tail("orca"))
            said = self.heard()[self.start:]
            return said if probe(said) else None

        said = poll(check, timeout)
        if said is None:
            raise Failure(f"Orca did not say {what} within {timeout:g} s; it said "
                          f"{self.heard()[self.start:]}")
        return said

    def wait_for(self, *utterances):
        """Waits until Orca has said the words of these utterances in this
        order, each word for word; how Orca splits them into utterances
        differs between versions ("VCR." "selected radio button" or "VCR
        selected radio button.")."""
        def in_order(said):
            heard = [word for u in said for word in words(u)]
            position = 0
            for utterance in utterances:
                wanted = words(utterance)
                position = next((i + len(wanted) for i in range(position, len(heard) - len(wanted) + 1)
                                 if heard[i:i + len(wanted)] == wanted), None)
                if position is None:
                    return False
            return True

        return self.wait(" then ".join(repr(u) for u in utterances), in_order)

    def wait_for_words(self, *phrases):
        """Waits until Orca has said the words of these phrases in this
        order, each within one utterance, whatever stands around it."""
        def in_order(said):
            position = 0
            for phrase in phrases:
                position = next((index + 1 for index in range(position, len(said))
                                 if says(said[index], phrase)), None)
                if position is None:
                    return False
            return True

        return self.wait(" then ".join(repr(p) for p in phrases), in_order)

    def close(self):
        os.close(self.terminal)
        os.close(self.master)


class Clerk:
    """Keys and clicks as the X server delivers them, through xdotool."""

    def __init__(self, env):
        self.env = env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, stdin=subprocess.DEVNULL, check=True,
                       timeout=30)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def key(self, name):
        self.xdotool("key", name)

    def click(self, pyatspi, accessible):
        x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")


def said_once(orca, start, phrase, marker, times=1):
    """What Orca said from utterance `start` up to the first that says
    `marker`, which must hold `phrase` in `times` utterances."""
    said = orca.heard()[start:]
    end = next((i for i, u in enumerate(said) if says(u, marker)), None)
    if end is None:
        raise Failure(f"Orca did not say {marker!r}; it said {said}")
    said = said[:end]
    if sum(1 for u in said if says(u, phrase)) != times:
        raise Failure(f"Orca should say {phrase!r} {times} times before {marker!r}; it said "
                      f"{said}")
    return said


def focus_moved(pyatspi, window, orca, leaving):
    """Waits until the focus has left `leaving` and Orca has said the name
    of the control that has it; returns that control."""
    wait_until(f"the focus to leave {leaving.name}",
               lambda: not has_state(leaving, pyatspi.STATE_FOCUSED))
    focused = pyatspi.findDescendant(window, lambda a: has_state(a, pyatspi.STATE_FOCUSED))
    if focused is None:
        raise Failure(f"the focus left {leaving.name} for no control")
    orca.wait_for_words(focused.name)
    return focused


def find(pyatspi, window, role, name):
    def probe():
        window.clearCache()
        return pyatspi.findDescendant(window, lambda a: a.getRole() == role and a.name == name)

    found = poll(probe, STEP_TIMEOUT)
    if found is None:
        raise Failure(f"no {role} named {name!r} in the window")
    return found


def find_window(pyatspi, till, desktop):
    window = poll(lambda: till_window_on_bus(pyatspi, till, desktop), START_TIMEOUT)
    if window is None:
        raise Failure("the till's window did not reach the accessibility bus"
                      + desktop.log_tail("quennet"))
    return window


def wait_until(what, probe):
    if not poll(probe, STEP_TIMEOUT):
        raise Failure(f"waited {STEP_TIMEOUT:g} s in vain for {what}")


def wait_until_cleared(pyatspi, window):
    """Clear For Next Item enables Calculate again and empties the title."""
    calculate = find(pyatspi, window, pyatspi.ROLE_PUSH_BUTTON, "Calculate")
    title = find(pyatspi, window, pyatspi.ROLE_TEXT, "Movie Title")
    wait_until("Clear For Next Item to enable Calculate and empty the title",
               lambda: has_state(calculate, pyatspi.STATE_SENSITIVE)
               and title.queryText().characterCount == 0)


def type_title(pyatspi, window, clerk, text):
    """Types the title and waits until the title box holds it. While a
    screen reader listens to keys, Qt hands typed keys to the window only
    once the screen reader has let them pass, but acts on an access key at
    once, so an access key pressed next could overtake the title."""
    clerk.type(text)
    title = find(pyatspi, window, pyatspi.ROLE_TEXT, "Movie Title")
    wait_until(f"the title box to hold {text!r}",
               lambda: title.queryText().getText(0, -1) == text)


def start_with_late_bus(desktop, orca, till_path):
    """Starts the till while the accessibility bus's launcher is stopped, and
    lets the launcher go on only once the window manager has mapped and
    activated the till's window: Qt, which asks the launcher for the bus's
    address, then reaches the bus after it has taken the window's activation,
    as on a busy machine where the launcher answers late. The clerk must still
    hear the window and the focus; returns the till and what Orca said.

    Qt otherwise first asks the launcher whether a screen reader runs, and
    waits for that answer as the window is shown, so the activation and the
    address would race once the launcher goes on. Qt's own switch for a
    screen reader that does not say so takes that question away: the window
    is active well before the address comes, every time."""
    orca.step()
    launcher = desktop.bus_launcher
    os.kill(launcher.pid, signal.SIGSTOP)
    try:
        till = desktop.start("quennet-late-bus", [till_path],
                             dict(desktop.env, QT_QPA_PLATFORM="xcb", LC_ALL="C",
                                  QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

        def active_till():
            if till.poll() is not None:
                raise Failure(f"the till exited with status {till.returncode}"
                              + desktop.log_tail("quennet-late-bus"))
            shown = desktop.run(["xdotool", "search", "--onlyvisible", "--pid",
                                 str(till.pid)]).stdout.split()
            active = desktop.run(["xdotool", "getactivewindow"]).stdout.strip()
            return active in shown

        desktop.wait_for(active_till, "the till's window was not mapped and active",
                         timeout=START_TIMEOUT)
    finally:
        os.kill(launcher.pid, signal.SIGCONT)
    return till, orca.wait_for("   Quennet frame.", "Movie Title text.")


class EventLog:
    """The accessible events on the bus, as accessible_events.py logs them,
    read as they come."""

    def __init__(self, desktop):
        self.lock = threading.Lock()
        self.events = []
        self.proc = desktop.start("accessible_events", ["/usr/bin/python3", EVENT_LOGGER],
                                  stdout=subprocess.PIPE)
        if desktop.read_line("accessible_events", self.proc, self.proc.stdout.fileno(),
                             START_TIMEOUT) != "listening":
            raise Failure("the event log did not register" + desktop.log_tail("accessible_events"))
        threading.Thread(target=self._read, args=(self.proc.stdout.fileno(),),
                         daemon=True).start()

    def _read(self, fd):
        with os.fdopen(os.dup(fd), "rb") as stream:
            for line in stream:
                event = json.loads(line)
                with self.lock:
                    self.events.append(event)

    def since(self, start):
        with self.lock:
            return self.events[start:]

    def __len__(self):
        with self.lock:
            return len(self.events)


def item_results(kind):
    price = dollars(PRICES[kind])
    return f"Unit Price {price}. Member Discount $0.00. Total Amount Due {price}"


def burst(desktop, orca, clerk, till_path, measuring=False):
    """A fast clerk's 30 items, typed as one burst at full speed on a fresh
    till (key_order_test.py's burst), then Alt+S. Returns the accessible
    events per item up to the Summary box, what Orca said of the results, and
    the seconds from the box's activation until Orca says its first and its
    last line. Unless `measuring`, what the till sends is checked: each
    item's results once, in order, no text that is set and taken back."""
    orca.step()
    till = desktop.start("quennet-burst", [till_path], dict(desktop.env, QT_QPA_PLATFORM="xcb",
                                                          LC_ALL="C"))
    orca.wait_for("   Quennet frame.", "Movie Title text.")
    log = EventLog(desktop)
    start = len(log)
    orca.step()
    spoken_from = orca.start
    clerk.xdotool("key", "--delay", "0", *burst_keys(BURST_ITEMS), "alt+s")

    def box_open():
        if till.poll() is not None:
            raise Failure(f"the till exited with status {till.returncode}"
                          + desktop.log_tail("quennet-burst"))
        return next((e for e in log.since(start)
                     if e["type"] == "window:activate" and e["data"] == SUMMARY_TITLE), None)

    opened = poll(box_open, BURST_TIMEOUT)
    if opened is None:
        raise Failure(f"the Summary did not open within {BURST_TIMEOUT:g} s")
    lines = [line for line in summary_lines(BURST_ITEMS) if line]
    orca.wait(f"the Summary's lines {lines}",
              lambda said: all(any(says(u, line) for u in said) for line in lines),
              BURST_TIMEOUT)
    spoken = orca.heard_at()[spoken_from:]
    first = next(t for t, u in spoken if t >= opened["time"] and says(u, lines[0]))
    last = next(t for t, u in spoken if t >= opened["time"] and says(u, lines[-1]))
    events = [e for e in log.since(start) if e["time"] < opened["time"]]
    desktop.stop(log.proc)
    clerk.key("Return")
    desktop.stop(till)

    counts = {kind: sum(1 for e in events if e["type"] == kind) for kind in BURST_EVENTS}
    per_item = {kind: count / len(BURST_ITEMS) for kind, count in counts.items()}
    results = [item_results(kind) for _, kind in BURST_ITEMS]
    heard = [u for _, u in spoken if any(says(u, r) for r in set(results))]
    figures = {"events per item": per_item, "results heard": len(heard),
               "to the first line": first - opened["time"],
               "to the last line": last - opened["time"]}
    if measuring:
        return figures
    # What the till tells a screen reader in the burst, in order: each item's
    # results where the focus is, and the title box as the focus comes back
    # to it, once each. Qt 6.4 also sends each change of a description as a
    # reference, without its text, which is not counted.
    told = [e for e in events if e["data"] is not None and e["type"] in (
        "object:property-change:accessible-description", "object:announcement")]
    wanted = [text for result in results for text in (result, "Movie Title")]
    if [e["data"] for e in told if e["data"]] != wanted:
        raise Failure(f"in the burst the till should tell each item's results and the title "
                      f"box once, in order ({len(wanted)} texts), it told "
                      f"{[e['data'] for e in told]}")
    # A description told again unchanged is one more event for Orca to read.
    described = {}
    for event in told:
        if event["type"] != "object:announcement":
            if described.get(event["source"], "") == event["data"]:
                raise Failure(f"in the burst the till told {event['source']} its description "
                              f"{event['data']!r} again: {[e['data'] for e in told]}")
            described[event["source"]] = event["data"]
    return figures


def isolated(till_path, measuring):
    """Runs this test again in a PID namespace of its own; its exit status."""
    namespace = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        namespace[1:1] = ["--user", "--map-root-user"]
    probe = subprocess.run([*namespace, "true"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True)
    if probe.returncode != 0:
        return cannot_run(f"cannot make a PID namespace ({' '.join(namespace)}: "
                          f"{probe.stderr.strip()})",
                          "run it as root, or allow unprivileged user namespaces")
    return subprocess.run([*namespace, sys.executable, os.path.abspath(__file__), till_path,
                           *([MEASURE] if measuring else [])],
                          env=dict(os.environ, **{ISOLATED: "1"}),
                          stdin=subprocess.DEVNULL).returncode


def print_figures(figures):
    print(f"  In the burst of {len(BURST_ITEMS)} items, accessible events per item:")
    for kind, count in figures["events per item"].items():
        print(f"    {kind}: {count:.2f}")
    print(f"  Results that Orca spoke: {figures['results heard']}")
    print(f"  From the Summary box's activation, Orca spoke its first line after "
          f"{figures['to the first line']:.2f} s and its last after "
          f"{figures['to the last line']:.2f} s")


def measure(till_path):
    """The burst alone, measured and not checked."""
    with Desktop("quennet-orca-", accessibility=True, private_home=True) as desktop:
        desktop.env.update(GSETTINGS_BACKEND="memory")
        orca = Orca(desktop)
        try:
            orca.wait_for("Screen reader on.")
            load_pyatspi(desktop)
            figures = burst(desktop, orca, Clerk(desktop.env), till_path, measuring=True)
        finally:
            orca.close()
    print_figures(figures)
    return 0


def run(till_path, measuring=False):
    if os.environ.get(ISOLATED) != "1":
        return isolated(till_path, measuring)
    if measuring:
        return measure(till_path)
    heard = {}
    # The user's own settings stay untouched.
    with Desktop("quennet-orca-", accessibility=True, private_home=True) as desktop:
        env = desktop.env
        env.update(GSETTINGS_BACKEND="memory")
        orca = Orca(desktop)
        try:
            orca.wait_for("Screen reader on.")
            orca.step()
            till = desktop.start("quennet", [till_path], dict(env, QT_QPA_PLATFORM="xcb",
                                                            LC_ALL="C"))
            pyatspi = load_pyatspi(desktop)
            clerk = Clerk(env)
            # The window is a frame, and the focus starts in the title box.
            orca.wait_for("   Quennet frame.", "Movie Title text.")
            window = find_window(pyatspi, till, desktop)

            # A new-release DVD by keys: the format and New Release first,
            # each of which sends the focus back to the empty title box, then
            # the title and Enter there, where the focus stays.
            orca.step()
            clerk.key("alt+d")
            heard["Alt+D, the title box empty"] = orca.wait_for("DVD selected")
            title = find(pyatspi, window, pyatspi.ROLE_TEXT, "Movie Title")
            # The announcement is over: the title box describes nothing.
            title.clearCache()
            if title.description:
                raise Failure(f"the title box kept the description {title.description!r}")
            orca.step()
            clerk.key("alt+n")
            new_release = find(pyatspi, window, pyatspi.ROLE_CHECK_BOX, "New Release")
            wait_until("New Release to be ticked and the focus back in the title box",
                       lambda: has_state(new_release, pyatspi.STATE_CHECKED)
                       and has_state(title, pyatspi.STATE_FOCUSED))
            heard["Alt+N, the title box empty"] = orca.wait_for_words("New Release checked")
            # Unticked the same way, which is said too, and ticked again.
            orca.step()
            clerk.key("alt+n")
            wait_until("New Release to be unticked",
                       lambda: not has_state(new_release, pyatspi.STATE_CHECKED))
            heard["Alt+N again, the title box empty"] = orca.wait_for_words(
                "New Release not checked")
            orca.step()
            clerk.key("alt+n")
            wait_until("New Release to be ticked",
                       lambda: has_state(new_release, pyatspi.STATE_CHECKED))
            orca.wait_for_words("New Release checked")
            orca.step()
            type_title(pyatspi, window, clerk, "Alien")
            orca.wait_for("n ")  # Orca's echo of the last key typed
            orca.step()
            clerk.key("Return")
            heard["a new-release DVD, Enter in the title box"] = orca.wait_for(ITEM_DVD)

            # Alt+C with the focus in the title box, which keeps it: the
            # clearing is said.
            orca.step()
            clerk.key("alt+c")
            wait_until_cleared(pyatspi, window)
            heard["Alt+C, the focus in the title box"] = orca.wait_for("Entry cleared")

            # A regular VCR with a click on Calculate: the focus moves to
            # Clear For Next Item, which says the amounts. On the way New
            # Release is ticked and unticked by its access key, the second
            # time with the focus on it: Orca says the new state itself, so it
            # is not announced as well.
            orca.step()
            type_title(pyatspi, window, clerk, "Heat")
            clerk.key("alt+v")
            heard["Alt+V, a title typed"] = orca.wait_for("VCR.", "selected radio button")
            orca.step()
            clerk.key("alt+n")
            wait_until("New Release to be ticked and focused",
                       lambda: has_state(new_release, pyatspi.STATE_CHECKED)
                       and has_state(new_release, pyatspi.STATE_FOCUSED))
            heard["Alt+N, a title typed"] = orca.wait_for("New Release", "checked")
            orca.step()
            unticked = orca.start
            clerk.key("alt+n")
            wait_until("New Release to be unticked",
                       lambda: not has_state(new_release, pyatspi.STATE_CHECKED))
            orca.wait_for_words("not checked")
            orca.step()
            clerk.click(pyatspi, find(pyatspi, window, pyatspi.ROLE_PUSH_BUTTON, "Calculate"))
            heard["a regular VCR, a click on Calculate"] = orca.wait(
                f"Clear For Next Item with {ITEM_VCR!r}",
                lambda said: any(says(u, "Clear For Next Item") for u in said)
                and any(says(u, ITEM_VCR) for u in said))
            heard["Alt+N, the focus on New Release"] = said_once(
                orca, unticked, "not checked", ITEM_VCR)

            # The price list shown and hidden, through its AT-SPI action,
            # while Clear For Next Item holds the amounts: each is announced,
            # and the amounts are not said again after it.
            strip = find(pyatspi, window, pyatspi.ROLE_LABEL, "Price list")
            if not strip.description:
                raise Failure("the price list has no tooltip to describe it")
            action = strip.queryAction()
            names = [action.getName(index) for index in range(action.nActions)]
            if "Press" not in names:
                raise Failure(f"the price list offers {names}, no 'Press'")
            orca.step()
            shown = orca.start
            action.doAction(names.index("Press"))
            orca.wait_for(PRICE_LIST)
            orca.step()
            action.doAction(names.index("Press"))
            orca.wait_for("Price list hidden")
            heard["the price list shown and hidden, the amounts on Clear For Next Item"] = (
                said_once(orca, shown, ITEM_VCR, "Price list hidden", times=0))
            # Back on Clear For Next Item, which still says the amounts.
            orca.step()
            clear = find(pyatspi, window, pyatspi.ROLE_PUSH_BUTTON, "Clear For Next Item")
            clerk.key("Tab")
            focus_moved(pyatspi, window, orca, clear)
            orca.step()
            clerk.key("shift+Tab")
            heard["Tab and Shift+Tab back to Clear For Next Item"] = orca.wait_for(
                "Clear For Next Item", ITEM_VCR)

            # Alt+C from Clear For Next Item sends the focus to the title box,
            # which is announced.
            orca.step()
            clerk.key("alt+c")
            wait_until_cleared(pyatspi, window)
            heard["Alt+C, the focus on Clear For Next Item"] = orca.wait_for_words("Movie Title")

            # Alt+C from the control before the title box, which is empty:
            # Orca hears of the focus in the title box, which is not announced
            # as well.
            orca.step()
            clerk.key("shift+Tab")
            before = focus_moved(pyatspi, window, orca, title)
            orca.step()
            refocused = orca.start
            clerk.key("alt+c")
            wait_until("the focus back in the title box",
                       lambda: has_state(title, pyatspi.STATE_FOCUSED))
            orca.wait_for("Movie Title")
            orca.step()
            action.doAction(names.index("Press"))
            heard["the price list, through its Press action"] = orca.wait_for(PRICE_LIST)
            heard[f"Alt+C from {before.name}, the title box empty"] = said_once(
                orca, refocused, "Movie Title", PRICE_LIST)

            # While it is shown, the results of an item come without it, and
            # Clear For Next Item brings nothing of it back.
            orca.step()
            type_title(pyatspi, window, clerk, "Rope")
            clerk.key("alt+d")
            clerk.key("Return")
            said = orca.wait_for_words(ITEM_DVD.replace("$3.00", "$2.50"))
            clerk.key("alt+c")
            wait_until_cleared(pyatspi, window)
            orca.step()
            action.doAction(names.index("Press"))
            said += orca.wait_for("Price list hidden")
            if any("Regular" in u for u in said):
                raise Failure(f"the price list was spoken again: {said}")
            heard["an item and Clear with the price list shown, then the list hidden"] = said
            find(pyatspi, window, pyatspi.ROLE_LABEL, "Price list")

            # An entry error, the Summary and the confirmation are read in
            # full. The focus is back in the title box once each box closes.
            def read_box(key, what, texts):
                orca.step()
                clerk.key(key)
                heard[what] = orca.wait(
                    f"{what}: {texts}",
                    lambda said: all(any(says(u, text) for u in said) for text in texts))
                orca.step()
                clerk.key("Return")
                orca.wait_for("Movie Title text.")

            read_box("Return", "an entry error", ENTRY_ERRORS)
            read_box("alt+s", "the Summary", SUMMARY_LINES)
            read_box("alt+o", "the confirmation", CONFIRMATION)

            # Each completed order (Yes) frees Member. Alt+M ticks and locks
            # it, and the focus goes back to the empty title box, or on to
            # Calculate after a title.
            member = find(pyatspi, window, pyatspi.ROLE_CHECK_BOX, "Member")

            def alt_m(what, *phrases):
                wait_until("Member to be free", lambda: has_state(member, pyatspi.STATE_SENSITIVE)
                           and not has_state(member, pyatspi.STATE_CHECKED))
                orca.step()
                clerk.key("alt+m")
                wait_until("Member to be ticked and locked",
                           lambda: has_state(member, pyatspi.STATE_CHECKED)
                           and not has_state(member, pyatspi.STATE_SENSITIVE))
                heard[what] = orca.wait_for_words(*phrases)

            alt_m("Alt+M, the title box empty", "Member checked")
            # A member's DVD, priced once Orca has said where Alt+D put the
            # focus. Orca 48 speaks a control that takes the focus with the
            # description it read of that control up to two seconds before,
            # and takes what the control describes by then as said: had Enter
            # come first, it would say Rope's amounts, which the DVD no longer
            # has, and never these. (Rope's item has Enter come first.)
            type_title(pyatspi, window, clerk, "Vertigo")
            orca.step()
            clerk.key("alt+d")
            orca.wait_for("DVD.", "selected radio button")
            priced = orca.start
            clerk.key("Return")
            orca.wait_for_words("Total Amount Due $2.25")
            clerk.key("alt+o")
            orca.wait_for_words(CONFIRMATION[0])
            heard["a member's DVD, Enter on DVD"] = said_once(
                orca, priced, "Unit Price $2.50. Member Discount $0.25. Total Amount Due $2.25",
                CONFIRMATION[0])
            orca.step()
            clerk.key("Return")
            heard["Yes to a titled order, the focus on DVD"] = orca.wait_for_words("Movie Title")
            type_title(pyatspi, window, clerk, "Psycho")
            alt_m("Alt+M, a title typed", "Calculate", "Member checked")
            # Alt+M on the locked box does nothing, and says nothing. New
            # Release ticked by its key after it marks the end of what it
            # could say: the till takes keys in order.
            orca.step()
            locked = orca.start
            clerk.key("alt+m")
            clerk.key("alt+n")
            orca.wait_for("New Release", "checked")
            heard["Alt+M, Member locked"] = said_once(orca, locked, "Member checked",
                                                      "New Release", times=0)

            # The till started again, while the accessibility bus comes late.
            desktop.stop(till)
            late, heard["a start, the window active before the bus"] = start_with_late_bus(
                desktop, orca, till_path)
            desktop.stop(late)

            # A fast clerk's burst of items.
            figures = burst(desktop, orca, clerk, till_path)
        except Failure as failure:
            print(f"FAIL: {failure}")
            print("Orca said, from the start:")
            print("\n".join(f"  {u!r}" for u in orca.heard()))
            return 1
        finally:
            orca.close()
    print("PASS: Orca spoke every result and the price list:")
    for step, said in heard.items():
        print(f"  {step}:")
        print("\n".join(f"    SPEECH OUTPUT: {u!r}" for u in said))
    print_figures(figures)
    return 0


if __name__ == "__main__":
    measuring = MEASURE in sys.argv
    sys.exit(main(lambda path: run(path, measuring), tools=TOOLS, accessibility=True,
                  argv=[arg for arg in sys.argv if arg != MEASURE]))
