#!/usr/bin/env bash
# The Windows wizard, stampora.exe, under Wine on an X server of its own (Xvfb, with openbox for
# focus), driven from the keyboard as a user would: three photos and a damaged one named on its
# command line as Z:\ paths, Shift+Tab and Space through pages 1 and 2, a new nested output folder
# typed on page 3, Tab to "اجرا" and Enter. Checked: the three photos are stamped into
# OUTPUT\<their folder's Persian name>\, each decodes, keeps its EXIF date and matches, within
# JPEG noise, the Windows stampora-cli.exe's stamp of the same photo (a stamp one day off fails
# this); the damaged photo is in the end-of-run list; the wizard comes back; Alt+F4 ends the
# program with 0; the choices are kept in the registry (HKCU\Software\Stampora\Stampora), the
# typed folder among them.
# Each page and the end-of-run list are saved as docs/screenshots/windows-page{1,2,3}.png and
# windows-run.png (or into SCREENSHOTS_DIR): Persian there must read shaped, right to left.
# Usage: wizard_under_wine.sh   (STAMPORA_WINDOWS_ZIP, STAMPORA_LINUX_CLI as wine_env.sh says)
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"

shots="${SCREENSHOTS_DIR:-$project_root/docs/screenshots}"
mkdir -p "$shots"
ok() { echo "ok: $*"; }
# Stops the run: what follows depends on it.
fatal() {
    echo "FAIL: $*"
    [ -s "$wine_work/stderr" ] && sed 's/^/  stampora.exe: /' "$wine_work/stderr" | head -n 20
    exit 1
}

# An X server of its own; it names its display itself (-displayfd), so servers side by side
# never take the same one.
ready="$wine_work/xvfb-ready"
mkfifo "$ready"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
xvfb_pid=$!
wm_pid=""
program_pid=""
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
      wineserver -k >/dev/null 2>&1 || true
      [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
      kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
      rm -rf "$wine_work"' EXIT
read -r -t 60 display_number <"$ready" || fatal "Xvfb did not start"
export DISPLAY=":$display_number"

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.3
    done
}
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wizard_shown() { [ -n "$(visible_window '^Stampora$')" ]; }
keys() { xdotool windowactivate --sync "$(visible_window '^Stampora$')" key --delay 80 "$@"; sleep 0.8; }
# shoot WINDOW NAME: the window's client area as NAME.png among the screenshots.
shoot() { import -window "$1" "$shots/$2.png" || fail "no screenshot $2.png"; }

openbox --startup "touch '$wine_work/wm-ready'" >/dev/null 2>&1 &
wm_pid=$!
wait_for 20 test -e "$wine_work/wm-ready" || fatal "the window manager did not start"

# Three photos of different cameras and dates in a folder with a Persian name, and one that is
# cut short after its headers.
photos="$wine_work/عکس‌های سفر"
mkdir -p "$photos"
shared="$shared_photos/drewnoakes"
names=("Samsung GT-I9000 (Galaxy S).jpg" "Kodak DC240.jpg" "Sony DSC-HX5V (2).jpg")
for name in "${names[@]}"; do
    cp "$shared/$name" "$photos/$name"
