#!/usr/bin/env bash
# Every Windows test under Wine, one after the other; exits non-zero if any failed.
# Usage: wine_tests.sh   (STAMPORA_WINDOWS_ZIP, STAMPORA_WINDOWS_SETUP, STAMPORA_LINUX_CLI as
# wine_env.sh and the scripts say)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tests=(
    wizard_under_wine.sh
    installer.sh
)
failed=()
for test in "${tests[@]}"; do
    echo "== $test"
    start=$SECONDS
    if bash "$here/$test"; then
        echo "== $test passed ($((SECONDS - start)) s)"
    else
        echo "== FAIL: $test ($((SECONDS - start)) s)"
        failed+=("$test")
    fi
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAIL: ${#failed[@]} of ${#tests[@]} Windows tests failed: ${failed[*]}"
    exit 1
fi
echo "ok: all ${#tests[@]} Windows tests passed"
