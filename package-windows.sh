#!/usr/bin/env bash
# Installs what is missing, cross-builds Stampora's libraries for Windows from Debian's sources
# (once: they are kept in ~/.cache/stampora-windows while their versions stay), builds Stampora
# for Windows, makes stampora-<version>-win64-setup.exe and stampora-<version>-win64.zip in the
# project's folder, and tests both under Wine.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
source "$project_root/scripts/windows/build.sh"

install_packages $(windows_packages)
started=$SECONDS
build_windows_dependencies
echo "The Windows libraries are ready ($((SECONDS - started)) s)."
build_windows_packages
# The tests compare the Windows programs with the Linux build's command line.
build_project build/release Release -DSTAMPORA_TESTS=ON -DSTAMPORA_SANITIZE=OFF -- stampora-cli
ls "$project_root"/stampora-*-win64-setup.exe "$project_root"/stampora-*-win64.zip
"$project_root/tests/windows/wine_tests.sh"
