#!/usr/bin/env bash
# Speed and peak memory of stamping a folder of 12-megapixel HEICs, against libheif's own decode to
# JPEG (heif-convert -q 90, one process a photo): one job against one process, all jobs against as
# many processes at once, and the peak memory of 20 and of 200 photos. Prints a section of
# bench/RESULTS.md; bench/run.sh builds stampora-cli first and calls it (`bench/run.sh heic` for
# this section alone).
# Usage: bench/heic.sh [COUNT]   (photos in the timed folder; default 20)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

count="${1:-20}"
count_many=200
pairs=5
photos_source="$(cd "$project_root/../shared/photos" && pwd)"
cli="$project_root/build/app/src/cli/stampora-cli"
[ -x "$cli" ] || { echo "bench/heic.sh: build stampora-cli first (bench/run.sh does)" >&2; exit 1; }
command -v heif-enc >/dev/null && command -v heif-convert >/dev/null ||
    { echo "bench/heic.sh: needs heif-enc and heif-convert (libheif-examples)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/distinct" "$work/in" "$work/many"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# A few distinct camera photos made 12 megapixels (EXIF kept) and encoded as HEIC; heif-enc takes
# seconds a photo, so the folders are copies of these.
make_heic() {
    local base; base="$(basename "$1" .jpg)"; base="${base// /_}"
    /usr/bin/convert "$1" -resize '4000x3000!' -quality 95 "$work/$base.jpg"
    heif-enc -q 60 -o "$work/distinct/$base.heic" "$work/$base.jpg" >/dev/null
}
export -f make_heic
export work
for name in "Canon EOS 450D" "Nikon D70" "Panasonic Lumix DMC-LX7" "Sony DSC-HX5V (2)" \
            "Apple iPhone 5" "Samsung GT-I9000 (Galaxy S)"; do
    printf '%s\n' "$photos_source/drewnoakes/$name.jpg"
done | xargs -d '\n' -P "$(nproc)" -n 1 bash -c 'make_heic "$0"'
distinct=("$work"/distinct/*.heic)
for i in $(seq 0 $((count_many - 1))); do
    photo="${distinct[i % ${#distinct[@]}]}"
    copy="$(printf '%03d' "$i")-$(basename "$photo")"
    cp "$photo" "$work/many/$copy"
    [ "$i" -lt "$count" ] && cp "$photo" "$work/in/$copy"
done
jobs=$(nproc)
megabytes=$(du -sm "$work/in" | cut -f1)

# heif-convert the photos given, one process after another.
libheif_each() { for photo in "$@"; do heif-convert -q 90 "$photo" "$work/out/$(basename "$photo" .heic).jpg" >/dev/null; done; }
export -f libheif_each

# timed KIND: runs one side once into a fresh output folder; prints the seconds and peak kilobytes.
timed() {
    rm -rf "$work/out"; mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    case "$1" in
        cli1) /usr/bin/time -f '%M' -o "$work/peak" "$cli" --jobs 1 --output "$work/out" "$work/in" >/dev/null 2>&1 ;;
        clin) /usr/bin/time -f '%M' -o "$work/peak" "$cli" --jobs "$jobs" --output "$work/out" "$work/in" >/dev/null 2>&1 ;;
        heif1) /usr/bin/time -f '%M' -o "$work/peak" bash -c 'libheif_each "$0"/*.heic' "$work/in" ;;
        heifn) /usr/bin/time -f '%M' -o "$work/peak" bash -c \
                   'ls "$0"/*.heic | xargs -d "\n" -P "$1" -n "$2" bash -c '\''libheif_each "$@"'\'' _' \
                   "$work/in" "$jobs" $(( (count + jobs - 1) / jobs )) ;;
        many) /usr/bin/time -f '%M' -o "$work/peak" "$cli" --jobs "$jobs" --output "$work/out" "$work/many" >/dev/null 2>&1 ;;
    esac || { echo "bench/heic.sh: this run failed: $1" >&2; exit 1; }
    end=$(date +%s.%N)
    local written; written=$(find "$work/out" -name '*.jpg' | wc -l)
    local expected=$count; [ "$1" = many ] && expected=$count_many
    [ "$written" -eq "$expected" ] || { echo "bench/heic.sh: $1 wrote $written of $expected photos" >&2; exit 1; }
    echo "$start $end $(tail -1 "$work/peak")" | awk '{printf "%.4f %d\n", $2 - $1, $3}'
}

# pair A B: $pairs pairs of runs, A first in odd pairs and B first in even ones, so a slow moment of
# the shared machine falls on both sides; prints "ratio a_seconds b_seconds a_kb b_kb" per pair.
pair() {
    local p first second a b
    for p in $(seq 1 "$pairs"); do
        if [ $((p % 2)) -eq 1 ]; then first=$1 second=$2; else first=$2 second=$1; fi
        local r1 r2; r1=$(timed "$first"); r2=$(timed "$second")
        if [ "$first" = "$1" ]; then a=$r1 b=$r2; else a=$r2 b=$r1; fi
        echo "$a $b" | awk '{printf "%.4f %s %s %s %s\n", $1 / $3, $1, $3, $2, $4}'
    done
}
pair cli1 heif1 > "$work/one"
pair clin heifn > "$work/all"
: > "$work/many-runs"
timed many >> "$work/many-runs"  # one run: it is there for its memory

# row NAME FILE COLUMN_SECONDS COLUMN_KB PHOTOS: median and fastest seconds, photos/s, peak MB.
row() {
    sort -g -k"$3" "$2" | awk -v name="$1" -v s="$3" -v k="$4" -v n="$5" '{t[NR] = $s; if ($k > kb) kb = $k}
        END {m = t[int((NR + 1) / 2)]; printf "| %s | %d | %.2f | %.2f | %.1f | %.0f |", name, n, m, t[1], n / m, kb / 1024}'
}
ratio() {  # FILE: median, fastest and slowest pair's ratio
    sort -n "$1" | awk '{r[NR] = $1} END {printf " %.2f× (%.2f× to %.2f×) |\n", r[int((NR + 1) / 2)], r[1], r[NR]}'
}
cpu="$(lscpu | awk -F: '/Model name/ {gsub(/^ +/, "", $2); print $2; exit}')"
echo "### HEIC photos"
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $cpu, $jobs processors, libheif $(heif-convert 2>&1 | awk '/libheif version/ {print $NF; exit}')."
echo "$count HEICs of 4000 × 3000 ($megabytes MB; ${#distinct[@]} camera photos from the shared set, resized by"
echo "ImageMagick and encoded by \`heif-enc -q 60\`, copied to the count), stamped by"
echo "\`stampora-cli --jobs N --output \$out \$in\` into JPEGs at quality 90, against libheif's own decode"
echo "to JPEG, \`heif-convert -q 90 PHOTO OUT.jpg\` for each photo, one process after another (N processes"
echo "at once over N parts of the list for the $jobs-job row). The two sides ran in turn, $pairs pairs, each"
echo "side first in every other pair: the machine was shared with other work while this ran, so single"
echo "times are noisy; the ratio is the median of the pairs' ratios (a slow moment falls on both sides"
echo "of a pair), seconds are the median and the fastest of the $pairs runs of a side, peak memory that of"
echo "the largest process (\`/usr/bin/time -f %M\`); the $count_many-photo row is one run, for its memory."
echo "Made by \`bench/run.sh heic\`."
echo
echo "| | photos | median s | fastest s | photos/s | peak MB | vs heif-convert (pairs) |"
echo "|---|---|---|---|---|---|---|"
row "stampora-cli, one job" "$work/one" 2 4 "$count"; ratio "$work/one"
row "heif-convert -q 90, one at a time" "$work/one" 3 5 "$count"; echo " 1.00× |"
row "stampora-cli, $jobs jobs" "$work/all" 2 4 "$count"; ratio "$work/all"
row "heif-convert -q 90, $jobs at once" "$work/all" 3 5 "$count"; echo " 1.00× |"
row "stampora-cli, $jobs jobs, $count_many photos" "$work/many-runs" 1 2 "$count_many"; echo " |"
echo
peak_mb() { awk -v k="$2" '{if ($k > kb) kb = $k} END {printf "%.0f", kb / 1024}' "$1"; }
echo "Peak memory of stampora-cli with $jobs jobs: $(peak_mb "$work/all" 4) MB at $count photos," \
     "$(peak_mb "$work/many-runs" 2) MB at $count_many photos."
