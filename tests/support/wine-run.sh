#!/usr/bin/env bash
# Runs a Windows test program under Wine: CTest's wrapper for the Windows
# build's tests. The caller (scripts/test-windows.sh) has made WINEPREFIX
# and the private network namespace.
#   tests/support/wine-run.sh <program.exe> [args...]
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through scripts/test-windows.sh}"
wine=${VELMORA_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
exec "$wine" "$@"
