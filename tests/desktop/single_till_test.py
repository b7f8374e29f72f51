#!/usr/bin/python3
# One till per user and session, under Xvfb with openbox, and a claim that no
# one else can take or fake.
#
# - Handing over: a second start while one runs (its window minimised, then
#   covered by another window) must end with status 0 and leave one till
#   window, the first one, restored and active; so must two starts at the same
#   moment, a start that names the same display another way (unix:N, :N.0,
#   -display), a start whose caller went away before the answer, and starts
#   whose runtime directory differs in ways that must not matter (set or
#   unset, not the user's alone, too long for a socket, missing, TMPDIR
#   missing). None of them writes in its working directory. The socket is the
#   user's alone (mode 600); the till ends by Esc without leaving it; after a
#   crash, which leaves it, a new start opens a window of its own and the one
#   after that hands over to it. A start while another holds the claim's lock
#   waits for it, and gives up with one line and status 1.
# - Refusing (as root only, with a second user, nobody): a directory of
#   another user's where the till's own would be (an open one with a socket
#   that answers, a closed one, a link), a file or a link planted where the
#   till's socket or lock goes, a socket answered by another user, and a call
#   from another user to a running till. Each start ends with one line and
#   status 1, and nothing planted is taken as a till or followed.
# Windows are counted with `xdotool search --onlyvisible`.
#
# Usage: /usr/bin/python3 single_till_test.py PATH/TO/quennet
#
# It runs in a mount namespace of its own, with /tmp and /run/user private
# (as root, or in a user namespace otherwise), on desktops of its own
# (support/desktop/harness.py: Xvfb, openbox). Exit status: 0 passed, 1 failed,
# 77 skipped because a tool is missing or, for the second user's cases, root
# is (run by hand only; under CTest that is a failure).

import contextlib
import fcntl
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading

from placement_screen_test import TIMEOUT, screen_session  # also the harness's path
from harness import TILL_CAPTION, Failure, cannot_run, main, mount_private_tmp  # noqa: E402

CAPTION_PATTERN = f"^{TILL_CAPTION}$"
TOOLS = {"xdotool": "xdotool", "xmessage": "x11-utils", "unshare": "util-linux",
         "setpriv": "util-linux"}
# Set in the namespace the test runs in: "root" where it was started as root.
INSIDE = "QUENNET_SINGLE_TILL_INSIDE"
OTHER_UID = 65534  # nobody
# Longer than a socket's address can hold once the till's name is added.
LONG_NAME = "r" * 110
# How long a start waits for the lock before it gives up, and a margin.
LOCK_WAIT = 10.0


def visible_windows(session):
    found = session.run(["xdotool", "search", "--onlyvisible", "--name", CAPTION_PATTERN])
    return found.stdout.split()


def active_window(session):
    return session.run(["xdotool", "getactivewindow"]).stdout.strip()


def as_user(uid, argv):
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--", *argv]


def start(session, name, till, env, args=(), uid=None, cwd=None):
    argv = [till, *args]
    if uid is not None:
        argv = as_user(uid, argv)
    with open(session.log_path(name), "wb") as log:
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                cwd=cwd, start_new_session=True)
    session.started.append(proc)
    return proc


def ended(session, name, proc, timeout=TIMEOUT):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"the {name} start still runs after {timeout:g} s; windows "
                      f"{visible_windows(session)}" + session.log_tail(name))


def said(session, name):
    with open(session.log_path(name), errors="replace") as log:
        return log.read()


def handed_over(session, till, name, env, window, args=(), uid=None, cwd=None):
    """A start that must hand over to the till whose window is `window`:
    status 0, and that window alone on the screen, active."""
    status = ended(session, name, start(session, name, till, env, args, uid, cwd))
    if status != 0:
        raise Failure(f"the {name} start ended with status {status}" + session.log_tail(name))
    session.wait_for(lambda: visible_windows(session) == [window] and
                     active_window(session) == window,
                     f"after the {name} start the first till's window is not alone and active "
                     f"(windows {visible_windows(session)}, active {active_window(session)})",
                     name, TIMEOUT)


def refused(session, till, name, env, expected, uid=None):
    """A start that must end with one line that contains `expected`, and
    status 1, without a window."""
    status = ended(session, name, start(session, name, till, env, uid=uid), LOCK_WAIT + TIMEOUT)
    lines = said(session, name).splitlines()
    if status != 1 or len(lines) != 1 or expected not in lines[0]:
        raise Failure(f"the {name} start: status {status}, standard error {lines}, where "
                      f"status 1 and one line with {expected!r} were expected")
    if visible_windows(session):
        raise Failure(f"the {name} start left windows {visible_windows(session)}")
    return lines[0]


