#!/usr/bin/env bash
# Speed of stamping a batch of real camera photos, against the floor (libjpeg-turbo on its own doing
# the same decode and encode: in one process, and as its djpeg | cjpeg tools) and a peer
# (ImageMagick drawing a text line on each).
# Usage: bench/run.sh [COPIES]   (each shared photo is copied COPIES times; default 4)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

copies="${1:-4}"
runs=3
photos_source="$(cd "$project_root/../shared/photos" && pwd)"
install_packages imagemagick >&2
build_project build/app Release -DSTAMPORA_TESTS=OFF
cli="$project_root/build/app/src/cli/stampora-cli"
floor="$project_root/build/app/bench/jpeg_floor"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# Camera photos that decode cleanly to RGB (no CMYK), each copied several times.
mkdir -p "$work/probe"
for photo in "$photos_source"/drewnoakes/*.jpg "$photos_source"/ianare/HMD*.jpg "$photos_source"/recurser/Landscape_1.jpg; do
    djpeg "$photo" >/dev/null 2>&1 && "$floor" "$work/probe" "$photo" >/dev/null 2>&1 || continue
    base="$(basename "$photo" .jpg)"
    for i in $(seq 1 "$copies"); do cp "$photo" "$work/in/${base// /_}-$i.jpg"; done
done
count=$(ls "$work/in" | wc -l)
megapixels=$(for f in "$work"/in/*.jpg; do identify -format '%w %h\n' "$f" 2>/dev/null; done | awk '{s+=$1*$2} END {printf "%.0f", s/1e6}')
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
font="$(fc-match -f '%{file}' 'Noto Naskh Arabic:bold')"

floor_one() { djpeg -dct int "$1" | cjpeg -quality 90 > "$work/floor/$(basename "$1")"; }
magick_one() {
    local size; size=$(identify -format '%w' "$1" 2>/dev/null)
    convert "$1" -font "$font" -pointsize $(( size * 2 / 100 * 96 / 72 )) -fill '#FF8000' \
        -gravity SouthWest -annotate +$(( size * 5 / 100 ))+0 '27 فروردین 1387    11 : 13' \
        -quality 90 "$work/magick/$(basename "$1")"
}
export -f floor_one magick_one
export work font floor

# best_of SECONDS-VARIABLE COMMAND...: the fastest of $runs runs.
best_of() {
    local best=""
    for _ in $(seq 1 "$runs"); do
        rm -rf "$work/out" "$work/floor" "$work/magick"; mkdir -p "$work/out" "$work/floor" "$work/magick"
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "bench: this run failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
    done
    echo "$best"
}

jobs=$(nproc)
stampora_1=$(best_of "$cli" --jobs 1 --output "$work/out" "$work/in")
stampora_n=$(best_of "$cli" --jobs "$jobs" --output "$work/out" "$work/in")
chunk=$(( (count + jobs - 1) / jobs ))
floor_1=$(best_of bash -c '"$floor" "$work/floor" "$0"/*.jpg' "$work/in")
floor_n=$(best_of bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$floor" "$work/floor"' "$work/in" "$jobs" "$chunk")
tools_1=$(best_of bash -c 'for f in "$0"/*.jpg; do floor_one "$f"; done' "$work/in")
magick_1=$(MAGICK_THREAD_LIMIT=1 best_of bash -c 'for f in "$0"/*.jpg; do magick_one "$f"; done' "$work/in")
magick_n=$(best_of bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -I{} bash -c "magick_one \"{}\"" ' "$work/in" "$jobs")

echo "Stamping $count photos ($megapixels megapixels), best of $runs runs, $jobs processors:"
awk -v n="$count" -v mp="$megapixels" -v j="$jobs" \
    -v s1="$stampora_1" -v sn="$stampora_n" -v f1="$floor_1" -v fn="$floor_n" -v t1="$tools_1" \
    -v m1="$magick_1" -v mn="$magick_n" 'BEGIN {
    printf "%-44s %8s %10s %12s %12s\n", "", "seconds", "photos/s", "vs floor", "vs magick"
    row("stampora-cli, one job", s1, f1, m1)
    row("stampora-cli, " j " jobs", sn, fn, mn)
    row("floor: libjpeg-turbo decode + encode", f1, f1, m1)
    row("floor, " j " processes", fn, fn, mn)
    row("floor tools: djpeg -dct int | cjpeg -q 90", t1, f1, m1)
    row("peer: ImageMagick convert -annotate", m1, f1, m1)
    row("peer, " j " at once", mn, fn, mn)
  }
  function row(name, t, floor, magick) {
    printf "%-44s %8.2f %10.1f %11.2fx %11.2fx\n", name, t, n / t, t / floor, t / magick
  }'
