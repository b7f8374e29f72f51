#!/usr/bin/python3
# Logs the accessible events that a screen reader has to read through as the
# clerk works: description changes, text inserted, caret moves,
# announcements and windows activated, from every application on the
# accessibility bus. It writes "listening" on its standard output once the
# registry has taken the listeners, then one JSON object per event: its
# CLOCK_MONOTONIC time, its AT-SPI type and its data, which is the text for
# text, a description, an announcement or a window's title, and null where
# the event carries a reference to an object instead (Qt 6.4 sends a changed
# description so), and the source's object path. The source is never asked
# about anything, so that the log adds no calls to what the application
# answers. It runs until it is
# ended; the accessibility bus is found through the environment.

import json
import sys
import time

import pyatspi

EVENTS = ("object:property-change:accessible-description", "object:text-changed:insert",
          "object:text-caret-moved", "object:announcement", "window:activate")


def log(event):
    data = event.any_data if isinstance(event.any_data, str) else None
    # The object's path is known to the event, and asks the source nothing.
    print(json.dumps({"time": time.monotonic(), "type": event.type, "data": data,
                      "source": event.source.path}), flush=True)


def main():
    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(log, kind)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
