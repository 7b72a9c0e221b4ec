#!/usr/bin/env bash
# Runs accessibility_test.py on Xvfb, in a D-Bus session of its own with the accessibility bus.
set -euo pipefail
program="$1"
cli="$2"
photos="$3"
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/../../scripts/with_xvfb.sh" dbus-run-session -- bash "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/xdg"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME/Documents" -m 700 "$XDG_RUNTIME_DIR" "$work/Album"
cp "$photos/drewnoakes/Samsung GT-I9000 (Galaxy S).jpg" "$work/Album/a.jpg"
cp "$photos/drewnoakes/Canon EOS 450D.jpg" "$work/Album/b.jpg"
chmod u+w "$work/Album/"*.jpg
# Debian's own interpreter, which has pyatspi.
/usr/bin/python3 "$(dirname "$0")/accessibility_test.py" "$program" "$cli" "$work/Album" \
    "$HOME/Documents/Stampora" 2> >(grep -v 'dbus-daemon\|SpiRegistry' >&2)
