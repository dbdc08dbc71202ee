# SPDX-License-Identifier: MIT
# A person's keyboard and mouse on mutter, through its remote desktop interface on the session
# bus: the input goes through the compositor as a real device's would, its own key bindings
# included. Prints "ready", then reads commands, one a line, and answers "done" to each:
#   key KEYSYM...   presses the keys in order and lets them go in reverse (a chord)
#   move DX DY      moves the pointer by DX, DY (the screen's edges stop it)
#   click           a left click where the pointer is
import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
BTN_LEFT = 0x110

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(path, interface, method, args=None):
    return bus.call_sync(SERVICE, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None)


# The session lives as long as this connection does.
session = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession").unpack()[0]
call(session, SESSION, "Start")
print("ready", flush=True)

for line in sys.stdin:
    command, *args = line.split()
    if command == "key":
        keysyms = [int(keysym, 0) for keysym in args]
        for keysym in keysyms:
            call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, True)))
        for keysym in reversed(keysyms):
            call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, False)))
    elif command == "move":
        call(session, SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(args[0]), float(args[1]))))
    elif command == "click":
        for pressed in (True, False):
            call(session, SESSION, "NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, pressed)))
    else:
        sys.exit(f"unknown command: {line.strip()}")
    print("done", flush=True)
