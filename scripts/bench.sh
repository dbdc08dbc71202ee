#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds in Release and measures Ostrolan against the floors no program of its kind can beat,
# alternating program and floor in one run. Prints one table and, last, one line per goal, and
# writes docs/benchmarks.md's table of figures with the commit it measured.
# usage: scripts/bench.sh [REPETITIONS]   (default 21)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" xvfb xauth xdotool libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev \
    python3
reps=${1:-21}
build bench >/dev/null
# Other work on the machine moves every figure: the table says how busy it was.
load=$(cut -d ' ' -f 1 /proc/loadavg)

source "$ROOT/scripts/lib/xvfb.sh"
work=$(mktemp -d)
cleanup() {
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT

# Start-up and idle memory: each program started by the probe on a bare X server, in turns.
start_xvfb "$work"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME/Desktop" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$BUILD_DIR/ostrolan" "$BUILD_DIR/bench/floor_window" "$BUILD_DIR/bench/kinds_window" \
    "$BUILD_DIR/bench/label_window" "$BUILD_DIR/bench/empty_window" "$work/"
programs=(ostrolan floor_window kinds_window label_window empty_window)
# The portable build (its own Qt, built on Debian 11) beside this one (Debian's Qt, as the deb
# has it), in its unpacked folder: made by scripts/portable.sh, which needs root.
portable_dir=$(preset_dir portable)
portable=$(find "$portable_dir" -maxdepth 1 -name 'ostrolan-*-linux-x86_64.tar.gz' -print -quit 2>/dev/null)
if [ -z "$portable" ] && [ "$(id -u)" -eq 0 ]; then
    bash "$ROOT/scripts/portable.sh" >"$work/portable.log" 2>&1 || { cat "$work/portable.log" >&2; exit 1; }
    portable=$(find "$portable_dir" -maxdepth 1 -name 'ostrolan-*-linux-x86_64.tar.gz' -print -quit)
fi
if [ -n "$portable" ]; then
    mkdir "$work/portable-folder"
    tar -xzf "$portable" -C "$work/portable-folder"
    ln -s "$(find "$work/portable-folder" -mindepth 1 -maxdepth 1 -type d)" "$work/portable"
    programs+=(portable)
    stat -c %s "$portable" >"$work/portable-size"
else
    echo "No portable archive (scripts/portable.sh, as root): its rows are left out" >&2
    : >"$work/portable-size"
fi
# path_of PROGRAM: where the probe starts it.
path_of() { if [ "$1" = portable ]; then echo "$work/portable/ostrolan"; else echo "$work/$1"; fi; }
for program in "${programs[@]}"; do # warm the caches once
    "$BUILD_DIR/bench/startup_probe" "$(path_of "$program")" >/dev/null
done
for _ in $(seq "$reps"); do
    for program in "${programs[@]}"; do
        echo "$program $("$BUILD_DIR/bench/startup_probe" "$(path_of "$program")")" >>"$work/startup.txt"
    done
done

# The same with a cold font cache: fontconfig finds no cache and reads every font file afresh (and
# writes its cache, which goes again before the next).
cold_fonts "$work"
for _ in $(seq "$(((reps + 3) / 4))"); do
    for program in "${programs[@]}"; do
        rm -rf "$work/fc-cache"
        echo "$program $(FONTCONFIG_FILE=$work/fonts.conf "$BUILD_DIR/bench/startup_probe" "$(path_of "$program")")" \
            >>"$work/startup-cold.txt"
    done
done

# The run: in-process, against the plain loop, interleaved, into folders on the usual disk.
run_bench() {
    "$BUILD_DIR/bench/bench_run" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_format=json --benchmark_out="$1" "${@:2}" >/dev/null 2>&1
}
run_bench "$work/run.json"
# And in memory, where the disk's noise is gone and only the program's own cost is left.
echo '{"benchmarks": []}' >"$work/run-tmpfs.json"
if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/tmpfs" && mount -t tmpfs -o size=256m tmpfs "$work/tmpfs"; then
    TMPDIR=$work/tmpfs run_bench "$work/run-tmpfs.json" --benchmark_filter='BM_floor_run|BM_window_run/0'
    umount "$work/tmpfs"
fi

# The log's memory over a long day: peak memory after 1, 5,000 and 10,000 runs of 30.
for runs in 1 5000 10000; do
    echo "$runs $("$BUILD_DIR/bench/log_memory" "$runs")" >>"$work/log-memory.txt"
done

# What a person feels, from outside the program: each input sent through XTest and timed to the
# frame that shows it (bench/input_to_frame), the program against Qt's plain widgets in its theme
# (bench/felt_floor), on a fresh log (one run in it) and a full one (50,000 lines). Places are the
# window's: the log's middle, a line near its top, the entry.
LOG_AT=290,300 LOG_TOP=40,215 ENTRY_AT=100,60
# felt SUBJECT STATE: appends "SUBJECT STATE INPUT MS" lines to work/felt.txt.
felt() {
    local subject=$1 state=$2 pid window
    if [ "$subject" = ostrolan ]; then
        rm -rf "$HOME/Desktop" && mkdir "$HOME/Desktop"
        (cd "$work" && exec ./ostrolan) &
    else
        local full=()
        [ "$state" = full ] && full=(--full)
        "$BUILD_DIR/bench/felt_floor" "${full[@]}" &
    fi
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Ostrolan$' | sed -n 1p)
    xdotool windowfocus --sync "$window"
    local runs=1
    [ "$subject" = ostrolan ] && [ "$state" = full ] && runs=$((50000 / 22 + 1))
    xdotool key --delay 1 --repeat "$runs" F9
    # Every run in before the window is timed: the program idle (at most 2 clock ticks of CPU in
    # a second), as it is once it has taken every key.
    cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    idle() {
        local before
        before=$(cpu_ticks)
        sleep 1
        [ $(($(cpu_ticks) - before)) -le 2 ]
    }
    x_wait 600 idle || { echo "felt: $subject did not settle after $runs runs" >&2; exit 1; }
    measure() { "$BUILD_DIR/bench/input_to_frame" "$window" "$reps" "$@" | sed "s/^/$subject $state /" >>"$work/felt.txt"; }
    measure key:F9
    xdotool mousemove --window "$window" "${LOG_AT%,*}" "${LOG_AT#*,}" click 1 key ctrl+End
    measure key:a
    measure "move:$LOG_AT" wheel:up wheel:down
    measure key:Prior key:Next
    measure "drag:$LOG_TOP,8"
    measure "click:$LOG_AT" key:Control_L+a
    measure copy:Control_L+c
    xdotool mousemove --window "$window" "${ENTRY_AT%,*}" "${ENTRY_AT#*,}" click 1 key End
    measure key:b
    kill "$pid"
    wait "$pid" || true
}
for state in fresh full; do
    for subject in ostrolan floor; do
        felt "$subject" "$state"
    done
done

commit=$(git -C "$ROOT" describe --always --dirty)
python3 "$ROOT/scripts/lib/bench_table.py" "$work/startup.txt" "$work/run.json" "$work/run-tmpfs.json" "$work/startup-cold.txt" "$work/log-memory.txt" \
    "$ROOT/docs/benchmarks.md" "$commit" "$reps" "$load" "$work/portable-size" "$work/felt.txt"
