#!/usr/bin/env bash
# The NSIS installer under Wine: `setup.exe /S` installs silently into C:\Program Files\Stampora;
# the installed stampora-cli.exe runs and stamps a photo (whole, its EXIF date kept); the
# Start-menu entry and the "Open with" keys for .jpg, .jpeg and .heic are there, naming the
# installed stampora.exe; `Uninstall.exe /S` then leaves nothing: no install folder, no
# Start-menu entry, none of our keys in HKLM or HKCU (the "Open with" keys, the programs list's
# uninstall entry, the install folder kept under Software\Stampora).
# Usage: installer.sh   (the installer: STAMPORA_WINDOWS_SETUP, else stampora-*-win64-setup.exe in
# the clone; the rest as wine_env.sh says)
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"
unset DISPLAY  # a silent install opens no window

setup="${STAMPORA_WINDOWS_SETUP:-$(ls "$project_root"/stampora-*-win64-setup.exe 2>/dev/null | head -n 1)}"
if [ -z "$setup" ] || [ ! -f "$setup" ]; then
    echo "No stampora-*-win64-setup.exe in $project_root: run ./package-windows.sh first" >&2
    exit 1
fi
ok() { echo "ok: $*"; }

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Stampora"
install_win='C:\Program Files\Stampora'
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Stampora"
start_menu_user="$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Stampora"
# Our keys, under HKLM (an install for every user) or HKCU (for one), and our values in keys
# that are not ours alone.
our_keys=('Software\Classes\Applications\stampora.exe'
          'Software\Classes\Stampora.Photo'
          'Software\Microsoft\Windows\CurrentVersion\Uninstall\Stampora'
          'Software\Stampora')
open_with_exts=(.jpg .jpeg .heic)
# reg_query KEY [ARGUMENT...]: the key's values, or nothing when it is not there.
reg_query() { wine reg query "$@" 2>/dev/null | tr -d '\r' || true; }
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

start=$SECONDS
status=0
wine "$setup" /S >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "setup.exe /S gave exit code $status"
if [ -f "$install_dir/stampora.exe" ] && [ -f "$install_dir/stampora-cli.exe" ] &&
    [ -f "$install_dir/Uninstall.exe" ]; then
    ok "setup.exe /S installed into $install_win ($((SECONDS - start)) s)"
else
    fail "setup.exe /S did not install stampora.exe, stampora-cli.exe and Uninstall.exe into $install_win: $(ls "$install_dir" 2>&1 | tr '\n' ' ')"
fi
for part in fonts/NotoNaskhArabic-Regular.ttf platforms/qwindows.dll licences; do
    found="$(find "$install_dir" -path "*$part*" 2>/dev/null | head -n 1 || true)"
    [ -n "$found" ] || fail "the install has no $part"
done

# The installed command line runs and stamps.
version="$(wine "$install_dir/stampora-cli.exe" --version 2>/dev/null | tr -d '\r' || true)"
[[ "$version" == stampora-cli* ]] && ok "the installed stampora-cli.exe runs: $version" ||
    fail "the installed stampora-cli.exe --version printed '$version'"
photo_dir="$wine_work/photos"
mkdir -p "$photo_dir"
shared="$shared_photos/drewnoakes"
cp "$shared/Samsung GT-I9000 (Galaxy S).jpg" "$photo_dir/photo.jpg"
chmod u+w "$photo_dir/photo.jpg"
status=0
wine "$install_dir/stampora-cli.exe" --output "$(win_path "$wine_work/out")" \
    "$(win_path "$photo_dir/photo.jpg")" >"$wine_work/cli-out" 2>&1 || status=$?
stamped="$wine_work/out/photos/photo.jpg"
if [ "$status" -eq 0 ] && djpeg "$stamped" >/dev/null 2>&1 &&
    [ "$(exiftool -s3 -DateTimeOriginal "$stamped")" = "$(exiftool -s3 -DateTimeOriginal "$photo_dir/photo.jpg")" ]; then
    ok "the installed stampora-cli.exe stamped a photo; it decodes and keeps its EXIF date"
