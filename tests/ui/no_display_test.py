#!/usr/bin/python3
# The till started where it has no display: no DISPLAY or WAYLAND_DISPLAY,
# an X display that no server holds, an empty and an unknown
# QT_QPA_PLATFORM, and Wayland with no compositor. Each time it must write
# one line to standard error that names what it tried (DISPLAY,
# WAYLAND_DISPLAY, QT_QPA_PLATFORM) and gives no advice to reinstall, write
# nothing on standard output, exit with status 1 (not end on a signal), and
# leave no core file, with core files allowed, in its working directory.
# Standard error is exactly that line and its newline; with QT_DEBUG_PLUGINS=1,
# which a user reporting a display problem is asked to run, Qt's account of
# the plugins it loaded (the X11 one among them) comes before it.
#
# Usage: /usr/bin/python3 no_display_test.py PATH/TO/quennet
#
# Exit status: 0 passed, 1 failed.

import os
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
    ("QT_QPA_PLATFORM unknown", {"QT_QPA_PLATFORM": "nosuchplatform"}),
    ("QT_QPA_PLATFORM=wayland, no compositor", {"QT_QPA_PLATFORM": "wayland"}),
    (f"DISPLAY={NO_SERVER}, QT_DEBUG_PLUGINS=1", {"DISPLAY": NO_SERVER, "QT_DEBUG_PLUGINS": "1"}),
]
DEBUG_SHOWS = "libqxcb.so"


def described(env, name):
    return f'{name}="{env[name]}"' if name in env else f"{name} unset"


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def run_case(till, name, settings):
    workdir = tempfile.mkdtemp(prefix="quennet-no-display-")
    try:
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        # Wayland looks for its compositor's socket here, and finds none.
        env.update(XDG_RUNTIME_DIR=workdir, **settings)
        done = subprocess.run([till], env=env, cwd=workdir, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60,
                              preexec_fn=allow_core_files)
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
        if "QT_DEBUG_PLUGINS" not in settings and debug:
            problems.append(f"more than the line on standard error: {debug!r}")
        if "QT_DEBUG_PLUGINS" in settings and DEBUG_SHOWS not in debug:
            problems.append(f"no debug output naming {DEBUG_SHOWS} before the line")
        if done.stdout:
            problems.append(f"standard output {done.stdout!r}")
        line = found or (done.stderr.splitlines() or [""])[-1]
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            if described(env, variable) not in line:
                problems.append(f"the line does not say {described(env, variable)}")
        if "einstall" in done.stderr:
            problems.append("it advises reinstalling")
        cores = [entry for entry in os.listdir(workdir) if entry.startswith("core")]
        if cores:
            problems.append(f"core files {cores}")
        said = f"status {done.returncode}: {done.stderr[-500:]!r}"
        return not problems, f"{name}: {said}" + "".join(f"\n    {p}" for p in problems)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PATH/TO/quennet", file=sys.stderr)
        return 1
    till = os.path.abspath(argv[1])
    if os.path.exists(f"/tmp/.X11-unix/X{NO_SERVER[1:]}"):
        print(f"FAIL: an X server holds display {NO_SERVER}, which the test needs free")
        return 1
    results = [run_case(till, name, settings) for name, settings in CASES]
    for passed, report in results:
        print(("PASS: " if passed else "FAIL: ") + report)
    return 0 if all(passed for passed, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
