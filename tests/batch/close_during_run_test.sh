#!/usr/bin/env bash
# Closes the progress window in the middle of an overwrite run over 400 photos (so many that a
# machine with many processors cannot finish them first), ten times, at a random moment after
# the first photo. Every time the program must exit with 0, and leave every
# photo whole (its original bytes, or stamped and decoding cleanly) and no temporary file; and
# at least one close must have come in the middle of the run.
set -euo pipefail
harness="$1"
photos="$2"
rounds="${3:-10}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

mkdir -p "$work/originals"
count=400
for i in $(seq 1 $((count / 2))); do
    cp "$photos/drewnoakes/Sony DSC-HX5V (2).jpg" "$work/originals/sony-$i.jpg"
    cp "$photos/drewnoakes/Samsung GT-I9000 (Galaxy S).jpg" "$work/originals/samsung-$i.jpg"
done
chmod u+w "$work/originals"/*.jpg

middle=0
for round in $(seq 1 "$rounds"); do
    rm -rf "$work/photos" && cp -r "$work/originals" "$work/photos"
    delay=$(( RANDOM % 150 ))
    status=0
    "$harness" --overwrite --close-after "$delay" "$work/photos" >"$work/log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "round $round (closed after $delay ms): exit code $status"; cat "$work/log"; exit 1
    fi
    left=$(find "$work/photos" -name '.stampora-*' | wc -l)
    if [ "$left" -ne 0 ]; then
        echo "round $round: $left temporary files left behind"; exit 1
    fi
    stamped=0
    for photo in "$work/photos"/*.jpg; do
        name="$(basename "$photo")"
        if cmp -s "$photo" "$work/originals/$name"; then
            continue
        fi
        if ! djpeg "$photo" 2>"$work/djpeg" >/dev/null || [ -s "$work/djpeg" ]; then
            echo "round $round: $name is neither its original nor a whole stamped photo"; exit 1
        fi
        stamped=$((stamped + 1))
    done
    echo "round $round: closed $delay ms after the first photo, $stamped of $count stamped, all whole"
    [ "$stamped" -gt 0 ] && [ "$stamped" -lt "$count" ] && middle=$((middle + 1))
done
if [ "$middle" -eq 0 ]; then
    echo "no close came in the middle of a run"; exit 1
fi