def first_till(session, till, env, uid=None, name="first"):
    proc = start(session, name, till, env, uid=uid)
    windows = session.wait_for(lambda: visible_windows(session), "no till window appeared",
                               name, TIMEOUT)
    if len(windows) != 1:
        raise Failure(f"the first start shows {len(windows)} windows")
    return proc, windows[0]


def claim_socket(directory):
    """The till's socket in `directory`, or None while there is none."""
    for entry in os.listdir(directory):
        path = os.path.join(directory, entry)
        if entry.startswith("quennet-") and stat.S_ISSOCK(os.lstat(path).st_mode):
            return path
    return None


def end_by_escape(session, name, proc, window):
    session.run(["xdotool", "windowactivate", "--sync", window])
    session.wait_for(lambda: active_window(session) == window, "the till is not active")
    session.run(["xdotool", "key", "Escape"])
    status = ended(session, name, proc)
    if status != 0:
        raise Failure(f"the till ended by Esc with status {status}" + session.log_tail(name))


def handing_over(session, till, report):
    """The starts that must meet the running till."""
    env = dict(session.env, QT_QPA_PLATFORM="xcb")
    runtime = env["XDG_RUNTIME_DIR"]
    first, window = first_till(session, till, env)
    report.append(f"first start: 1 window ({window})")
    socket_path = session.wait_for(lambda: claim_socket(runtime), "no socket", "first")
    mode = os.lstat(socket_path)
    if stat.S_IMODE(mode.st_mode) != 0o600 or mode.st_uid != os.geteuid():
        raise Failure(f"the socket {socket_path} has mode {stat.S_IMODE(mode.st_mode):o}, "
                      f"owner {mode.st_uid}")
    report.append("the socket is the user's alone (mode 600)")

    session.run(["xdotool", "windowminimize", "--sync", window])
    handed_over(session, till, "second", env, window)
    report.append("a start with the till minimised: status 0, 1 window, active")

    # Another window in front, with the keyboard: the till must take it back.
    cover = start(session, "cover", "xmessage", env,
                  ["-geometry", "1000x700+0+0", "cover"])
    covering = session.wait_for(
        lambda: session.run(["xdotool", "search", "--onlyvisible", "--name", "^xmessage$"])
        .stdout.split(), "the covering window did not appear", "cover")[0]
    session.run(["xdotool", "windowactivate", "--sync", covering])
    session.wait_for(lambda: active_window(session) == covering, "the cover is not active")
    handed_over(session, till, "covered", env, window)
    session.stop(cover)
    report.append("a start with the till behind another window: the till active")

    display = env["DISPLAY"]
    number = display.lstrip(":")
    spellings = [("screen", {"DISPLAY": f"{display}.0"}, ()),
                 ("option", {"DISPLAY": ":999"}, ("-display", display))]
    # Older libxcb reads unix:N as the local display N, newer as a host.
    reaches = session.run(["xprop", "-root", "-display", f"unix:{number}"]).returncode == 0
    if reaches:
        spellings.append(("unix", {"DISPLAY": f"unix:{number}"}, ()))
    for name, changes, args in spellings:
        handed_over(session, till, name, dict(env, **changes), window, args)
    report.append(f"DISPLAY={display}.0, -display {display}" +
                  (f" and DISPLAY=unix:{number}: one till" if reaches else
                   f": one till (unix:{number} reaches no X server with this libxcb)"))

    both = [start(session, name, till, env) for name in ("third", "fourth")]
    for name, proc in zip(("third", "fourth"), both):
        if ended(session, name, proc) != 0:
            raise Failure(f"the {name} start failed" + session.log_tail(name))
    if visible_windows(session) != [window]:
        raise Failure(f"after two starts at once the windows are {visible_windows(session)}")
    report.append("two starts at once: both status 0, 1 window")

    # Callers that go before the answer: the till must not end with SIGPIPE.
    for _ in range(3):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as caller:
            caller.connect(socket_path)
            caller.sendall(b"\n")
    handed_over(session, till, "after-gone", env, window)
    report.append("callers gone before the answer: the till still answers")

    if first.poll() is not None:
        raise Failure(f"the first till ended with status {first.returncode}")
    os.killpg(first.pid, signal.SIGKILL)
    first.wait(timeout=TIMEOUT)
    session.wait_for(lambda: not visible_windows(session), "the killed till's window stayed",
                     "first", TIMEOUT)
    after, window = first_till(session, till, env, name="after")
    handed_over(session, till, "after-crash", env, window)
    end_by_escape(session, "after", after, window)
    if claim_socket(runtime):
        raise Failure(f"the till ended by Esc left its socket {claim_socket(runtime)}")
    report.append("after a crash: a window of its own, the next start hands over; Esc leaves "
                  "no socket")


