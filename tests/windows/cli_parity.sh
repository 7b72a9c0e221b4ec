#!/usr/bin/env bash
# The Windows stampora-cli.exe (under Wine) against the Linux build, on the shared camera photos:
# the same plan, the same targets, the same JSON lines, dates and texts, the same metadata in
# every output, and pixels that differ only where the two systems draw a glyph's edge differently.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

photos="$shared_photos"
compare_runs="$project_root/tests/windows/compare_runs.py"
pass() { echo "ok: $*"; }

# One zone for both, with summer time in the photos' years, for the photos without an EXIF date
# (their file time is used); the rest carry their date in EXIF and need no zone at all.
export TZ=Asia/Tehran

# A spread of every folder: turned (Orientation 3 and 6), grey, CMYK, progressive, ".jpeg", dates
# in DateTimeOriginal only, in DateTime only, in ISO form, zeroed, and none.
chosen=(
    "drewnoakes/Apple iPhone 5.jpg"
    "drewnoakes/Blackberry Z10.jpg"
    "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg"
    "drewnoakes/Multiple ICC segments.jpg"
    "drewnoakes/c3018ebe53d0046eecb58858ca869a99.jpg"
    "drewnoakes/Kodak DC240.jpg"
    "drewnoakes/Photoshop (3).jpg"
    "drewnoakes/Nikon E885.jpg"
    "drewnoakes/Nokia 3110c (Mobile Phone).jpg"
    "drewnoakes/Panasonic DMC-LC70 (Lumix).jpg"
    "ianare/32-lens_data.jpeg"
    "recurser/Landscape_3.jpg"
    "recurser/Landscape_6.jpg"
)
source_root="$wine_work/photos"
for photo in "${chosen[@]}"; do
    if [ -f "$photos/$photo" ]; then
        mkdir -p "$source_root/$(dirname "$photo")"
        cp "$photos/$photo" "$source_root/$photo"
        # A fixed file time in a summer with daylight saving, for the fallback.
        touch -d '2019-06-01 08:30:00 UTC' "$source_root/$photo"
    fi
done
count=$(find "$source_root" -type f | wc -l)
echo "comparing on $count photos from $photos"
[ "$count" -ge 8 ] || fail "only $count of the chosen photos were found in $photos"

# Runs both builds with the same options; each writes into its own output folder.
#   run_both NAME OPTION...   leaves NAME.win.json, NAME.linux.json, NAME.win.err, NAME.linux.err
#                             and the folders out-NAME-win and out-NAME-linux in $wine_work
run_both() {
    local name="$1" either=()
    shift
    [ "$name" != lossless ] || either=(--lossless-either)
    local win_out="$wine_work/out-$name-win" linux_out="$wine_work/out-$name-linux"
    local win_status=0 linux_status=0
    wine_run "$win_program/stampora-cli.exe" --json --recursive --output "$(win_path "$win_out")" \
        "$@" "$(win_path "$source_root")" \
        >"$wine_work/$name.win.json" 2>"$wine_work/$name.win.err" || win_status=$?
    "$linux_cli" --json --recursive --output "$linux_out" "$@" "$source_root" \
        >"$wine_work/$name.linux.json" 2>"$wine_work/$name.linux.err" || linux_status=$?
    if [ "$win_status" = "$linux_status" ]; then
        pass "$name: both exit with $win_status"
    else
        fail "$name: Windows exits with $win_status, Linux with $linux_status"
        sed 's/^/  windows: /' "$wine_work/$name.win.err" | grep -v DpiAwareness | head -n 20
    fi
    # Wine prints an unhandled exception or a missing function where Windows would end the
    # program with an error box.
    if grep -aqE 'Unhandled exception|unimplemented function' "$wine_work/$name.win.json" \
        "$wine_work/$name.win.err"; then
        fail "$name: the Windows program crashed: $(grep -ahE 'Unhandled exception|unimplemented' "$wine_work/$name.win.json" "$wine_work/$name.win.err" | head -n 2)"
    else
        pass "$name: the Windows program ran without a crash"
    fi
    if python3 "$compare_runs" "${either[@]}" "$wine_work/$name.win.json" "$wine_work/$name.linux.json" \
        "$win_out" "$linux_out"; then
        pass "$name: the same JSON line for every photo (paths, dates, texts, targets, warnings)"
    else
        fail "$name: the JSON lines differ"
    fi
}

# The same set of files (names and folders) in both output folders.
same_names() {
    local name="$1"
    if diff <(cd "$wine_work/out-$name-win" 2>/dev/null && find . -type f | LC_ALL=C sort) \
        <(cd "$wine_work/out-$name-linux" 2>/dev/null && find . -type f | LC_ALL=C sort) \
        >"$wine_work/$name.names.diff"; then
        pass "$name: the same $(find "$wine_work/out-$name-linux" -type f | wc -l) output names"
    else
        fail "$name: the output names differ"
        sed 's/^/  /' "$wine_work/$name.names.diff"
    fi
}

# What a photo says about itself, without what the file system says about the file.
metadata() {
    exiftool -a -G1 -s -x System:all -x ExifTool:all "$1" | grep -av '^\[System\]'
}

