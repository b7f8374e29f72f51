#!/usr/bin/python3
# The till as a clerk with a screen reader hears it: Orca itself runs beside
# the till on a private desktop (tests/desktop/harness.py, with the openbox
# window manager and the buses), with no speech synthesiser and its debug
# output on a terminal that this test reads; the checks are on the lines Orca
# logs as "SPEECH OUTPUT". The clerk prices two items by keys and by a mouse
# click, chooses each format, New Release and Member by their access keys
# (also where a rule sends the focus on), clears the entry, shows the price
# list through its AT-SPI action, prices an item while it is shown, hides it,
# and meets an entry error, the Summary and the Yes/No question. Then the
# till starts again while the accessibility bus comes only after the window
# is active, and the window and the title box must still be heard. What is
# checked is what the clerk hears, the words and amounts; the punctuation
# between them differs from one Orca version to the next.
#
# Orca will not start while another Orca of the same user runs anywhere on
# the machine: it looks through the whole process table. So the test runs
# itself in a PID namespace of its own, with its own /proc, where it sees
# only what it started: as root with `unshare --pid`, otherwise in a user
# namespace of its own as well (unprivileged user namespaces; where the
# kernel forbids them, the test cannot run).
#
# Usage: /usr/bin/python3 orca_test.py PATH/TO/quennet
#
# Exit status: 0 passed, 1 failed, 77 skipped because a prerequisite is
# missing or no PID namespace can be made (run by hand only; under CTest that
# is a failure).

import json
import os
import re
import signal
import subprocess
import sys
import threading
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "desktop"))
from harness import (Desktop, Failure, cannot_run, has_state, load_pyatspi, main,  # noqa: E402
                     poll, till_window_on_bus)

TOOLS = {"orca": "orca", "xdotool": "xdotool"}
START_TIMEOUT = 30.0
STEP_TIMEOUT = 10.0
# Orca with speech on but no synthesiser: it logs what it would say.
ORCA_SETTINGS = {"speechServerFactory": "none", "speechFactoryModules": [],
                 "enableSpeech": True, "enableBraille": False, "enableSound": False}
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:voice=\S+\s*)?\{", re.S)
# What a listener tells apart: words, and amounts whole ("$4.80", "1,234.50").
WORDS = re.compile(r"\$?\d+(?:[.,]\d+)*|\w+")
# Set in the test's own PID namespace.
ISOLATED = "QUENNET_ORCA_TEST_ISOLATED"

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
        self.text = ""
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
            with self.lock:
                self.text += chunk.decode(errors="replace")

    def heard(self):
        with self.lock:
            return SPOKEN.findall(self.text)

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
    hear the window and the focus; returns what Orca said.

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
    return orca.wait_for("   Quennet frame.", "Movie Title text.")


def isolated(till_path):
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
    return subprocess.run([*namespace, sys.executable, os.path.abspath(__file__), till_path],
                          env=dict(os.environ, **{ISOLATED: "1"}),
                          stdin=subprocess.DEVNULL).returncode


def run(till_path):
    if os.environ.get(ISOLATED) != "1":
        return isolated(till_path)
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
            orca.step()
            type_title(pyatspi, window, clerk, "Alien")
            orca.wait_for("n ")  # Orca's echo of the last key typed
            orca.step()
            clerk.key("Return")
            heard["a new-release DVD, Enter in the title box"] = orca.wait_for(ITEM_DVD)

            # A regular VCR with a click on Calculate: the focus moves to
            # Clear For Next Item, which says the amounts.
            clerk.key("alt+c")
            wait_until_cleared(pyatspi, window)
            orca.step()
            type_title(pyatspi, window, clerk, "Heat")
            clerk.key("alt+v")
            heard["Alt+V, a title typed"] = orca.wait_for("VCR.", "selected radio button")
            orca.step()
            clerk.click(pyatspi, find(pyatspi, window, pyatspi.ROLE_PUSH_BUTTON, "Calculate"))
            heard["a regular VCR, a click on Calculate"] = orca.wait(
                f"Clear For Next Item with {ITEM_VCR!r}",
                lambda said: any(says(u, "Clear For Next Item") for u in said)
                and any(says(u, ITEM_VCR) for u in said))

            # Alt+C from Clear For Next Item sends the focus to the title box,
            # which is announced.
            orca.step()
            clerk.key("alt+c")
            wait_until_cleared(pyatspi, window)
            heard["Alt+C, the focus on Clear For Next Item"] = orca.wait_for_words("Movie Title")
            strip = find(pyatspi, window, pyatspi.ROLE_LABEL, "Price list")
            if not strip.description:
                raise Failure("the price list has no tooltip to describe it")
            action = strip.queryAction()
            names = [action.getName(index) for index in range(action.nActions)]
            if "Press" not in names:
                raise Failure(f"the price list offers {names}, no 'Press'")
            orca.step()
            action.doAction(names.index("Press"))
            heard["the price list, through its Press action"] = orca.wait_for(PRICE_LIST)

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
            type_title(pyatspi, window, clerk, "Vertigo")
            clerk.key("alt+d")
            clerk.key("Return")
            orca.wait_for_words("Total Amount Due $2.25")
            clerk.key("alt+o")
            orca.wait_for_words(CONFIRMATION[0])
            orca.step()
            clerk.key("Return")
            heard["Yes to a titled order, the focus on DVD"] = orca.wait_for_words("Movie Title")
            type_title(pyatspi, window, clerk, "Psycho")
            alt_m("Alt+M, a title typed", "Calculate", "Member checked")

            # The till started again, while the accessibility bus comes late.
            desktop.stop(till)
            heard["a start, the window active before the bus"] = start_with_late_bus(
                desktop, orca, till_path)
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
    return 0


if __name__ == "__main__":
    sys.exit(main(run, tools=TOOLS, accessibility=True))
