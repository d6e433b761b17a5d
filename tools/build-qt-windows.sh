#!/usr/bin/env bash
# tools/build-qt-windows.sh — Qt 6 for Windows (x86_64, mingw-w64 with POSIX threads), cross-built
# from Debian's own source package of Qt (qt6-base), into a cache folder outside the tree:
#
#   ${EXTCHANGE_QT_CACHE:-${XDG_CACHE_HOME:-~/.cache}/extchange}/qt-<version>-mingw-x86_64-<key>
#
# where <key> names the options below, so that a change of options makes a new folder. Prints
# that folder last. ./run finds it there (./run windows runs this script, after installing what
# it needs, when there is none). With --prefix: prints that folder only, built or not.
#
# The Linux Qt of the same version (qt6-base-dev, qt6-base-dev-tools) serves as the host tools
# (moc, rcc, uic). Core, Gui, Widgets and Test with the Windows and offscreen platform plug-ins
# and the Windows styles; zlib, pcre2, libpng, harfbuzz and freetype from Qt's bundled copies.
# 1,119 build steps: 48 minutes on 2 cores busy with other work, and a minute to configure.
set -euo pipefail

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON
    -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
)
# The version is the one of the Linux Qt that serves as host tools: the two must match.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
key=$(printf '%s\n' "$version" "${options[@]}" "patches-1" | sha256sum | cut -c1-10)
cache=${EXTCHANGE_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/extchange}
prefix=$cache/qt-$version-mingw-x86_64-$key
# A build that ended leaves this mark; a half-made one is built again.
if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/extchange-qt-complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/extchange-qt.XXXXXX")
trap 'echo "Qt for Windows: build failed; logs in $work" >&2' ERR
cd "$work"

# Debian's source package: a deb-src entry beside the binary one this machine uses, added once.
if ! apt-get source --download-only -q "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null 2>&1; then
    list=/etc/apt/sources.list.d/extchange-qt-src.sources
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Types: deb/ && !/security/ { sub(/Types: deb/, "Types: deb-src"); print; exit }' \
        /etc/apt/sources.list.d/debian.sources | as_root tee "$list" >/dev/null
    as_root apt-get update -qq
    apt-get source --download-only -q "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null
fi
tar xf qt6-base_*.orig.tar.xz
src=$(ls -d "$work"/qtbase-everywhere-src-*)

# Debian's source leaves out the tablet headers (src/3rdparty/wintab); Wine's development
# package has them, and they need two of Wine's own macros under mingw-w64.
apt-get download -q libwine-dev >/dev/null
dpkg -x libwine-dev_*.deb "$work/winedev"
mkdir -p "$src/src/3rdparty/wintab"
{
    printf '#ifndef API\n# define API WINAPI\n#endif\n'
    printf '#ifndef DECL_WINELIB_TYPE_AW\n# ifdef UNICODE\n#  define WINELIB_NAME_AW(x) x##W\n'
    printf '# else\n#  define WINELIB_NAME_AW(x) x##A\n# endif\n'
    printf '# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;\n#endif\n'
    cat "$work/winedev/usr/include/wine/wine/windows/wintab.h"
} >"$src/src/3rdparty/wintab/wintab.h"
cp "$work/winedev/usr/include/wine/wine/windows/pktdef.h" "$src/src/3rdparty/wintab/"
# With OpenGL off, the Windows plug-in of Qt 6.4 still compiles its dynamic-GL branch.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"

# The mingw-w64 toolchain Qt is built with, kept in the prefix: Qt's own toolchain file loads
# it by default.
rm -rf "$prefix"
mkdir -p "$prefix/lib/cmake"
cat >"$prefix/lib/cmake/mingw-w64-x86_64-posix.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
echo "Configuring Qt $version for Windows in $work (logs there)"
cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/mingw-w64-x86_64-posix.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log"
echo "Building Qt (about 50 minutes on 2 cores)"
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log"
cmake --install "$work/build" >"$work/install.log"
touch "$prefix/extchange-qt-complete"
rm -rf "$work"
echo "$prefix"
