#!/usr/bin/env bash
# A memory card, FAT32 or exFAT, mounted through FUSE as desktops mount them: no unnamed files
# there, so a new photo is written under a visible temporary name until it takes its place.
#   1. In each mode, overwrite runs over the card's DCIM tree are killed at random moments: after
#      every kill each photo is whole (as it was, or stamped). One more run then leaves no
#      temporary file of the killed runs, and every photo stamped and whole.
#   2. A run that cannot write a photo for want of room fails it with a clear error, leaves the
#      photo as it was and leaves no temporary file behind.
# Usage: memory_card_test.sh STAMPORA_CLI PHOTOS fat32|exfat
# Exits 77 (skipped) with the reason where this machine cannot mount such a card.
set -euo pipefail
cli="$1"
photos="$2"
kind="$3"
rounds=8

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL ($kind): $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "mounting a $kind card image through FUSE needs root"
[ -e /dev/fuse ] || skip "this machine has no /dev/fuse"

work="$(mktemp -d)"
card="$work/card"
loop=""
unmount() {
    mountpoint -q "$card" && fusermount -u "$card"
    [ -n "$loop" ] && losetup -d "$loop"
    loop=""
}
trap 'unmount 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$card"

mount_card() {
    local size="$1"
    truncate -s "$size" "$work/card.img"
    case "$kind" in
        fat32)
            mkfs.vfat -F 32 "$work/card.img" >/dev/null
            fusefat -o rw+ "$work/card.img" "$card" >/dev/null 2>&1 || skip "fusefat cannot mount here"
            ;;
        exfat)
            mkfs.exfat "$work/card.img" >/dev/null
            loop="$(losetup -f --show "$work/card.img" 2>/dev/null)" || skip "no loop device here"
            mount.exfat-fuse "$loop" "$card" >/dev/null 2>&1 || skip "exfat-fuse cannot mount here"
            ;;
    esac
    mountpoint -q "$card" || skip "the $kind card did not mount"
}

temporaries() { find "$card" -name '.stampora-*' | wc -l; }

# whole PHOTO ORIGINAL: the photo is its original, or a JPEG that libjpeg decodes without a word.
whole() {
    cmp -s "$1" "$2" || djpeg "$1" >/dev/null 2>&1
}

mkdir -p "$work/originals"
for i in 1 2 3 4; do
    cp "$photos/drewnoakes/Canon EOS 450D.jpg" "$work/originals/IMG_000$i.JPG"
    cp "$photos/drewnoakes/Sony DSC-HX5V (2).jpg" "$work/originals/IMG_010$i.JPG"
    cp "$photos/drewnoakes/Samsung GT-I9000 (Galaxy S).jpg" "$work/originals/IMG_020$i.JPG"
done

mount_card 160M
for mode in default lossless; do
    options=(--placement overwrite --recursive)
    [ "$mode" = lossless ] && options+=(--lossless --restamp)
    rm -rf "$card/DCIM"
    mkdir -p "$card/DCIM/100CANON"
    cp "$work/originals"/* "$card/DCIM/100CANON/"
    left=0  # temporary files the killed runs left, each cleared by the run after
    for round in $(seq 1 "$rounds"); do
        "$cli" "${options[@]}" "$card" >/dev/null 2>&1 &
        pid=$!
        sleep "0.$(( RANDOM % 9 + 1 ))"
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        for original in "$work/originals"/*; do
            photo="$card/DCIM/100CANON/$(basename "$original")"
            whole "$photo" "$original" || fail "$mode, round $round: $(basename "$photo") is not whole"
        done
        left=$((left + $(temporaries)))
    done
    "$cli" "${options[@]}" "$card" >"$work/last" 2>&1 || fail "$mode: the last run failed: $(cat "$work/last")"
    [ "$(temporaries)" -eq 0 ] ||
        fail "$mode: temporary files are left after the last run: $(find "$card" -name '.stampora-*')"
    for original in "$work/originals"/*; do
        photo="$card/DCIM/100CANON/$(basename "$original")"
        djpeg "$photo" >/dev/null 2>&1 || fail "$mode: $(basename "$photo") does not decode cleanly"
        cmp -s "$photo" "$original" && fail "$mode: $(basename "$photo") was not stamped"
    done
    echo "ok: $kind, $mode: $rounds runs killed ($left temporary files left by them), then one more run cleared them and every photo is stamped and whole"
done
unmount

# A card with less room than a stamped photo needs: the write fails, and nothing is left of it.
mount_card 40M
mkdir -p "$card/DCIM"
cp "$work/originals/IMG_0001.JPG" "$card/DCIM/IMG_0001.JPG"
# Filled to the last cluster (fusefat tells no free space), then 300 KB given back.
cat /dev/zero > "$card/filler" 2>/dev/null || true
truncate -s -300K "$card/filler"
for mode in default lossless; do
    options=(--placement overwrite)
    [ "$mode" = lossless ] && options+=(--lossless)
    status=0
    "$cli" "${options[@]}" "$card/DCIM" >"$work/full" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "$mode: a card without room gave exit code $status: $(cat "$work/full")"
    grep -q "the disk is full\|cannot write" "$work/full" ||
        fail "$mode: no clear error for a full card: $(cat "$work/full")"
    cmp -s "$card/DCIM/IMG_0001.JPG" "$work/originals/IMG_0001.JPG" ||
        fail "$mode: the photo was changed by a failed write"
    [ "$(temporaries)" -eq 0 ] || fail "$mode: a failed write left $(find "$card" -name '.stampora-*')"
done
echo "ok: $kind: a card without room fails the photo clearly, keeps it, and leaves no temporary file"
