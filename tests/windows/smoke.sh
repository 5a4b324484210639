#!/usr/bin/env bash
# The Windows editor under Wine, end to end: Velmora.exe on the editor host of
# a private network (tests/support/with-hosts.sh 1) under Xvfb, the Linux
# simulator on the other host. It must show "[not connected!]", its start-up
# "/info" must reach the simulator, and a click on the simulator's row and
# "Connect" must bring the online sequence into the simulator's log.
# Screenshots stay in the artifact folder.
#   tests/support/with-hosts.sh 1 tests/support/in-xvfb.sh --wm \
#       tests/windows/smoke.sh <Velmora.exe> <velmora-ampsim> <artifact dir>
set -euo pipefail
exe=$1
sim=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
# wait_for and the rest of the Linux sessions' helpers; this fail() is ours.
. "$(dirname "$0")/../e2e/session.sh"
fail() {
    echo "FAIL: $*" >&2
    [ -f "$out/amp.log" ] && tail -n 5 "$out/amp.log" >&2
    import -window root "$out/failed.png" 2>/dev/null || true
    exit 1
}
shot() { import -window root "$out/$1.png"; }
logged() { grep -q -- "$1" "$out/amp.log" 2>/dev/null; }

# A Wine prefix of this run's own, so that its server starts here, in the
# editor's network namespace: Wine's server opens the program's sockets.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/velmora-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=${VELMORA_WINE:-/usr/lib/wine/wine64}
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
wineserver -w
echo "Wine prefix ready in $(($(date +%s) - start)) s"

read -r h1 <<<"$VELMORA_HOSTS"
ip netns exec "$h1" "$sim" --model 1 --name "Stage L" --log "$out/amp.log" </dev/null &

"$wine" "$exe" >"$out/wine.log" 2>&1 &
pid=$!
# Wine names the X window after the Windows one.
wait_for "the window" 60 bash -c "xdotool search --onlyvisible --name '^\[not connected!\]\$' >/dev/null 2>&1"
win=$(xdotool search --onlyvisible --name '^\[not connected!\]$' | tail -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT at ($X, $Y)"
# The main panel starts below the 26-pixel title bar and the 1-pixel border;
# a page at (8, 38) in the panel; the device table's row r at 75 + 28 + 22 r.
cx=$((X + 1))
cy=$((Y + 27))

wait_for "the start-up /info at the simulator" 20 logged ' /info ,'
grep -q "10.77.0.1 /info ," "$out/amp.log" || fail "the /info did not come from the editor's host"
# The simulator's answer reaches the editor and is listed.
sleep 2
shot 1-not-connected
# The start-up /info came twice: to 255.255.255.255 and to the directed
# broadcast of the editor host's one network (10.77.0.255), which the editor
# finds through GetAdaptersAddresses.
infos=$(grep -c ' /info ,' "$out/amp.log" || true)
[ "$infos" -eq 2 ] || fail "$infos start-up /info requests, not 2"
[ "$(xdotool getwindowname "$win")" = "[not connected!]" ] || fail "title: $(xdotool getwindowname "$win")"

xdotool mousemove $((cx + 8 + 100)) $((cy + 38 + 75 + 28 + 22 + 11)) click 1
sleep 1
shot 2-question
# The question's first button, "Connect", takes Return.
xdotool key Return
wait_for "the online sequence" 30 bash -c "[ \$(grep -c ' /preset/name ' '$out/amp.log') -ge 20 ]"
seq=$(awk '{print $3}' "$out/amp.log" | grep -v '^/info$' | head -n 62 | tr '\n' ' ')
case "$seq" in
    "/online /gain /ampmode /channel/1/peq/1 "*"/channel/2/limiter /preset/name "*"/preset/name /meter ") ;;
    *) fail "online sequence: $seq" ;;
esac
wait_for "the model in the title" 10 bash -c "[ \"\$(xdotool getwindowname $win)\" = '[Device: VN-880]' ]"
sleep 1
shot 3-connected
# The redraw under Wine: the connected window differs from the first one.
[ "$(compare -metric AE "$out/1-not-connected.png" "$out/3-connected.png" null: 2>&1 || true)" != "0" ] ||
    fail "the window was not redrawn"
echo "PASS: Velmora.exe under Wine went online with the simulator; screenshots in $out"
