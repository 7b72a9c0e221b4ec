#!/usr/bin/env bash
# The Debian package as a user meets it: made from a Release build, checked by lintian (no error,
# no warning that is not overridden), desktop-file-validate and appstreamcli; installed with
# apt-get on this machine; its stampora-cli stamps a photo, its stampora opens a photo by the
# desktop entry's Exec line (the photo found in the wizard's list through AT-SPI on Xvfb), its
# manual page is found; removed, nothing of it is left.
# Usage: package_test.sh BUILD_DIR PHOTOS   (installs and removes a package: run it as root)
set -euo pipefail
build="$(cd "$1" && pwd)"
photos="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../../scripts/with_xvfb.sh" dbus-run-session -- bash "$0" "$@"
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 0
fi
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && rm -f stampora_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack made no package"; }
deb="$(ls "$build"/stampora_*_*.deb)"
echo "made $(basename "$deb")"

# lintian: errors and warnings fail the test; each override in the source tree says why.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
    { cat "$work/lintian"; fail "lintian"; }
echo "ok: lintian: $(grep -c . "$work/lintian" || true) remarks below warning"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/stampora.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.Stampora.metainfo.xml" ||
    fail "appstreamcli validate"

# Installed as a user would, with its dependencies.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install"; }
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge stampora >/dev/null 2>&1 || true
      rm -rf "$work"' EXIT
dpkg -L stampora > "$work/files"
version="$(dpkg-query -W -f='${Version}' stampora)"
[ "$(/usr/bin/stampora-cli --version)" = "stampora-cli $version" ] || fail "stampora-cli --version"
[ "$(/usr/bin/stampora --version)" = "stampora $version" ] || fail "stampora --version"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$HOME" -m 700 "$XDG_RUNTIME_DIR"
cp "$photos/drewnoakes/Kodak DC240.jpg" "$work/photo.jpg"
/usr/bin/stampora-cli --placement beside "$work/photo.jpg" >/dev/null || fail "the installed stampora-cli"
djpeg "$work/photo.jpg.Marked.jpg" >/dev/null || fail "the stamped photo does not decode"
man -w stampora-cli >/dev/null || fail "man -w stampora-cli"
man -w stampora >/dev/null || fail "man -w stampora"

# The menu's way in: the desktop entry's Exec line with the photo for %F.
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/stampora.desktop)"
command="${exec_line/\%F/$work/photo.jpg}"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 - "$work/photo.jpg" $command <<'PYTHON' ||
import subprocess, sys, time
import pyatspi
photo, command = sys.argv[1], sys.argv[2:]
process = subprocess.Popen(command)
try:
    deadline = time.time() + 30
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        app = next((a for a in apps if a is not None and a.name == "stampora"), None)
        if app is not None:
            stack = [app]
            while stack:
                node = stack.pop()
                if node.getRoleName() in ("list item", "table cell") and photo in node.name:
                    print("ok: the installed wizard, opened by its menu entry, lists", node.name)
                    sys.exit(0)
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        time.sleep(0.5)
    print("FAIL: the photo is not in the wizard's list")
    sys.exit(1)
finally:
    process.terminate()
    process.wait(timeout=30)
PYTHON
    fail "opening the installed stampora by its desktop entry"

# Removed, it leaves nothing behind.
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge stampora >/dev/null 2>&1 ||
    fail "apt-get remove"
trap 'rm -rf "$work"' EXIT
left=()
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
if dpkg-query -W -f='${Status}' stampora 2>/dev/null | grep -q "installed"; then
    fail "the package is still installed"
fi
echo "ok: $(basename "$deb"): lintian, desktop-file-validate and appstreamcli pass; installed, stamped a photo, opened from its menu entry, its manual pages found; removed, nothing left"
