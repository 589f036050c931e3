#!/usr/bin/env bash
# A big paste into the real program on the X server of $DISPLAY (bench/run starts one with a
# window manager): xclip owns the clipboard with N digits and Ctrl+V goes into EdtCinZCode.
# The tool answers again once it has taken the text in and painted it, which is when its
# CPU time stops growing: /proc/<pid>/stat is read every 20 ms, and the answer is the last
# growth before 600 ms without any (a tick is 10 ms, so the figure is good to about 20 ms).
# A key sent right after Ctrl+V is no yardstick: the tool dispatches it while it still reads
# the clipboard. Tab out of the field and one key typed at its end are timed the same way,
# once with ten characters in the field and once with the long text. The yardstick of the
# paste is the bare transfer of the same bytes from one xclip to another, in the same run.
# The memory comes from /proc: the peak (VmHWM) and what is left after "&Abbrechen". A text
# longer than a field takes, or one whose layout the address space cannot hold, is refused:
# then the figure is the time until the tool shows its message.
#
#   bench/paste_real_program.sh <kerbolan> [characters, default 10000000] [address space in KiB]
#
# With an address space limit (ulimit -v) the only target is that the tool survives: the text
# is pasted or refused with the message.
set -euo pipefail

# The paste answered within three times the bare transfer; Tab out and a typed key within
# twice the figure with ten characters, plus the 20 ms the method can tell apart; at most
# 600 MiB at the peak of 50 MB, and back to within 0.5 MiB of the start after the reset.
readonly ANSWER_RATIO_TARGET=3
readonly KEY_RATIO_TARGET=2
readonly RESOLUTION_MS=20
readonly PEAK_TARGET_MIB=600
readonly KEPT_TARGET_MIB=0.5

