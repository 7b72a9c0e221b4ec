#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own. The server picks the first free display number
# itself and reports it (-displayfd), so servers started side by side never take the same one,
# and the command starts only once the server is ready. Without -noreset the server resets
# whenever its last client leaves and drops a client connecting at that moment (the
# accessibility bus launcher connects and leaves just as the program starts).
# Usage: with_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
ready="$(mktemp -u)"
mkfifo "$ready"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$ready"' EXIT
if ! read -r -t 60 number <"$ready"; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
