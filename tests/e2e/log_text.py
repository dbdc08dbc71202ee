# SPDX-License-Identifier: MIT
"""Prints the running Ostrolan's log as AT-SPI reads it, where no clipboard reaches the test
(Wayland), or with the argument "entry" the folder entry's text, which it reads without touching
the selection or the clipboard. Waits for the program on the accessibility bus."""
import sys

import pyatspi

from atspi import window
from expected import expected

name = expected("entry_name" if sys.argv[1:] == ["entry"] else "log_name")
box = window()[1].get((name, pyatspi.ROLE_TEXT))
if box is None:
    raise SystemExit(f"ostrolan's {name} is not on the accessibility bus")
text = box.queryText()
print(text.getText(0, text.characterCount), end="")
