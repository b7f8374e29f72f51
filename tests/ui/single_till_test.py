#!/usr/bin/python3
# One till per display: under Xvfb with openbox, a second start of the till
# while one runs (its window minimised) must end with status 0 and leave one
# till window on the screen, the first one, restored and active; two more
# starts at the same moment must both do the same. Once the first till is
# killed, which leaves its socket behind, a new start must open a window of
# its own. Windows are counted with `xdotool search --onlyvisible`.
#
# Usage: /usr/bin/python3 single_till_test.py PATH/TO/quennet
#
# It runs on a desktop of its own (tests/desktop/harness.py: Xvfb, openbox).
# Exit status: 0 passed, 1 failed, 77 skipped because a tool is missing (run
# by hand only; under CTest that is a failure).

import os
import signal
import subprocess
import sys

from placement_screen_test import TIMEOUT, screen_session  # also the harness's path
from harness import TILL_CAPTION, Failure, main  # noqa: E402

CAPTION_PATTERN = f"^{TILL_CAPTION}$"
TOOLS = {"xdotool": "xdotool"}


def visible_windows(session):
    found = session.run(["xdotool", "search", "--onlyvisible", "--name", CAPTION_PATTERN])
    return found.stdout.split()


def active_window(session):
    return session.run(["xdotool", "getactivewindow"]).stdout.strip()


def second_start(session, till, name):
    """Starts a till that must hand over to the running one and end with 0."""
    proc = session.start(name, [till], env=dict(session.env, QT_QPA_PLATFORM="xcb"))
    try:
        status = proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the {name} start still runs after {TIMEOUT:g} s; windows "
                      f"{visible_windows(session)}" + session.log_tail(name))
    if status != 0:
        raise Failure(f"the {name} start ended with status {status}" + session.log_tail(name))
    return proc


def check(session, till, report):
    """The starts on one desktop; each step that passed goes to report."""
    env = dict(session.env, QT_QPA_PLATFORM="xcb")
    first = session.start("first", [till], env=env)
    windows = session.wait_for(lambda: visible_windows(session), "no till window appeared",
                               "first", TIMEOUT)
    if len(windows) != 1:
        raise Failure(f"the first start shows {len(windows)} windows")
    window = windows[0]
    report.append(f"first start: {len(windows)} window ({window})")

    session.run(["xdotool", "windowminimize", "--sync", window])
    second_start(session, till, "second")
    session.wait_for(lambda: visible_windows(session) == [window] and
                     active_window(session) == window,
                     f"the first till's window did not come back, alone and active "
                     f"(windows {visible_windows(session)}, active "
                     f"{active_window(session)})", "first", TIMEOUT)
    report.append(f"second start: status 0, xdotool search count "
                  f"{len(visible_windows(session))}, the first window active")

    both = [session.start(name, [till], env=env) for name in ("third", "fourth")]
    for name, proc in zip(("third", "fourth"), both):
        try:
            status = proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the {name} start still runs" + session.log_tail(name))
        if status != 0:
            raise Failure(f"the {name} start ended with status {status}"
                          + session.log_tail(name))
    if visible_windows(session) != [window]:
        raise Failure(f"after two starts at once the windows are "
                      f"{visible_windows(session)}, not only {window}")
    report.append(f"two starts at once: both status 0, xdotool search count "
                  f"{len(visible_windows(session))}")

    if first.poll() is not None:
        raise Failure(f"the first till ended with status {first.returncode}")
    os.killpg(first.pid, signal.SIGKILL)
    first.wait(timeout=TIMEOUT)
    session.wait_for(lambda: not visible_windows(session), "the killed till's window stayed",
                     "first", TIMEOUT)
    after = session.start("after", [till], env=env)
    windows = session.wait_for(lambda: visible_windows(session), "no window after the crash",
                               "after", TIMEOUT)
    if after.poll() is not None or len(windows) != 1:
        raise Failure(f"after the crash: status {after.poll()}, windows {windows}")
    report.append(f"start after a crash: a window of its own, xdotool search count "
                  f"{len(windows)}")


def run(till):
    report = []
    try:
        with screen_session("single", 1024, 768) as session:
            check(session, till, report)
    except Failure as failure:
        print(f"FAIL: {failure}")
        for line in report:
            print(f"  passed: {line}")
        return 1
    print("PASS: " + "; ".join(report))
    return 0


if __name__ == "__main__":
    sys.exit(main(run, tools=TOOLS))
