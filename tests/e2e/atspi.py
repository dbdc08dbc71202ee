# SPDX-License-Identifier: MIT
"""The running Ostrolan as AT-SPI shows it: its window, and its controls found by their names
and roles."""
import time

import pyatspi


def nodes(node):
    for child in node:
        yield child
        yield from nodes(child)


def window(seconds=30):
    """Waits for the program on the accessibility bus; its window, and its controls by name and
    role. A program that has just ended may linger there for a moment: it is passed over."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.name == "ostrolan" and application.childCount:
                    frame = application[0]
                    return frame, {(node.name, node.getRole()): node for node in nodes(frame) if node.name}
            except Exception:  # gone while it was read
                pass
        time.sleep(0.1)
    raise SystemExit("ostrolan is not on the accessibility bus")
