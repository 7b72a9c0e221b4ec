#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the wizard.
# With arguments it runs the command-line front end with them instead.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages
build_project build/app Release -DSTAMPORA_TESTS=OFF

if [ $# -gt 0 ]; then
    exec "$project_root/build/app/src/cli/stampora-cli" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: stamp from the command line instead, for example: ./run.sh --dry-run ~/Pictures (./run.sh --help lists the options)"
    exit 0
fi
exec "$project_root/build/app/src/app/stampora"
