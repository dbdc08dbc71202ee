#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The stand-in portal of tests/portal_stub.cpp where no Qt can be built (the portable build's
# roots): the XDG desktop portal's Settings interface on the session bus.
# portal_stub.py SCHEME DELAY_MS: answers Read with SCHEME after DELAY_MS; each line "N" on stdin
# makes N the scheme and signals SettingChanged. Prints "ready" once it owns the portal's name.
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/portal/desktop"

scheme = int(sys.argv[1])
delay_ms = int(sys.argv[2])
loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    # The real portal wraps the value in two variants; so does this one.
    value = GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),))
    GLib.timeout_add(delay_ms, lambda: invocation.return_value(value) and False)


def line(source, condition):
    global scheme
    text = sys.stdin.readline()
    if not text:
        loop.quit()
        return False
    scheme = int(text)
    bus.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                    GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", scheme))))
    return True


bus.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], call, None, None)
owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                      GLib.Variant("(su)", ("org.freedesktop.portal.Desktop", 4)), None, 0, -1, None)
if owned.unpack()[0] != 1:
    sys.exit(1)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, line)
print("ready", flush=True)
loop.run()
