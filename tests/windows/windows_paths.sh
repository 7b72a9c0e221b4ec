#!/usr/bin/env bash
# The Windows stampora-cli.exe under Wine with what only Windows paths and files bring: drive
# letters and backslashes, Persian and emoji names, paths longer than 260 characters, two names
# that differ only in letter case, the default output folder in Documents, a read-only photo, a
# photo another program holds open, and names Windows refuses.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

photos="$shared_photos"
compare_runs="$project_root/tests/windows/compare_runs.py"
cli="$win_program/stampora-cli.exe"
pass() { echo "ok: $*"; }
# Two small photos with different EXIF dates.
photo_a="$photos/drewnoakes/Kodak DC240.jpg"
photo_b="$photos/drewnoakes/Sanyo SR6.jpg"
exif_date() { exiftool -s3 -DateTimeOriginal "$1"; }
field() {  # field JSON_FILE INDEX KEY: a value of the INDEX-th JSON line ("" when absent)
    python3 -c 'import json,sys
lines=[json.loads(l) for l in open(sys.argv[1],encoding="utf-8") if l.strip()]
v=lines[int(sys.argv[2])].get(sys.argv[3],"") if int(sys.argv[2]) < len(lines) else ""
print(v if isinstance(v,str) else json.dumps(v,ensure_ascii=False))' "$@"
}
# Runs the Windows CLI; its standard output goes to NAME.json, its errors to NAME.err.
win_cli() {
    local name="$1"
    shift
    local status=0
    wine_run "$cli" --json "$@" >"$wine_work/$name.json" 2>"$wine_work/$name.err" || status=$?
    echo "$status" >"$wine_work/$name.status"
}
status_of() { cat "$wine_work/$1.status"; }
# Every run of the Windows program, at the end: none crashed.
no_crashes() {
    if grep -laE 'Unhandled exception|unimplemented function' "$wine_work"/*.json "$wine_work"/*.err; then
        fail "the Windows program crashed in the runs above"
    else
        pass "no run of the Windows program crashed"
    fi
}

# --- Drive letters and backslashes, as items and as --output; Persian and emoji names.
names="$wine_work/names"
mkdir -p "$names/عکس‌های نوروز" "$names/📷 trip"
cp "$photo_a" "$names/عکس‌های نوروز/سفر ۱۴۰۲.jpg"
cp "$photo_b" "$names/📷 trip/🌷 گل.jpg"
win_cli names --output "$(win_path "$wine_work/out-names-win")" \
    "$(win_path "$names/عکس‌های نوروز")" "$(win_path "$names/📷 trip/🌷 گل.jpg")"
"$linux_cli" --json --output "$wine_work/out-names-linux" "$names/عکس‌های نوروز" \
    "$names/📷 trip/🌷 گل.jpg" >"$wine_work/names.linux.json" 2>/dev/null || true
if [ "$(status_of names)" = 0 ] && [ -f "$wine_work/out-names-win/عکس‌های نوروز/سفر ۱۴۰۲.jpg" ] &&
    [ -f "$wine_work/out-names-win/📷 trip/🌷 گل.jpg" ]; then
    pass "Z:\\ paths with backslashes as items and --output: Persian and emoji names stamped"
else
    fail "Persian/emoji names: exit $(status_of names); written: $(cd "$wine_work" && find out-names-win -type f 2>/dev/null | tr '\n' ' ')"
fi
if diff <(cd "$wine_work/out-names-win" 2>/dev/null && find . | LC_ALL=C sort) \
    <(cd "$wine_work/out-names-linux" && find . | LC_ALL=C sort); then
    pass "Persian/emoji names: the same output names as the Linux build"
else
    fail "Persian/emoji names: the output names differ from the Linux build's (above)"
fi
if python3 "$compare_runs" "$wine_work/names.json" "$wine_work/names.linux.json" \
    "$wine_work/out-names-win" "$wine_work/out-names-linux"; then
    pass "Persian/emoji names: JSON in proper UTF-8, the same as Linux's but for Z:\\"
else
    fail "Persian/emoji names: the JSON lines are not proper UTF-8 or differ from Linux's"
fi

# --- A path longer than 260 characters, as source and as output.
deep="$wine_work/long"
for level in 1 2 3 4 5; do deep="$deep/folder-$level-of-a-path-longer-than-windows-old-limit-of-260"; done
mkdir -p "$deep"
cp "$photo_a" "$deep/photo.jpg"
long_out="$deep/stamped"
win_cli long --output "$(win_path "$long_out")" "$(win_path "$deep/photo.jpg")"
length=$(printf '%s' "$(win_path "$long_out/$(basename "$deep")/photo.jpg")" | wc -c)
if [ "$(status_of long)" = 0 ] && [ -f "$long_out/$(basename "$deep")/photo.jpg" ] &&
    [ "$(exif_date "$long_out/$(basename "$deep")/photo.jpg")" = "$(exif_date "$photo_a")" ]; then
    pass "a $length-character path as source and output: stamped"
else
    fail "a $length-character path: exit $(status_of long): $(head -c 300 "$wine_work/long.json" "$wine_work/long.err")"
fi

# --- Names that differ only in letter case, going to one output folder: on Windows one name.
mkdir -p "$wine_work/case/a/Camera" "$wine_work/case/b/camera"
cp "$photo_a" "$wine_work/case/a/Camera/IMG_0001.jpg"
cp "$photo_b" "$wine_work/case/b/camera/img_0001.JPG"
case_out="$wine_work/out-case"
# One job: two workers making "Camera" and "camera" at the same moment get two folders from Wine
# on a Linux file system (its case-blind lookup is not atomic), which NTFS never gives.
win_cli case --jobs 1 --output "$(win_path "$case_out")" \
    "$(win_path "$wine_work/case/a/Camera/IMG_0001.jpg")" \
    "$(win_path "$wine_work/case/b/camera/img_0001.JPG")"
# The folder takes the letter case of whichever photo makes it first: both go into it.
folder=$(ls "$case_out" 2>/dev/null | head -n 1)
written=$(cd "$case_out" 2>/dev/null && find . -type f | LC_ALL=C sort | tr '\n' '|')
if [ "$written" = "./$folder/IMG_0001.jpg|./$folder/img_0001 (2).JPG|" ] &&
    [ "$(exif_date "$case_out/$folder/IMG_0001.jpg")" = "$(exif_date "$photo_a")" ] &&
    [ "$(exif_date "$case_out/$folder/img_0001 (2).JPG")" = "$(exif_date "$photo_b")" ]; then
    pass "IMG_0001.jpg and img_0001.JPG into one folder: the second is \"img_0001 (2).JPG\", neither overwritten"
else
    fail "letter-case clash: written $written (exit $(status_of case))"
fi
if field "$wine_work/case.json" 1 warnings | grep -q 'IMG_0001.jpg'; then
    pass "letter-case clash: the second photo's row warns of the name taken: $(field "$wine_work/case.json" 1 warnings)"
else
    fail "letter-case clash: no name-taken warning in $(sed -n 2p "$wine_work/case.json")"
fi

# --- The default output folder: the user's Documents\Stampora.
profile=$(wine_run cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
documents=$(wine_run winepath -u "$profile\\Documents" 2>/dev/null | tr -d '\r')
mkdir -p "$wine_work/default/$(basename "$wine_work")"
cp "$photo_a" "$wine_work/default/$(basename "$wine_work")/default.jpg"
win_cli default "$(win_path "$wine_work/default/$(basename "$wine_work")/default.jpg")"
landed="$documents/Stampora/$(basename "$wine_work")/default.jpg"
if [ "$(status_of default)" = 0 ] && [ -f "$landed" ]; then
    pass "no --output: the photo lands in $profile\\Documents\\Stampora"
else
    fail "no --output: nothing at $landed; the run said $(head -c 300 "$wine_work/default.json")"
fi
rm -rf "${documents:?}/Stampora/$(basename "$wine_work")"
rmdir "$documents/Stampora" 2>/dev/null || true

# --- A read-only photo with overwrite: a clear reason, and the next photo goes on.
mkdir -p "$wine_work/readonly"
cp "$photo_a" "$wine_work/readonly/1-locked.jpg"
cp "$photo_b" "$wine_work/readonly/2-free.jpg"
chmod u+w "$wine_work/readonly/"*.jpg  # the shared photos are read-only themselves
chmod a-w "$wine_work/readonly/1-locked.jpg"  # Wine shows it as FILE_ATTRIBUTE_READONLY
before=$(sha256sum <"$wine_work/readonly/1-locked.jpg")
win_cli readonly --placement overwrite "$(win_path "$wine_work/readonly")"
error=$(field "$wine_work/readonly.json" 0 error)
if [ "$(status_of readonly)" = 1 ] && [ -n "$error" ] &&
    [ "$before" = "$(sha256sum <"$wine_work/readonly/1-locked.jpg")" ] &&
    ! cmp -s "$photo_b" "$wine_work/readonly/2-free.jpg"; then
    pass "a read-only photo with overwrite: left as it was, \"$error\"; the next photo stamped"
else
    fail "read-only photo: exit $(status_of readonly), error \"$error\": $(cat "$wine_work/readonly.json")"
fi
chmod u+w "$wine_work/readonly/1-locked.jpg" 2>/dev/null || true

# --- A photo another program holds open without sharing: a clear reason, the next goes on.
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$wine_work/hold_file.exe" \
    "$project_root/tests/windows/hold_file.c"
mkdir -p "$wine_work/held"
cp "$photo_a" "$wine_work/held/1-held.jpg"
cp "$photo_b" "$wine_work/held/2-free.jpg"
wine_run "$wine_work/hold_file.exe" "$(win_path "$wine_work/held/1-held.jpg")" \
    "$(win_path "$wine_work/held.ready")" "$(win_path "$wine_work/held.stop")" &
holder=$!
for _ in $(seq 1 150); do [ -e "$wine_work/held.ready" ] && break; sleep 0.2; done
if [ -e "$wine_work/held.ready" ]; then
    win_cli held --output "$(win_path "$wine_work/out-held")" "$(win_path "$wine_work/held")"
    error=$(field "$wine_work/held.json" 0 error)
    if [ "$(status_of held)" = 1 ] && printf '%s' "$error" | grep -qi 'another program' &&
        [ -f "$wine_work/out-held/held/2-free.jpg" ]; then
        pass "a photo held open by another program: \"$error\"; the next photo stamped"
    else
        fail "held photo: exit $(status_of held), error \"$error\": $(cat "$wine_work/held.json")"
    fi
else
    fail "the helper could not hold the photo open"
fi
touch "$wine_work/held.stop"
wait "$holder" || true

# --- A target another program holds open: the safe replace gives way with a reason, leaves the
# file there as it was and no temporary file of ours beside it. (Wine's ReplaceFileW leaves an
# empty "rf*.tmp" of its own in the folder when it fails; Windows' does not: not counted.)
mkdir -p "$wine_work/target/in" "$wine_work/out-target/in"
cp "$photo_a" "$wine_work/target/in/1-target-held.jpg"
cp "$photo_b" "$wine_work/target/in/2-free.jpg"
printf 'an older stamped photo' >"$wine_work/out-target/in/1-target-held.jpg"
rm -f "$wine_work/held.ready" "$wine_work/held.stop"
wine_run "$wine_work/hold_file.exe" "$(win_path "$wine_work/out-target/in/1-target-held.jpg")" \
    "$(win_path "$wine_work/held.ready")" "$(win_path "$wine_work/held.stop")" &
holder=$!
for _ in $(seq 1 150); do [ -e "$wine_work/held.ready" ] && break; sleep 0.2; done
win_cli target --output "$(win_path "$wine_work/out-target")" "$(win_path "$wine_work/target/in")"
touch "$wine_work/held.stop"
wait "$holder" || true
error=$(field "$wine_work/target.json" 0 error)
left=$(cd "$wine_work/out-target/in" && ls -A | grep -v '^rf[0-9a-f]*\.tmp$' | tr '\n' '|')
if [ "$(status_of target)" = 1 ] && printf '%s' "$error" | grep -qi 'another program' &&
    [ "$(cat "$wine_work/out-target/in/1-target-held.jpg")" = 'an older stamped photo' ] &&
    [ "$left" = "1-target-held.jpg|2-free.jpg|" ]; then
    pass "a target held open by another program: left whole, no temporary file, \"$error\"; the next photo stamped"
else
    fail "held target: exit $(status_of target), error \"$error\", the folder holds $left"
fi

# --- A name Windows refuses: a device name. (Wine itself writes a file of that name, where
# Windows would write to the device.)
mkdir -p "$wine_work/refused"
cp "$photo_a" "$wine_work/refused/CON.jpg"
cp "$photo_b" "$wine_work/refused/fine.jpg"
win_cli refused --output "$(win_path "$wine_work/out-refused")" "$(win_path "$wine_work/refused")"
echo "  refused names: exit $(status_of refused); written: $(cd "$wine_work" && find out-refused -type f 2>/dev/null | tr '\n' ' ')"
sed 's/^/  /' "$wine_work/refused.json"
if [ "$(status_of refused)" = 1 ] && [ -f "$wine_work/out-refused/refused/fine.jpg" ] &&
    [ ! -e "$wine_work/out-refused/refused/CON.jpg" ] &&
    grep -q '"path":"[^"]*CON.jpg".*"error"' "$wine_work/refused.json"; then
    pass "CON.jpg: refused with a reason; the next photo stamped"
else
    fail "CON.jpg: not refused with a reason (see the lines above)"
fi

no_crashes
if [ "$failures" -gt 0 ]; then
    echo "windows_paths: $failures check(s) failed"
    exit 1
fi
echo "windows_paths: all checks passed"
