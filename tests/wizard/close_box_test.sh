#!/usr/bin/env bash
# The close box with the accessibility bridge on, as under a screen reader, on a busy machine (two
# busy loops take its cores) and a real X server (Xvfb) without a window manager, the close sent
# as a window manager sends it (a WM_DELETE_WINDOW message, close_window.py):
#   1. the wizard closed as it shows, or a little later, 20 starts in a row: each time the program
#      ends with 0 within 2 seconds;
#   2. the progress window closed during a run, 3 runs: the program ends with 0 within 2 seconds,
#      the run cut short and every photo it wrote whole.
# Usage: close_box_test.sh STAMPORA PHOTOS   (runs itself on Xvfb, in a D-Bus session of its own,
# whose accessibility bus starts with the program)
set -euo pipefail
program="$1"
photos="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../../scripts/with_xvfb.sh" dbus-run-session -- bash "$0" "$@"
fi

work="$(mktemp -d)"
busy=()
pid=""
stop_all() {
    for loop in "${busy[@]}"; do kill "$loop" 2>/dev/null || true; done
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap stop_all EXIT
export HOME="$work/home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/xdg"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME/Documents" -m 700 "$XDG_RUNTIME_DIR"
# Enough photos that a run is still going when its window is closed: links to one, which cost
# nothing to make.
mkdir -p "$work/Trip"
cp "$photos/drewnoakes/Canon EOS 450D.jpg" "$work/Trip/p000.jpg"
chmod u+w "$work/Trip/p000.jpg"
for n in $(seq -w 1 199); do ln "$work/Trip/p000.jpg" "$work/Trip/p$n.jpg"; done
total=200

fail() { echo "FAIL: $*"; cat "$work/stderr" 2>/dev/null; exit 1; }

wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wizard_shown() { [ -n "$(visible_window '^Stampora$')" ]; }
microseconds() { echo "${EPOCHREALTIME//[.,]/}"; }

# The program is one the accessibility bus knows, as a screen reader finds it.
on_accessibility_bus() {
    /usr/bin/python3 -c '
import sys, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
sys.exit(0 if "stampora" in names else 1)' 2>/dev/null
}

# close_and_expect_end WINDOW WHAT: the close box of WINDOW ends the program with 0 within 2
# seconds of the message reaching the server.
close_and_expect_end() {
    /usr/bin/python3 "$here/close_window.py" "$1" || fail "the close message for $2 was not sent"
    local start
    start=$(microseconds)
    while kill -0 "$pid" 2>/dev/null; do
        [ $(($(microseconds) - start)) -lt 2000000 ] || fail "the program did not end within 2 seconds of $2"
        sleep 0.05
    done
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$2 gave exit code $status"
}

for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
done

# 1. The wizard, 20 times: as it shows, half a second later, a second later.
delays=(0 0.5 1)
for try in $(seq 1 20); do
    "$program" 2>"$work/stderr" &
    pid=$!
    wait_for 30 wizard_shown || fail "the wizard did not show (start $try)"
    if [ "$try" -eq 1 ]; then
        wait_for 30 on_accessibility_bus || fail "the program is not on the accessibility bus"
    fi
    sleep "${delays[(try - 1) % 3]}"
    close_and_expect_end "$(visible_window '^Stampora$')" "closing the wizard (start $try)"
done
echo "ok: the wizard's close box ended the program with 0 within 2 seconds, 20 starts of 20"

# 2. The progress window, during a run started with the wizard's Next, Next and Run.
out="$HOME/Documents/Stampora/Trip"
stamped() { find "$out" -name '*.jpg' 2>/dev/null | wc -l; }
for try in 1 2 3; do
    rm -rf "$HOME/Documents/Stampora"
    "$program" "$work/Trip" 2>"$work/stderr" &
    pid=$!
    wait_for 30 wizard_shown || fail "the wizard did not show (run $try)"
    for _ in 1 2 3; do
        xdotool mousemove --window "$(visible_window '^Stampora$')" 100 437 click 1
        sleep 0.3
    done
    wait_for 30 bash -c "[ \$(find '$out' -name '*.jpg' 2>/dev/null | wc -l) -gt 0 ]" ||
        fail "the run did not start (run $try)"
    progress="$(visible_window 'در حال پردازش')"
    [ -n "$progress" ] || fail "the progress window is not on screen during the run (run $try)"
    close_and_expect_end "$progress" "closing the progress window during run $try"
    count=$(stamped)
    [ "$count" -lt "$total" ] || fail "run $try had ended before its window was closed"
    for photo in "$out"/*.jpg; do
        djpeg "$photo" >/dev/null || fail "$(basename "$photo") of run $try is not whole"
    done
    [ -z "$(find "$out" -name '*.tmp')" ] || fail "run $try left a half-written file"
    echo "ok: closing the progress window during run $try ended it with 0 after $count of $total photos, each whole"
done
