#!/usr/bin/env bash
# Runs a Windows test program under Wine: CTest's wrapper for the Windows
# build's tests. The caller (scripts/test-windows.sh) has made WINEPREFIX
# and the private network namespace.
#   tests/support/wine-run.sh <program.exe> [args...]
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through scripts/test-windows.sh}"
# Wine's server opens the programs' sockets, and the network tests send:
# only inside the private network namespace the test script makes.
if [ -z "${VELMORA_PRIVATE_NETWORK:-}" ] ||
    [ "$(readlink /proc/self/ns/net)" = "$(readlink /proc/1/ns/net 2>/dev/null || true)" ]; then
    echo "$0: run the Windows tests through scripts/test-windows.sh, never on the machine's own network" >&2
    exit 2
fi
wine=${VELMORA_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
exec "$wine" "$@"
