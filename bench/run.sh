#!/usr/bin/env bash
# Speed and peak memory of stamping a batch of real camera photos, by default and losslessly,
# against the floors (libjpeg-turbo on its own, in one process: decoding and encoding the same
# photos, and only reading and writing their coefficients; and its djpeg | cjpeg tools) and two
# peers (ImageMagick, and Pillow with libraqm, each drawing a line of text on each photo).
# Writes bench/RESULTS.md.
# Usage: bench/run.sh [COPIES]   (each shared photo is copied COPIES times; default 4)
#        bench/run.sh heic       (the HEIC section alone, put in place in bench/RESULTS.md)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

if [ "${1:-}" = heic ]; then
    install_packages time libheif-examples >&2
    build_project build/app Release -DSTAMPORA_TESTS=OFF -- stampora-cli
    section="$(mktemp)"
    trap 'rm -f "$section"' EXIT
    "$project_root/bench/heic.sh" > "$section"
    # The new section takes the old one's place, or comes before the wizard's long run.
    python3 - "$project_root/bench/RESULTS.md" "$section" <<'PY'
import re, sys
results, section = open(sys.argv[1]).read(), open(sys.argv[2]).read().rstrip("\n") + "\n\n"
old = re.search(r"^### HEIC photos\n.*?(?=^### |\Z)", results, re.S | re.M)
if old:
    results = results[:old.start()] + section + results[old.end():]
else:
    at = results.find("### 20000 small photos")
    at = len(results) if at < 0 else at
    results = results[:at] + section + results[at:]
open(sys.argv[1], "w").write(results.rstrip("\n") + "\n")
PY
    cat "$section"
    exit 0
fi

