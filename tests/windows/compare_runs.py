#!/usr/bin/env python3
"""Compares the JSON lines of a Windows run (under Wine) with the Linux build's.

compare_runs.py [--lossless-either] WINDOWS_JSON LINUX_JSON [WINDOWS_OUT LINUX_OUT]

Paths in the Windows lines are Z:\\... with backslashes: they are turned into the Linux form
(and then the Windows output folder, in Linux form, into the Linux one) before the lines are compared, photo by
photo, keyed by the source path. With --lossless-either, "splice" and "transcode" count as one:
which of the two lossless paths serves a photo turns on a pixel of the stamp's extent at the
picture's edge (a 606x177 photo is spliced at 11 and 13 points, transcoded at 12), and the two
systems' glyph metrics move that extent by a pixel or two. Prints each difference; exits 1 when there is any.
"""
import json
import sys


def normalise(value, swaps):
    if isinstance(value, str):
        if value.startswith("Z:\\"):
            value = value[2:].replace("\\", "/")
        for old, new in swaps:
            value = value.replace(old, new)
        return value
    if isinstance(value, list):
        return [normalise(v, swaps) for v in value]
    if isinstance(value, dict):
        return {k: normalise(v, swaps) for k, v in value.items()}
    return value


def read(path, swaps):
    lines = {}
    with open(path, encoding="utf-8") as f:  # fails on anything but proper UTF-8
        for raw in f:
            raw = raw.strip()
            if not raw:
                continue
            record = normalise(json.loads(raw), swaps)
            lines[record.get("path", raw)] = record
    return lines


def main():
    args = sys.argv[1:]
    either = args[:1] == ["--lossless-either"]
    if either:
        args = args[1:]
    win_json, linux_json = args[0], args[1]
    swaps = []
    if len(args) > 2:
        swaps.append((args[2], args[3]))
    windows = read(win_json, swaps)
    linux = read(linux_json, [])
    if either:
        for lines in (windows, linux):
            for record in lines.values():
                if record.get("method") in ("splice", "transcode"):
                    record["method"] = "splice or transcode"
    failed = False
    for path in sorted(set(windows) | set(linux)):
        w, l = windows.get(path), linux.get(path)
        if w != l:
            failed = True
            print(f"  differs for {path}:\n    windows: {w}\n    linux:   {l}")
    print(f"  {len(linux)} Linux lines, {len(windows)} Windows lines compared")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
