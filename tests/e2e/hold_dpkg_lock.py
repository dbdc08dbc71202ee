# SPDX-License-Identifier: MIT
"""Holds dpkg's front-end lock for SECONDS (5 by default), as another apt would: prints "held"
once it has it. dpkg's lock is an fcntl lock, which flock(1) does not take."""
import fcntl
import sys
import time

with open("/var/lib/dpkg/lock-frontend", "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    print("held", flush=True)
    time.sleep(float(sys.argv[1]) if len(sys.argv) > 1 else 5)