program=${1:?usage: paste_real_program.sh <kerbolan> [characters] [address space in KiB]}
chars=${2:-10000000}
address_space=${3:-}
work=$(mktemp -d /tmp/kerbolan-paste.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/real_program.sh"
status_mib() { awk -v field="$1:" '$1 == field { printf "%.1f", $2 / 1024 }' "/proc/$2/status"; }

head -c "$chars" /dev/zero | tr '\0' '9' >"$work/digits"

# The bare transfer: one xclip owns the digits, another reads them.
xclip -selection clipboard -loops 1 -quiet "$work/digits" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
transfer_start=$(now_ms)
timeout 60 xclip -selection clipboard -o >"$work/transferred"
transfer=$(($(now_ms) - transfer_start))
[ "$(stat -c %s "$work/transferred")" -eq "$chars" ] || { echo "bench/run: the bare transfer lost bytes" >&2; exit 1; }
rm -f "$work/transferred"

if [ -n "$address_space" ]; then
    (ulimit -v "$address_space"; exec "$program") >"$work/kerbolan.log" 2>&1 &
else
    "$program" >"$work/kerbolan.log" 2>&1 &
fi
kerbolan=$!
pids+=("$kerbolan")
focus_code_field "$kerbolan" "the paste measurement"

# Times a key (Tab out and back, or one typed at the end) until the tool has settled; ms.
key_ms() {
    local started done_at
    started=$(now_ms)
    timeout 10 xdotool key --clearmodifiers "$@"
    done_at=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not settle after $*" >&2; exit 1; }
    echo $((done_at > started ? done_at - started : 0))
}
# The same keys with ten characters in the field, the yardstick of the long text's.
timeout 10 xdotool type --delay 0 1234567890
sleep 0.7
short_tab=$(key_ms Tab)
timeout 10 xdotool key --clearmodifiers shift+Tab
sleep 0.7
short_key=$(key_ms End 7)
timeout 10 xdotool key --clearmodifiers ctrl+a BackSpace
sleep 0.7
before=$(status_mib VmRSS "$kerbolan")
# Windows titled with the application title: the taskbar's one, and a message box on top.
titled() { xdotool search --onlyvisible --pid "$kerbolan" --name '^kerbolan$' 2>/dev/null | wc -l; }
titled_before=$(titled)

xclip -selection clipboard -loops 1 -quiet "$work/digits" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
start=$(now_ms)
timeout 10 xdotool key --clearmodifiers ctrl+v
# The text has arrived when the tool holds at least its size more; before that the tool may
# wait for xclip without using any CPU time.
arrived=$((${before%.*} + chars / 1000000))
for _ in $(seq 3000); do
    [ "$(awk '$1 == "VmHWM:" { print int($2 / 1024) }' "/proc/$kerbolan/status")" -gt "$arrived" ] && break
    sleep 0.02
done
answered=$(settled_at "$kerbolan") || {
    if ! kill -0 "$kerbolan" 2>/dev/null; then
        echo "RESULT paste $chars characters under ulimit -v ${address_space:-none} ends the tool: $(tail -c 300 "$work/kerbolan.log") MISSED"
        exit 0
    fi
    echo "bench/run: the tool did not settle after the paste" >&2; exit 1
}
answer=$((answered - start))
megabytes=$(awk -v c="$chars" 'BEGIN { printf "%.0f", c / 1e6 }')
verdict() { if awk -v v="$1" -v t="$2" 'BEGIN { exit !(v <= t) }'; then echo MET; else echo MISSED; fi; }
peak=$(status_mib VmHWM "$kerbolan")
held=$(status_mib VmRSS "$kerbolan")
if ! kill -0 "$kerbolan" 2>/dev/null; then
    echo "RESULT paste $megabytes MB under ulimit -v ${address_space:-none} ends the tool: $(tail -c 300 "$work/kerbolan.log") MISSED"
    exit 0
fi
if [ "$(titled)" -gt "$titled_before" ]; then
    echo "Paste of $chars characters into EdtCinZCode refused with a message after $answer ms" \
         "(peak RSS $peak MiB, bare transfer $transfer ms)"
    timeout 10 xdotool key --clearmodifiers Return
    sleep 0.5
    echo "  RSS after the message, over before      $(awk -v a="$(status_mib VmRSS "$kerbolan")" -v b="$before" \
         'BEGIN { printf "%+.1f", a - b }') MiB"
    [ -n "$address_space" ] && echo "RESULT paste $megabytes MB under ulimit -v $address_space refused with the message, the tool runs on MET"
    exit 0
fi
[ "${held%.*}" -gt "$arrived" ] || { echo "bench/run: the paste did not arrive (RSS $held MiB)" >&2; exit 1; }
if [ -n "$address_space" ]; then
    echo "RESULT paste $megabytes MB under ulimit -v $address_space pasted after $answer ms, the tool runs on MET"
    exit 0
fi

long_tab=$(key_ms Tab)
timeout 10 xdotool key --clearmodifiers shift+Tab
settled_at "$kerbolan" >/dev/null || true
long_key=$(key_ms End 7)

reset_start=$(now_ms)
timeout 10 xdotool key --clearmodifiers alt+a
reset_done=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not settle after the reset" >&2; exit 1; }
after=$(status_mib VmRSS "$kerbolan")

kept=$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%+.1f", a - b }')
answer_target=$((ANSWER_RATIO_TARGET * transfer))
tab_target=$((KEY_RATIO_TARGET * short_tab + RESOLUTION_MS))
key_target=$((KEY_RATIO_TARGET * short_key + RESOLUTION_MS))
echo "Paste of $chars characters into EdtCinZCode, real program on Xvfb (clipboard owned by xclip)"
printf '  bare transfer, xclip to xclip           %8d ms\n' "$transfer"
printf '  Ctrl+V until the tool answers          %8d ms\n' "$answer"
printf '  Tab out of the field until it answers  %8d ms (ten characters: %d ms)\n' "$long_tab" "$short_tab"
printf '  one key typed at its end               %8d ms (ten characters: %d ms)\n' "$long_key" "$short_key"
printf '  "&Abbrechen" until the tool answers    %8d ms\n' "$((reset_done - reset_start))"
printf '  RSS before the paste                    %8s MiB\n' "$before"
printf '  peak RSS                                %8s MiB\n' "$peak"
printf '  RSS with the text in the field          %8s MiB\n' "$held"
printf '  RSS after "&Abbrechen"                  %8s MiB (%s MiB over before)\n' "$after" "$kept"
echo "RESULT paste $megabytes MB answers in $answer ms, $ANSWER_RATIO_TARGET x the bare transfer is $answer_target ms $(verdict "$answer" "$answer_target")"
echo "RESULT paste $megabytes MB, Tab out in $long_tab ms (target <= $tab_target ms) $(verdict "$long_tab" "$tab_target")"
echo "RESULT paste $megabytes MB, one key typed in $long_key ms (target <= $key_target ms) $(verdict "$long_key" "$key_target")"
if [ "$megabytes" -ge 50 ]; then
    echo "RESULT paste $megabytes MB peaks at $peak MiB (target < $PEAK_TARGET_MIB MiB) $(verdict "$peak" "$PEAK_TARGET_MIB")"
fi
echo "RESULT paste $megabytes MB keeps $kept MiB after the reset (target <= $KEPT_TARGET_MIB MiB) $(verdict "$kept" "$KEPT_TARGET_MIB")"
