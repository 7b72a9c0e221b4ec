#!/usr/bin/env bash
# The real program on a real X server (Xvfb), driven with the mouse and keys as a user would:
#   1. no window manager: `stampora DIR`, Next, Next and the run step stamp DIR's photos into
#      Documents/Stampora/DIR/, the wizard comes back, the output folder is handed to the
#      desktop's launcher, and Escape leaves the wizard open;
#   2. with a window manager: closing the wizard at start ends the program with 0;
#   3. with a window manager: after a run, closing the progress window ends it with 0;
#   4. with a window manager, the keyboard alone: Alt+N, Page Down, Ctrl+Enter stamp the photos,
#      the wizard comes back, Alt+P and Page Up go back, and Alt+F4 ends the program with 0;
#   5. with a window manager, Tab and Space alone: the panels are reached and pressed, a new
#      nested output folder typed on page 3 is made and used, Escape in the progress window
#      cancels a run of 1000 photos, and the typed folder is remembered.
# Usage: program_under_x_test.sh STAMPORA PHOTOS   (runs itself on Xvfb, in a D-Bus session of
# its own, when needed: without a session bus, libdbus tries to start one with dbus-launch, and
# where that is not installed it leaks on the way out)
set -euo pipefail
program="$1"
photos="$2"
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/../../scripts/with_xvfb.sh" dbus-run-session -- bash "$0" "$@"
fi

work="$(mktemp -d)"
wm_pid=""
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$HOME/Documents" -m 700 "$XDG_RUNTIME_DIR"
# The desktop's launcher, which opens the output folder after a run, is one of our own that
# notes what it was asked to open: the same on every machine, whether or not it has a desktop.
mkdir -p "$work/bin"
cat > "$work/bin/xdg-open" <<END
#!/bin/sh
echo "\$1" >> '$work/opened'
END
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
mkdir -p "$work/Trip 2014"
for name in a b c; do
    cp "$photos/drewnoakes/Samsung GT-I9000 (Galaxy S).jpg" "$work/Trip 2014/$name.jpg"
