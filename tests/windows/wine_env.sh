# Shared by the Windows tests: a Wine prefix of their own, the portable zip unpacked into it,
# and the Linux build to compare with. Sourced; sets:
#   project_root   the clone
#   wine_work      a scratch folder under /tmp, removed at exit
#   win_program    the unpacked zip's folder (Linux path); its programs are stampora.exe and
#                  stampora-cli.exe
#   linux_cli      the Linux build's stampora-cli
#   shared_photos  the shared camera photos
# and gives: wine_run PROGRAM ARG... (runs a Windows program), win_path LINUX_PATH (its Z: path).
set -euo pipefail

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export LANG=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_work="$(mktemp -d /tmp/stampora-wine.XXXXXX)"
export WINEPREFIX="$wine_work/prefix"
# STAMPORA_KEEP_WINE_WORK=1 leaves the scratch folder for a look after a failure.
if [ -z "${STAMPORA_KEEP_WINE_WORK:-}" ]; then
    trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$wine_work"' EXIT
else
    trap 'wineserver -k >/dev/null 2>&1 || true; echo "kept $wine_work"' EXIT
fi
shared_photos="${STAMPORA_PHOTOS:-$project_root/../shared/photos}"

# Each check that fails says why; a script ends with a non-zero status if any did.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

zip_file="${STAMPORA_WINDOWS_ZIP:-$(ls "$project_root"/stampora-*-win64.zip 2>/dev/null | head -n 1)}"
if [ -z "$zip_file" ]; then
    echo "No stampora-*-win64.zip in $project_root: run ./package-windows.sh first" >&2
    exit 1
fi
linux_cli="${STAMPORA_LINUX_CLI:-$project_root/build/release/src/cli/stampora-cli}"
if [ ! -x "$linux_cli" ]; then
    echo "No Linux build at $linux_cli to compare with: run ./test.sh or ./run.sh first" >&2
    exit 1
fi

wineboot -i >/dev/null 2>&1
# The prefix's set-up ran without the display a test may start later; a program started while
# its Wine processes linger joins their session and never shows a window, so they end first.
wineserver -w
unzip -q "$zip_file" -d "$wine_work"
win_program="$(ls -d "$wine_work"/stampora-*-win64)"

wine_run() {
    wine "$@"
}

# Wine shows the Linux root as drive Z:, with backslashes.
win_path() {
    printf 'Z:%s\n' "${1//\//\\}"
}
