#!/usr/bin/env bash
# A big paste into the real program on the X server of $DISPLAY (bench/run starts one with a
# window manager): xclip owns the clipboard with N digits and Ctrl+V goes into EdtCinZCode.
# The tool answers again once it has taken the text in and painted it, which is when its
# CPU time stops growing: /proc/<pid>/stat is read every 20 ms, and the answer is the last
# growth before 600 ms without any (a tick is 10 ms, so the figure is good to about 20 ms).
# A key sent right after Ctrl+V is no yardstick: Qt dispatches it while it still waits for
# the clipboard's data. Tab out of the field is timed the same way. The memory comes from
# /proc: the peak (VmHWM) and what is left after "&Abbrechen". A text longer than a field
# takes is refused: then the figure is the time until the tool shows its message.
#
#   bench/paste_real_program.sh <kerbolan> [characters, default 10000000]
set -euo pipefail

# 10 MB answered within 1 s, 50 MB within 5 s (in proportion between), Tab out within 0.3 s,
# at most 1.5 GB at the peak of 50 MB, and back to within 1 MiB of the start after the reset.
readonly TAB_TARGET_MS=300
readonly PEAK_TARGET_MIB=1536
readonly KEPT_TARGET_MIB=1

program=${1:?usage: paste_real_program.sh <kerbolan> [characters]}
chars=${2:-10000000}
answer_target_ms=$(awk -v c="$chars" 'BEGIN { t = c / 10000; if (t < 1000) t = 1000; printf "%d", t }')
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

now_ms() { echo $(($(date +%s%N) / 1000000)); }
status_mib() { awk -v field="$1:" '$1 == field { printf "%.1f", $2 / 1024 }' "/proc/$2/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Prints the moment (ms) of the last growth of the CPU time, once it has been still for 600 ms.
settled_at() {
    local pid=$1 ticks last_ticks last_change deadline
    last_ticks=$(cpu_ticks "$pid")
    last_change=$(now_ms)
    deadline=$((last_change + 60000))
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

head -c "$chars" /dev/zero | tr '\0' '9' >"$work/digits"

"$program" >"$work/kerbolan.log" 2>&1 &
kerbolan=$!
pids+=("$kerbolan")
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$kerbolan" --name '^Kerbolan \(V1\.1\)$' | head -n 1)
[ -n "$window" ] || { echo "bench/run: the paste measurement found no window" >&2; exit 1; }
activated=0
for _ in 1 2 3; do
    timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 && { activated=1; break; }
    sleep 0.5
done
[ "$activated" -eq 1 ] || { echo "bench/run: the paste measurement could not activate the window" >&2; exit 1; }
# From the first focus, EdtZinCZeichen, three Tabs lead to EdtCinZCode.
timeout 10 xdotool key --clearmodifiers Tab Tab Tab
sleep 0.5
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
answered=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not settle after the paste" >&2; exit 1; }
peak=$(status_mib VmHWM "$kerbolan")
held=$(status_mib VmRSS "$kerbolan")
if [ "$(titled)" -gt "$titled_before" ]; then
    echo "Paste of $chars characters into EdtCinZCode refused with a message after $((answered - start)) ms" \
         "(peak RSS $peak MiB)"
    timeout 10 xdotool key --clearmodifiers Return
    sleep 0.5
    echo "  RSS after the message, over before      $(awk -v a="$(status_mib VmRSS "$kerbolan")" -v b="$before" \
         'BEGIN { printf "%+.1f", a - b }') MiB"
    exit 0
fi
[ "${held%.*}" -gt "$arrived" ] || { echo "bench/run: the paste did not arrive (RSS $held MiB)" >&2; exit 1; }

tab_start=$(now_ms)
timeout 10 xdotool key --clearmodifiers Tab
tab_done=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not settle after Tab" >&2; exit 1; }
tab=$((tab_done - tab_start))
[ "$tab" -ge 0 ] || tab=0

reset_start=$(now_ms)
timeout 10 xdotool key --clearmodifiers alt+a
reset_done=$(settled_at "$kerbolan") || { echo "bench/run: the tool did not settle after the reset" >&2; exit 1; }
after=$(status_mib VmRSS "$kerbolan")

answer=$((answered - start))
kept=$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%+.1f", a - b }')
megabytes=$(awk -v c="$chars" 'BEGIN { printf "%.0f", c / 1e6 }')
echo "Paste of $chars characters into EdtCinZCode, real program on Xvfb (clipboard owned by xclip)"
printf '  Ctrl+V until the tool answers          %8d ms\n' "$answer"
printf '  Tab out of the field until it answers  %8d ms\n' "$tab"
printf '  "&Abbrechen" until the tool answers    %8d ms\n' "$((reset_done - reset_start))"
printf '  RSS before the paste                    %8s MiB\n' "$before"
printf '  peak RSS                                %8s MiB\n' "$peak"
printf '  RSS with the text in the field          %8s MiB\n' "$held"
printf '  RSS after "&Abbrechen"                  %8s MiB (%s MiB over before)\n' "$after" "$kept"
verdict() { if awk -v v="$1" -v t="$2" 'BEGIN { exit !(v <= t) }'; then echo MET; else echo MISSED; fi; }
echo "RESULT paste $megabytes MB into the real program answers in $answer ms (target <= $answer_target_ms ms) $(verdict "$answer" "$answer_target_ms")"
echo "RESULT paste $megabytes MB into the real program, Tab out in $tab ms (target <= $TAB_TARGET_MS ms) $(verdict "$tab" "$TAB_TARGET_MS")"
echo "RESULT paste $megabytes MB into the real program peaks at $peak MiB (target <= $PEAK_TARGET_MIB MiB) $(verdict "$peak" "$PEAK_TARGET_MIB")"
echo "RESULT paste $megabytes MB into the real program keeps $kept MiB after the reset (target <= $KEPT_TARGET_MIB MiB) $(verdict "$kept" "$KEPT_TARGET_MIB")"
