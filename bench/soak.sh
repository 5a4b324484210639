#!/usr/bin/env bash
# The soak (a benchmark, not part of CI), in two parts:
#  1. The real editor under Xvfb, connected to a virtual VN-880 on a second
#     host of a private network that streams meters the whole time, while
#     this script turns random knobs with the mouse wheel on the
#     Configuration and Dynamic EQ pages for the given minutes.
#     Reported: resident memory after connecting and at the end, CPU used,
#     and wake-ups per second of each thread (ours apart from the toolkit's),
#     so that a leak or a busy loop shows as a number.
#  2. The lossy-link runs: twenty seeds each at 1 %, 5 % and 10 % loss (see
#     bench/soak/LossySoak.cpp).
#   bench/soak.sh [build dir] [minutes]     (default: build, 10)
# Set SOAK_PARTS=1 or SOAK_PARTS=2 for one part only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
minutes=${2:-10}
parts=${SOAK_PARTS:-12}
support=$here/../tests/support
out=$build/artifacts/soak
mkdir -p "$out"

if [[ $parts == *1* ]]; then
    inner=$(mktemp)
    cat >"$inner" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
app=$1; sim=$2; out=$3; seconds=$4; session=$5
. "$session"
session_begin "$out"
read -r h1 _ <<<"$VELMORA_HOSTS"
ip netns exec "$h1" "$sim" --model 1 --name "Soak" --log "$out/amp.log" </dev/null &
start_editor "$app"
connect_first_amplifier
sleep 2

threads() { # tid|name|context switches
    for t in /proc/$pid/task/*; do
        awk -v t="$(basename "$t")" -v n="$(cat "$t/comm")" '
            /^voluntary_ctxt_switches/ {a=$2} /^nonvoluntary_ctxt_switches/ {b=$2}
            END {print t "|" n "|" a+b}' "$t/status"
    done | sort
}
rss() { awk '/^VmRSS/ {print $2}' /proc/$pid/status; }
cpu() { awk '{print $14 + $15}' /proc/$pid/stat; }
ticks=$(getconf CLK_TCK)

rss0=$(rss); cpu0=$(cpu); t0=$(date +%s.%N); threads >"$out/threads.before"
sent0=$(wc -l <"$out/amp.log")
end=$(( $(date +%s) + seconds ))
# Knob centres in page coordinates (the page's origin is (8, 38) in the
# panel), channel A's or band 1's; channel B's and band 2's lie 356 further right.
config_knobs=("86 248" "252 258" "212 422" "296 422")            # delay, threshold, hold, release
deq_knobs=("87 265" "267 265" "47 369" "123 369" "223 369" "303 369") # gain, threshold, freq, Q, attack, release
edits=0
RANDOM=1
tab=0
while [ "$(date +%s)" -lt "$end" ]; do
    if [ $((edits % 40)) -eq 0 ]; then
        tab=$((RANDOM % 2))
        xdotool mousemove $((cx + 8 + (tab == 0 ? 50 : 345))) $((cy + 8 + 15)) click 1
        sleep 0.3
    fi
    if [ "$tab" -eq 0 ]; then knob=${config_knobs[$((RANDOM % 4))]}; else knob=${deq_knobs[$((RANDOM % 6))]}; fi
    read -r kx ky <<<"$knob"
    kx=$((kx + 356 * (RANDOM % 2)))
    xdotool mousemove $((cx + 8 + kx)) $((cy + 38 + ky))
    if [ $((RANDOM % 2)) -eq 0 ]; then xdotool click --repeat $((1 + RANDOM % 3)) 4
    else xdotool click --repeat $((1 + RANDOM % 3)) 5; fi
    edits=$((edits + 1))
    sleep 0.1
done
kill -0 "$pid" || { echo "FAIL: the editor is gone" >&2; exit 1; }
rss1=$(rss); cpu1=$(cpu); t1=$(date +%s.%N); threads >"$out/threads.after"
sent1=$(wc -l <"$out/amp.log")
import -window root "$out/end.png"
elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')
echo "soak: $edits wheel gestures in $(printf %.0f "$elapsed") s; the amplifier received $((sent1 - sent0)) messages"
echo "resident memory: $rss0 kB after connecting, $rss1 kB at the end ($((rss1 - rss0)) kB)"
awk -v c0="$cpu0" -v c1="$cpu1" -v t="$ticks" -v s="$elapsed" \
    'BEGIN {printf "CPU: %.1f %% of one core\n", 100 * (c1 - c0) / t / s}'
join -t'|' "$out/threads.before" "$out/threads.after" | awk -F'|' -v s="$elapsed" '
    { rate = ($5 - $3) / s; printf "  %-18s %8.1f wake-ups/s\n", $2, rate
      if ($2 ~ /^(OSC|UDP|USB) connection$/) ours += rate; else toolkit += rate }
    END { printf "ours (OSC, UDP, USB connection): %.1f/s; toolkit and the rest: %.1f/s\n", ours, toolkit }'
INNER
    chmod +x "$inner"
    "$support/with-hosts.sh" 1 "$support/in-xvfb.sh" --wm "$inner" "$build/bin/Velmora" \
        "$build/bin/velmora-ampsim" "$out" $((minutes * 60)) "$here/../tests/e2e/session.sh" |
        tee "$out/editor-soak.txt"
    rm -f "$inner"
fi

if [[ $parts == *2* ]]; then
    echo "lossy link: 300 random edits per run, 5 ms +- 3 ms each way"
    "$support/in-netns.sh" "$build/bench/lossy_soak" 300 20 | tee "$out/lossy-soak.txt"
fi