def runtime_directories(session, till, report):
    """Starts whose runtime directories differ but whose session is one."""
    user_runtime = f"/run/user/{os.geteuid()}"
    os.makedirs(user_runtime, mode=0o700)
    env = {key: value for key, value in session.env.items() if key != "XDG_RUNTIME_DIR"}
    env["QT_QPA_PLATFORM"] = "xcb"
    first, window = first_till(session, till, env)
    session.wait_for(lambda: claim_socket(user_runtime), f"no socket in {user_runtime}", "first")
    scratch = tempfile.mkdtemp(prefix="runtime-")
    shared = os.path.join(scratch, "shared")
    os.makedirs(shared, mode=0o700)
    os.chmod(shared, 0o755)
    long_runtime = os.path.join(scratch, LONG_NAME)
    os.makedirs(long_runtime, mode=0o700)
    for name, changes in [
        ("runtime-set", {"XDG_RUNTIME_DIR": user_runtime}),
        ("runtime-shared", {"XDG_RUNTIME_DIR": shared}),
        ("runtime-long", {"XDG_RUNTIME_DIR": long_runtime}),
        ("runtime-missing", {"XDG_RUNTIME_DIR": os.path.join(scratch, "missing")}),
        ("tmpdir-missing", {"TMPDIR": "/nonexistent"}),
    ]:
        workdir = tempfile.mkdtemp(prefix="cwd-")
        handed_over(session, till, name, dict(env, **changes), window, cwd=workdir)
        if os.listdir(workdir):
            raise Failure(f"the {name} start wrote {os.listdir(workdir)} in its directory")
    for directory in (shared, long_runtime):
        if os.listdir(directory):
            raise Failure(f"a start wrote {os.listdir(directory)} in {directory}")
    report.append(f"XDG_RUNTIME_DIR={user_runtime}, unset, of mode 755, of 110 characters, "
                  "missing, and TMPDIR missing: one till, nothing written in the working "
                  "directory")
    end_by_escape(session, "first", first, window)
    shutil.rmtree(user_runtime)


