#!/usr/bin/env bash
# Runs the Windows build's unit and network tests under Wine, inside a
# private network namespace, with a Wine prefix made for this run alone:
#   scripts/test-windows.sh [ctest arguments...]
# (after scripts/build-windows.sh). Wine's server opens the sockets of the
# programs it runs, so it is started inside the namespace too: the prefix is
# new, so no server from outside can serve it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${VELMORA_WINDOWS_BUILD:-$PWD/build-windows}
if [ -z "${VELMORA_IN_NETNS:-}" ]; then
    exec env VELMORA_IN_NETNS=1 tests/support/in-netns.sh "$0" "$@"
fi

prefix=$(mktemp -d /tmp/velmora-wine.XXXXXX)
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko: nothing of ours needs them, and Wine would offer to
# download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT

start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
# Wine's null display driver: JUCE's message thread needs a (hidden) window
# to receive posted messages, and without a display Wine would refuse to
# create any.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
echo "Wine prefix ready in $(($(date +%s) - start)) s"
cd "$out"
ctest --output-on-failure -L 'unit|net' "$@"
