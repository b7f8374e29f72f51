#!/usr/bin/python3
# An assistive technology that listens to every key, as a screen reader does:
# registers a synchronous AT-SPI keystroke listener for every key under every
# modifier combination, lets each key pass, and runs until it is ended. It
# also listens for window activation, as every screen reader does: Qt's
# bridge sends keys to the registry only while some client listens for
# events of the applications. It
# writes "listening" on its standard output once the registry has taken the
# listener. The accessibility bus is found through the environment.

import sys

import pyatspi


def let_pass(event):
    return False


def ignore(event):
    pass


def main():
    pyatspi.Registry.registerKeystrokeListener(
        let_pass, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
    pyatspi.Registry.registerEventListener(ignore, "window:activate")
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
