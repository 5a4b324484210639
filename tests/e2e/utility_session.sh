#!/usr/bin/env bash
# The Utility page with real clicks on the real window: the editor under Xvfb
# with a window manager, on the editor host of a private network
# (tests/support/with-hosts.sh 1), a virtual VN-880 on the other host. The
# user switches the test tone on (answering the question), starts a sweep,
# lets it run about a second, stops it and switches the tone off; the
# amplifier's log shows the generator on, a run of frequencies moving by the
# rate's step, and no step after the sweep was switched off. Screenshots of
# the page are kept.
#   utility_session.sh <Velmora> <velmora-ampsim> <artifact dir>
set -euo pipefail
app=$1
sim=$2
out=$3
. "$(dirname "$0")/session.sh"
session_begin "$out"
tones() { grep -c ' /siggen ,iff ' "$out/amp.log" || true; }

read -r h1 _ <<<"$VELMORA_HOSTS"
ip netns exec "$h1" "$sim" --model 1 --name "Utility" --log "$out/amp.log" </dev/null &
start_editor "$app"

connect_first_amplifier
wait_for "the generator's settings" 5 logged ' /siggen ,$'

# What the screen shows now, somewhere in a rectangle of the page.
shows() { # <png> <x> <y> <w> <h> <rrggbb>
    import -window root "$1" && has_colour "$@"
}

# The Utility tab, the last one, comes with a Vorn series amplifier: the page
# is there when its level knob is.
xdotool mousemove $((cx + 525)) $((cy + 8 + 15)) click 1
wait_for "the Utility page" 5 shows "$out/1-utility.png" 628 108 40 40 9f2f2f

# "Test Tone", and "Yes" to the question: the sine at 1 kHz.
page $((520 + 46)) $((56 + 12))
windows() { [ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -ge 2 ]; }
wait_for "the question" 5 windows
import -window root "$out/2-question.png"
xdotool key Return
wait_for "the test tone" 5 logged ' /siggen ,iff 1 '
on=$(tones)

# "Sweep" for about a second (20 periods of 50 ms), then off again.
page $((532 + 33)) $((408 + 12))
swept() { [ "$(tones)" -ge $((on + 20)) ]; }
wait_for "the sweep's steps" 10 swept
import -window root "$out/3-sweeping.png"
page $((532 + 33)) $((408 + 12))
# "Sweep" off shows its text amber again once the click was handled, and the
# page ends the sweep before it shows that.
wait_for "Sweep off" 5 shows "$out/4-stopped.png" 532 408 66 24 fdbb30
stopped=$(tones)
# Nothing more comes (at most the one step that was on its way): ten
# periods of quiet.
sleep 0.5
[ $(($(tones) - stopped)) -le 1 ] || fail "the sweep went on after \"Sweep\" went off"
stopped=$(tones)
# "Test Tone" off: its message goes out after every step the sweep sent.
page $((520 + 46)) $((56 + 12))
wait_for "the test tone off" 5 logged ' /siggen ,iff 0 '
last=$(grep ' /siggen ,iff ' "$out/amp.log" | tail -n 1)
case "$last" in *' /siggen ,iff 0 '*) ;; *) fail "a message after the tone went off: $last" ;; esac
[ $(($(tones) - stopped)) -eq 1 ] || fail "more than the tone's message after the sweep stopped"

# The sweep's messages: the sine, the frequency going up from 1 kHz by the
# rate's step (5 s a pass: 6 of the 600 logarithmic steps each message; a
# message that was still queued when the next step came is replaced by it,
# so a busy machine may skip a step, never move by another amount).
grep ' /siggen ,iff ' "$out/amp.log" | tail -n +$((on + 1)) | head -n $((stopped - on)) \
    >"$out/sweep.log"
awk '
    { if ($5 != 1) { print "not the sine: " $0; bad = 1 }
      s = int(600 * log($7 / 20) / log(1000) + 0.5)
      if (n > 0) {
          d = s - last
          if (d <= 0 || d % 6 != 0) { print "step " last " to " s; bad = 1 }
          if (smallest == 0 || d < smallest) smallest = d
      }
      last = s; n++ }
    END { print n " sweep messages, last step " last ", smallest step " smallest
          if (n < 15) { print "too few"; bad = 1 }
          if (smallest != 6) { print "the smallest step is not the rate'"'"'s 6"; bad = 1 }
          exit bad }' "$out/sweep.log" || fail "the sweep's frequencies"

# The page shows the sweep off, and then the test tone off: "Test Tone" off
# shows its text amber.
wait_for "Test Tone off" 5 shows "$out/5-off.png" 520 56 92 24 fdbb30
near "$out/4-stopped.png" "Test Tone still on while the sweep stopped" 520 56 92 24 a8a8a8
echo "1 passed, 0 failed"
