# SPDX-License-Identifier: MIT
"""Prints the running Ostrolan's log as AT-SPI reads it, where no clipboard reaches the test
(Wayland). Waits for the program on the accessibility bus."""
import pyatspi

from atspi import window
from expected import expected

log = window()[1].get((expected("log_name"), pyatspi.ROLE_TEXT))
if log is None:
    raise SystemExit("ostrolan's log is not on the accessibility bus")
text = log.queryText()
print(text.getText(0, text.characterCount), end="")