copies="${1:-4}"
runs=3
photos_source="$(cd "$project_root/../shared/photos" && pwd)"
install_packages imagemagick python3-pil libraqm0 time libheif-examples >&2
build_project build/app Release -DSTAMPORA_TESTS=OFF
cli="$project_root/build/app/src/cli/stampora-cli"
floor="$project_root/build/app/bench/jpeg_floor"
transcode="$project_root/build/app/bench/jpeg_transcode_floor"
io="$project_root/build/app/bench/io_floor"
pillow="$project_root/bench/pillow_stamp.py"
preview="$project_root/build/app/bench/preview_speed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/probe" "$work/many"
# Camera photos that decode cleanly to RGB (no CMYK), each copied several times.
for photo in "$photos_source"/drewnoakes/*.jpg "$photos_source"/ianare/HMD*.jpg "$photos_source"/recurser/Landscape_1.jpg; do
    djpeg "$photo" >/dev/null 2>&1 && "$floor" "$work/probe" "$photo" >/dev/null 2>&1 || continue
    base="$(basename "$photo" .jpg)"
    for i in $(seq 1 "$copies"); do cp "$photo" "$work/in/${base// /_}-$i.jpg"; done
done
# Ten times as many, for the memory of a longer run.
for i in $(seq 1 10); do
    for photo in "$work"/in/*.jpg; do cp "$photo" "$work/many/$i-$(basename "$photo")"; done
done
count=$(ls "$work/in" | wc -l)
convert "$photos_source/drewnoakes/Canon EOS 450D.jpg" -resize '6000x4000!' -quality 92 "$work/24mp.jpg"
megapixels=$(for f in "$work"/in/*.jpg; do identify -format '%w %h\n' "$f" 2>/dev/null; done | awk '{s+=$1*$2} END {printf "%.0f", s/1e6}')
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
font="$(fc-match -f '%{file}' 'Noto Naskh Arabic:bold')"

floor_one() { djpeg -dct int "$1" | cjpeg -quality 90 > "$work/out/$(basename "$1")"; }
# ImageMagick's own programs by their path (a wrapper of the same name may come first on PATH);
# identify -ping reads the width from the header without decoding the photo.
magick_one() {
    local size; size=$(/usr/bin/identify -ping -format '%w' "$1" 2>/dev/null)
    /usr/bin/convert "$1" -font "$font" -pointsize $(( size * 2 / 100 * 96 / 72 )) -fill '#FF8000' \
        -gravity SouthWest -annotate +$(( size * 5 / 100 ))+0 '27 فروردین 1387    11 : 13' \
        -quality 90 "$work/out/$(basename "$1")"
}
export -f floor_one magick_one
export work font floor transcode io pillow

jobs=$(nproc)
chunk=$(( (count + jobs - 1) / jobs ))
rows=()

# measure NAME COMMAND...: the fastest of $runs runs, and the peak memory of its largest process.
measure() {
    local name="$1"; shift
    local best="" peak=0
    for _ in $(seq 1 "$runs"); do
        rm -rf "$work/out"; mkdir -p "$work/out"
        local start end kilobytes
        start=$(date +%s.%N)
        /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || { echo "bench: this run failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        kilobytes=$(tail -1 "$work/peak")
        best=$(echo "$start $end ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
        [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
    done
    rows+=("$name"$'\t'"$best"$'\t'"$peak")
}

in="$work/in"

# paired_ratio NAME OPTION...: the run with the options and plain's in turn, $pairs times, each
# first in every other pair; prints a table row.
pairs=11
paired_ratio() {
    local ratios=() start
    local style_seconds plain_seconds
    for pair in $(seq 1 "$pairs"); do
        for side in style plain; do
            [ $((pair % 2)) -eq 0 ] && side=$([ "$side" = style ] && echo plain || echo style)
            rm -rf "$work/out"
            start=$(date +%s.%N)
            if [ "$side" = style ]; then
                "$cli" "${@:2}" --jobs 1 --output "$work/out" "$in" >/dev/null 2>&1
                style_seconds=$(echo "$start $(date +%s.%N)" | awk '{print $2 - $1}')
            else
                "$cli" --jobs 1 --output "$work/out" "$in" >/dev/null 2>&1
                plain_seconds=$(echo "$start $(date +%s.%N)" | awk '{print $2 - $1}')
            fi
        done
        ratios+=("$(awk -v s="$style_seconds" -v p="$plain_seconds" 'BEGIN {printf "%.4f", s / p}')")
    done
    printf '%s\n' "${ratios[@]}" | sort -n | awk -v s="$1" '{r[NR] = $1}
        END {printf "| %s | %.3f× | %.3f× to %.3f× |\n", s, r[int((NR + 1) / 2)], r[1], r[NR]}'
}
# paired_strip LABEL OPTIONS...: the run with the options and --strip below against the run with
# the options alone, in turn, as paired_ratio pairs them; prints a table row.
paired_strip() {
    local label="$1" ratios=() start strip_seconds plain_seconds
    shift
    for pair in $(seq 1 "$pairs"); do
        for side in strip plain; do
            [ $((pair % 2)) -eq 0 ] && side=$([ "$side" = strip ] && echo plain || echo strip)
            rm -rf "$work/out"
            start=$(date +%s.%N)
            # Losslessly, a band past a partial last MCU row is refused (exit code 1): the run goes
            # on, the refused photos costing the strip's side less.
            if [ "$side" = strip ]; then
                "$cli" "$@" --strip below --jobs 1 --output "$work/out" "$in" >/dev/null 2>&1 || true
                strip_seconds=$(echo "$start $(date +%s.%N)" | awk '{print $2 - $1}')
            else
                "$cli" "$@" --jobs 1 --output "$work/out" "$in" >/dev/null 2>&1 || true
                plain_seconds=$(echo "$start $(date +%s.%N)" | awk '{print $2 - $1}')
            fi
        done
        ratios+=("$(awk -v s="$strip_seconds" -v p="$plain_seconds" 'BEGIN {printf "%.4f", s / p}')")
    done
    printf '%s\n' "${ratios[@]}" | sort -n | awk -v s="$label" '{r[NR] = $1}
        END {printf "| %s | %.3f× | %.3f× to %.3f× |\n", s, r[int((NR + 1) / 2)], r[1], r[NR]}'
}
measure "stampora-cli, one job" "$cli" --jobs 1 --output "$work/out" "$in"
measure "stampora-cli, $jobs jobs" "$cli" --jobs "$jobs" --output "$work/out" "$in"
measure "stampora-cli --lossless, one job" "$cli" --lossless --jobs 1 --output "$work/out" "$in"
measure "stampora-cli --lossless, $jobs jobs" "$cli" --lossless --jobs "$jobs" --output "$work/out" "$in"
measure "floor: libjpeg-turbo decode + encode" bash -c '"$floor" "$work/out" "$0"/*.jpg' "$in"
measure "floor, $jobs processes" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$floor" "$work/out"' "$in" "$jobs" "$chunk"
measure "I/O floor: each file read + written" bash -c '"$io" "$work/out" "$0"/*.jpg' "$in"
measure "I/O floor, $jobs processes" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$io" "$work/out"' "$in" "$jobs" "$chunk"
measure "entropy floor: coefficients read + written" bash -c '"$transcode" "$work/out" "$0"/*.jpg' "$in"
measure "entropy floor, $jobs processes" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$transcode" "$work/out"' "$in" "$jobs" "$chunk"
measure "floor tools: djpeg -dct int, cjpeg -q 90" bash -c 'for f in "$0"/*.jpg; do floor_one "$f"; done' "$in"
measure "peer: ImageMagick convert -annotate" env MAGICK_THREAD_LIMIT=1 bash -c 'for f in "$0"/*.jpg; do magick_one "$f"; done' "$in"
measure "peer: ImageMagick, $jobs at once" env MAGICK_THREAD_LIMIT=1 bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -I{} bash -c "magick_one \"{}\""' "$in" "$jobs"
measure "peer: Pillow + libraqm" bash -c '/usr/bin/python3 "$pillow" "$font" "$work/out" "$0"/*.jpg' "$in"
measure "peer: Pillow, $jobs processes" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" /usr/bin/python3 "$pillow" "$font" "$work/out"' "$in" "$jobs" "$chunk"
count_many=$(ls "$work/many" | wc -l)
measure "stampora-cli, $jobs jobs, $count_many photos" "$cli" --jobs "$jobs" --output "$work/out" "$work/many"
measure "stampora-cli --lossless, $jobs jobs, $count_many photos" "$cli" --lossless --jobs "$jobs" --output "$work/out" "$work/many"

# The splice: on the photos it serves, and on the same photos with a restart marker after every
# MCU row; the stamp at the bottom (the default place) and at the top; against the floors and the
# transcode (--no-splice) on the same photos.
served="$work/served" restarts="$work/restarts" served_many="$work/served-many"
optimized="$work/optimized"
mkdir -p "$served" "$restarts" "$served_many" "$optimized"
"$cli" --lossless --dry-run --json "$in" 2>/dev/null > "$work/methods.json"
python3 - "$work/methods.json" "$served" <<'PY'
import json, shutil, sys
for line in open(sys.argv[1]):
    photo = json.loads(line)
    if photo.get("method") == "splice":
        shutil.copy(photo["path"], sys.argv[2])
PY
share=$(python3 -c 'import json,sys,collections; c=collections.Counter(json.loads(l).get("method") for l in open(sys.argv[1])); print(" ".join(f"{k}={v}" for k,v in sorted(c.items())))' "$work/methods.json")
for photo in "$served"/*.jpg; do jpegtran -copy all -restart 1 -outfile "$restarts/$(basename "$photo")" "$photo"; done
for photo in "$served"/*.jpg; do jpegtran -copy all -optimize -outfile "$optimized/$(basename "$photo")" "$photo"; done
share_optimized=$("$cli" --lossless --dry-run --json "$optimized" 2>/dev/null | python3 -c 'import json,sys,collections; c=collections.Counter(json.loads(l).get("method") for l in sys.stdin); print(" ".join(f"{k}={v}" for k,v in sorted(c.items())))')
for i in $(seq 1 10); do
    for photo in "$served"/*.jpg; do cp "$photo" "$served_many/$i-$(basename "$photo")"; done
done
count_served=$(ls "$served" | wc -l)
count_served_many=$(ls "$served_many" | wc -l)
chunk_served=$(( (count_served + jobs - 1) / jobs ))
splice_rows=()
splice_measure() {  # NAME SET JOBS COMMAND...
    local name="$1" set="$2" n="$3"; shift 3
    measure "$name" "$@"
    splice_rows+=("$name"$'\t'"$set"$'\t'"$n")
}
for set in served restarts optimized; do
    dir="$work/$set"
    splice_measure "I/O floor ($set)" "$set" 1 bash -c '"$io" "$work/out" "$0"/*.jpg' "$dir"
    splice_measure "I/O floor, $jobs processes ($set)" "$set" "$jobs" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$io" "$work/out"' "$dir" "$jobs" "$chunk_served"
    splice_measure "entropy floor ($set)" "$set" 1 bash -c '"$transcode" "$work/out" "$0"/*.jpg' "$dir"
    splice_measure "entropy floor, $jobs processes ($set)" "$set" "$jobs" bash -c 'ls "$0"/*.jpg | xargs -d "\n" -P "$1" -n "$2" "$transcode" "$work/out"' "$dir" "$jobs" "$chunk_served"
    for n in 1 "$jobs"; do
        words=$([ "$n" = 1 ] && echo "one job" || echo "$n jobs")
        splice_measure "transcode (--no-splice), $words ($set)" "$set" "$n" "$cli" --lossless --no-splice --jobs "$n" --output "$work/out" "$dir"
        splice_measure "splice, stamp at the bottom, $words ($set)" "$set" "$n" "$cli" --lossless --jobs "$n" --output "$work/out" "$dir"
        splice_measure "splice, stamp at the top, $words ($set)" "$set" "$n" "$cli" --lossless --position top --jobs "$n" --output "$work/out" "$dir"
    done
done
measure "splice, $jobs jobs, $count_served photos" "$cli" --lossless --jobs "$jobs" --output "$work/out" "$served"
measure "splice, $jobs jobs, $count_served_many photos" "$cli" --lossless --jobs "$jobs" --output "$work/out" "$served_many"
largest_photo_mb=$(ls -l "$served" | awk 'NR > 1 && $5 > m {m = $5} END {printf "%.1f", m / 1048576}')

# The table: seconds and photos a second, ratios to the floors and peers of the same row kind.
seconds_of() { for row in "${rows[@]}"; do [ "${row%%$'\t'*}" = "$1" ] && { echo "$row" | cut -f2; return; }; done; return 0; }
kilobytes_of() { for row in "${rows[@]}"; do [ "${row%%$'\t'*}" = "$1" ] && { echo "$row" | cut -f3; return; }; done; return 0; }
f1=$(seconds_of "floor: libjpeg-turbo decode + encode"); fn=$(seconds_of "floor, $jobs processes")
e1=$(seconds_of "entropy floor: coefficients read + written"); en=$(seconds_of "entropy floor, $jobs processes")
m1=$(seconds_of "peer: ImageMagick convert -annotate"); mn=$(seconds_of "peer: ImageMagick, $jobs at once")
p1=$(seconds_of "peer: Pillow + libraqm"); pn=$(seconds_of "peer: Pillow, $jobs processes")
cpu="$(lscpu | awk -F: '/Model name/ {gsub(/^ +/, "", $2); print $2; exit}')"
{
    echo "# Benchmark results"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $cpu, $jobs processors. $count photos ($megapixels megapixels),"
    echo "best of $runs runs; peak memory is that of the largest process of a run (\`/usr/bin/time\`)."
    echo "Ratios compare with the row kind that matches the jobs: one job with one process, $jobs jobs"
    echo "with $jobs processes. Made by \`bench/run.sh $copies\`."
    echo
    echo "| | seconds | photos/s | peak MB | vs floor | vs entropy floor | vs ImageMagick | vs Pillow |"
    echo "|---|---|---|---|---|---|---|---|"
    for row in "${rows[@]}"; do
        IFS=$'\t' read -r name seconds kilobytes <<< "$row"
        case "$name" in *"(served)"|*"(restarts)"|*"(optimized)"|"splice, "*) continue ;; esac
        n=$count; f=$f1; e=$e1; m=$m1; p=$p1
        case "$name" in *"$jobs jobs"*|*"$jobs processes"*|*"$jobs at once"*) f=$fn; e=$en; m=$mn; p=$pn ;; esac
        case "$name" in *"$count_many photos"*) n=$count_many; f=""; e=""; m=""; p="" ;; esac
        awk -v name="$name" -v t="$seconds" -v kb="$kilobytes" -v n="$n" -v f="$f" -v e="$e" -v m="$m" -v p="$p" 'BEGIN {
            printf "| %s | %.2f | %.1f | %.0f | %s | %s | %s | %s |\n", name, t, n / t, kb / 1024,
                (f == "" ? "" : sprintf("%.2f×", t / f)), (e == "" ? "" : sprintf("%.2f×", t / e)),
                (m == "" ? "" : sprintf("%.2f×", t / m)), (p == "" ? "" : sprintf("%.2f×", t / p))
        }'
    done
    echo
    echo "What each row runs (\$in is the folder of photos, \$out the output folder, N the jobs):"
    echo
    echo "- stampora-cli: \`stampora-cli [--lossless | --style S] --jobs N --output \$out \$in\`"
    echo "- floor: \`bench/jpeg_floor \$out \$in/*.jpg\` (libjpeg-turbo decoding each photo to RGB, ISLOW,"
    echo "  and encoding it at quality 90, in one process), N processes over N parts of the list"
    echo "- entropy floor: \`bench/jpeg_transcode_floor \$out \$in/*.jpg\` (jpeg_read_coefficients and"
    echo "  jpeg_write_coefficients alone, in one process)"
    echo "- floor tools: \`djpeg -dct int PHOTO | cjpeg -quality 90\` for each photo"
    echo "- ImageMagick: \`/usr/bin/convert PHOTO -font NotoNaskhArabic-Bold.ttf -pointsize P -fill '#FF8000'"
    echo "  -gravity SouthWest -annotate +X+0 TEXT -quality 90 OUT\` for each photo, P and X from"
    echo "  \`identify -ping\` (MAGICK_THREAD_LIMIT=1, so N at once use N processors)"
    echo "- Pillow: \`/usr/bin/python3 bench/pillow_stamp.py NotoNaskhArabic-Bold.ttf \$out PHOTO...\`"
    echo "  (Pillow $(/usr/bin/python3 -c 'import PIL; print(PIL.__version__)') with libraqm, \`direction='rtl'\`, EXIF and ICC kept, quality 90)"
    echo
    echo "### The lossless splice"
    echo
    echo "How the $count photos are stamped with --lossless (\`--dry-run --json\`): $share. The"
    echo "splice serves baseline photos, their Huffman tables standard or optimized for them (the"
    echo "stamp's blocks fitted to the codes they have); the others are transcoded (progressive, or"
    echo "tables that code no blocks near enough to the stamp) or encoded again (CMYK)."
    echo "Below, the $count_served photos it serves (served), the same photos with a restart marker"
    echo "after every MCU row (\`jpegtran -restart 1\`: restarts) and with Huffman tables optimized"
    echo "for each (\`jpegtran -optimize\`: optimized; --lossless: $share_optimized); ratios against"
    echo "the floors and the transcode on the same photos with as many processes as jobs:"
    echo
    echo "| | photos | seconds | photos/s | peak MB | vs I/O floor | vs entropy floor | vs transcode |"
    echo "|---|---|---|---|---|---|---|---|"
    for entry in "${splice_rows[@]}"; do
        IFS=$'\t' read -r name set n <<< "$entry"
        seconds=$(seconds_of "$name")
        kilobytes=$(kilobytes_of "$name")
        if [ "$n" = 1 ]; then
            iofloor=$(seconds_of "I/O floor ($set)"); efloor=$(seconds_of "entropy floor ($set)")
            trans=$(seconds_of "transcode (--no-splice), one job ($set)")
        else
            iofloor=$(seconds_of "I/O floor, $jobs processes ($set)"); efloor=$(seconds_of "entropy floor, $jobs processes ($set)")
            trans=$(seconds_of "transcode (--no-splice), $jobs jobs ($set)")
        fi
        awk -v name="${name/ ($set)/}" -v set="$set" -v t="$seconds" -v kb="$kilobytes" -v n="$count_served" \
            -v f="$iofloor" -v e="$efloor" -v x="$trans" 'BEGIN {
            printf "| %s | %s | %.2f | %.1f | %.0f | %.2f× | %.2f× | %.2f× |\n", name, set, t, n / t, kb / 1024,
                t / f, t / e, t / x
        }'
    done
    echo
    for name in "splice, $jobs jobs, $count_served photos" "splice, $jobs jobs, $count_served_many photos"; do
        awk -v name="$name" -v t="$(seconds_of "$name")" -v kb="$(kilobytes_of "$name")" \
            'BEGIN {printf "- %s: %.2f s, peak %.0f MB\n", name, t, kb / 1024}'
    done
    echo "- the largest photo served: $largest_photo_mb MB"
    echo
    echo "Where a splice's time goes, in one process over the photos served (\`bench/splice_parts\`,"
    echo "the median of 7 each):"
    echo
    "$project_root/build/app/bench/splice_parts" "$served"/*.jpg
    echo
    echo "### Styles against plain text"
    echo
    echo "\`stampora-cli --style S --jobs 1\` (and \`--look film\`) against \`stampora-cli --jobs 1\` on the same photos, run in"
    echo "turn, $pairs pairs; the median of the pairs' ratios (a slow moment of the machine falls on"
    echo "both sides of a pair):"
    echo
    echo "| style | median ratio | fastest and slowest pair |"
    echo "|---|---|---|"
    for style in outline shadow box glow; do
        paired_ratio "$style" --style "$style"
    done
    paired_ratio "--look film" --look film
    echo
    echo "One drawing of the stamp on the Canon 450D's 12-megapixel pixels (\`bench/style_cost\`, the"
    echo "median of 15):"
    echo
    QT_QPA_PLATFORM=offscreen "$project_root/build/app/bench/style_cost" \
        "$photos_source/drewnoakes/Canon EOS 450D.jpg"
    echo
    echo "### The strip below the picture"
    echo
    echo "\`stampora-cli --strip below --jobs 1\` against \`stampora-cli --jobs 1\` on the same photos,"
    echo "with the same other options, run in turn, $pairs pairs; the median of the pairs' ratios."
    echo "The bench's photos include turned ones, whose lossless band goes through the transcode, and"
    echo "a few whose height is not a whole number of MCUs, whose lossless band is refused (the strip's"
    echo "side then does less); the upright photos alone are in \"The strip below the picture (by"
    echo "hand)\" below:"
    echo
    echo "| against | median ratio | fastest and slowest pair |"
    echo "|---|---|---|"
    paired_strip "plain, encoded again"
    paired_strip "plain \`--lossless\` (spliced)" --lossless
    paired_strip "plain \`--lossless --no-splice\` (the same transcode)" --lossless --no-splice
    echo
    echo "### The preview of a 24-megapixel photo"
    echo
    echo "The Canon 450D's photo enlarged to 6000 × 4000 (\`bench/preview_speed\`, in the real wizard"
    echo "on the offscreen platform; one preview a time, the median and the fastest of 9):"
    echo
    QT_QPA_PLATFORM=offscreen "$preview" "$work/24mp.jpg"
    echo
    "$project_root/bench/heic.sh"
    echo
    "$project_root/bench/long_run.sh"
} > "$project_root/bench/RESULTS.md"
cat "$project_root/bench/RESULTS.md"
