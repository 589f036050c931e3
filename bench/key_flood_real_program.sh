#!/usr/bin/env bash
# A flood of keys into the real program on the X server of $DISPLAY (bench/run starts one
# with a window manager): N digits for the empty EdtCinZCode, sent at once. xdotool sends a
# key at a time, slower than the tool takes them; so the tool is stopped (SIGSTOP) while
# xdotool types with no delay, and the X server holds the keys for it until it goes on
# (SIGCONT). The figure is how long after that the tool has caught up, which is when its CPU
# time stops growing (read every 20 ms; good to about 20 ms). The field's text is then copied
# out and its length checked. The same flood once more, with SIGTERM right after SIGCONT:
# the time until the tool has ended is printed too.
#
#   bench/key_flood_real_program.sh <kerbolan> [keys, default 10000]
set -euo pipefail

readonly LAG_TARGET_MS=1000

program=${1:?usage: key_flood_real_program.sh <kerbolan> [keys]}
keys=${2:-10000}
work=$(mktemp -d /tmp/kerbolan-flood.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/real_program.sh"

start_tool() {
    "$program" >"$work/kerbolan.log" 2>&1 &
    kerbolan=$!
    pids+=("$kerbolan")
    focus_code_field "$kerbolan" "the key flood"
}

digits=$(head -c "$keys" /dev/zero | tr '\0' '7')
# The keys, held by the X server until the tool goes on.
flood() {
    kill -STOP "$kerbolan"
    timeout 900 xdotool type --delay 0 "$digits"
    kill -CONT "$kerbolan"
}
start_tool
flood
last_key=$(now_ms)
caught_up=$(settled_at "$kerbolan" 900000) || { echo "bench/run: the tool did not catch up within 15 minutes" >&2; exit 1; }
lag=$((caught_up > last_key ? caught_up - last_key : 0))
printf '' | xclip -selection clipboard -i
timeout 10 xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.5
typed=$(timeout 5 xclip -selection clipboard -o | wc -c)
kill "$kerbolan" 2>/dev/null || true
timeout 10 tail --pid="$kerbolan" -f /dev/null || true

# The same flood, then SIGTERM right after the last key.
start_tool
flood
term_sent=$(now_ms)
kill -TERM "$kerbolan"
wait "$kerbolan" || true
ended=$(($(now_ms) - term_sent))

echo "Flood of $keys keys into the empty EdtCinZCode, real program on Xvfb (sent at once)"
printf '  the tool caught up after the last key   %8d ms\n' "$lag"
printf '  characters in the field                 %8d\n' "$typed"
printf '  SIGTERM after the last key until it ends %7d ms\n' "$ended"
verdict() { if [ "$1" -le "$2" ]; then echo MET; else echo MISSED; fi; }
echo "RESULT flood of $keys keys, the window answers $lag ms after the last (target < $LAG_TARGET_MS ms) $(verdict "$lag" "$LAG_TARGET_MS")"
