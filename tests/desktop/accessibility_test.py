#!/usr/bin/python3
# Checks, through AT-SPI as Orca reads it, that every control of the till's
# window speaks: the window by its caption, the title box by its buddy label,
# the buttons, check boxes and option buttons by their captions (without the
# mnemonic ampersand) and with their roles, and the three amount labels with
# the amount as their name and the caption beside them as their description.
# The amounts are read off a real sale (a new-release DVD for a member) keyed
# in through AT-SPI: the title through EditableText, the choices and
# Calculate through their actions.
#
# Usage: /usr/bin/python3 accessibility_test.py PATH/TO/quennet
#
# It runs the till on a private desktop (support/desktop/harness.py: its own
# Xvfb and buses, no window manager) with LC_ALL=C (amounts then use the
# built-in dollar format) and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Exit
# status: 0 passed, 1 failed, 77 skipped because a prerequisite is missing
# (run by hand only; under CTest that is a failure).

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "support", "desktop"))
from harness import TILL_CAPTION, Desktop, Failure, load_pyatspi, main, poll  # noqa: E402

STARTUP_TIMEOUT = 20.0
CHANGE_TIMEOUT = 5.0

TITLE = "The Third Man"
AMOUNTS = [  # caption beside the label, amount for a member's new-release DVD
    ("Unit Price", "$3.00"),
    ("Member Discount", "$0.30"),
    ("Total Amount Due", "$2.70"),
]


class Reader:
    """What a screen reader hears from the tree, through pyatspi."""

    def __init__(self, pyatspi):
        self.at = pyatspi

    def children(self, accessible):
        found = []
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                found.append(child)
        return found

    def descendants(self, accessible):
        found = []
        for child in self.children(accessible):
            found.append(child)
            found.extend(self.descendants(child))
        return found

    def says(self, accessible):
        words = f"{accessible.getRoleName()} {accessible.name!r}"
        if accessible.description:
            words += f" described {accessible.description!r}"
        return words

    def dump(self, accessible, depth=0):
        lines = ["  " * depth + self.says(accessible)]
        for child in self.children(accessible):
            lines.extend(self.dump(child, depth + 1))
        return lines

    def windows(self):
        desktop = self.at.Registry.getDesktop(0)
        return [(app, window) for app in self.children(desktop)
                for window in self.children(app)]

    def checked(self, accessible):
        return accessible.getState().contains(self.at.STATE_CHECKED)

    def act(self, accessible, action_name):
        action = accessible.queryAction()
        offered = [action.getName(index) for index in range(action.nActions)]
        if action_name not in offered:
            raise Failure(f"{self.says(accessible)} offers no {action_name!r} action "
                          f"(it offers {offered})")
        if not action.doAction(offered.index(action_name)):
            raise Failure(f"{self.says(accessible)} refused its {action_name!r} action")


def find_window(reader, till, desktop):
    last_error = []

    def probe():
        if till.poll() is not None:
            return "exited"
        try:
            for _, window in reader.windows():
                if "Quennet" in (window.name or ""):
                    return window
        except Exception as error:  # the till may still be registering
            last_error[:] = [error]
        return None

    window = poll(probe, STARTUP_TIMEOUT)
    if window == "exited":
        raise Failure(f"the till exited with status {till.returncode} before its window "
                      "appeared" + desktop.log_tail("quennet"))
    if window is None:
        try:
            seen = [f"{app.name!r}: {reader.says(w)}" for app, w in reader.windows()]
        except Exception as error:
            seen = [f"(the desktop could not be read: {error})"]
        raise Failure(f"no window named like 'Quennet' in the AT-SPI desktop after "
                      f"{STARTUP_TIMEOUT:g} s; the desktop has {seen or 'no windows'}"
                      + (f"; last error: {last_error[0]}" if last_error else "")
                      + desktop.log_tail("quennet"))
    return window


def check_static(reader, window, controls, failures):
    at = reader.at
    if window.name != TILL_CAPTION:
        failures.append(f"the window says {window.name!r}, not its caption {TILL_CAPTION!r}")

    for control in controls:
        for part in (control.name or "", control.description or ""):
            if "&" in part:
                failures.append(f"{reader.says(control)} speaks an ampersand")

    entries = [c for c in controls if c.getRole() == at.ROLE_TEXT]
    if len(entries) != 1:
        failures.append(f"expected one text entry (the title box), found "
                        f"{[reader.says(c) for c in entries]}")
    else:
        entry = entries[0]
        if entry.name != "Movie Title":
            failures.append(f"the title box says {entry.name!r}, not 'Movie Title'")
        labels = [relation.getTarget(index) for relation in entry.getRelationSet()
                  if relation.getRelationType() == at.RELATION_LABELLED_BY
                  for index in range(relation.getNTargets())]
        if [(label.getRole(), label.name) for label in labels] != [(at.ROLE_LABEL,
                                                                    "Movie Title")]:
            failures.append(f"the title box should be labelled by the label 'Movie Title', "
                            f"it is labelled by {[reader.says(label) for label in labels]}")

    expected = {
        (at.ROLE_PUSH_BUTTON, "push button"):
            ("Calculate", "Clear For Next Item", "Order Complete", "Summary", "Exit"),
        (at.ROLE_CHECK_BOX, "check box"): ("Member", "New Release"),
        (at.ROLE_RADIO_BUTTON, "radio button"): ("DVD", "VCR"),
    }
    for (role, role_name), names in expected.items():
        for name in names:
            named = [c for c in controls if c.name == name and c.getRole() != at.ROLE_LABEL]
            if len(named) == 1 and named[0].getRole() == role:
                continue
            failures.append(f"expected one {role_name} {name!r}; controls so named: "
                            f"{[reader.says(c) for c in named]}; every {role_name}: "
                            f"{[reader.says(c) for c in controls if c.getRole() == role]}")

    for caption, _ in AMOUNTS:
        described = [c for c in controls if c.description == caption]
        if len(described) != 1 or described[0].getRole() != at.ROLE_LABEL:
            labels = [reader.says(c) for c in controls if c.getRole() == at.ROLE_LABEL]
            failures.append(f"expected one label described {caption!r}, found "
                            f"{[reader.says(c) for c in described]}; the labels say {labels}")