else
    fail "the installed stampora-cli.exe did not stamp a photo (exit $status): $(tail -n 3 "$wine_work/cli-out")"
fi

# The Start-menu entry.
if [ -f "$start_menu/Stampora.lnk" ] || [ -f "$start_menu_user/Stampora.lnk" ]; then
    ok "the Start menu has Stampora"
else
    fail "no Start-menu entry Stampora.lnk in $start_menu or $start_menu_user"
fi

# "Open with": under HKLM for an install for every user, else HKCU.
hive=""
for candidate in HKLM HKCU; do
    key_exists "$candidate\\Software\\Classes\\Stampora.Photo" && hive="$candidate" && break
done
if [ -z "$hive" ]; then
    fail "no Software\\Classes\\Stampora.Photo key in HKLM or HKCU"
else
    command="$(reg_query "$hive\\Software\\Classes\\Stampora.Photo\\shell\\open\\command" /ve)"
    grep -qF "\"$install_win\\stampora.exe\" \"%1\"" <<<"$command" ||
        fail "Stampora.Photo's open command is not the installed stampora.exe: $command"
    command="$(reg_query "$hive\\Software\\Classes\\Applications\\stampora.exe\\shell\\open\\command" /ve)"
    grep -qF "\"$install_win\\stampora.exe\" \"%1\"" <<<"$command" ||
        fail "Applications\\stampora.exe's open command is not the installed stampora.exe: $command"
    missing=()
    for ext in "${open_with_exts[@]}"; do
        reg_query "$hive\\Software\\Classes\\$ext\\OpenWithProgids" /v Stampora.Photo | grep -q Stampora.Photo ||
            missing+=("$ext OpenWithProgids")
        reg_query "$hive\\Software\\Classes\\Applications\\stampora.exe\\SupportedTypes" /v "$ext" | grep -qF "$ext" ||
            missing+=("$ext SupportedTypes")
    done
    [ "${#missing[@]}" -eq 0 ] && ok "\"Open with\" Stampora for ${open_with_exts[*]} in $hive, opening the installed stampora.exe" ||
        fail "\"Open with\" keys missing in $hive: ${missing[*]}"
    key_exists "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Stampora" ||
        fail "no entry in the programs list (Uninstall\\Stampora) in $hive"
fi

# The uninstaller copies itself away and returns at once: wait, bounded, for the folder to go.
start=$SECONDS
status=0
wine "$install_dir/Uninstall.exe" /S >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "Uninstall.exe /S gave exit code $status"
deadline=$((SECONDS + 90))
while [ -e "$install_dir" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 1
done
# Its copy in the temporary folder may still be ending.
wineserver -w
if [ -e "$install_dir" ]; then
    fail "Uninstall.exe /S left $install_win: $(find "$install_dir" | head -n 10 | tr '\n' ' ')"
else
    ok "Uninstall.exe /S removed $install_win ($((SECONDS - start)) s)"
fi
[ ! -e "$start_menu" ] && [ ! -e "$start_menu_user" ] && ok "the Start-menu entry is gone" ||
    fail "the Start menu still has $(ls -d "$start_menu" "$start_menu_user" 2>/dev/null | tr '\n' ' ')"
left=()
for hive in HKLM HKCU; do
    for key in "${our_keys[@]}"; do
        key_exists "$hive\\$key" && left+=("$hive\\$key")
    done
    for ext in "${open_with_exts[@]}"; do
        reg_query "$hive\\Software\\Classes\\$ext\\OpenWithProgids" /v Stampora.Photo | grep -q Stampora.Photo &&
            left+=("$hive\\Software\\Classes\\$ext\\OpenWithProgids\\Stampora.Photo")
    done
done
[ "${#left[@]}" -eq 0 ] && ok "no registry key of ours is left in HKLM or HKCU" ||
    fail "the uninstaller left: ${left[*]}"

echo "$SECONDS s in all"
if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures checks of the installer failed"
    exit 1
fi
echo "ok: the installer"
