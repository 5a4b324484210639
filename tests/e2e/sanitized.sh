#!/usr/bin/env bash
# Runs an end-to-end session whose programs were built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and fails if either reported anything. Each
# report goes to a file of its own in the log folder (the programs' standard
# error is often gone with them).
#   sanitized.sh <log dir> <command> [args...]
set -euo pipefail
logs=$1
shift
mkdir -p "$logs"
rm -f "$logs"/asan.* "$logs"/ubsan.*
# The session ends the editor with a signal; leaks are looked for by the
# unit and GUI tests, which end normally.
export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"
status=0
"$@" || status=$?
reports=$(ls "$logs"/asan.* "$logs"/ubsan.* 2>/dev/null || true)
if [ -n "$reports" ]; then
    for r in $reports; do echo "== $r"; cat "$r"; done >&2
    echo "FAIL: the sanitizers reported errors" >&2
    exit 1
fi
exit $status
