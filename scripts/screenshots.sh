#!/usr/bin/env bash
# Draws the screenshots of docs/: the wizard's three pages, the preview window on a landscape and
# a portrait photo, the About message, the progress window during a run and after it, and the
# end-of-run list of the photos not stamped and those stamped with a warning, on Xvfb with a
# window manager; the four styles of the stamp on the red car, and the film-camera look.
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_packages imagemagick
build_project build/app Release -DSTAMPORA_TESTS=OFF
if [ -z "${DISPLAY:-}" ]; then
    exec "$project_root/scripts/with_xvfb.sh" bash ${STAMPORA_TRACE:+-x} "$0" "$@"
fi
program="$project_root/build/app/src/app/stampora"
docs="$project_root/docs"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$HOME/Documents" -m 700 "$XDG_RUNTIME_DIR" "$work/Trip 2014"
for i in $(seq 1 40); do
    cp "$project_root/../shared/photos/drewnoakes/Canon EOS 450D.jpg" "$work/Trip 2014/IMG_$i.jpg"
done
# Stored on its side: shown upright by its EXIF Orientation, the list's second photo.
cp "$project_root/../shared/photos/drewnoakes/Blackberry Z10.jpg" "$work/Trip 2014/IMG_1.portrait.jpg"
echo "not a photo" > "$work/Trip 2014/notes.jpg"
# A photo whose data ends early: stamped, with the decoder's complaint as a warning.
head -c 1500000 "$project_root/../shared/photos/drewnoakes/Canon EOS 450D.jpg" > "$work/Trip 2014/IMG_cut.jpg"
chmod -R u+w "$work/Trip 2014"

# A desktop's folder opener that opens nothing, so that "open the output folder" succeeds.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
openbox --startup "touch '$work/wm-ready'" >/dev/null 2>&1 &
until [ -e "$work/wm-ready" ]; do sleep 0.1; done
wizard() { xdotool search --onlyvisible --name '^Stampora$' | head -1; }
# shot NAME WINDOW: the window with its frame, as the screen shows it.
shot() {
    xdotool mousemove 0 0
    sleep 0.6
    import -frame -window "$2" "$docs/$1.png"
}
click() { xdotool mousemove --window "$(wizard)" "$1" "$2" click 1; }

# pick_entry STEPS: opens the item builder's list and moves STEPS entries down (up when negative).
pick_entry() {
    click 573 287
    sleep 0.3
    local key=Down count="$1"
    [ "$count" -lt 0 ] && key=Up count=$(( -count ))
    for _ in $(seq 1 "$count"); do xdotool key "$key"; done
    xdotool key Return
    sleep 0.2
}
add_item() { pick_entry "$1"; click 458 287; sleep 0.2; }

# Saved presets, for page 1's list.
mkdir -p "$HOME/.config/Stampora/presets"
for name in "عروسی" "مدرسه" "سفر شمال"; do
    printf '[preset]\nversion=1\n[choices]\nstyle=3\n' > "$HOME/.config/Stampora/presets/$name.conf"
done
"$program" "$work/Trip 2014" &
pid=$!
until [ -n "$(wizard)" ]; do sleep 0.2; done
click 628 314  # Persian digits
click 628 207  # the size from the longer side, the same on portrait and landscape photos
shot wizard-font-page "$(wizard)"
# Page 1's presets, one chosen.
click 420 346
shot wizard-presets "$(wizard)"
click 100 437
shot wizard-text-page "$(wizard)"
# The preview from the text page's link, with the stamp upright in turned photos: the list's first
# photo, then the portrait one (Page Down).
click 424 343
click 180 318
until xdotool search --onlyvisible --name '^پیش‌نمایش مهر$' >/dev/null; do sleep 0.2; done
preview="$(xdotool search --onlyvisible --name '^پیش‌نمایش مهر$' | head -1)"
xdotool windowmove "$preview" 300 0
shot preview-landscape "$preview"
xdotool windowactivate --sync "$preview" key Next
shot preview-portrait "$preview"
xdotool windowactivate --sync "$preview" key Escape
click 424 343
# The advanced mode, its sample line built item by item: day, month name, year, hour : minute.
click 628 262
for steps in 1 2 1 1 4 -3; do add_item "$steps"; done
shot wizard-text-page-advanced "$(wizard)"
# The new items, a date in both calendars (weekday day month-name year - Gregorian day, month name
# and year), with Pashto's names of months and weekdays; then Iran's again.
for _ in $(seq 1 6); do click 72 314; sleep 0.1; done
for steps in 5 -10 2 1 6 7 1 -3; do add_item "$steps"; done
pick_names() {
    click 72 287
    sleep 0.3
    for _ in $(seq 1 2); do xdotool key "$1"; done
    xdotool key Return
    sleep 0.2
}
pick_names Down
shot wizard-text-page-month-names "$(wizard)"
pick_names Up
click 628 239  # back to the ready-made text
click 100 437
click 478 71  # the box for sub-folders
shot wizard-files-page "$(wizard)"
click 20 14
until xdotool search --onlyvisible --name '^درباره$' >/dev/null; do sleep 0.2; done
about="$(xdotool search --onlyvisible --name '^درباره$' | head -1)"
shot about "$about"
xdotool windowactivate --sync "$about" key Return
click 100 437
until xdotool search --onlyvisible --name '^در حال پردازش$' >/dev/null; do sleep 0.1; done
shot progress-window "$(xdotool search --onlyvisible --name '^در حال پردازش$' | head -1)"
until xdotool search --onlyvisible --name 'گزارش پایان کار' >/dev/null; do sleep 0.2; done
failures="$(xdotool search --onlyvisible --name 'گزارش پایان کار' | head -1)"
shot end-of-run-list "$failures"
xdotool windowactivate --sync "$failures" key Escape
until [ -n "$(wizard)" ]; do sleep 0.2; done
# The wizard comes back over the progress window; moved aside, it shows the window's last state.
xdotool windowmove "$(wizard)" 0 480
shot progress-window-after-run "$(xdotool search --onlyvisible --name '^در حال پردازش$' | head -1)"
# Page 3 as the wizard comes back: a word about the run over the empty list.
xdotool windowmove "$(wizard)" 150 100
shot wizard-after-run "$(wizard)"
# A run cancelled on its way, started and stopped from the keyboard.
xdotool windowactivate --sync "$(wizard)"
xdotool key alt+F4
wait "$pid"
"$program" "$work/Trip 2014" &
pid=$!
until [ -n "$(wizard)" ]; do sleep 0.2; done
xdotool windowactivate --sync "$(wizard)" key alt+n Next ctrl+Return
until xdotool search --onlyvisible --name '^در حال پردازش$' >/dev/null; do sleep 0.05; done
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^در حال پردازش$' | head -1)" key space
# The end-of-run list, when the photos reached before the cancel left anything to say, comes
# first; then the wizard.
sleep 1
for _ in $(seq 1 100); do
    report="$(xdotool search --onlyvisible --name 'گزارش پایان کار' 2>/dev/null | head -1 || true)"
    if [ -n "$report" ]; then xdotool windowactivate --sync "$report" key Escape; sleep 0.3; fi
    if [ -z "$report" ] && [ -n "$(wizard)" ]; then break; fi
    sleep 0.2