def amount_labels(reader, controls):
    labels = {}
    for caption, _ in AMOUNTS:
        described = [c for c in controls
                     if c.description == caption and c.getRole() == reader.at.ROLE_LABEL]
        if len(described) != 1:
            raise Failure(f"cannot ring up a sale without the {caption!r} label")
        labels[caption] = described[0]
    return labels


def ring_up_sale(reader, window, controls, failures):
    at = reader.at
    by_name = {}
    for control in controls:
        if control.getRole() != at.ROLE_LABEL:
            by_name.setdefault(control.name, control)
    labels = amount_labels(reader, controls)

    def heard():
        window.clearCache()
        return {caption: label.name for caption, label in labels.items()}

    def all_spoken():
        said = heard()
        return said if all(said.values()) else None

    before = heard()
    if any(before.values()):
        failures.append(f"the amount labels should be silent before a sale, they say {before}")

    entry = next(c for c in controls if c.getRole() == at.ROLE_TEXT)
    if not entry.queryEditableText().setTextContents(TITLE):
        raise Failure("the title box refused EditableText.SetTextContents")
    typed = poll(lambda: entry.queryText().getText(0, -1) == TITLE, CHANGE_TIMEOUT)
    if not typed:
        raise Failure(f"the title box holds {entry.queryText().getText(0, -1)!r} after "
                      f"SetTextContents({TITLE!r})")

    # Qt names the action of check boxes and option buttons "Toggle"; it
    # clicks the control at once. "Press" on a push button animates the click,
    # which lands about 100 ms later, so every effect below is polled for.
    for name in ("DVD", "New Release", "Member"):
        control = by_name.get(name)
        if control is None:
            raise Failure(f"cannot ring up a sale without {name!r}")
        reader.act(control, "Toggle")
        if not poll(lambda: reader.checked(control), CHANGE_TIMEOUT):
            raise Failure(f"{reader.says(control)} is not checked after its Toggle action")

    calculate = by_name.get("Calculate")
    if calculate is None:
        raise Failure("cannot ring up a sale without 'Calculate'")
    reader.act(calculate, "Press")
    after = poll(all_spoken, CHANGE_TIMEOUT) or heard()
    wanted = {caption: amount for caption, amount in AMOUNTS}
    if after != wanted:
        others = [f"{reader.says(w)} saying {[c.name for c in reader.descendants(w) if c.name]}"
                  for _, w in reader.windows() if w.name != window.name]
        failures.append(f"after a member's new-release DVD the amount labels should say "
                        f"{wanted}, they say {after}"
                        + (f"; other windows: {others}" if others else ""))
        return

    reader.act(by_name["Clear For Next Item"], "Press")
    if not poll(lambda: not any(heard().values()), CHANGE_TIMEOUT):
        failures.append(f"after Clear For Next Item the amount labels should be silent, "
                        f"they say {heard()}")


def run(till_path):
    with Desktop("quennet-a11y-", window_manager=False, accessibility=True) as desktop:
        till = desktop.start("quennet", [till_path], dict(
            desktop.env, QT_QPA_PLATFORM="xcb", LC_ALL="C", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        reader = Reader(load_pyatspi(desktop))

        window = find_window(reader, till, desktop)
        controls = reader.descendants(window)
        failures = []
        check_static(reader, window, controls, failures)
        try:
            ring_up_sale(reader, window, controls, failures)
        except Failure as failure:
            failures.append(str(failure))
        if till.poll() is not None:
            failures.append(f"the till exited with status {till.returncode} during the test"
                            + desktop.log_tail("quennet"))
        if failures:
            print("FAIL: the till's window does not speak as it should:")
            for failure in failures:
                print(f"  - {failure}")
            print("What each control said (role, name, description):")
            try:
                print("\n".join("  " + line for line in reader.dump(window)))
            except Exception as error:
                print(f"  (the window could not be read: {error})")
            return 1
        print(f"PASS: {len(controls)} controls under the window {window.name!r}; every "
              "control speaks, and the amount labels said "
              + ", ".join(f"{caption} {amount}" for caption, amount in AMOUNTS))
        return 0


if __name__ == "__main__":
    sys.exit(main(run, accessibility=True, window_manager=False))
