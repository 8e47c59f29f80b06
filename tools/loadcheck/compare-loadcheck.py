#!/usr/bin/env python3
"""Compares what two builds of varnex-loadcheck printed for the same files (say
Linux against Windows, or our D3DX against the SDK's): every mesh and texture line
must be equal, except that JPEG texels may differ by a few levels, since each build
decodes with its own library; those are compared from the --dump folders. Text must
keep the device state in both, and a Reset (Windows) must succeed.

    compare-loadcheck.py A.txt A-dump/ B.txt B-dump/ [--jpeg-tolerance N]
Exit status 0 when they agree, 1 otherwise.
"""
import argparse
import os
import sys


def read(path):
    """Lines by their first two words (kind and file name), in order."""
    entries = {}
    order = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if len(words) < 2:
                continue
            key = (words[0], words[1]) if words[0] in ("mesh", "texture") else (words[0], str(number))
            entries[key] = (line.rstrip("\r\n"), number)
            order.append(key)
    return entries, order


def texels(folder, number):
    with open(os.path.join(folder, "%d.raw" % number), "rb") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("a_dump")
    parser.add_argument("b")
    parser.add_argument("b_dump")
    parser.add_argument("--jpeg-tolerance", type=int, default=4)
    args = parser.parse_args()
    a, order = read(args.a)
    b, _ = read(args.b)
    failures = []
    same = 0
    worst = (0, 0.0, "")
    # Files in the order given: the dump of the n-th file is n.raw.
    files = [k for k in order if k[0] in ("mesh", "texture")]
    for index, key in enumerate(files, 1):
        line_a = a[key][0]
        line_b = b.get(key, ("(missing)", 0))[0]
        if line_a == line_b:
            same += 1
            continue
        wa, wb = line_a.split(), line_b.split()
        if key[0] == "texture" and key[1].lower().endswith((".jpg", ".jpeg")) and wa[:-1] == wb[:-1]:
            ta, tb = texels(args.a_dump, index), texels(args.b_dump, index)
            if len(ta) != len(tb):
                failures.append("%s: texel sizes %d and %d" % (key[1], len(ta), len(tb)))
                continue
            diffs = [abs(x - y) for x, y in zip(ta, tb)]
            largest = max(diffs) if diffs else 0
            share = sum(1 for d in diffs if d) / max(1, len(diffs))
            if largest > worst[0] or (largest == worst[0] and share > worst[1]):
                worst = (largest, share, key[1])
            if largest > args.jpeg_tolerance:
                failures.append("%s: JPEG texels differ by up to %d" % (key[1], largest))
            else:
                same += 1
            continue
        failures.append("%s\n  < %s\n  > %s" % (key[1], line_a, line_b))
    for name, entries in (("first", a), ("second", b)):
        texts = [line for (kind, _), (line, _) in entries.items() if kind == "text"]
        if not texts or any("keeps the device state" not in t for t in texts):
            failures.append("%s build: text drawing does not keep the device state: %s" % (name, texts))
        resets = [line for (kind, _), (line, _) in entries.items() if kind == "reset"]
        if any(not r.startswith("reset ok") for r in resets):
            failures.append("%s build: %s" % (name, resets))
    print("loadcheck: %d of %d files agree" % (same, len(files)), end="")
    if worst[2]:
        print("; JPEG texels within %d levels (worst %s, %.1f%% of bytes differ)" %
              (worst[0], worst[2], 100 * worst[1]), end="")
    print()
    for f in failures:
        print("loadcheck: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
