# SPDX-License-Identifier: MIT
"""Prints the running Ostrolan's log as AT-SPI reads it, where no clipboard reaches the test
(Wayland). Waits for the program on the accessibility bus."""
import sys
import time

import pyatspi

from expected import expected


def nodes(node):
    for child in node:
        yield child
        yield from nodes(child)


deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "ostrolan":
            for node in nodes(application):
                if node.getRole() == pyatspi.ROLE_TEXT and node.name == expected("log_name"):
                    text = node.queryText()
                    print(text.getText(0, text.characterCount), end="")
                    sys.exit(0)
    time.sleep(0.1)
sys.exit("ostrolan's log is not on the accessibility bus")
