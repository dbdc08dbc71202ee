# SPDX-License-Identifier: MIT
"""Stands in for the desktop's AT-SPI launcher on the test's own session bus: org.a11y.Bus gives
that same bus as the accessibility bus, and org.a11y.Status says that accessibility is on, as it
is while a screen reader runs. Prints "ready" once it owns its name."""
import os

from gi.repository import Gio, GLib

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>""").interfaces
ADDRESS = os.environ["DBUS_SESSION_BUS_ADDRESS"]


def call(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_value(GLib.Variant("(s)", (ADDRESS,)))


def on_bus(connection, name):
    for interface in INTERFACES:
        connection.register_object("/org/a11y/bus", interface, call, lambda *_: GLib.Variant("b", True), None)


def on_name(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                 lambda *_: os._exit(1))
GLib.MainLoop().run()
