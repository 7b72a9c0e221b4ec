#!/usr/bin/env bash
# Fuzzes the one-photo path (bytes to a stamped JPEG, by default and losslessly), the undoing of a
# lossless stamp and the reading of HEIF photos, with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   bench/fuzz.sh [MINUTES]      each target for MINUTES (default 10), the targets side by side
#   bench/fuzz.sh --seconds N    each target for N seconds (the tests use 30)
#
# The corpus grows in build/fuzz/corpus/ from run to run; anything a run finds lands in a folder of
# its own under build/fuzz/findings/ and makes that run fail.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

seconds=600
# A long run goes on past what it finds, each finding saved; a short one stops at the first.
keep_going=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
case "${1:-}" in
    --seconds) seconds="$2"; keep_going=() ;;
    "") ;;
    *) seconds=$(( $1 * 60 )) ;;
esac

install_packages
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# Leaks of third-party libraries only, as test.sh sets it, when run on its own.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$project_root/tests/lsan.supp:print_suppressions=0}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
build_project build/fuzz RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSTAMPORA_FUZZ=ON \
    -DSTAMPORA_TESTS=OFF -- stamp_photo_fuzzer unstamp_fuzzer scan_splice_fuzzer heif_reader_fuzzer \
    make_hostile_files

fuzz="$project_root/build/fuzz"
photos="$(cd "$project_root/../shared/photos" && pwd)"
seeds="$fuzz/seeds"
findings="$fuzz/findings/$(date -u +%Y%m%d-%H%M%S)-$$"
rm -rf "$seeds" && mkdir -p "$seeds" "$findings"

# The shared photos, their metadata whole; large ones scaled down in their coefficients, so that
# each run stays quick.
index=0
while IFS= read -r -d '' photo; do
    index=$((index + 1))
    width_height="$(exiftool -s3 -ImageSize "$photo" 2>/dev/null || true)"
    width="${width_height%x*}" height="${width_height#*x}"
    larger=$(( ${width:-0} > ${height:-0} ? ${width:-0} : ${height:-0} ))
    scale=1
    while [ $(( larger / scale )) -gt 1024 ] && [ $scale -lt 8 ]; do scale=$((scale * 2)); done
    if [ $scale -gt 1 ] && jpegtran -copy all -scale "1/$scale" -outfile "$seeds/photo-$index.jpg" "$photo" 2>/dev/null; then
        :
    else
        cp "$photo" "$seeds/photo-$index.jpg"
    fi
done < <(find "$photos" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -print0 | sort -z)
chmod u+w "$seeds"/*
# Restart markers after every MCU row and after every seven MCUs, on a few of them.
for photo in "$seeds"/photo-1.jpg "$seeds"/photo-2.jpg "$seeds"/photo-3.jpg; do
    jpegtran -copy all -restart 1 -outfile "${photo%.jpg}-restart-row.jpg" "$photo" 2>/dev/null || true
    jpegtran -copy all -restart 7B -outfile "${photo%.jpg}-restart-7.jpg" "$photo" 2>/dev/null || true
done
# Huffman tables optimized for the photo, which lack codes the stamp's blocks need: cjpeg's at a
# low and a high quality, with restart markers too, and ImageMagick's.
djpeg -scale 1/2 "$photos/recurser/Landscape_1.jpg" >"$seeds/pixels.ppm" && {
    cjpeg -optimize -quality 40 -sample 1x1 "$seeds/pixels.ppm" >"$seeds/optimized-40.jpg"
    cjpeg -optimize -quality 95 -restart 1 "$seeds/pixels.ppm" >"$seeds/optimized-95-restart.jpg"
    convert "$seeds/pixels.ppm" -quality 85 "$seeds/optimized-magick.jpg"
    rm "$seeds/pixels.ppm"
} || true
# A camera's photo of quality 97 with tables optimized for it, whose chroma DC table has room for
# the widest differences it lacks: its stamp adds codes to the tables.
jpegtran -copy all -optimize -crop 1024x512+0+1488 -outfile "$seeds/optimized-camera.jpg" \
    "$photos/drewnoakes/Nikon D70.jpg" 2>/dev/null || true

# The hostile files, and the seed photos stamped losslessly, which carry stamp records.
STAMPORA_PHOTOS="$photos" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$fuzz/tests/support/make_hostile_files" "$seeds" "$seeds"/photo-*.jpg "$seeds"/optimized-*.jpg >/dev/null

# HEIF photos of their own for the HEIF reader, small: without metadata, with EXIF, XMP and a
# colour profile, 10-bit, with a thumbnail, and AVIF; and the kept ones heif-enc cannot make (HEIF
# transformations, an HDR colour profile, EXIF blocks wrapped as phones wrap them).
heif_seeds="$fuzz/seeds-heif"
rm -rf "$heif_seeds" && mkdir -p "$heif_seeds"
cp "$project_root"/tests/fuzz/heif_seeds/* "$heif_seeds"/
exiftool -b -ICC_Profile "$photos/drewnoakes/Photoshop (3).jpg" >"$heif_seeds/profile.icc"
picture=(-size 48x32 xc:blue -fill red -draw 'rectangle 0,0 23,15')
convert "${picture[@]}" -quality 80 "$heif_seeds/plain.jpg"
cp "$heif_seeds/plain.jpg" "$heif_seeds/tagged.jpg"
exiftool -q -overwrite_original -Orientation#=6 -DateTimeOriginal='2023:05:06 07:08:09' \
    -XMP-dc:Title=seed "-ICC_Profile<=$heif_seeds/profile.icc" "$heif_seeds/tagged.jpg"
convert "${picture[@]}" -depth 16 "png48:$heif_seeds/deep.png"
heif-enc -q 40 "$heif_seeds/plain.jpg" -o "$heif_seeds/plain.heic" >/dev/null
heif-enc -q 40 "$heif_seeds/tagged.jpg" -o "$heif_seeds/tagged.heic" >/dev/null
heif-enc -q 40 -b 10 "$heif_seeds/deep.png" -o "$heif_seeds/deep.heic" >/dev/null
heif-enc -q 40 -t 16 "$heif_seeds/plain.jpg" -o "$heif_seeds/thumbnail.heic" >/dev/null
heif-enc -q 40 -A "$heif_seeds/plain.jpg" -o "$heif_seeds/plain.avif" >/dev/null
rm "$heif_seeds"/*.jpg "$heif_seeds"/*.png "$heif_seeds/profile.icc"

echo "Fuzzing each target for $seconds s, from $(ls "$seeds" | wc -l) seeds ($(ls "$heif_seeds" | wc -l) for HEIF)."
pids=()
for target in stamp_photo_fuzzer unstamp_fuzzer scan_splice_fuzzer heif_reader_fuzzer; do
    target_seeds="$seeds"
    [ "$target" = heif_reader_fuzzer ] && target_seeds="$heif_seeds"
    mkdir -p "$fuzz/corpus/$target"
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$fuzz/tests/fuzz/$target" "$fuzz/corpus/$target" "$target_seeds" \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=4700000 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" ${keep_going[@]+"${keep_going[@]}"} \
        >"$fuzz/$target.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done
for target in stamp_photo_fuzzer unstamp_fuzzer scan_splice_fuzzer heif_reader_fuzzer; do
    echo "== $target"
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb)|^#[0-9]+ *DONE|ERROR|SUMMARY' \
        "$fuzz/$target.log" || true
    grep -E '^#[0-9]+: cov:' "$fuzz/$target.log" | tail -1 || true
done
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "The fuzzers found something: see ${findings#"$project_root/"}/ and build/fuzz/*.log" >&2
    exit 1
fi
rmdir "$findings"
