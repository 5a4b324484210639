#!/usr/bin/env bash
# Tests the Windows build (scripts/build-windows.sh) under Wine:
# 1. the unit and network tests, inside a private network namespace;
# 2. the package: the zip's contents, and the installer installing and
#    uninstalling under Wine (tests/windows/package.sh);
# 3. the smoke test: Velmora.exe under Wine and Xvfb on the editor host of a
#    private network, the Linux simulator on the other host
#    (tests/windows/smoke.sh). It needs the Linux build's simulator:
#    VELMORA_LINUX_AMPSIM, or build/bin/velmora-ampsim; without one it is
#    left out, and said so.
#   scripts/test-windows.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${VELMORA_WINDOWS_BUILD:-$PWD/build-windows}
sim=${VELMORA_LINUX_AMPSIM:-$PWD/build/bin/velmora-ampsim}

start=$(date +%s)
tests/support/in-netns.sh tests/windows/ctest-under-wine.sh "$out" -L 'unit|net' "$@"
echo "Windows unit and network tests under Wine: $(($(date +%s) - start)) s"

if [ -d "$out/package" ]; then
    start=$(date +%s)
    tests/support/in-netns.sh tests/windows/package.sh "$out/package"
    echo "Windows package under Wine: $(($(date +%s) - start)) s"
elif [ -n "${CI:-}" ]; then
    echo "No Windows package in $out/package: CI tests it" >&2
    exit 1
else
    echo "No Windows package in $out/package (built with --no-package): its test is left out"
fi

if [ ! -x "$sim" ]; then
    if [ -n "${CI:-}" ]; then
        echo "No Linux simulator at $sim: CI runs the Windows smoke test" >&2
        exit 1
    fi
    echo "No Linux simulator at $sim: the Windows smoke test is left out (build Linux first)"
    exit 0
fi
start=$(date +%s)
tests/support/with-hosts.sh 1 tests/support/in-xvfb.sh --wm \
    tests/windows/smoke.sh "$out/bin/Velmora.exe" "$sim" "$out/artifacts/smoke"
echo "Windows smoke test under Wine: $(($(date +%s) - start)) s"
