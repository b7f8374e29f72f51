#!/usr/bin/python3
# The till started where it has no display: no DISPLAY or WAYLAND_DISPLAY,
# an X display that no server holds, an empty QT_QPA_PLATFORM, and Wayland
# with no compositor. Each time it must write one line to standard error that
# names what it tried (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) and gives no
# advice to reinstall, write nothing on standard output, exit with status 1
# (not end on a signal), and leave no core file, with core files allowed, in
# its working directory. Standard error is exactly that line and its newline;
# with QT_DEBUG_PLUGINS=1, which a user reporting a display problem is asked
# to run, Qt's account of the plugins it loaded (the X11 one among them) comes
# before it.
#
# The same, with its own exact line, where the till would show no window: a
# platform other than X11 and Wayland (named by QT_QPA_PLATFORM or -platform,
# alone or in a list), and a scale factor that is not a number from 0.5 to 16.
# And --help and --version, which must answer on standard output with status
# 0 and open no display.
#
# Usage: /usr/bin/python3 no_display_test.py PATH/TO/quennet
#
# Exit status: 0 passed, 1 failed.

import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

NO_SERVER = ":999"
CASES = [
    ("no DISPLAY, no WAYLAND_DISPLAY", {}),
    (f"DISPLAY={NO_SERVER}", {"DISPLAY": NO_SERVER}),
    ("QT_QPA_PLATFORM empty", {"QT_QPA_PLATFORM": "", "DISPLAY": NO_SERVER}),
    ("QT_QPA_PLATFORM=wayland, no compositor", {"QT_QPA_PLATFORM": "wayland"}),
    # Options after the platform's name are the platform's own.
    ("QT_QPA_PLATFORM=xcb with an option", {"QT_QPA_PLATFORM": "xcb:nodbus", "DISPLAY": NO_SERVER}),
    (f"DISPLAY={NO_SERVER}, QT_DEBUG_PLUGINS=1", {"DISPLAY": NO_SERVER, "QT_DEBUG_PLUGINS": "1"}),
    # Scales in the till's range, for every screen and screen by screen.
    ("scales of 0.5 to 16", {"DISPLAY": NO_SERVER, "QT_SCALE_FACTOR": "16",
                             "QT_SCREEN_SCALE_FACTORS": "0.5;HDMI-1=1.5;"}),
]
DEBUG_SHOWS = "libqxcb.so"
# After "--", --help is no longer the till's option.
AFTER_END_OF_OPTIONS = ("-- --help", ["--", "--help"])
NO_WINDOW = " shows no window on a screen; the till runs on X11 (xcb) or Wayland (wayland)\n"
NOT_A_SCALE = (" is not a scale the window can be shown at; give a number from 0.5 to 16, "
               "such as 1.5\n")
NOT_EACH_SCALE = (" holds a scale the window cannot be shown at; give each screen a number from "
                  "0.5 to 16, such as 1.5\n")
# Name, environment, arguments, and the exact standard error.
REFUSED = [
    *((f"QT_QPA_PLATFORM={platform}", {"QT_QPA_PLATFORM": platform, "DISPLAY": NO_SERVER}, [],
       f'quennet: QT_QPA_PLATFORM="{platform}"' + NO_WINDOW)
      for platform in ("offscreen", "minimal", "vnc", "linuxfb", "wayland;offscreen",
                       "nosuchplatform")),
    ("-platform offscreen", {"QT_QPA_PLATFORM": "xcb"}, ["-platform", "offscreen"],
     'quennet: -platform "offscreen"' + NO_WINDOW),
    *((f"QT_SCALE_FACTOR={scale}", {"QT_SCALE_FACTOR": scale, "DISPLAY": NO_SERVER}, [],
       f'quennet: QT_SCALE_FACTOR="{scale}"' + NOT_A_SCALE)
      for scale in ("0", "nan", "inf", "1e308", "-1", "abc", "0.49", "16.5")),
    *((f"QT_SCREEN_SCALE_FACTORS={scales}", {"QT_SCREEN_SCALE_FACTORS": scales,
                                             "DISPLAY": NO_SERVER}, [],
       f'quennet: QT_SCREEN_SCALE_FACTORS="{scales}"' + NOT_EACH_SCALE)
      for scales in ("0.1", "1;0.2", "HDMI-1=20", "DP-1=1.5;HDMI-1=inf", "abc", "1;=")),
]
VERSION = re.compile(r"quennet [0-9]+(\.[0-9]+)+\n")
# Name, arguments, and a test of standard output.
ANSWERED = [
    ("--help", ["--help"], lambda out: out.startswith("Usage: quennet ") and out.endswith("\n")),
    ("--help after a Qt option", ["-display", NO_SERVER, "--help"],
     lambda out: out.startswith("Usage: quennet ")),
    ("--version", ["--version"], VERSION.fullmatch),
]


