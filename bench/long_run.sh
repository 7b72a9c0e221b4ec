#!/usr/bin/env bash
# The windows through a long run: the real wizard and progress window stamp COUNT small photos
# (160 x 120), and then COUNT files that are no photos (every one fails, and the end-of-run list
# holds them all). Prints, as Markdown, the longest time the
# user-interface thread's event loop was kept from a 5 ms timer, and the resident memory of the
# process as the count passes each thousand.
# Usage: bench/long_run.sh [COUNT]   (default 20000; needs a Release build in build/app)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

count="${1:-20000}"
program="$project_root/build/app/bench/long_run_windows"
[ -x "$program" ] || build_project build/app Release -DSTAMPORA_TESTS=OFF

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$work/photos"
/usr/bin/python3 - "$work/small.ppm" <<'PYTHON'
import sys
width, height = 160, 120
pixels = bytearray()
for y in range(height):
    for x in range(width):
        pixels += bytes((x * 255 // width, y * 255 // height, 128))
open(sys.argv[1], "wb").write(b"P6 %d %d 255\n" % (width, height) + pixels)
PYTHON
cjpeg -quality 90 "$work/small.ppm" > "$work/small.jpg"
mkdir -p "$work/broken"
echo "not a photo" > "$work/broken.jpg"
for i in $(seq 1 "$count"); do
    cp "$work/small.jpg" "$work/photos/$i.jpg"
    cp "$work/broken.jpg" "$work/broken/$i.jpg"
done

echo "### $count small photos from the wizard ($(nproc) processors)"
echo
for case in stamped failed; do
    photos="$work/photos"
    [ "$case" = failed ] && photos="$work/broken"
    rm -rf "$work/out"
    "$program" "$photos" "$work/out" 2>/dev/null > "$work/figures"
    longest=$(sed -n 's/.*kept from its timer: \([0-9]*\) ms/\1/p' "$work/figures")
    seconds=$(sed -n 's/^run: \([0-9.]*\) s.*/\1/p' "$work/figures")
    first=$(grep -m1 '^resident memory' "$work/figures" || true)
    first=$(echo "$first" | sed 's/.* at \([0-9]*\) photos: \(.*\)/\2 at \1 photos/')
    last=$({ grep '^resident memory' "$work/figures" || true; } | tail -1 | sed 's/.* at \([0-9]*\) photos: \(.*\)/\2 at \1 photos/')
    case "$case" in
        stamped) echo "- every photo stamped: $seconds s; longest stall of the event loop $longest ms; resident memory $first, $last" ;;
        failed) echo "- every photo failed, all $count in the end-of-run list: $seconds s; longest stall $longest ms; resident memory $first, $last" ;;
    esac
done
