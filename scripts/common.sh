# Shared by run.sh and test.sh: installs the Debian packages of packages.txt and builds.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# missing_packages [EXTRA_PACKAGE...]: the packages of packages.txt and the extras not installed.
missing_packages() {
    local package
    for package in $(grep -v '^#' "$project_root/packages.txt") "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s ' "$package"
        fi
    done
}

install_packages() {
    local missing
    missing="$(missing_packages "$@")"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
        exit 1
    fi
    echo "Installing: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# build_project DIR BUILD_TYPE [CMAKE_OPTION...] [-- TARGET...]: every target when none is named.
build_project() {
    local dir="$1" type="$2"
    shift 2
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=("$@")
    local log="$project_root/$dir.log"
    mkdir -p "$(dirname "$log")"
    if ! { cmake -S "$project_root" -B "$project_root/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" &&
           cmake --build "$project_root/$dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "The build failed; its log is $log" >&2
        exit 1
    fi
}