def own_directory(session, till, report):
    """Without a runtime directory: the till's own under /tmp, its lock."""
    env = {key: value for key, value in session.env.items() if key != "XDG_RUNTIME_DIR"}
    env["QT_QPA_PLATFORM"] = "xcb"
    own = f"/tmp/quennet-{os.geteuid()}"
    first, window = first_till(session, till, env)
    mode = os.lstat(own)
    if not stat.S_ISDIR(mode.st_mode) or stat.S_IMODE(mode.st_mode) != 0o700:
        raise Failure(f"{own} has mode {mode.st_mode:o}")
    socket_path = session.wait_for(lambda: claim_socket(own), f"no socket in {own}", "first")
    handed_over(session, till, "second", env, window)
    end_by_escape(session, "first", first, window)
    report.append(f"no runtime directory: {own} of mode 700, one till")

    with open(socket_path + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        line = refused(session, till, "locked-out", env, "held the lock")
    report.append(f"a start while the lock is held: status 1, {line!r}")
    return socket_path


def planted(session, till, socket_path, report):
    """What is found where the till's socket and lock go."""
    env = {key: value for key, value in session.env.items() if key != "XDG_RUNTIME_DIR"}
    env["QT_QPA_PLATFORM"] = "xcb"
    lock_path = socket_path + ".lock"
    with open(socket_path, "w") as planted_file:
        planted_file.write("not a socket\n")
    refused(session, till, "planted-file", env, f"{socket_path} is not a till's socket")
    os.unlink(socket_path)
    target = os.path.join(os.path.dirname(socket_path), "target")
    os.unlink(lock_path)
    os.symlink(target, lock_path)
    refused(session, till, "planted-link", env, "cannot open the lock")
    if os.path.lexists(target):
        raise Failure(f"a start followed the link at {lock_path}")
    os.unlink(lock_path)
    report.append("a file at the socket's path, a link at the lock's: status 1, one line, "
                  "nothing followed")


@contextlib.contextmanager
def answering_socket(path, uid):
    """A socket at `path` that says the till has come to the front to
    everyone, bound by this process and then given to `uid`."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    os.chown(path, uid, uid)
    os.chmod(path, 0o777)
    listener.listen(8)
    stop = threading.Event()

    def answer():
        listener.settimeout(0.1)
        while not stop.is_set():
            try:
                caller, _ = listener.accept()
            except (socket.timeout, OSError):
                continue
            with caller:
                try:
                    caller.sendall(b"F")
                except OSError:
                    pass  # a caller that did not wait for the answer

    thread = threading.Thread(target=answer, daemon=True)
    thread.start()
    try:
        yield
    finally:
        stop.set()
        thread.join()
        listener.close()
        os.unlink(path)


def another_user(session, till, socket_name, report):
    """A second local user, nobody, against the clerk's starts."""
    env = {key: value for key, value in session.env.items() if key != "XDG_RUNTIME_DIR"}
    env["QT_QPA_PLATFORM"] = "xcb"
    own = f"/tmp/quennet-{os.geteuid()}"
    shutil.rmtree(own, ignore_errors=True)
    elsewhere = tempfile.mkdtemp(prefix="elsewhere-")
    os.chown(elsewhere, OTHER_UID, OTHER_UID)
    for name, plant, expected in [
        ("open-directory", lambda: (os.mkdir(own, 0o777), os.chmod(own, 0o777)),
         "owned by user 65534"),
        ("closed-directory", lambda: os.mkdir(own, 0o700), "owned by user 65534"),
        ("linked-directory", lambda: os.symlink(elsewhere, own), "a symbolic link"),
    ]:
        plant()
        os.lchown(own, OTHER_UID, OTHER_UID)
        with contextlib.ExitStack() as stack:
            if name == "open-directory":
                # Where the till's socket would be, one that answers.
                stack.enter_context(answering_socket(os.path.join(own, socket_name), OTHER_UID))
            line = refused(session, till, name, env, expected)
        if os.path.islink(own):
            os.unlink(own)
        else:
            shutil.rmtree(own)
        report.append(f"{name} of nobody's at {own}: status 1, {line!r}")

    # The clerk is nobody, with a runtime directory of its own.
    runtime = f"/run/user/{OTHER_UID}"
    os.makedirs(runtime, mode=0o700)
    os.chown(runtime, OTHER_UID, OTHER_UID)
    clerk_env = dict(env, XDG_RUNTIME_DIR=runtime, HOME=runtime)
    first, window = first_till(session, till, clerk_env, uid=OTHER_UID)
    socket_path = session.wait_for(lambda: claim_socket(runtime), "no socket", "first")
    # Answered from the event loop: the window is built and shown by then.
    handed_over(session, till, "second", clerk_env, window, uid=OTHER_UID)
    session.run(["xdotool", "windowminimize", "--sync", window])
    session.wait_for(lambda: not visible_windows(session), "the till did not minimise")
    # A call from root, who can reach the socket: no answer, nothing raised.
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as caller:
        caller.settimeout(TIMEOUT)
        caller.connect(socket_path)
        try:
            caller.sendall(b"\n")
            answer = caller.recv(1)
        except (BrokenPipeError, ConnectionResetError):  # closed before or with the line unread
            answer = b""
    if answer or visible_windows(session):
        raise Failure(f"a call from user 0 got {answer!r} and windows {visible_windows(session)}")
    handed_over(session, till, "third", clerk_env, window, uid=OTHER_UID)
    os.killpg(first.pid, signal.SIGKILL)
    first.wait(timeout=TIMEOUT)
    session.wait_for(lambda: not visible_windows(session), "the killed till's window stayed")
    report.append("a call from user 0 to nobody's till: no answer, the window stays minimised")

    os.unlink(socket_path)
    with answering_socket(socket_path, OTHER_UID):
        line = refused(session, till, "other-peer", clerk_env, "answered by user 0",
                       uid=OTHER_UID)
    report.append(f"a socket of nobody's answered by user 0: status 1, {line!r}")
    shutil.rmtree(runtime)


def mount(*argv):
    mounted = subprocess.run(["mount", *argv], capture_output=True, text=True)
    if mounted.returncode != 0:
        raise Failure(f"cannot mount {argv[-1]} ({' '.join(argv)}): {mounted.stderr.strip()}")


def private_directories():
    """/run/user and /tmp of the namespace's own; what the test runs from
    stays in view (mount_private_tmp)."""
    mount("-t", "tmpfs", "-o", "mode=755", "tmpfs", "/run/user")
    mount_private_tmp()


def inside(till):
    private_directories()
    report = []
    try:
        with screen_session("single", 1024, 768) as session:
            handing_over(session, till, report)
        with screen_session("runtime", 1024, 768) as session:
            runtime_directories(session, till, report)
            socket_path = own_directory(session, till, report)
            planted(session, till, socket_path, report)
            if os.environ[INSIDE] == "root":
                another_user(session, till, os.path.basename(socket_path), report)
    except Failure as failure:
        print(f"FAIL: {failure}")
        for line in report:
            print(f"  passed: {line}")
        return 1
    print("PASS: " + "; ".join(report))
    if os.environ[INSIDE] != "root":
        return cannot_run("the cases of a second local user need root",
                          "run the test as root")
    return 0


def run(till):
    if INSIDE in os.environ:
        return inside(till)
    namespace = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        namespace[1:1] = ["--user", "--map-root-user"]
    env = dict(os.environ, **{INSIDE: "root" if os.geteuid() == 0 else "user"})
    return subprocess.run([*namespace, sys.executable, os.path.abspath(__file__), till],
                          env=env).returncode


if __name__ == "__main__":
    sys.exit(main(run, tools=TOOLS))
