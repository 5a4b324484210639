#!/usr/bin/env bash
# Preset files through the real file chooser with real keys: the editor under
# Xvfb with a window manager, on the editor host of a private network
# (tests/support/with-hosts.sh 1), a virtual VN-880 on the other host. While
# connected, the user loads a file written by hand (CRLF line ends, markers
# in lower case, wrong type tags, extra blanks): the amplifier receives all
# 39 blocks with the values the file means. The user then names the preset
# anew and saves it over the same name: the editor asks first; "Cancel"
# leaves the file alone, "Overwrite" replaces it. Last, the window's close
# button while still connected: the editor quits and sends nothing more.
#   preset_session.sh <Velmora> <velmora-ampsim> <artifact dir>
set -euo pipefail
app=$1
sim=$2
out=$3
. "$(dirname "$0")/session.sh"
session_begin "$out"
shot() { import -window root "$out/$1.png"; }

read -r h1 _ <<<"$VELMORA_HOSTS"
ip netns exec "$h1" "$sim" --model 1 --name "Presets" --log "$out/amp.log" </dev/null &
start_editor "$app"
connect_first_amplifier
sleep 0.5

# The hand-written file: the default preset's 39 blocks with some values
# changed, as a text editor on another desktop might keep it. Beside each
# line, the message it means for the amplifier: the block's own type tags,
# the values as numbers.
shows="$HOME/shows"
mkdir -p "$shows"
expected="$out/expected.txt"
printf 'Hand Written Show\r\n  begin_osc_data \r\n' > "$shows/hand.vlp"
: > "$expected"
row() { # <file line> <address and arguments the amplifier should get>
    printf '%s\r\n' "$1" >> "$shows/hand.vlp"
    printf '%s\n' "$2" >> "$expected"
}
row '/ampmode i DUAL' '/ampmode ,s "DUAL"'
for c in 1 2; do
    ch=/channel/$c
    row "$ch/peq/1 sfff LS12 40.0 +0.0 1.0" "$ch/peq/1 ,sfff \"LS12\" 40 0 1"
    row "$ch/peq/2 fff PEQ 100.0 -3.0 2.0" "$ch/peq/2 ,sfff \"PEQ\" 100 -3 2"
    row "$ch/peq/3 sfff   PEQ   200.0   -6.5   1.0" "$ch/peq/3 ,sfff \"PEQ\" 200 -6.5 1"
    row "$ch/peq/4 sfff PEQ 400.0 +0.0 1.0" "$ch/peq/4 ,sfff \"PEQ\" 400 0 1"
    row "$ch/peq/5 sfff PEQ 1k +0.0 1.0" "$ch/peq/5 ,sfff \"PEQ\" 1000 0 1"
    row "$ch/peq/6 sfff PEQ 2k +0.0 1.0" "$ch/peq/6 ,sfff \"PEQ\" 2000 0 1"
    row "$ch/peq/7 sfff PEQ 4k +0.0 1.0" "$ch/peq/7 ,sfff \"PEQ\" 4000 0 1"
    row "$ch/peq/8 sfff HS12 10k +0.0 1.0" "$ch/peq/8 ,sfff \"HS12\" 10000 0 1"
    row "$ch/xover/hp sf OFF 30.01" "$ch/xover/hp ,sf \"OFF\" 30.01"
    row "$ch/xover/lp sf OFF 15k001" "$ch/xover/lp ,sf \"OFF\" 15001"
    row "$ch/xover/gain s -4.5" "$ch/xover/gain ,f -4.5"
    for b in 1 2; do
        row "$ch/deq/$b/comp fff +0.0 -30.0 5.0" "$ch/deq/$b/comp ,fff 0 -30 5"
        row "$ch/deq/$b/time ff 50.0 1000.0" "$ch/deq/$b/time ,ff 50 1000"
        row "$ch/deq/$b/filt sff BP 2k00 1.0" "$ch/deq/$b/filt ,sff \"BP\" 2000 1"
    done
    row "$ch/delay ff $c.5 180" "$ch/delay ,fi $c.5 180"
    row "$ch/limiter fff 100 100.0 50.0" "$ch/limiter ,fff 100 100 50"
done
printf 'End_Osc_Data\r\n' >> "$shows/hand.vlp"
original=$(md5sum < "$shows/hand.vlp")

. "$(dirname "$0")/chooser.sh"
blocks_since() { # <log line> : distinct block addresses received after it
    tail -n +$(($1 + 1)) "$out/amp.log" | awk '$3 ~ /^\/(ampmode|channel\/)/ { print $3 }' | sort -u | wc -l
}

