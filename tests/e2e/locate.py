# SPDX-License-Identifier: MIT
"""Finds the running Ostrolan's controls through AT-SPI, by their names and roles, and prints
GENERATE_AT, CLOSE_AT, BROWSE_AT, ENTRY_AT and LOG_AT as shell assignments of "X Y" in the client area:
a point inside each, clear of its text (on a button, where its fill shows); and LOG_BOX, the log's
"X Y WIDTH HEIGHT" there. Waits until the window is laid out."""
import time

import pyatspi

from atspi import window
from expected import expected

WANTED = {
    "GENERATE_AT": (expected("generate_name"), pyatspi.ROLE_PUSH_BUTTON),
    "CLOSE_AT": (expected("close_name"), pyatspi.ROLE_PUSH_BUTTON),
    "BROWSE_AT": (expected("browse"), pyatspi.ROLE_PUSH_BUTTON),
    "ENTRY_AT": (expected("entry_name"), pyatspi.ROLE_TEXT),
    "LOG_AT": (expected("log_name"), pyatspi.ROLE_TEXT),
}


def point(key, x, y, width, height):
    if key == "ENTRY_AT":  # 12 in from its right end, after the text, which a click leaves whole
        return x + width - 12, y + height // 2
    if key == "LOG_AT":  # the first line's row, right of the shorter lines' ends
        return x + width - 30, y + 20
    return x + 6, y + height // 2  # left of the label


def located():
    frame, found = window()
    # On the screen, less the window's own place: Qt 6.4 gives the size of a control wrong in
    # window coordinates (it moves the left and top edges only).
    origin = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    boxes = {}
    for key, wanted in WANTED.items():
        if wanted not in found:
            return None
        box = found[wanted].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            return None
        boxes[key] = (box.x - origin.x, box.y - origin.y, box.width, box.height)
    return boxes


deadline = time.monotonic() + 30
while (boxes := located()) is None:
    if time.monotonic() > deadline:
        raise SystemExit(f"ostrolan's controls are not all on the accessibility bus: {sorted(window()[1])}")
    time.sleep(0.1)
for key, box in boxes.items():
    print('%s="%d %d"' % (key, *point(key, *box)))
print('LOG_BOX="%d %d %d %d"' % boxes["LOG_AT"])
