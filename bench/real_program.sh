# Shared by the measurements of the real program on the X server of $DISPLAY; sourced.

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints the moment (ms) of the last growth of the process's CPU time, once it has been still
# for 600 ms; fails after limit ms (default 60 s) without such a moment.
settled_at() {
    local pid=$1 limit=${2:-60000} ticks last_ticks last_change deadline
    last_ticks=$(cpu_ticks "$pid")
    last_change=$(now_ms)
    deadline=$((last_change + limit))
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

# Finds the main window of the tool with the given process id, activates it and puts the
# keyboard into EdtCinZCode; what names the measurement in its messages.
focus_code_field() {
    local pid=$1 what=$2 window activated=0
    window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" --name '^Kerbolan \(V1\.1\)$' | head -n 1)
    [ -n "$window" ] || { echo "bench/run: $what found no window" >&2; exit 1; }
    for _ in 1 2 3; do
        timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 && { activated=1; break; }
        sleep 0.5
    done
    [ "$activated" -eq 1 ] || { echo "bench/run: $what could not activate the window" >&2; exit 1; }
    # From the first focus, EdtZinCZeichen, three Tabs lead to EdtCinZCode.
    timeout 10 xdotool key --clearmodifiers Tab Tab Tab
    sleep 0.5
}
