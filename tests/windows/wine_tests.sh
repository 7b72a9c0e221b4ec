#!/usr/bin/env bash
# The Windows programs under Wine: each script below on its own Wine prefix, with the portable
# zip of the project's folder. Exits non-zero when any of them fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
failed=()
for script in "$here"/smoke.sh "$here"/cli_parity.sh "$here"/windows_paths.sh \
              "$here"/wizard_under_wine.sh "$here"/installer.sh; do
    echo "== $(basename "$script")"
    started=$SECONDS
    if bash "$script"; then
        echo "== $(basename "$script") passed ($((SECONDS - started)) s)"
    else
        failed+=("$(basename "$script")")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED under Wine: ${failed[*]}" >&2
    exit 1
fi
echo "Every Windows test passed under Wine."