# 1. Load the hand-written file while connected.
before=$(wc -l < "$out/amp.log")
page 370 40
sleep 1
choose_file "Please select the preset you want to load..." "$shows/hand.vlp"
all_blocks() { [ "$(blocks_since "$before")" -ge 39 ]; }
wait_for "39 blocks after the load" 10 all_blocks
sleep 0.5
shot 1-loaded
[ "$(blocks_since "$before")" -eq 39 ] || fail "$(blocks_since "$before") blocks"
# Every block once, as the file meant it: the same type tags and texts, and
# numbers equal to within the amplifier's resolution (a frequency arrives as
# the nearest thousandth of a step: 30.01 as 30.0099). The change to DUAL
# also asks for channel 2's blocks again, with no values: not sends.
tail -n +$((before + 1)) "$out/amp.log" | awk -v want="$expected" '
    function number(x) { return x ~ /^[-+]?[0-9]+(\.[0-9]*)?(e[-+]?[0-9]+)?$/ }
    function same(a, b,   d) {
        if (a == b) return 1
        if (!number(a) || !number(b)) return 0
        d = a - b; if (d < 0) d = -d
        return d <= 2e-5 * (b < 0 ? -b : b) + 1e-6
    }
    BEGIN { while ((getline line < want) > 0) { split(line, f, " "); meant[f[1]] = line; n++ } }
    $3 ~ /^\/(ampmode|channel\/)/ && $4 != "," {
        if (!($3 in meant)) { print "unexpected block " $3; bad = 1; next }
        if (++got[$3] > 1) { print "twice: " $3; bad = 1; next }
        m = split(meant[$3], w, " ")
        if (NF - 2 != m) { print "got " $0 "\nmeant " meant[$3]; bad = 1; next }
        for (i = 2; i <= m; i++)
            if (!same($(i + 2), w[i])) { print "got " $0 "\nmeant " meant[$3]; bad = 1; next }
    }
    END {
        for (a in meant) if (!(a in got)) { print "missing " a; bad = 1 }
        if (n != 39) { print n " expected lines"; bad = 1 }
        exit bad
    }' || fail "the blocks the amplifier received differ from the file"

# 2. A new preset name, saved under the same file name: asked first.
type_box() { page "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; sleep 0.1; }
type_box 485 142 "Late Show"
page 370 74
sleep 1
choose_file "Save as preset file..." "$shows/hand"
wait_for "the overwrite question" 5 bash -c "xdotool search --name 'File already exists' >/dev/null 2>&1"
sleep 0.3
shot 2-asked
xdotool key Escape
sleep 0.5
[ "$(md5sum < "$shows/hand.vlp")" = "$original" ] || fail "Cancel changed the file"
[ ! -e "$shows/hand" ] || fail "Cancel wrote a file without the extension"

page 370 74
sleep 1
choose_file "Save as preset file..." "$shows/hand"
wait_for "the overwrite question" 5 bash -c "xdotool search --name 'File already exists' >/dev/null 2>&1"
sleep 0.3
xdotool key Return
wait_for "the saved file" 5 bash -c "head -n 1 '$shows/hand.vlp' | grep -qx 'Late Show'"
shot 3-saved
[ "$(sed -n 2p "$shows/hand.vlp")" = "BEGIN_OSC_DATA" ] || fail "second line: $(sed -n 2p "$shows/hand.vlp")"
grep -qx '/channel/1/delay fi   1.50 180' "$shows/hand.vlp" || fail "delay line: $(grep delay "$shows/hand.vlp" | head -n 1)"
[ "$(wc -l < "$shows/hand.vlp")" -eq 41 ] || fail "$(wc -l < "$shows/hand.vlp") line feeds"
if grep -q $'\r' "$shows/hand.vlp"; then fail "carriage returns were kept"; fi

# 3. Closing the window while connected sends nothing. Right after one of the
#    editor's meter requests (the next is some 2.5 s away), the close button;
#    from then on the amplifier's log must not grow by a line.
meters=$(grep -c ' /meter ' "$out/amp.log")
wait_for "a meter request" 5 bash -c "[ \$(grep -c ' /meter ' '$out/amp.log') -gt $meters ]"
at_close=$(wc -l < "$out/amp.log")
xdotool mousemove $((X + WIDTH - 17)) $((Y + 14)) click 1
gone() { ! kill -0 "$pid" 2>/dev/null; }
wait_for "the editor to quit" 5 gone
trap - EXIT
# Anything already sent reaches the simulator within milliseconds.
sleep 0.5
after=$(tail -n +$((at_close + 1)) "$out/amp.log")
[ -z "$after" ] || fail "sent while closing: $after"
echo "1 passed, 0 failed"
