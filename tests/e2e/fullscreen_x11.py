#!/usr/bin/env python3
"""Alt+Enter pressed for real: the game on its own X server (Xvfb, a wide 1280 x 720
screen) with a window manager (openbox: on X11 full screen is the window manager's
job), keys sent with xdotool, the window measured with xwininfo and photographed
with xwd.

Full screen must cover the screen with a sharp picture of the scene and its overlay,
not stretched (the camera's aspect follows the screen's); Alt+Enter again must bring
back the 800 x 600 window; Escape must still end the game.

    fullscreen_x11.py VARNEX ASSETS_DIR

Exits 77 (skipped) when Xvfb, openbox, xdotool, xwininfo or xwd is missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import time

from xserver import SKIP, fail, start_x

SCREEN = (1280, 720)
WINDOW = (800, 600)


def run(env, *args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=30)


def geometry(env, window):
    """Position and size of the window's client area on the screen."""
    info = run(env, "xwininfo", "-id", window).stdout
    fields = {}
    for line in info.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            fields[key.strip()] = value.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def settle(env, window, check):
    """Photographs the window until `check` (of its geometry and picture) finds nothing
    wrong, and hands both back: the game may still be loading, or the window manager
    resizing. Fails with the last complaint after 30 seconds."""
    deadline = time.time() + 30
    while True:
        g = geometry(env, window)
        picture = photograph(env, window)
        complaint = check(g, *picture) if picture[0] else "xwd could not photograph the window"
        if complaint is None:
            return g, picture
        if time.time() > deadline:
            fail(complaint)
        time.sleep(0.2)


def photograph(env, window):
    """The window's pixels as rows of (r, g, b), from xwd's dump."""
    data = subprocess.run(["xwd", "-id", window, "-silent"], env=env, capture_output=True, timeout=30).stdout
    if len(data) < 100:
        return 0, 0, []
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    red, green, blue, colours = h[14], h[15], h[16], h[19]
    size = bits_per_pixel // 8
    if size not in (3, 4):
        return 0, 0, []
    start = header_size + colours * 12
    if len(data) < start + height * bytes_per_line:
        return 0, 0, []
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
        values = (int.from_bytes(line[i:i + size], order) for i in range(0, width * size, size))
        rows.append([((v & red) >> 16, (v & green) >> 8, v & blue) for v in values])
    return width, height, rows


def white_text(rows):
    """Where the hint's white letters are, in the top-left corner (pixel coordinates)."""
    return {(x, y) for y in range(24) for x in range(220) if rows[y][x] == (255, 255, 255)}


def same_letters(a, b):
    """The same white pixels, but for a few at the letters' edges over a light background."""
    return len(a & b) >= 0.95 * len(a | b)


def car_box(width, height, rows):
    """Width over height of the red car's outline; the camera looks down on it, centred."""
    xs, ys = [], []
    for y in range(height // 4, 3 * height // 4):
        for x in range(width // 4, 3 * width // 4):
            r, g, b = rows[y][x]
            if r > 150 and g < 90 and b < 90:
                xs.append(x)
                ys.append(y)
    if len(xs) < 1000:
        return None
    return (max(xs) - min(xs) + 1) / (max(ys) - min(ys) + 1)


def main():
    varnex, assets = os.path.abspath(sys.argv[1]), sys.argv[2]
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xwd"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    xvfb, display = start_x(SCREEN)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
    wm = game = None
    try:
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        game = subprocess.Popen([varnex, "--no-recording"], cwd=assets, env=env)
        found = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Varnex$").stdout.split()
        if not found:
            fail("no window named Varnex")
        window = found[0]

        def alt_enter():
            run(env, "xdotool", "windowactivate", "--sync", window)
            run(env, "xdotool", "key", "--clearmodifiers", "alt+Return")

        def in_window(g, w, h, rows):
            if g[2:] != WINDOW:
                return "the window is %dx%d, not %dx%d" % (g[2:] + WINDOW)
            if len(white_text(rows)) < 50:
                return "no overlay text in the window"
            if car_box(w, h, rows) is None:
                return "no car in the middle of the window"
            return None

        before, (w, h, windowed) = settle(env, window, in_window)
        letters = white_text(windowed)
        aspect = car_box(w, h, windowed)

        def in_full_screen(g, w, h, rows):
            if g != (0, 0) + SCREEN:
                return "full screen is %dx%d at %d,%d, not the whole screen" % (g[2:] + g[:2])
            if (w, h) != SCREEN:
                return "the full-screen picture is %dx%d" % (w, h)
            # Sharp: the overlay's letters on the very pixels they had in the window,
            # which a stretched 800 x 600 picture would blur and move.
            if not same_letters(white_text(rows), letters):
                return "the overlay's letters moved or blurred in full screen"
            # Not stretched: the car keeps its proportions on the wider screen.
            full = car_box(w, h, rows)
            if full is None or abs(full / aspect - 1) > 0.05:
                return "the car is %s wide for 1 high in full screen, %.3f in the window" % (full, aspect)
            return None

        alt_enter()
        _, (w, h, full) = settle(env, window, in_full_screen)
        full_aspect = car_box(w, h, full)

        def back_in_window(g, w, h, rows):
            if g != before:
                return "the window came back as %dx%d at %d,%d, not as before" % (g[2:] + g[:2])
            if not same_letters(white_text(rows), letters) or abs((car_box(w, h, rows) or 0) / aspect - 1) > 0.01:
                return "the window's picture is not the one it had"
            return None

        alt_enter()
        settle(env, window, back_in_window)

        run(env, "xdotool", "windowactivate", "--sync", window)
        run(env, "xdotool", "key", "Escape")
        if game.wait(timeout=10) != 0:
            fail("the game ended with status %d" % game.returncode)
        game = None
        print("full screen %dx%d and back to %dx%d; car proportions %.3f / %.3f" %
              (SCREEN + WINDOW + (full_aspect, aspect)))
        return 0
    finally:
        for p in (game, wm, xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()


if __name__ == "__main__":
    sys.exit(main())
