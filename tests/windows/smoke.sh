#!/usr/bin/env bash
# The Windows command line starts, knows its version and stamps one photo as the Linux one does.
source "$(dirname "$0")/wine_env.sh"

expected="$("$linux_cli" --version)"
said="$(wine_run "$win_program/stampora-cli.exe" --version | tr -d '\r')"
if [ "$said" != "$expected" ]; then
    echo "FAIL: stampora-cli.exe --version said '$said', not '$expected'" >&2
    exit 1
fi
mkdir -p "$wine_work/in" "$wine_work/out"
cp "$shared_photos/drewnoakes/Canon EOS 450D.jpg" "$wine_work/in/"
wine_run "$win_program/stampora-cli.exe" --output "$(win_path "$wine_work/out")" \
    "$(win_path "$wine_work/in")" >/dev/null
# The new-folder placement keeps the photo's folder name: out/in/.
if ! djpeg "$wine_work/out/in/Canon EOS 450D.jpg" >/dev/null; then
    echo "FAIL: stampora-cli.exe wrote no readable stamped photo" >&2
    exit 1
fi
echo "stampora-cli.exe runs and stamps"
