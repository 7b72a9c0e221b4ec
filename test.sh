#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in Release, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes each target for 30 seconds; then,
# where the Windows libraries have been cross-built, the Windows programs under Wine.
# Exits non-zero when anything fails.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

build_project build/release Release -DSTAMPORA_TESTS=ON -DSTAMPORA_SANITIZE=OFF
(cd "$project_root/build/release" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)")
# The Debian package of that build: checked, installed, used and removed.
"$project_root/tests/package/package_test.sh" "$project_root/build/release" "$project_root/../shared/photos"

build_project build/sanitize RelWithDebInfo -DSTAMPORA_TESTS=ON -DSTAMPORA_SANITIZE=ON -DSTAMPORA_BENCH=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
# Third-party libraries' own leaks are suppressed by name; ours stay fatal.
export LSAN_OPTIONS="suppressions=$project_root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$project_root/build/sanitize" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)")

# Each fuzzing target for 30 seconds, with clang's ASan and UBSan.
"$project_root/bench/fuzz.sh" --seconds 30

# The Windows build under Wine, when its cross-built libraries are in the cache (they take the
# better part of an hour to build once: ./package-windows.sh builds them).
source "$project_root/scripts/windows/build.sh"
if compgen -G "$windows_cache/prefix-*" >/dev/null; then
    install_packages $(windows_packages)
    [ "$(id -u)" -eq 0 ] && windows_add_source_entry
fi
if windows_dependencies_ready; then
    build_windows_packages
    "$project_root/tests/windows/wine_tests.sh"
else
    echo "Skipped the Windows tests: the cross-built libraries are not in $windows_cache" \
         "(./package-windows.sh builds them once, then tests)."
fi
