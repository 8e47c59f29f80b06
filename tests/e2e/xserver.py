"""What the tests that run the game on an X server of their own share."""
import os
import subprocess
import sys

SKIP = 77  # the exit status ctest reads as skipped


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_x(size):
    """An Xvfb of our own with a screen of `size` (width, height) on a free display,
    and the display's name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % size,
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            fail("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()
