# Shared by package-windows.sh and the Windows tests: the libraries Stampora needs, cross-built
# for 64-bit Windows from Debian's own source packages into a cache outside the clone.
#
# windows_prefix prints the folder that holds (or will hold) them; build_windows_dependencies
# fetches and builds what is missing. The folder's name carries a digest of every source
# package's version, the compiler and the toolchain file, so a build is reused until one of
# them changes; inside it each library is marked built, with a digest of its own recipe, only
# once it is installed whole, so a half-made one is never taken for built.

windows_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
windows_cache="${STAMPORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stampora-windows}"
windows_toolchain="$windows_root/mingw-w64.cmake"

# The source packages, in the order they are built (each may need the ones before it).
windows_sources=(zlib expat libjpeg-turbo exiv2 libde265 libheif qt6-base)

# The Debian packages that cross-build them and make the installer.
windows_build_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools nasm nsis dpkg-dev
                        qt6-base-dev-tools qt6-translations-l10n fonts-noto-core)

# The archive's own entry with deb-src: the same mirror and suites as the machine's sources.
windows_add_source_entry() {
    local list=/etc/apt/sources.list.d/stampora-windows-sources.sources
    [ -f "$list" ] && return 0
    local origin
    origin="$(grep -h -l -E '^Types:.*deb' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)"
    if [ -n "$origin" ]; then
        sed -e 's/^Types:.*/Types: deb-src/' "$origin" >"$list"
    elif [ -f /etc/apt/sources.list ]; then
        list=/etc/apt/sources.list.d/stampora-windows-sources.list
        sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$list"
    else
        echo "Found no Debian archive entry to add sources for." >&2
        return 1
    fi
    apt-get update -qq
}

windows_source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# The digest of every source's version and of the recipe.
windows_key() {
    {
        local source
        for source in "${windows_sources[@]}"; do
            printf '%s=%s\n' "$source" "$(windows_source_version "$source")"
        done
        cat "$windows_toolchain"
        x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n 1
    } | sha256sum | cut -c 1-16
}

windows_prefix() {
    printf '%s/prefix-%s\n' "$windows_cache" "$(windows_key)"
}

# The digest of one library's recipe, which its mark holds.
windows_recipe_digest() {
    declare -f "windows_build_${1//-/_}" | sha256sum | cut -c 1-16
}

windows_built() {
    [ "$(cat "$1/.built-$2" 2>/dev/null)" = "$(windows_recipe_digest "$2")" ]
}

windows_dependencies_ready() {
    local prefix source
    prefix="$(windows_prefix)"
    for source in "${windows_sources[@]}"; do
        windows_built "$prefix" "$source" || return 1
    done
}

# windows_cmake_build NAME SOURCE_DIR [OPTION...]: configures, builds and installs one CMake project.
windows_cmake_build() {
    local name="$1" source="$2"
    shift 2
    local build="$windows_work/build-$name"
    rm -rf "$build"
    STAMPORA_WINDOWS_PREFIX="$windows_prefix_dir" cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$windows_prefix_dir" -DCMAKE_PREFIX_PATH="$windows_prefix_dir" \
        -DBUILD_SHARED_LIBS=ON "$@"
    STAMPORA_WINDOWS_PREFIX="$windows_prefix_dir" cmake --build "$build" --parallel "$(nproc)"
    STAMPORA_WINDOWS_PREFIX="$windows_prefix_dir" cmake --install "$build"
    rm -rf "$build"
}

# The unpacked source of one package, fetched from the archive: its newest version that the
# archive serves (a mirror may list the security suite's sources and not serve them).
windows_unpacked_source() {
    local package="$1" version versions
    versions="$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vr)"
    for version in $versions; do
        if [ -d "$windows_work/src/$package-${version#*:}" ]; then
            printf '%s\n' "$windows_work/src/$package-${version#*:}"
            return 0
        fi
    done
    mkdir -p "$windows_work/download" "$windows_work/src"
    for version in $versions; do
        local folder="$windows_work/src/$package-${version#*:}"
        (cd "$windows_work/download" &&
            apt-get source -qq --download-only "$package=$version") >/dev/null 2>&1 || continue
        rm -rf "$folder.partial"
        dpkg-source --no-check -x "$windows_work/download/${package}_${version#*:}.dsc" \
            "$folder.partial" >&2
        mv "$folder.partial" "$folder"
        printf '%s\n' "$folder"
        return 0
    done
    echo "The archive serves no source of $package" >&2
    return 1
}

windows_build_zlib() {
    local source
    source="$(windows_unpacked_source zlib)"
    # Debian's repacked source leaves out win32/, whose version resource the DLL is built with.
    mkdir -p "$source/win32"
    printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' >"$source/win32/zlib1.rc"
    windows_cmake_build zlib "$source"
}