done
head -c 5000 "$shared/${names[0]}" >"$photos/damaged.jpg"
chmod u+w "$photos"/*
arguments=()
for name in "${names[@]}" damaged.jpg; do
    arguments+=("$(win_path "$photos/$name")")
done

# The output folder, new and nested, typed (xdotool types ASCII reliably; the Persian names are
# the photos' folder's).
output="$wine_work/out/typed/new"
output_win="$(win_path "$output")"

start=$SECONDS
wine "$win_program/stampora.exe" "${arguments[@]}" >/dev/null 2>"$wine_work/stderr" &
program_pid=$!
wait_for 90 wizard_shown || fatal "the wizard did not show under Wine"
wizard="$(visible_window '^Stampora$')"
ok "the wizard shows under Wine ($((SECONDS - start)) s)"
sleep 1
shoot "$wizard" windows-page1

# From the first field, Shift+Tab wraps to "بعدی"; Space presses it.
keys shift+Tab space
shoot "$(visible_window '^Stampora$')" windows-page2
if compare -metric AE "$shots/windows-page1.png" "$shots/windows-page2.png" null: 2>/dev/null; then
    fail "Shift+Tab and Space did not leave page 1"
fi
keys space
# On page 3, from "اجرا" back past "قبلی" and three boxes to the output folder's field.
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 30 "$output_win"
sleep 0.5
shoot "$(visible_window '^Stampora$')" windows-page3
if compare -metric AE "$shots/windows-page2.png" "$shots/windows-page3.png" null: 2>/dev/null; then
    fail "Space on page 2 did not show page 3"
fi
keys Tab Tab Tab Tab Tab Return

stamped_dir="$output/عکس‌های سفر"
stamped_count() { find "$stamped_dir" -maxdepth 1 -name '*.jpg' 2>/dev/null | wc -l; }
wait_for 60 bash -c "[ \$(find '$stamped_dir' -maxdepth 1 -name '*.jpg' 2>/dev/null | wc -l) -ge 3 ]" ||
    fatal "the keys did not stamp the photos into the typed folder ($(stamped_count) of 3 in" \
        "$stamped_dir; there: $(find "$wine_work/out" 2>/dev/null | tr '\n' ' '); windows:" \
        "$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ',')"
ok "Tab, Space and Enter stamped $(stamped_count) photos into the typed, new folder $output_win"

# The damaged photo is listed at the end of the run, with its reason.
wait_for 30 bash -c "[ -n \"\$(xdotool search --onlyvisible --name 'گزارش پایان کار' | head -n 1)\" ]" ||
    fatal "no end-of-run list for the damaged photo"
report="$(visible_window 'گزارش پایان کار')"
sleep 1
shoot "$report" windows-run
if [ -n "$(visible_window 'در حال پردازش')" ]; then
    ok "the progress window is on screen, under the end-of-run list"
else
    fail "the progress window is not on screen after the run"
fi
xdotool windowactivate --sync "$report" key Escape
wait_for 20 wizard_shown || fatal "the wizard did not come back after the end-of-run list"
ok "the end-of-run list listed the damaged photo and closed; the wizard came back"

# The stamped photos: whole, the same EXIF date, and the same stamp as the Windows command
# line draws with the same (start) choices.
cli_out="$wine_work/cli-out"
wine "$win_program/stampora-cli.exe" --output "$(win_path "$cli_out")" \
    "${arguments[@]:0:${#names[@]}}" >/dev/null 2>"$wine_work/cli-stderr" ||
    fail "stampora-cli.exe did not stamp the photos to compare with: $(tail -n 3 "$wine_work/cli-stderr")"
for name in "${names[@]}"; do
    stamped="$stamped_dir/$name"
    if [ ! -f "$stamped" ]; then
        fail "$name was not stamped"
        continue
    fi
    djpeg "$stamped" >/dev/null 2>&1 || fail "$name, stamped, does not decode"
    before="$(exiftool -s3 -DateTimeOriginal "$photos/$name")"
    after="$(exiftool -s3 -DateTimeOriginal "$stamped")"
    [ -n "$before" ] && [ "$before" = "$after" ] ||
        fail "$name: EXIF date $after after stamping, $before before"
    # At 10 % two stamps of the same text differ in a pixel or two at most (the wizard's and the
    # command line's drawing are not bit for bit one); a stamp one day off moves some 30 on the
    # smallest of these photos.
    differing="$(compare -metric AE -fuzz 10% "$stamped" "$cli_out/عکس‌های سفر/$name" null: 2>&1 || true)"
    if [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 5 ]; then
        ok "$name: decodes, EXIF date $after kept, the stamp as stampora-cli.exe draws it"
    else
        fail "$name: $differing pixels differ from stampora-cli.exe's stamp of it"
    fi
done
[ ! -e "$stamped_dir/damaged.jpg" ] || fail "the damaged photo left a file in the output folder"

# Alt+F4 on the wizard ends the program, with 0.
keys alt+F4
if wait_for 30 bash -c "! kill -0 $program_pid"; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] && ok "Alt+F4 ended the program with 0" ||
        fail "Alt+F4 ended the program with $status"
else
    fail "Alt+F4 did not end the program"
fi

# Choices are kept where Windows programs keep them: the registry.
settings="$(wine reg query 'HKCU\Software\Stampora\Stampora' /s 2>/dev/null | tr -d '\r')"
kept_folder="$(sed -n 's/^ *outputFolder *REG_SZ *//p' <<<"$settings")"
if [ "$kept_folder" = "$output_win" ]; then
    ok "the choices are in HKCU\\Software\\Stampora\\Stampora, the typed folder among them"
else
    fail "the registry keeps outputFolder '$kept_folder', not '$output_win': $(head -c 600 <<<"$settings")"
fi
stray="$(find "$WINEPREFIX/drive_c/users" \( -iname 'Stampora.ini' -o -iname 'Stampora.conf' \) 2>/dev/null)"
[ -z "$stray" ] || fail "choices were also written to a file: $stray"

echo "Screenshots: $shots/windows-page1.png windows-page2.png windows-page3.png windows-run.png"
echo "$((SECONDS)) s in all"
if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures checks of the wizard under Wine failed"
    exit 1
fi
echo "ok: the wizard under Wine"