done
chmod u+w "$work/Trip 2014"/*.jpg

fail() { echo "FAIL: $*"; cat "$work/stderr" 2>/dev/null; exit 1; }

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

visible_window() { xdotool search --onlyvisible --name "$1" | head -1; }
wizard_shown() { [ -n "$(visible_window '^Stampora$')" ]; }

# click_next: clicks the wizard's Next panel (client 8,417, 185 x 41).
click_next() {
    xdotool mousemove --window "$(visible_window '^Stampora$')" 100 437 click 1
    sleep 0.3
}

# expect_exit_zero PID WHAT: the program ends, with exit code 0.
expect_exit_zero() {
    local status=0
    wait_for 20 bash -c "! kill -0 $1" || fail "the program did not end after $2"
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "$2 gave exit code $status"
}

stamped_count() { ls "$HOME/Documents/Stampora/Trip 2014" 2>/dev/null | wc -l; }

# 1. No window manager: the run must start without any activation.
"$program" "$work/Trip 2014" 2>"$work/stderr" &
pid=$!
wait_for 20 wizard_shown || fail "the wizard did not show"
click_next
click_next
click_next  # the run step, "اجرا"
wait_for 30 bash -c "[ \$(ls '$HOME/Documents/Stampora/Trip 2014' 2>/dev/null | wc -l) -eq 3 ]" ||
    fail "the photos were not stamped ($(stamped_count) of 3)"
wait_for 20 wizard_shown || fail "the wizard did not come back"
for name in a b c; do
    djpeg "$HOME/Documents/Stampora/Trip 2014/$name.jpg" >/dev/null || fail "$name.jpg does not decode"
done
wait_for 20 grep -qx "file://$HOME/Documents/Stampora" "$work/opened" ||
    fail "the output folder was not opened after the run ($(cat "$work/opened" 2>/dev/null))"
# Escape leaves the wizard and its list as they are; without a window manager nothing else can
# close it, and the window manager's part below closes it with Alt+F4.
xdotool windowfocus --sync "$(visible_window '^Stampora$')" key Escape
sleep 1
kill -0 $pid 2>/dev/null && wizard_shown || fail "Escape ended the program or closed the wizard"
kill $pid
wait $pid 2>/dev/null || true
echo "ok: no window manager: 3 photos stamped, the wizard came back, the output folder was opened, Escape left it open"

# Openbox runs its start-up command once it manages the screen.
openbox --startup "touch '$work/wm-ready'" >/dev/null 2>&1 &
wm_pid=$!
wait_for 20 test -e "$work/wm-ready" || fail "the window manager did not start"

# 2. Closing the wizard at start.
"$program" &
pid=$!
wait_for 20 wizard_shown || fail "the wizard did not show"
xdotool windowactivate --sync "$(visible_window '^Stampora$')" key alt+F4
expect_exit_zero $pid "closing the wizard at start"
echo "ok: window manager: closing the wizard at start gave 0"

# 3. After a run, closing the progress window.
rm -rf "$HOME/Documents/Stampora"
"$program" "$work/Trip 2014" 2>"$work/stderr" &
pid=$!
wait_for 20 wizard_shown || fail "the wizard did not show"
click_next
click_next
click_next
wait_for 30 bash -c "[ \$(ls '$HOME/Documents/Stampora/Trip 2014' 2>/dev/null | wc -l) -eq 3 ]" ||
    fail "the photos were not stamped with a window manager ($(stamped_count) of 3)"
wait_for 20 wizard_shown || fail "the wizard did not come back"
progress="$(visible_window 'در حال پردازش')"
[ -n "$progress" ] || fail "the progress window is not on screen between runs"
xdotool windowactivate --sync "$progress" key alt+F4
expect_exit_zero $pid "closing the progress window"
echo "ok: window manager: a run, then closing the progress window gave 0"

# 4. The whole cycle with the keyboard alone.
rm -rf "$HOME/Documents/Stampora"
"$program" "$work/Trip 2014" 2>"$work/stderr" &
pid=$!
wait_for 20 wizard_shown || fail "the wizard did not show"
keys() { xdotool windowactivate --sync "$(visible_window '^Stampora$')" key "$@"; }
keys alt+n
sleep 0.3
keys Next
sleep 0.3
keys ctrl+Return
wait_for 30 bash -c "[ \$(ls '$HOME/Documents/Stampora/Trip 2014' 2>/dev/null | wc -l) -eq 3 ]" ||
    fail "the keys did not stamp the photos ($(stamped_count) of 3)"
wait_for 20 wizard_shown || fail "the wizard did not come back after a run started from the keyboard"
sleep 0.5
keys alt+p Prior Escape
sleep 0.5
wizard_shown || fail "Escape closed the wizard"
keys alt+F4
expect_exit_zero $pid "Alt+F4 on the wizard after a run from the keyboard"
echo "ok: window manager: the keyboard alone ran the photos, came back and ended the program"

# 5. Tab, Space, Enter and Escape: from the first field, Shift+Tab wraps to "بعدی" (the last in
# the order), Space presses it twice; on page 3, from "اجرا", back to the output folder's field
# (past "قبلی", the three boxes), a new nested folder typed, Tab forward to "اجرا", Enter.
mkdir -p "$work/Many"
for i in $(seq 1000); do
    ln "$work/Trip 2014/a.jpg" "$work/Many/$i.jpg"
done
typed="$work/typed/new/out"
# On one processor, so that the run lasts long enough for the Escape to land in it: fifteen
# workers stamp the thousand small photos in a quarter of a second.
taskset -c 0 "$program" "$work/Many" 2>"$work/stderr" &
pid=$!
wait_for 20 wizard_shown || fail "the wizard did not show"
keys shift+Tab space
sleep 0.3
keys space
sleep 0.3
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 5 "$typed"
keys Tab Tab Tab Tab Tab Return
many_count() { ls "$typed/Many" 2>/dev/null | wc -l; }
wait_for 30 bash -c "[ \$(ls '$typed/Many' 2>/dev/null | wc -l) -ge 3 ]" ||
    fail "the keys did not start a run into the typed folder ($(many_count) stamped)"
progress="$(visible_window 'در حال پردازش')"
[ -n "$progress" ] || fail "no progress window during the run"
xdotool windowactivate --sync "$progress" key Escape
wait_for 60 wizard_shown || fail "Escape did not end the run"
stamped=$(many_count)
sleep 1
[ "$stamped" -lt 1000 ] && [ "$stamped" -eq "$(many_count)" ] ||
    fail "Escape did not cancel the run ($stamped of 1000, then $(many_count))"
grep -qx "outputFolder=$typed" "$HOME/.config/Stampora/Stampora.conf" ||
    fail "the typed folder is not remembered: $(grep outputFolder "$HOME/.config/Stampora/Stampora.conf")"
keys alt+F4
expect_exit_zero $pid "Alt+F4 on the wizard after a cancelled run"
echo "ok: window manager: Tab and Space reached and pressed the panels, the typed folder was made and used, Escape cancelled after $stamped of 1000 photos"