def described(env, name):
    return f'{name}="{env[name]}"' if name in env else f"{name} unset"


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def run_till(till, settings, args, judge):
    """Runs the till with `settings` in a directory of its own; judge(done,
    env) lists what is wrong with how it ended. Returns that list, core files
    included, and what it said."""
    workdir = tempfile.mkdtemp(prefix="quennet-no-display-")
    try:
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY",
                              "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                              "QT_DEBUG_PLUGINS")}
        # Wayland looks for its compositor's socket here, and finds none.
        env.update(XDG_RUNTIME_DIR=workdir, **settings)
        done = subprocess.run([till, *args], env=env, cwd=workdir, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60,
                              preexec_fn=allow_core_files)
        problems = judge(done, env)
        cores = [entry for entry in os.listdir(workdir) if entry.startswith("core")]
        if cores:
            problems.append(f"core files {cores}")
        return problems, f"status {done.returncode}: {(done.stderr or done.stdout)[-500:]!r}"
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def report(name, problems, said):
    return not problems, f"{name}: {said}" + "".join(f"\n    {p}" for p in problems)


def no_display(done, env):
    expected = ("quennet: no display to show the window on (tried "
                + ", ".join(described(env, variable)
                            for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"))
                + "); start the till inside a desktop session\n")
    debug, found, after = done.stderr.rpartition(expected)
    problems = []
    if done.returncode != 1:
        problems.append(f"exit status {done.returncode}, not 1")
    if not found or after or (debug and not debug.endswith("\n")):
        problems.append(f"standard error does not end in exactly {expected!r} on a line of "
                        "its own")
    if "QT_DEBUG_PLUGINS" not in env and debug:
        problems.append(f"more than the line on standard error: {debug!r}")
    if "QT_DEBUG_PLUGINS" in env and DEBUG_SHOWS not in debug:
        problems.append(f"no debug output naming {DEBUG_SHOWS} before the line")
    if done.stdout:
        problems.append(f"standard output {done.stdout!r}")
    line = found or (done.stderr.splitlines() or [""])[-1]
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        if described(env, variable) not in line:
            problems.append(f"the line does not say {described(env, variable)}")
    if "einstall" in done.stderr:
        problems.append("it advises reinstalling")
    return problems


def ended_with(status, stderr, stdout=""):
    """A judge of the exit status, and of standard error and output: each the
    text given, or passing the test given."""
    def matches(expected, text):
        return expected(text) if callable(expected) else text == expected

    def judge(done, _):
        problems = []
        if done.returncode != status:
            problems.append(f"exit status {done.returncode}, not {status}")
        if not matches(stderr, done.stderr):
            problems.append(f"standard error {done.stderr!r}")
        if not matches(stdout, done.stdout):
            problems.append(f"standard output {done.stdout!r}")
        return problems
    return judge


def run_case(till, name, settings):
    return report(name, *run_till(till, settings, [], no_display))


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PATH/TO/quennet", file=sys.stderr)
        return 1
    till = os.path.abspath(argv[1])
    if os.path.exists(f"/tmp/.X11-unix/X{NO_SERVER[1:]}"):
        print(f"FAIL: an X server holds display {NO_SERVER}, which the test needs free")
        return 1
    results = [run_case(till, name, settings) for name, settings in CASES]
    name, args = AFTER_END_OF_OPTIONS
    results.append(report(name, *run_till(till, {}, args, no_display)))
    results += [report(name, *run_till(till, settings, args, ended_with(1, expected)))
                for name, settings, args, expected in REFUSED]
    results += [report(name, *run_till(till, {}, args, ended_with(0, "", test)))
                for name, args, test in ANSWERED]
    for passed, said in results:
        print(("PASS: " if passed else "FAIL: ") + said)
    return 0 if all(passed for passed, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