windows_build_expat() {
    local source
    source="$(windows_unpacked_source expat)"
    [ -f "$source/expat/CMakeLists.txt" ] && source="$source/expat"
    # Debian's security fixes test "#if XML_DTD == 1", as its autotools build defines it;
    # the CMake build's header must define it the same way.
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$source/expat_config.h.cmake"
    windows_cmake_build expat "$source" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
}

windows_build_libjpeg_turbo() {
    local source
    source="$(windows_unpacked_source libjpeg-turbo)"
    windows_cmake_build libjpeg-turbo "$source" \
        -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON
}

windows_build_exiv2() {
    local source
    source="$(windows_unpacked_source exiv2)"
    windows_cmake_build exiv2 "$source" \
        -DEXIV2_ENABLE_XMP=ON -DEXIV2_ENABLE_PNG=ON -DEXIV2_ENABLE_NLS=OFF \
        -DEXIV2_ENABLE_WIN_UNICODE=ON -DEXIV2_BUILD_SAMPLES=OFF -DEXIV2_BUILD_EXIV2_COMMAND=OFF \
        -DEXIV2_BUILD_UNIT_TESTS=OFF -DEXIV2_ENABLE_VIDEO=OFF -DEXIV2_ENABLE_WEBREADY=OFF \
        -DEXIV2_ENABLE_CURL=OFF -DEXIV2_ENABLE_SSH=OFF -DEXIV2_ENABLE_BMFF=ON \
        -DEXIV2_ENABLE_DYNAMIC_RUNTIME=ON -DEXIV2_ENABLE_LENSDATA=ON
}

windows_build_libde265() {
    local source
    source="$(windows_unpacked_source libde265)"
    windows_cmake_build libde265 "$source" \
        -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

windows_build_libheif() {
    local source
    source="$(windows_unpacked_source libheif)"
    windows_cmake_build libheif "$source" \
        -DWITH_LIBDE265=ON -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
        -DWITH_DAV1D=OFF -DWITH_RAV1E=OFF -DWITH_SvtEnc=OFF -DWITH_FFMPEG_DECODER=OFF \
        -DWITH_JPEG_DECODER=OFF -DWITH_JPEG_ENCODER=OFF -DWITH_OpenJPEG_DECODER=OFF \
        -DWITH_OpenJPEG_ENCODER=OFF -DWITH_KVAZAAR=OFF -DWITH_EXAMPLES=OFF \
        -DWITH_GDK_PIXBUF=OFF -DENABLE_PLUGIN_LOADING=OFF -DBUILD_TESTING=OFF
}

# Core, Gui, Widgets and the Windows platform plugin, with Qt's own copies of the libraries
# they draw and decode with. Debian's qt6 tools (moc, rcc, uic) stand in for the host's.
windows_build_qt6_base() {
    local source
    source="$(windows_unpacked_source qt6-base)"
    windows_cmake_build qt6-base "$source" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_opengl=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF
}

# Builds every dependency that is not yet in the cache. Needs root for the packages and the
# archive's source entry the first time.
build_windows_dependencies() {
    if [ "$(id -u)" -eq 0 ]; then
        windows_add_source_entry
    fi
    windows_prefix_dir="$(windows_prefix)"
    windows_work="$windows_cache/work"
    mkdir -p "$windows_work" "$windows_prefix_dir"
    local source started
    for source in "${windows_sources[@]}"; do
        windows_built "$windows_prefix_dir" "$source" && continue
        started=$SECONDS
        echo "Cross-building $source $(windows_source_version "$source") for Windows"
        # A shell of its own, so that the first failing step stops the recipe.
        windows_work="$windows_work" windows_prefix_dir="$windows_prefix_dir" \
            bash -euo pipefail -c 'source "$0" && "$1"' "$windows_root/dependencies.sh" \
            "windows_build_${source//-/_}" >"$windows_work/$source.log" 2>&1 || {
            tail -n 40 "$windows_work/$source.log" >&2
            echo "Building $source for Windows failed; its log is $windows_work/$source.log" >&2
            return 1
        }
        windows_recipe_digest "$source" >"$windows_prefix_dir/.built-$source"
        echo "  $source took $((SECONDS - started)) s"
    done
    # Each library's licence, as Debian states it, travels with the Windows programs.
    mkdir -p "$windows_prefix_dir/share/licences"
    for source in "${windows_sources[@]}"; do
        cp "$(windows_unpacked_source "$source")/debian/copyright" \
            "$windows_prefix_dir/share/licences/$source.txt"
    done
    # Builds for older versions are no longer used.
    local old
    for old in "$windows_cache"/prefix-*; do
        [ "$old" != "$windows_prefix_dir" ] && rm -rf "$old"
    done
    return 0
}
