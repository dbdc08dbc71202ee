# SPDX-License-Identifier: MIT
"""Reads the running Ostrolan through AT-SPI and drives it with real keys: names, roles and
descriptions of every control, what labels what, the log's text, the focus events of Tab and
Shift+Tab, and what a screen reader is told when a run ends.
usage: accessibility.py READY_FILE [-v]: touches READY_FILE once it listens; -v prints each
key's focus events."""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi import nodes
from expected import expected

GENERATE = expected("generate_name")
CLOSE = expected("close_name")
ENTRY = expected("entry_name")
LOG = expected("log_name")
BROWSE = expected("browse")
COUNT_LABEL = expected("count_label")
COUNT_GROUP = expected("count_group_name")
LOG_LABEL = expected("log_label")
COUNTS = [expected("count_choice", count) for count in (10, 20, 30)]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(condition, what, seconds=30):
    """Lets AT-SPI deliver its events until condition() holds; a failure after a long while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if condition():
            return True
        if time.monotonic() > deadline:
            check(False, f"waited {seconds} s for {what}")
            return False
        time.sleep(0.02)


def find_application():
    """Waits for the program to come onto the accessibility bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(300):
        for application in desktop:
            if application is not None and application.name == "ostrolan":
                return application
        time.sleep(0.1)
    sys.exit("FAIL: ostrolan is not on the accessibility bus")


def focused(application):
    for node in nodes(application):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


focus_events = []


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source.name)


inserted = []


def on_insert(event):
    if event.source.name == LOG:
        inserted.append(event.any_data)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
open(sys.argv[1], "w").close()
application = find_application()
wait_for(lambda: focused(application), "a control with the focus")
window = application[0]
check(window.getRole() == pyatspi.ROLE_FRAME and window.name == "Ostrolan",
      f"window: {window.getRoleName()} {window.name!r}")

by_name = {node.name: node for node in nodes(window) if node.name}
wanted = {
    "Ostrolan": (pyatspi.ROLE_LABEL, ""),
    ENTRY: (pyatspi.ROLE_TEXT, ""),
    BROWSE: (pyatspi.ROLE_PUSH_BUTTON, ""),
    COUNT_LABEL: (pyatspi.ROLE_LABEL, ""),
    **{count: (pyatspi.ROLE_RADIO_BUTTON, "") for count in COUNTS},
    GENERATE: (pyatspi.ROLE_PUSH_BUTTON, expected("generate_description")),
    LOG_LABEL: (pyatspi.ROLE_LABEL, ""),
    LOG: (pyatspi.ROLE_TEXT, ""),
    CLOSE: (pyatspi.ROLE_PUSH_BUTTON, expected("close_description")),
}
for name, (role, description) in wanted.items():
    node = by_name.get(name)
    check(node is not None, f"no control named {name!r}")
    if node is not None:
        check(node.getRole() == role, f"{name!r} is a {node.getRoleName()}")
        check(node.description == description, f"{name!r} describes itself as {node.description!r}")
check(by_name[COUNTS[1]].getState().contains(pyatspi.STATE_CHECKED), f"{COUNTS[1]} is not checked")


def labelled_by(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


group = by_name[COUNT_GROUP]
check(labelled_by(group) == [COUNT_LABEL], f"the count group labelled by {labelled_by(group)}")
check(sorted(child.name for child in group if child.getRole() == pyatspi.ROLE_RADIO_BUTTON) == COUNTS,
      f"the count group holds {[child.name for child in group]}")
check(labelled_by(by_name[LOG]) == [LOG_LABEL], f"the log labelled by {labelled_by(by_name[LOG])}")
check(not any(ord(c) > 0x2000 and not 0x3000 <= ord(c) <= 0x9fff and not 0xff00 <= ord(c) <= 0xffef
              for name in by_name for c in name), f"a name with an emoji: {list(by_name)}")

log = by_name[LOG].queryText()
log_text = log.getText(0, log.characterCount)
check(expected("started") in log_text, f"log reads {log_text!r}")


def press(key):
    """Presses key, which moves the focus, and waits for the focus event that says where to."""
    focus_events.clear()
    subprocess.run(["xdotool", "key", key], check=True)
    wait_for(lambda: focus_events and focus_events[-1] == focused(application), f"the focus event of {key}")


def walk(key, steps):
    """Presses key steps times; each time the last focus event must name the focused control."""
    seen = []
    for _ in range(steps):
        press(key)
        now = focused(application)
        check(focus_events and focus_events[-1] == now,
              f"{key}: focus events {focus_events} while {now!r} has the focus")
        seen.append(now)
        if "-v" in sys.argv:
            print(key, focus_events, now)
    return seen


# From the entry, Tab once round the window and Shift+Tab back, with each count chosen (each
# arrow moves the focus to the count it chooses).
for count, keys in ((COUNTS[1], []), (COUNTS[2], ["Right"]), (COUNTS[0], ["Up", "Up"])):
    subprocess.run(["xdotool", "mousemove", "--window", subprocess.check_output(
        ["xdotool", "getactivewindow"], text=True).strip(), "200", "60", "click", "1"], check=True)
    wait_for(lambda: focused(application) == ENTRY, "the click on the entry")
    if keys:
        walk("Tab", 2)
        for key in keys:
            press(key)
        walk("Shift+Tab", 2)
    check(focused(application) == ENTRY, f"start: {focused(application)!r} has the focus")
    order = [BROWSE, count, GENERATE, LOG, CLOSE, ENTRY]
    forward = walk("Tab", len(order))
    check(forward == order, f"Tab with {count}: {forward}")
    backward = walk("Shift+Tab", len(order))
    check(backward == order[-2::-1] + [ENTRY], f"Shift+Tab with {count}: {backward}")
    check(by_name[count].getState().contains(pyatspi.STATE_CHECKED), f"{count} is not checked")

# A run (of 10, chosen last above): the last insertion into the log is its end line, on its own.
inserted.clear()
subprocess.run(["xdotool", "key", os.environ["F9_KEY"]], check=True)
END = expected("done", 10)
wait_for(lambda: inserted and END in inserted[-1], "the run's end line inserted into the log")
last = inserted[-1].rstrip("\n\u2029") if inserted else ""
check(last.endswith("] " + END) and "\n" not in last and "\u2029" not in last, f"the last insertion: {inserted[-1:]!r}")

sys.exit(1 if failures else 0)
