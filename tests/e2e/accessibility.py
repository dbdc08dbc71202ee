"""Reads the running Ostrolan through AT-SPI and drives it with real keys: names, roles and
descriptions of every control, the log's text, and the focus events of Tab and Shift+Tab.
usage: accessibility.py READY_FILE [-v]: touches READY_FILE once it listens; -v prints each
key's focus events."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GENERATE = "🎲 散らかし生成を実行 (F9)"
CLOSE = "❌ 閉じる (Ctrl+Q)"
ENTRY = "生成先フォルダー"
LOG = "実行ログ"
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


def controls(node):
    for child in node:
        yield child
        yield from controls(child)


def focused(application):
    for node in controls(application):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


focus_events = []


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source.name)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
open(sys.argv[1], "w").close()
application = find_application()
wait_for(lambda: focused(application), "a control with the focus")
window = application[0]
check(window.getRole() == pyatspi.ROLE_FRAME and window.name == "Ostrolan",
      f"window: {window.getRoleName()} {window.name!r}")

by_name = {node.name: node for node in controls(window) if node.name}
expected = {
    "🧹 Ostrolan": (pyatspi.ROLE_LABEL, ""),
    ENTRY: (pyatspi.ROLE_TEXT, ""),
    "参照...": (pyatspi.ROLE_PUSH_BUTTON, ""),
    "合計生成数:": (pyatspi.ROLE_LABEL, ""),
    "10 個": (pyatspi.ROLE_RADIO_BUTTON, ""),
    "20 個": (pyatspi.ROLE_RADIO_BUTTON, ""),
    "30 個": (pyatspi.ROLE_RADIO_BUTTON, ""),
    GENERATE: (pyatspi.ROLE_PUSH_BUTTON, "ショートカット: F9"),
    "実行ログ:": (pyatspi.ROLE_LABEL, ""),
    LOG: (pyatspi.ROLE_TEXT, ""),
    CLOSE: (pyatspi.ROLE_PUSH_BUTTON, "ショートカット: Ctrl+Q"),
}
for name, (role, description) in expected.items():
    node = by_name.get(name)
    check(node is not None, f"no control named {name!r}")
    if node is not None:
        check(node.getRole() == role, f"{name!r} is a {node.getRoleName()}")
        check(node.description == description, f"{name!r} describes itself as {node.description!r}")
check(by_name["20 個"].getState().contains(pyatspi.STATE_CHECKED), "20 個 is not checked")


def labelled_by(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


check(labelled_by(by_name["20 個"]) == ["合計生成数:"], f"20 個 labelled by {labelled_by(by_name['20 個'])}")

log = by_name[LOG].queryText()
log_text = log.getText(0, log.characterCount)
check("Ostrolan が起動しました。生成先を確認してください。" in log_text, f"log reads {log_text!r}")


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
for count, keys in (("20 個", []), ("30 個", ["Right"]), ("10 個", ["Up", "Up"])):
    subprocess.run(["xdotool", "mousemove", "--window", subprocess.check_output(
        ["xdotool", "getactivewindow"], text=True).strip(), "200", "60", "click", "1"], check=True)
    wait_for(lambda: focused(application) == ENTRY, "the click on the entry")
    if keys:
        walk("Tab", 2)
        for key in keys:
            press(key)
        walk("Shift+Tab", 2)
    check(focused(application) == ENTRY, f"start: {focused(application)!r} has the focus")
    order = [ "参照...", count, GENERATE, LOG, CLOSE, ENTRY]
    forward = walk("Tab", len(order))
    check(forward == order, f"Tab with {count}: {forward}")
    backward = walk("Shift+Tab", len(order))
    check(backward == order[-2::-1] + [ENTRY], f"Shift+Tab with {count}: {backward}")
    check(by_name[count].getState().contains(pyatspi.STATE_CHECKED), f"{count} is not checked")

sys.exit(1 if failures else 0)
