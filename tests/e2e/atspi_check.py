#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI (run under
with_atspi.sh): the first speed field's text and caret, and the events when a key
is typed into it. atspi_check.py PROGRAM"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = 60  # seconds for anything to come: the machine may be busy


def fail(why):
    print("atspi_check: " + why, file=sys.stderr)
    sys.exit(1)


def find(program):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != program.pid:
                continue
            fields = pyatspi.findAllDescendants(
                app, lambda a: a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))
            if len(fields) == 3:
                return fields
        time.sleep(0.1)
    fail("the program's three fields never appeared on the accessibility bus")


def read(field):
    text = field.queryText()
    return text.getText(0, -1), text.caretOffset


program = subprocess.Popen([sys.argv[1]])
try:
    fields = find(program)
    first = min(fields, key=lambda f: f.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
    if first.name != "Rotation speed about X":
        fail("the first field is named %r" % first.name)
    # At the start the text is selected, with the caret at its end.
    if read(first) != ("0,01", 4):
        fail("the first field reads %r (text, caret), not ('0,01', 4)" % (read(first),))

    heard = []

    def listen(event):
        if event.source == first:
            heard.append((event.type, event.detail1, event.any_data))
            if event.type == "object:text-caret-moved" and any(h[0].endswith("insert") for h in heard):
                pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(listen, "object:text-changed", "object:text-caret-moved")

    def type_key():
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "7"], check=True)
        return False

    GLib.timeout_add(100, type_key)
    GLib.timeout_add_seconds(WAIT, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()

    if ("object:text-changed:insert", 0, "7") not in heard:
        fail("no text-inserted event for the typed 7: heard %r" % heard)
    if ("object:text-caret-moved", 1, None) not in [(t, d, None) for t, d, _ in heard]:
        fail("no caret-moved event to 1: heard %r" % heard)
    if read(first) != ("7", 1):
        fail("after typing, the field reads %r, not ('7', 1)" % (read(first),))
finally:
    program.terminate()
    code = program.wait(timeout=WAIT)
if code != 0:
    fail("the program ended with %d" % code)
print("atspi_check: read the field, heard the typing")
