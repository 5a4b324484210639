#!/usr/bin/env bash
# Cross-builds Velmora for 64-bit Windows on Debian 12, with one command:
#   scripts/build-windows.sh [--no-package]
# 1. installs the Debian packages it needs and that are missing (mingw-w64,
#    Wine, NSIS, zip: scripts/setup.sh windows);
# 2. builds what Debian ships for Linux only, from Debian's own source
#    packages, as static Windows libraries in build-windows/deps: libpng,
#    libjpeg-turbo, oscpack (fetched with apt-get source through a private
#    APT configuration, the machine's sources left as they are) and
#    GoogleTest (from /usr/src/googletest);
# 3. cross-builds Velmora.exe, velmora-ampsim.exe and the unit and network
#    test programs in build-windows/;
# 4. packs build-windows/package/: Velmora-<version>-windows-x64.zip and the
#    installer Velmora-<version>-setup.exe.
# scripts/test-windows.sh runs the tests under Wine afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${VELMORA_WINDOWS_BUILD:-$root/build-windows}
package=1
[ "${1:-}" = "--no-package" ] && package=0

scripts/setup.sh windows

triplet=x86_64-w64-mingw32
deps=$out/deps
src=$out/deps-src
mkdir -p "$deps" "$src"
# Builds share the two cores with whoever else works on the machine.
jobs=${VELMORA_JOBS:-2}
run() { nice -n 10 "$@"; }

# --- Debian's sources, through a private APT configuration --------------------
# deb-src lines for the suites the machine already uses, in a folder of our
# own: /etc/apt is read, never written.
fetch_sources() {
    local apt=$src/apt
    if [ ! -f "$apt/apt.conf" ]; then
        mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
        : >"$apt/sources.list"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
        done
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >>"$apt/sources.list"
        done
        cat >"$apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
EOF
    fi
    export APT_CONFIG=$apt/apt.conf
    apt-get update -qq
    local name version
    for name in "$@"; do
        if ls -d "$src/$name"-*/ >/dev/null 2>&1; then
            continue
        fi
        # The newest version whose files the archive serves: the index can
        # name a security update a mirror does not hold yet.
        local fetched=0
        for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -rV | uniq); do
            if (cd "$src" && apt-get source -qq "$name=$version" >/dev/null 2>&1); then
                echo "-- Debian source: $name $version"
                fetched=1
                break
            fi
        done
        if [ $fetched -eq 0 ]; then
            echo "cannot fetch the Debian source of $name" >&2
            exit 1
        fi
    done
    unset APT_CONFIG
}

# (-Wno-dev: the libraries' own CMake files are not ours to mend.)
cmake_cross() {
    run cmake "$@" -Wno-dev -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
        -DVELMORA_WINDOWS_DEPS="$deps" -DCMAKE_INSTALL_PREFIX="$deps" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
}

build_png() {
    local dir
    dir=$(ls -d "$src"/libpng1.6-*/ | head -n 1)
    cmake_cross -S "$dir" -B "$src/build-png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DSKIP_INSTALL_FILES=ON
    run cmake --build "$src/build-png" -j "$jobs" --target install >/dev/null
}

build_jpeg() {
    local dir
    dir=$(ls -d "$src"/libjpeg-turbo-*/ | head -n 1)
    cmake_cross -S "$dir" -B "$src/build-jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    run cmake --build "$src/build-jpeg" -j "$jobs" --target install >/dev/null
    # JUCE's JPEG reader wants the library's internal header too, which the
    # install leaves out.
    cp "$dir/jpegint.h" "$deps/include/"
    # libjpeg-turbo's Windows configuration takes `boolean` from the Windows
    # headers (an unsigned char) and declares none of its own once they are
    # read. JUCE includes jpeglib.h inside a namespace of its own and then
    # names that namespace's `boolean`: this shim declares it there, as the
    # same type, so both sides of every call agree.
    mkdir -p "$deps/include/velmora-shim"
    cat >"$deps/include/velmora-shim/jpeglib.h" <<'EOF'
typedef unsigned char boolean;
#include_next <jpeglib.h>
EOF
}

build_oscpack() {
    local dir obj
    dir=$(ls -d "$src"/oscpack-*/ | head -n 1)
    obj=$src/build-oscpack
    rm -rf "$obj"
    mkdir -p "$obj"
    # oscpack takes `long` for its 64-bit integers on every x86_64 compiler
    # but Microsoft's; on Windows (LLP64) a long has 32 bits, with GCC too.
    # (The file has DOS line ends.)
    sed -i 's/^#elif defined(__x86_64__) || defined(_M_X64)\(\r\?\)$/#elif (defined(__x86_64__) || defined(_M_X64)) \&\& !defined(_WIN32)\1/' \
        "$dir/osc/OscTypes.h"
    grep -q '!defined(_WIN32)' "$dir/osc/OscTypes.h"
    # The library's own CMake project also builds its examples and has no
    # install step; the library is these sources (ip/win32 on Windows).
    local f
    for f in osc/OscTypes.cpp osc/OscReceivedElements.cpp osc/OscPrintReceivedElements.cpp \
        osc/OscOutboundPacketStream.cpp ip/IpEndpointName.cpp ip/win32/NetworkingUtils.cpp \
        ip/win32/UdpSocket.cpp; do
        run "$triplet-g++-posix" -O2 -w -c -I "$dir" "$dir/$f" -o "$obj/$(basename "$f" .cpp).o"
    done
    mkdir -p "$deps/lib" "$deps/include/oscpack/osc" "$deps/include/oscpack/ip"
    rm -f "$deps/lib/liboscpack.a"
    "$triplet-gcc-ar-posix" rcs "$deps/lib/liboscpack.a" "$obj"/*.o
    cp "$dir"/osc/*.h "$deps/include/oscpack/osc/"
    cp "$dir"/ip/*.h "$deps/include/oscpack/ip/"
}

build_gtest() {
    cmake_cross -S /usr/src/googletest -B "$src/build-gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
    run cmake --build "$src/build-gtest" -j "$jobs" --target install >/dev/null
}

step() {
    local name=$1
    shift
    if [ ! -f "$deps/.built-$name" ]; then
        echo "-- Windows dependency: $name"
        "$@"
        touch "$deps/.built-$name"
    fi
}

if [ ! -f "$deps/.built-png" ] || [ ! -f "$deps/.built-jpeg" ] || [ ! -f "$deps/.built-oscpack" ]; then
    fetch_sources libpng1.6 libjpeg-turbo oscpack
fi
step png build_png
step jpeg build_jpeg
step oscpack build_oscpack
step gtest build_gtest

# --- Velmora --------------------------------------------------------------------
cmake_velmora() {
    run cmake -S "$root" -B "$out" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
        -DVELMORA_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release \
        -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_APP=ON >/dev/null
}
cmake_velmora
run cmake --build "$out" -j "$jobs"

# --- The package ----------------------------------------------------------------
[ $package -eq 1 ] || exit 0
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=Velmora-$version-windows-x64
dist=$out/package
stage=$dist/$name
rm -rf "$dist"
mkdir -p "$stage"
for exe in Velmora.exe velmora-ampsim.exe; do
    "$triplet-strip" -o "$stage/$exe" "$out/bin/$exe"
done
# Text files with Windows line ends.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/packaging/windows/README.txt" >"$stage/README.txt"
(cd "$dist" && zip -q -X -r "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$dist/Velmora-$version-setup.exe" \
    "$root/packaging/windows/velmora.nsi"
echo "Windows package: $dist/$name.zip and $dist/Velmora-$version-setup.exe"
