# SPDX-License-Identifier: MIT
"""The texts of the program's folder chooser as a screen reader meets them (labels, buttons,
headings): one per line, once the chooser is on the accessibility bus."""
import time

import pyatspi



def names(node):
    """The names in node's tree. A view's rows come and go as it is read: a gone one is None."""
    for child in node:
        if child is not None:
            if child.name:
                yield child.name
            yield from names(child)


deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is None or application.name != "ostrolan":
                continue
            for window in application:
                if window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER):
                    texts = set(names(window))
                    if texts:
                        print("\n".join(sorted(texts)))
                        raise SystemExit(0)
        except SystemExit:
            raise
        except Exception:  # gone while it was read
            pass
    time.sleep(0.1)
raise SystemExit("the chooser is not on the accessibility bus")
