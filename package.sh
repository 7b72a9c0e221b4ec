#!/usr/bin/env bash
# Installs what is missing, builds in Release and makes the Debian package
# stampora_<version>_<arch>.deb in the project's folder.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages
build_project build/package Release -DSTAMPORA_TESTS=OFF
rm -f "$project_root"/stampora_*.deb
(cd "$project_root/build/package" && cpack -G DEB >/dev/null)
mv "$project_root"/build/package/stampora_*.deb "$project_root/"
ls "$project_root"/stampora_*.deb
