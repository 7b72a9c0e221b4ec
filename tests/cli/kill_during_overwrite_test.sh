#!/usr/bin/env bash
# Kills stampora-cli with SIGKILL at random moments while it overwrites photos in place, and
# checks after each kill that every photo is whole (its original or a stamped photo) and that
# nothing else is left in the folder but, rarely, a whole stamped photo under its temporary name. In lossless mode each photo
# must also come back to its original picture when its stamp is taken off at the end.
#
# Usage: kill_during_overwrite_test.sh STAMPORA_CLI [SHARED_PHOTOS_FOLDER] [lossless]
# KILL_ROUNDS sets the number of kills (default 15).
set -u

cli=$1
shared=${2:-${STAMPORA_PHOTOS:-$(dirname "$0")/../../../shared/photos}}
mode=${3:-default}
rounds=${KILL_ROUNDS:-15}
options=()
# Each lossless round stamps every photo again in place of its stamp, so that it always carries one.
[[ $mode == lossless ]] && options=(--lossless --restamp)

photos=(
    "drewnoakes/Samsung GT-I9000 (Galaxy S).jpg"
    "drewnoakes/Sony DSC-HX5V (2).jpg"
    "drewnoakes/Kodak DC240.jpg"
    "drewnoakes/FujiFilm FinePix2650.jpg"
    "drewnoakes/Minolta DiMAGE X.jpg"
    "drewnoakes/Panasonic DMC-LC70 (Lumix).jpg"
    "drewnoakes/Pentax ist D.jpg"
    "drewnoakes/Casio EX-Z3.jpg"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
originals=$scratch/originals
folder=$scratch/photos
mkdir -p "$originals" "$folder"

declare -A dateOf
for photo in "${photos[@]}"; do
    name=$(basename "$photo")
    cp "$shared/$photo" "$originals/$name"
    chmod u+w "$originals/$name"
    cp "$originals/$name" "$folder/$name"
    dateOf[$name]=$(exiftool -m -s3 -DateTimeOriginal "$originals/$name")
    if [[ -z ${dateOf[$name]} ]]; then
        echo "FAIL: $name has no DateTimeOriginal to check against" >&2
        exit 1
    fi
done
expectedListing=$(cd "$originals" && ls -A | sort)

failures=0
fail() {
    echo "FAIL (round $round): $*" >&2
    failures=$((failures + 1))
}

killedRunning=0
leftovers=0
for ((round = 1; round <= rounds; round++)); do
    "$cli" "${options[@]}" --placement overwrite --jobs 1 "$folder" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 301)))"
    if kill -KILL "$pid" 2>/dev/null; then
        killedRunning=$((killedRunning + 1))
    fi
    wait "$pid" 2>/dev/null

    # A kill between naming the finished photo and renaming it over the original leaves it under
    # its temporary name: it must be whole; it is then cleared away, as a user may.
    for left in "$folder"/.stampora-*.tmp; do
        [[ -e $left ]] || continue
        leftovers=$((leftovers + 1))
        if ! djpeg -dct int "$left" >/dev/null 2>&1; then
            fail "$(basename "$left") was left behind and is not a whole photo"
        fi
        rm -f "$left"
    done
    listing=$(cd "$folder" && ls -A | sort)
    if [[ $listing != "$expectedListing" ]]; then
        fail "the folder holds other files:"$'\n'"$listing"
    fi

    # One exiftool call for every photo that changed, to keep the rounds short.
    changed=()
    for name in "${!dateOf[@]}"; do
        file=$folder/$name
        if ! djpeg -dct int "$file" >/dev/null 2>&1; then
            fail "$name does not decode cleanly"
        fi
        if ! cmp -s "$file" "$originals/$name"; then
            changed+=("$file")
        fi
    done
    if ((${#changed[@]} > 0)); then
        while IFS=$'\t' read -r file date; do
            name=$(basename "$file")
            if [[ $date != "${dateOf[$name]}" ]]; then
                fail "$name is neither its original nor a stamped photo (DateTimeOriginal '$date')"
            fi
        done < <(exiftool -m -q -T -FilePath -DateTimeOriginal "${changed[@]}")
    fi
done

if [[ $mode == lossless ]]; then
    "$cli" --unstamp --placement overwrite "$folder" >/dev/null 2>&1
    for name in "${!dateOf[@]}"; do
        if ! cmp -s <(djpeg -dct int "$folder/$name") <(djpeg -dct int "$originals/$name"); then
            fail "$name does not come back to its original picture when unstamped"
        fi
    done
fi

echo "$mode: $rounds rounds, $killedRunning killed while running, $leftovers whole photos left under a temporary name, $failures failures"
if ((killedRunning == 0)); then
    echo "FAIL: the program was never killed while running" >&2
    exit 1
fi
((failures == 0))
