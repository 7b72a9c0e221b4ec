#!/usr/bin/env python3
"""Compares the JSON lines of a Windows run (under Wine) with the Linux build's.

compare_runs.py WINDOWS_JSON LINUX_JSON [WINDOWS_OUT LINUX_OUT]

Paths in the Windows lines are Z:\\... with backslashes: they are turned into the Linux form
(and then the Windows output folder, in Linux form, into the Linux one) before the lines are compared, photo by
photo, keyed by the source path. Prints each difference; exits 1 when there is any.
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
    win_json, linux_json = sys.argv[1], sys.argv[2]
    swaps = []
    if len(sys.argv) > 3:
        swaps.append((sys.argv[3], sys.argv[4]))
    windows = read(win_json, swaps)
    linux = read(linux_json, [])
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