# A stamp drawn by the two systems differs at glyph edges: hinting and anti-aliasing move an
# edge by a pixel and make the line a few pixels longer or shorter, so a pixel-by-pixel count is
# no measure (a shift of 2 px changes most of a small stamp's pixels). What must agree is the
# stamp itself: where it is, how large. Each output's stamp is the set of pixels that differ
# from the source by more than the fuzz; its box must lie within a tolerance of the other's
# (every edge within 1% of the picture's width, at least 4 px: the edges seen differ by up to
# 4 px; a month name of another length or a margin 2% off moves an edge by 12 px or more). Its
# ink (the pixel count) must be within 40% (60% for glyphs under 12 pixels high): Windows draws
# the same glyphs thinner at small sizes (up to 28% fewer pixels past the fuzz seen, 48% under 12
# pixels), while no stamp, or another size, is far off. A stamp too small to see (under 20 pixels
# in both, on a 140-pixel photo) is not measured. The
# PSNR of the two outputs is printed alongside, for the record only: it mostly measures how
# large the stamp is against the picture.
fuzz=20%
stamp_of() {  # stamp_of OUTPUT SOURCE: "W H X Y INK" of the stamp's box and its pixel count
    # The source through libjpeg, which reads damaged data as far as it goes; ImageMagick's reader
    # refuses some damaged photos whole.
    djpeg "$2" >"$wine_work/source.pnm" 2>/dev/null || true  # a warning exits with 2
    convert -quiet \( "$wine_work/source.pnm" -colorspace sRGB \) \( "$1" -colorspace sRGB \) \
        -compose difference -composite -colorspace gray -threshold "$fuzz" \
        -format '%@ %[fx:round(mean*w*h)] %w' info: 2>/dev/null | sed 's/[x+]/ /g'
}
close_pixels() {  # close_pixels WINDOWS_OUTPUT LINUX_OUTPUT SOURCE LABEL
    local psnr
    read -r ww wh wx wy wink width < <(stamp_of "$1" "$3")
    read -r lw lh lx ly link _ < <(stamp_of "$2" "$3")
    psnr=$(compare -quiet -metric PSNR "$1" "$2" null: 2>&1 >/dev/null | sed 's/ .*//' || true)
    echo "  $4: stamp ${ww}x${wh}+${wx}+${wy} ink $wink (Windows), ${lw}x${lh}+${lx}+${ly} ink $link (Linux), PSNR $psnr dB"
    [ -n "${link:-}" ] && [ -n "${wink:-}" ] || return 2
    [ "$link" -ge 20 ] || [ "$wink" -ge 20 ] || return 0
    local tolerance=$((width / 100 > 4 ? width / 100 : 4))
    local d
    for d in $((wx - lx)) $((wy - ly)) $((wx + ww - lx - lw)) $((wy + wh - ly - lh)); do
        [ "${d#-}" -le "$tolerance" ] || return 1
    done
    local apart=$((wink - link))
    # Glyphs under 12 pixels high, as on a 325-pixel photo, are drawn by DirectWrite with about
    # half the ink of FreeType's (48% seen): there the box alone says where and how large.
    local allowed=$((wh < 12 && lh < 12 ? 60 : 40))
    [ $((100 * ${apart#-})) -le $((allowed * (link > 0 ? link : 1))) ]
}

# --- The dry run: a plan only, the same on both, writing nothing.
run_both plan --dry-run
if [ -z "$(find "$wine_work/out-plan-win" -type f 2>/dev/null)" ]; then
    pass "plan: the Windows dry run wrote nothing"
else
    fail "plan: the Windows dry run wrote files"
fi

# --- The stamp, re-encoded (the default) and lossless.
for name in stamp lossless; do
    if [ "$name" = lossless ]; then run_both "$name" --lossless; else run_both "$name"; fi
    same_names "$name"
    metadata_same=0 metadata_apart=0 pixels_ok=0 pixels_apart=0
    while IFS= read -r -d '' linux_output; do
        relative="${linux_output#"$wine_work/out-$name-linux/"}"
        windows_output="$wine_work/out-$name-win/$relative"
        source_photo="$source_root/${relative#photos/}"
        [ -f "$windows_output" ] || continue
        if diff <(metadata "$windows_output") <(metadata "$linux_output") \
            >"$wine_work/metadata.diff"; then
            metadata_same=$((metadata_same + 1))
        else
            metadata_apart=$((metadata_apart + 1))
            fail "$name: the metadata of $relative differ"
            sed 's/^/  /' "$wine_work/metadata.diff" | head -n 20
        fi
        if close_pixels "$windows_output" "$linux_output" "$source_photo" "$name: $relative"; then
            pixels_ok=$((pixels_ok + 1))
        else
            pixels_apart=$((pixels_apart + 1))
            fail "$name: the pixels of $relative are further apart than glyph edges"
        fi
    done < <(find "$wine_work/out-$name-linux" -type f -print0)
    [ "$metadata_apart" -eq 0 ] && pass "$name: the same metadata in $metadata_same outputs"
    [ "$pixels_apart" -eq 0 ] && pass "$name: pixels close in $pixels_ok outputs"
done

# --- The check above must tell a wrong stamp from the Linux build's: drawn by the same Linux
# build a month later (another month name and day), and 2% further from the left.
probe="drewnoakes/Kodak DC240.jpg"
reference="$wine_work/out-stamp-linux/photos/$probe"
for wrong in "a month later:--shift +31d00:00" "2% further in:--left-margin 7"; do
    control="$wine_work/out-control"
    rm -rf "$control"
    read -ra options <<<"${wrong#*:}"
    "$linux_cli" --output "$control" "${options[@]}" "$source_root/$probe" >/dev/null 2>&1 || true
    if close_pixels "$control/drewnoakes/$(basename "$probe")" "$reference" "$source_root/$probe" \
        "control, ${wrong%%:*}"; then
        fail "control: a stamp ${wrong%%:*} passes the pixel check: the check is too loose"
    else
        pass "control: a stamp ${wrong%%:*} fails the pixel check"
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "cli_parity: $failures check(s) failed"
    exit 1
fi
echo "cli_parity: all checks passed"
