#!/usr/bin/env bash
# Runs CTest in the Windows build folder with a Wine prefix made for this run
# alone; scripts/test-windows.sh runs it inside a private network namespace.
# Wine's server opens the sockets of the programs it runs, so it must start
# in the namespace too: the prefix is new, so no server from outside can
# serve it.
#   tests/windows/ctest-under-wine.sh <Windows build folder> [ctest arguments...]
set -euo pipefail
build=$1
shift
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/velmora-wine.XXXXXX)
export WINEDEBUG=-all
# No Mono or Gecko: nothing of ours needs them, and Wine would offer to
# download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=${VELMORA_WINE:-/usr/lib/wine/wine64}
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
# Wine's null display driver: JUCE's message thread needs a (hidden) window
# to receive posted messages, and with no display Wine would refuse to
# create any.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
echo "Wine prefix ready in $(($(date +%s) - start)) s"
cd "$build"
ctest --output-on-failure --no-tests=error "$@"