done
xdotool windowmove "$(wizard)" 150 100
shot wizard-after-cancel "$(wizard)"
xdotool windowactivate --sync "$(wizard)" key alt+F4
wait "$pid"
# On a Persian desktop: Qt's dialogs in Persian, the spin boxes in Persian digits.
LANG=fa_IR.UTF-8 LC_ALL=fa_IR.UTF-8 "$program" --reset &
pid=$!
until [ -n "$(wizard)" ]; do sleep 0.2; done
shot wizard-persian-font-page "$(wizard)"
xdotool windowactivate --sync "$(wizard)" key alt+f
until xdotool search --onlyvisible --name '.' | while read -r w; do
    [ "$(xdotool getwindowname "$w")" != Stampora ] && [ -n "$(xdotool getwindowname "$w")" ] &&
        echo "$w"; done | grep -q .; do sleep 0.2; done
sleep 0.5
dialog="$(xdotool getactivewindow)"
shot wizard-persian-font-dialog "$dialog"
xdotool key Escape
xdotool windowactivate --sync "$(wizard)" key alt+n
shot wizard-persian-text-page "$(wizard)"
xdotool windowactivate --sync "$(wizard)" key alt+F4
wait "$pid"
# Each style on the red car, where the default orange all but disappears: the stamped photos' lower
# left corners, one above the other.
cli="$project_root/build/app/src/cli/stampora-cli"
crops=()
for style in plain outline shadow box; do
    "$cli" --style "$style" --size-ratio 3 --output "$work/styles/$style" \
        "$project_root/../shared/photos/drewnoakes/Canon EOS 450D.jpg" >/dev/null
    convert "$work/styles/$style/drewnoakes/Canon EOS 450D.jpg" -crop 2100x300+120+2400 +repage \
        -resize 40% "$work/styles/$style.png"
    crops+=("$work/styles/$style.png")
done
convert "${crops[@]}" -append "$docs/styles-red-car.png"
# A dual date with Pashto's names on the red car: weekday, day, month, year — the Gregorian date.
"$cli" --month-names pashto --digits persian --style outline --size-ratio 3 --item weekday \
    --item day --item monthname --item year --item text=— --item gday --item gmonthname \
    --item gyear --output "$work/pashto" \
    "$project_root/../shared/photos/drewnoakes/Canon EOS 450D.jpg" >/dev/null
convert "$work/pashto/drewnoakes/Canon EOS 450D.jpg" -crop 3000x320+150+2380 +repage -resize 28% \
    "$docs/pashto-dual-date.png"
# The film-camera look on the waterfall (a photo without a date: the typed one), whole and its
# lower right corner at full size.
"$cli" --look film --fallback 1402/11/11-10:00 --output "$work/film" \
    "$project_root/../shared/photos/recurser/Landscape_1.jpg" >/dev/null 2>&1
convert "$work/film/recurser/Landscape_1.jpg" -resize 600x400 -strip -colors 256 \
    "PNG8:$docs/film-look.png"
convert "$work/film/recurser/Landscape_1.jpg" -crop 440x140+1360+1040 +repage -strip -colors 256 \
    "PNG8:$docs/film-look-corner.png"
echo "Screenshots written to $docs"
