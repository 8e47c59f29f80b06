#!/usr/bin/env python3
"""A drive recorded from real play, and played back exactly.

The game runs on an X server of its own (Xvfb) in a real window on the real clock,
so its frame times are real and uneven; xdotool presses keys and moves the mouse,
and the test host moves a scripted pad (DriveHost.cpp). The game writes its state
log (--state-log) and saves the drive on F12 and on Escape. varnex-replay --csv on
the saved drive, and the game watching it (--play), must each write that state log
again, byte for byte. Then bad drives: cut short, edited, not a drive at all, and
recorded by another build.

    drive_x11.py DRIVEHOST REPLAY ASSETS_DIR

Exits 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from xserver import SKIP, fail, start_x


def rows(path):
    try:
        with open(path) as f:
            return sum(1 for _ in f) - 1
    except OSError:
        return 0


def wait_rows(path, count, game):
    """Until the state log has `count` frames (the game runs slowly on a busy machine)."""
    deadline = time.time() + 60
    while rows(path) < count:
        if game.poll() is not None:
            fail("the game ended early, status %d" % game.returncode)
        if time.time() > deadline:
            fail("the game ran only %d frames in 60 s" % rows(path))
        time.sleep(0.05)


def same_file(a, b, what):
    with open(a, "rb") as f:
        x = f.read()
    with open(b, "rb") as f:
        y = f.read()
    if x != y:
        xl, yl = x.decode().splitlines(), y.decode().splitlines()
        for i, (p, q) in enumerate(zip(xl, yl)):
            if p != q:
                fail("%s: state logs differ at row %d:\n  game:   %s\n  replay: %s" % (what, i, p, q))
        fail("%s: %d rows, the game's state log has %d" % (what, len(yl) - 1, len(xl) - 1))


def main():
    host, replay, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    work = tempfile.mkdtemp(prefix="varnex-drive-")
    xvfb, display = start_x((1024, 768))
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "data"))
    drives = os.path.join(work, "data", "varnex", "drives")
    game_log = os.path.join(work, "game.csv")
    game = None
    try:
        # 1. Play: keys, the mouse on foot, the pad, a view change, F12, Escape.
        game = subprocess.Popen([host, "--state-log", game_log], cwd=assets, env=env,
                                stderr=subprocess.PIPE, text=True)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Varnex$"], env=env,
                               capture_output=True, text=True, timeout=60).stdout.split()
        if not found:
            fail("no window named Varnex")
        window = found[0]

        def x(*args):
            subprocess.run(["xdotool"] + list(args), env=env, timeout=30, check=True)

        x("windowfocus", "--sync", window)
        wait_rows(game_log, 5, game)
        x("keydown", "Up"); time.sleep(0.35); x("keyup", "Up")
        x("keydown", "Left"); time.sleep(0.2)
        x("mousemove", "--window", window, "400", "300")
        x("keyup", "Left")
        x("key", "F3")
        wait_rows(game_log, 100, game)  # the pad's moves (DriveHost.cpp) are done
        x("key", "p")  # on foot: the mouse turns the man
        for dx, dy in ((40, -10), (-70, 15), (25, 0)):
            x("mousemove_relative", "--", str(dx), str(dy))
            time.sleep(0.13)
        x("keydown", "Up"); time.sleep(0.5); x("keyup", "Up")
        x("key", "p")
        x("key", "F12")
        time.sleep(0.3)
        x("key", "Escape")
        try:
            status = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("Escape did not end the game")
        errors = game.stderr.read()
        game = None
        if status != 0:
            fail("the game ended with status %d: %s" % (status, errors))
        # F12 and quitting save the session's one file.
        so_far = re.findall(r"^varnex: drive so far saved to (.+)$", errors, re.M)
        saved = re.findall(r"^varnex: drive saved to (.+)$", errors, re.M)
        if len(saved) != 1 or so_far != saved:
            fail("expected a line for F12 and one for quitting, naming one file, got:\n" + errors)
        drive = saved[0]
        if os.listdir(drives) != [os.path.basename(drive)]:
            fail("the drives folder holds %s" % os.listdir(drives))
        with open(drive) as f:
            text = f.read()
        for needed in (" key UP down", " key P down", " mouse ", " pad plug", " pad unplug", " pad righttrigger",
                       " pad leftx", " pad x down", " pad dpleft down", " key F3 down"):
            if needed not in text:
                fail("the drive has no '%s' line" % needed.strip())
        steps = set(s for line in text.splitlines() if re.match(r"\d+ dt ", line) for s in line.split()[2:])
        frames = rows(game_log)
        if len(steps) < 10:
            fail("only %d different frame times in %d frames: not real play" % (len(steps), frames))
        seconds = sum(float(line.split(",")[1]) for line in open(game_log).read().splitlines()[1:])

        # 2. The same drive through varnex-replay: the same state log.
        replay_log = os.path.join(work, "replay.csv")
        r = subprocess.run([replay, "--csv", replay_log, drive], capture_output=True, text=True, timeout=120)
        if r.returncode != 0 or r.stderr:
            fail("varnex-replay: status %d, %s" % (r.returncode, r.stderr))
        same_file(game_log, replay_log, "varnex-replay --csv")

        # 3. Watched in the game at its pace: the same again; nothing new is saved.
        watch_log = os.path.join(work, "watch.csv")
        w = subprocess.run([host, "--play", drive, "--state-log", watch_log], cwd=assets, env=env,
                           capture_output=True, text=True, timeout=120)
        if w.returncode != 0:
            fail("--play: status %d, %s" % (w.returncode, w.stderr))
        same_file(game_log, watch_log, "varnex --play")
        if len(os.listdir(drives)) != 1:
            fail("watching saved a drive: %s" % os.listdir(drives))

        # 4. Bad drives: status 2 and the line in varnex-replay; one message in the game.
        lines = text.splitlines(keepends=True)
        cut = len(lines) * 2 // 3
        edited = lines[:4] + ["12 key NOSUCHKEY down\n"] + lines[4:]
        cases = (
            ("cut.txt", "".join(lines[:cut]), cut, "cut short"),
            ("edited.txt", "".join(edited), 5, "unknown key"),
            ("foreign.txt", "\x89PNG\r\n\x1a\n\x00\x00binary", 1, "expected"),
        )
        for name, content, line, reason in cases:
            path = os.path.join(work, name)
            with open(path, "w", newline="") as f:
                f.write(content)
            r = subprocess.run([replay, "--csv", os.devnull, path], capture_output=True, text=True, timeout=60)
            where = "%s:%d:" % (path, line)
            if r.returncode != 2 or where not in r.stderr or reason not in r.stderr:
                fail("varnex-replay on %s: status %d, '%s' (expected 2 and %s ... %s)" %
                     (name, r.returncode, r.stderr.strip(), where, reason))
            g = subprocess.run([host, "--play", path], cwd=assets, env=env, capture_output=True, text=True, timeout=60)
            boxes = [l for l in g.stderr.splitlines() if l.startswith("MessageBox:")]
            if g.returncode != 2 or len(boxes) != 1 or where not in boxes[0]:
                fail("the game on %s: status %d, messages %s" % (name, g.returncode, boxes))

        # 5. Another build's drive plays, with one line naming both builds.
        build = text.split()[1]
        other = os.path.join(work, "other.txt")
        with open(other, "w") as f:
            f.write(text.replace(build, "0.9-windows-0123abcd", 1))
        r = subprocess.run([replay, "--csv", os.path.join(work, "other.csv"), other], capture_output=True, text=True,
                           timeout=120)
        if r.returncode != 0 or "0.9-windows-0123abcd" not in r.stderr or build not in r.stderr:
            fail("another build's drive: status %d, '%s'" % (r.returncode, r.stderr.strip()))

        size = os.path.getsize(drive)
        print("%d frames in %.1f s of real play (%d frame times), drive %d bytes (%.0f bytes per minute)"
              % (frames, seconds, len(steps), size, size * 60 / seconds))
        print("varnex-replay --csv and varnex --play reproduce the game's state log byte for byte")
        return 0
    finally:
        if game:
            game.kill()
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
