# SPDX-License-Identifier: MIT
"""A keyboard plugged into KWin for as long as this runs, through KWin's fake input device
(org_kde_kwin_fake_input):
   kwin_keys.py SOCKET
says "ready" once KWin has the device, then presses each chord read from a line of its input
(F9, ctrl+q) and says "done" once KWin has taken it.
KWin 6.7 drops the keyboard that Xwayland asks it for on behalf of XTEST, so xdotool's keys reach
no window there. The device stays for the whole session, as a person's keyboard does: KWin's
virtual screen has none of its own, and each time the last keyboard goes the seat loses its
keyboard, and Xwayland the focus of its windows with it. KWin offers the interface only to a
program whose desktop entry asks for it (kwin.sh writes one). Speaks the Wayland wire format
itself: Debian 12 has no Python binding for it."""
import os
import socket
import struct
import sys

# Linux input event codes.
KEYS = {"ctrl": 29, "q": 16, "f9": 67}
FAKE_INPUT = "org_kde_kwin_fake_input"
AUTHENTICATE, KEYBOARD_KEY = 0, 10
PRESSED, RELEASED = 1, 0


class Connection:
    def __init__(self, name):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], name))
        self.last_id = 1  # wl_display
        self.received = b""

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, target, opcode, *args):
        payload = b""
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b"\0"
                payload += struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)
            else:
                payload += struct.pack("=I", arg)
        self.socket.sendall(struct.pack("=II", target, (8 + len(payload)) << 16 | opcode) + payload)

    def roundtrip(self):
        """The events up to the server's answer to a wl_display.sync, as (object, opcode, payload)."""
        done = self.new_id()
        self.send(1, 0, done)
        events = []
        while True:
            while len(self.received) >= 8:
                target, word = struct.unpack_from("=II", self.received)
                size = word >> 16
                if len(self.received) < size:
                    break
                event = (target, word & 0xFFFF, self.received[8:size])
                self.received = self.received[size:]
                if event[0] == done:
                    return events
                if event[:2] == (1, 0):
                    raise SystemExit(f"KWin refused a request: {string_at(event[2], 8)[0]}")
                events.append(event)
            chunk = self.socket.recv(65536)
            if not chunk:
                raise SystemExit("KWin closed the connection")
            self.received += chunk


def string_at(payload, at):
    """The string at byte AT of PAYLOAD, and where what follows it starts."""
    (length,) = struct.unpack_from("=I", payload, at)
    return payload[at + 4:at + 4 + length - 1].decode(), at + 4 + (length + 3) // 4 * 4


def main(name):
    wayland = Connection(name)
    registry = wayland.new_id()
    wayland.send(1, 1, registry)  # wl_display.get_registry
    offered = {}
    for target, opcode, payload in wayland.roundtrip():
        if target == registry and opcode == 0:  # wl_registry.global
            (global_name,) = struct.unpack_from("=I", payload)
            interface, at = string_at(payload, 4)
            offered[interface] = (global_name, struct.unpack_from("=I", payload, at)[0])
    if FAKE_INPUT not in offered:
        raise SystemExit(f"KWin does not offer {FAKE_INPUT} to {os.path.realpath(sys.executable)}")
    global_name, version = offered[FAKE_INPUT]
    fake_input = wayland.new_id()
    wayland.send(registry, 0, global_name, FAKE_INPUT, min(version, 4), fake_input)  # wl_registry.bind
    wayland.send(fake_input, AUTHENTICATE, "Ostrolan tests", "keys pressed as a person presses them")
    wayland.roundtrip()
    print("ready", flush=True)
    for line in sys.stdin:
        chord = line.strip()
        codes = [KEYS[key.lower()] for key in chord.split("+")]
        for code in codes:
            wayland.send(fake_input, KEYBOARD_KEY, code, PRESSED)
        for code in reversed(codes):
            wayland.send(fake_input, KEYBOARD_KEY, code, RELEASED)
        wayland.roundtrip()
        print("done", flush=True)


if __name__ == "__main__":
    main(sys.argv[1])
