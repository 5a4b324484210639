#!/usr/bin/env bash
# The package's udev rule and maintainer scripts: the rule names the
# amplifiers' identifiers the build uses, and installing or removing the
# package tells udev (reload the rules, re-examine the amplifiers only) when
# a udev daemon runs, and nothing when none does (a chroot or container).
# udevadm is replaced by a stub that notes its arguments; the daemon's socket
# is a private one, in a mount namespace of this test's own.
#   maintainer_scripts.sh <source dir> <vendor id, e.g. 0x1209>
set -euo pipefail
src=$1
vendor=$(printf '%04x' "$(($2))")
if [ -z "${VELMORA_IN_MOUNTNS:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then flags=(-m); else flags=(-r -m); fi
    exec unshare "${flags[@]}" --propagation private -- env VELMORA_IN_MOUNTNS=1 "$0" "$@"
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

rule=$src/resources/udev/70-velmora.rules
# Every line of the rule grants one of the two products of the build's vendor.
products=$(grep -v '^#' "$rule" | grep . | sed -n 's/.*ATTRS{idVendor}=="\([0-9a-f]*\)", ATTRS{idProduct}=="\([0-9a-f]*\)".*TAG+="uaccess".*/\1:\2/p' | sort | tr '\n' ' ')
[ "$products" = "$vendor:1101 $vendor:1102 " ] || fail "the rule grants '$products', not $vendor:1101 and $vendor:1102"
[ "$(grep -v '^#' "$rule" | grep -c .)" -eq 2 ] || fail "the rule has lines besides the two grants"

mount -t tmpfs velmora-run /run
mkdir -p /run/udev
stubs=$(mktemp -d)
cat >"$stubs/udevadm" <<STUB
#!/bin/sh
echo "\$*" >>"$stubs/calls"
STUB
chmod +x "$stubs/udevadm"
export PATH=$stubs:$PATH
expected="control --reload-rules
trigger --action=change --subsystem-match=usb --attr-match=idVendor=$vendor"

run() { # <script> <argument>: the udevadm calls it made
    rm -f "$stubs/calls"
    sh "$src/packaging/debian/$1" "$2" || fail "$1 $2 failed"
    cat "$stubs/calls" 2>/dev/null || true
}

# No udev daemon: nothing to tell.
[ -z "$(run postinst configure)" ] || fail "postinst called udevadm with no udev daemon"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET).bind(sys.argv[1])' \
    /run/udev/control
[ -S /run/udev/control ] || fail "could not make the stand-in udev socket"
[ "$(run postinst configure)" = "$expected" ] || fail "postinst configure told udev: $(run postinst configure)"
[ "$(run postrm remove)" = "$expected" ] || fail "postrm remove told udev: $(run postrm remove)"
[ "$(run postrm purge)" = "$expected" ] || fail "postrm purge told udev: $(run postrm purge)"
[ -z "$(run postrm upgrade)" ] || fail "postrm upgrade told udev something"
[ -z "$(run postinst abort-upgrade)" ] || fail "postinst abort-upgrade told udev something"
echo "the udev rule and the maintainer scripts as expected"
