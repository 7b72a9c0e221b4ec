# Shared by package-windows.sh and test.sh: builds Stampora for Windows against the cross-built
# libraries and makes its installer and portable zip in the project folder.

source "$(dirname "${BASH_SOURCE[0]}")/dependencies.sh"

windows_packages() {
    grep -v '^#' "$project_root/packages-windows.txt"
}

# build_windows_packages: stampora-VERSION-win64-setup.exe and stampora-VERSION-win64.zip.
build_windows_packages() {
    local prefix build="$project_root/build/windows"
    prefix="$(windows_prefix)"
    local log="$build.log"
    mkdir -p "$build"
    if ! {
        STAMPORA_WINDOWS_PREFIX="$prefix" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" \
            PKG_CONFIG_PATH= PKG_CONFIG_SYSROOT_DIR= \
            cmake -S "$project_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DSTAMPORA_TESTS=OFF -DSTAMPORA_BENCH=OFF &&
        STAMPORA_WINDOWS_PREFIX="$prefix" cmake --build "$build" --parallel "$(nproc)" &&
        (cd "$build" && STAMPORA_WINDOWS_PREFIX="$prefix" cpack -G "NSIS;ZIP");
    } >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "The Windows build failed; its log is $log" >&2
        return 1
    fi
    local version name
    version="$(sed -n 's/^project(Stampora VERSION \([0-9.]*\).*/\1/p' "$project_root/CMakeLists.txt")"
    name="stampora-$version-win64"
    rm -f "$project_root"/stampora-*-win64-setup.exe "$project_root"/stampora-*-win64.zip
    mv "$build/$name.exe" "$project_root/$name-setup.exe"
    mv "$build/$name.zip" "$project_root/$name.zip"
}
