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

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
settled_at() {
    local pid=$1 ticks last_ticks last_change deadline
    last_ticks=$(cpu_ticks "$pid")
    last_change=$(now_ms)
    deadline=$((last_change + 900000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        sleep 0.02
        ticks=$(cpu_ticks "$pid")
        if [ "$ticks" != "$last_ticks" ]; then
            last_ticks=$ticks
            last_change=$(now_ms)
        elif [ $(($(now_ms) - last_change)) -ge 600 ]; then
            echo "$last_change"
            return 0
        fi
    done
    return 1
}

start_tool() {
    "$program" >"$work/kerbolan.log" 2>&1 &
    kerbolan=$!
    pids+=("$kerbolan")
    window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$kerbolan" --name '^Kerbolan \(V1\.1\)$' | head -n 1)
    [ -n "$window" ] || { echo "bench/run: the key flood found no window" >&2; exit 1; }
    timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    # From the first focus, EdtZinCZeichen, three Tabs lead to EdtCinZCode.
    timeout 10 xdotool key --clearmodifiers Tab Tab Tab
    sleep 0.5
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
caught_up=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not catch up within 15 minutes" >&2; exit 1; }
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
