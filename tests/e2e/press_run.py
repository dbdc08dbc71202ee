# SPDX-License-Identifier: MIT
"""Presses the running Ostrolan's run button through its accessible action, as a screen reader
does, where a test has no way to type into the window."""
import pyatspi

from atspi import window
from expected import expected

window()[1][(expected("generate_name"), pyatspi.ROLE_PUSH_BUTTON)].queryAction().doAction(0)
