#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds in Release and measures Ostrolan against the floors no program of its kind can beat,
# alternating program and floor in one run. Prints one table and, last, one line per goal, and
# writes README.md's table of figures with the commit it measured.
# usage: scripts/bench.sh [REPETITIONS]   (default 21)
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" xvfb xauth libbenchmark-dev libx11-dev python3
reps=${1:-21}
BUILD_DIR=$ROOT/build-bench
build bench >/dev/null
# Other work on the machine moves every figure: the table says how busy it was.
load=$(cut -d ' ' -f 1 /proc/loadavg)

source "$ROOT/scripts/xvfb.sh"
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
cp "$BUILD_DIR/ostrolan" "$BUILD_DIR/bench/floor_window" "$BUILD_DIR/bench/label_window" \
    "$BUILD_DIR/bench/empty_window" "$work/"
programs=(ostrolan floor_window label_window empty_window)
for program in "${programs[@]}"; do # warm the caches once
    "$BUILD_DIR/bench/startup_probe" "$work/$program" >/dev/null
done
for _ in $(seq "$reps"); do
    for program in "${programs[@]}"; do
        echo "$program $("$BUILD_DIR/bench/startup_probe" "$work/$program")" >>"$work/startup.txt"
    done
done

# The same with a cold font cache, as on a first start or a slower machine: fontconfig finds no
# cache and reads every font file afresh (and writes its cache, which goes again before the next).
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>$work/fc-cache</cachedir>
</fontconfig>
CONF
for _ in $(seq "$(((reps + 3) / 4))"); do
    for program in "${programs[@]}"; do
        rm -rf "$work/fc-cache"
        echo "$program $(FONTCONFIG_FILE=$work/fonts.conf "$BUILD_DIR/bench/startup_probe" "$work/$program")" \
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
    TMPDIR=$work/tmpfs run_bench "$work/run-tmpfs.json" --benchmark_filter='BM_floor_run|BM_window_run_after/0'
    umount "$work/tmpfs"
fi

# The log's memory over a long day: peak memory after 1, 5,000 and 10,000 runs of 30.
for runs in 1 5000 10000; do
    echo "$runs $("$BUILD_DIR/bench/log_memory" "$runs")" >>"$work/log-memory.txt"
done

commit=$(git -C "$ROOT" describe --always --dirty)
python3 - "$work/startup.txt" "$work/run.json" "$work/run-tmpfs.json" "$work/startup-cold.txt" "$work/log-memory.txt" \
    "$ROOT/README.md" "$commit" "$reps" "$load" <<'PY'
import json, re, statistics, sys

med = lambda values: statistics.median(values)

def read_startup(path):
    rows = {}
    for line in open(path):
        name, map_ms, rss, close_ms, status = line.split()
        rows.setdefault(name, []).append((float(map_ms), int(rss), float(close_ms), int(status)))
    return rows

startup = read_startup(sys.argv[1])
start = {n: med([r[0] for r in rows]) for n, rows in startup.items()}
rss = {n: med([r[1] for r in rows]) for n, rows in startup.items()}
close = {n: med([r[2] for r in rows]) for n, rows in startup.items()}
cold_rows = read_startup(sys.argv[4])
cold = {n: med([r[0] for r in rows]) for n, rows in cold_rows.items()}
cold_rss = {n: med([r[1] for r in rows]) for n, rows in cold_rows.items()}
bad = [n for rows_by in (startup, cold_rows) for n, rows in rows_by.items() if any(r[3] != 0 for r in rows)]

def medians(path, field="real_time"):
    runs, per_line = {}, {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/min_time")[0]
        runs.setdefault(name, []).append(b[field])
        if "heap_bytes_per_log_line" in b:
            per_line[name] = b["heap_bytes_per_log_line"]
    return {n: med(v) for n, v in runs.items()}, per_line

run, per_line = medians(sys.argv[2])
cpu, _ = medians(sys.argv[2], "cpu_time")
in_memory, _ = medians(sys.argv[3])

print(f"{'figure':58} {'median':>12}")
programs = ("ostrolan", "floor_window", "label_window", "empty_window")
for n in programs:
    print(f"{'start-up to window shown, ' + n:58} {start[n]:9.1f} ms")
for n in programs:
    print(f"{'peak RSS after start-up, ' + n:58} {rss[n] / 1024:9.1f} MiB")
for n in programs:
    print(f"{'close request to process end, ' + n:58} {close[n]:9.1f} ms")
for n in programs:
    print(f"{'start-up, cold font cache, ' + n:58} {cold[n]:9.1f} ms")
for n in programs:
    print(f"{'peak RSS, cold font cache, ' + n:58} {cold_rss[n] / 1024:9.1f} MiB")
labels = {
    "BM_floor_run": "30 items, plain loop of the same system calls",
    "BM_window_run_after/0": "30 items through the window, fresh log",
    "BM_window_run_after/1000": "30 items through the window, after 1,000 runs",
    "BM_window_run_after/10000": "30 items through the window, after 10,000 runs",
}
for key, label in labels.items():
    print(f"{label:58} {run[key]:9.0f} us")
print(f"{'CPU time of a run of 30 with its paint, fresh log':58} {cpu['BM_window_run_painted_after/0']:9.0f} us")
print(f"{'CPU time of a run of 30 with its paint, after 10,000 runs':58} "
      f"{cpu['BM_window_run_painted_after/10000']:9.0f} us")
for key in ("BM_floor_run", "BM_window_run_after/0"):
    if key in in_memory:
        print(f"{labels[key] + ', tmpfs':58} {in_memory[key]:9.0f} us")
for key in ("BM_window_run_after/1000", "BM_window_run_after/10000"):
    print(f"{'heap per log line, ' + key.split('/')[1] + ' runs':58} {per_line[key]:9.0f} B")
if bad:
    print("non-zero exit status from: " + ", ".join(bad))
print()
print(f"start-up vs empty window: {start['ostrolan'] / start['empty_window']:.2f} (goal ≤ 1.5)")
print(f"idle memory vs empty window: {rss['ostrolan'] / rss['empty_window']:.2f} (goal ≤ 1.3)")
print(f"start-up vs same widgets: {start['ostrolan'] / start['floor_window']:.2f} (goal ≤ 1.1)")
print(f"idle memory vs same widgets: {rss['ostrolan'] / rss['floor_window']:.2f} (goal ≤ 1.1)")
print(f"start-up vs empty window, cold font cache: {cold['ostrolan'] / cold['empty_window']:.2f} (report only)")
print(f"run's CPU time with its paint, after 10,000 runs vs fresh: "
      f"{cpu['BM_window_run_painted_after/10000'] / cpu['BM_window_run_painted_after/0']:.2f} (report only)")
if in_memory:
    print(f"scatter run on tmpfs: {in_memory['BM_window_run_after/0'] / in_memory['BM_floor_run']:.2f} (report only)")
print(f"scatter run: {run['BM_window_run_after/0'] / run['BM_floor_run']:.2f} (goal ≤ 2)")
print(f"run after 10,000 runs: {run['BM_window_run_after/10000'] / run['BM_window_run_after/0']:.2f} (goal ≤ 1.2)")
peak = {int(runs): int(kib) for runs, kib in (line.split() for line in open(sys.argv[5]))}
print("peak memory after 1, 5,000 and 10,000 runs of 30: "
      + ", ".join(f"{peak[runs] / 1024:.1f} MiB" for runs in (1, 5000, 10000)))
print(f"peak memory after 10,000 runs vs 5,000: {peak[10000] / peak[5000]:.3f} (goal ≤ 1.1)")

# README's table, between its markers.
def verdict(ratio, goal):
    return f"≤ {goal}" + ("" if ratio <= goal else ": missed")
def row(figure, ours, floor, ratio, goal):
    return f"| {figure} | {ours} | {floor} | {ratio} | {goal} |"
r = lambda a, b: a / b
rows = ["| figure | Ostrolan | floor | ratio | goal |", "|---|---|---|---|---|"]
ratio = r(start["ostrolan"], start["empty_window"])
rows.append(row("start-up to the window shown", f"{start['ostrolan']:.1f} ms",
                f"{start['empty_window']:.1f} ms, empty window", f"{ratio:.2f}", verdict(ratio, 1.5)))
ratio = r(start["ostrolan"], start["floor_window"])
rows.append(row("the same", "", f"{start['floor_window']:.1f} ms, same widgets", f"{ratio:.2f}", verdict(ratio, 1.1)))
rows.append(row("the same", "", f"{start['label_window']:.1f} ms, one label",
                f"{r(start['ostrolan'], start['label_window']):.2f}", "(report)"))
ratio = r(rss["ostrolan"], rss["empty_window"])
rows.append(row("peak memory after start-up", f"{rss['ostrolan'] / 1024:.1f} MiB",
                f"{rss['empty_window'] / 1024:.1f} MiB, empty window", f"{ratio:.2f}", verdict(ratio, 1.3)))
ratio = r(rss["ostrolan"], rss["floor_window"])
rows.append(row("the same", "", f"{rss['floor_window'] / 1024:.1f} MiB, same widgets", f"{ratio:.2f}",
                verdict(ratio, 1.1)))
rows.append(row("start-up, fontconfig's cache removed before each start", f"{cold['ostrolan']:.0f} ms",
                f"{cold['empty_window']:.1f} ms, empty window", f"{r(cold['ostrolan'], cold['empty_window']):.1f}",
                "(report)"))
ratio = r(run["BM_window_run_after/0"], run["BM_floor_run"])
rows.append(row("one run of 30 items with its 32 log lines, wall clock", f"{run['BM_window_run_after/0']:.0f} µs",
                f"{run['BM_floor_run']:.0f} µs, its own system calls in a plain loop", f"{ratio:.2f}",
                verdict(ratio, 2)))
if in_memory:
    rows.append(row("the same, on tmpfs", f"{in_memory['BM_window_run_after/0']:.0f} µs",
                    f"{in_memory['BM_floor_run']:.0f} µs",
                    f"{r(in_memory['BM_window_run_after/0'], in_memory['BM_floor_run']):.2f}", "(report)"))
ratio = r(run["BM_window_run_after/10000"], run["BM_window_run_after/0"])
rows.append(row("the same run after 10,000 runs (the log at its 50,000 lines)",
                f"{run['BM_window_run_after/10000']:.0f} µs", "the first run", f"{ratio:.2f}", verdict(ratio, 1.2)))
rows.append(row("CPU time of a run of 30 with the paint that shows it", f"{cpu['BM_window_run_painted_after/0']:.0f} µs",
                "", "", "(report)"))
rows.append(row("the same after 10,000 runs", f"{cpu['BM_window_run_painted_after/10000']:.0f} µs",
                "the first run", f"{r(cpu['BM_window_run_painted_after/10000'], cpu['BM_window_run_painted_after/0']):.2f}",
                "(report)"))
ratio = peak[10000] / peak[5000]
rows.append(row("peak memory after 10,000 runs of 30", f"{peak[10000] / 1024:.1f} MiB",
                f"{peak[5000] / 1024:.1f} MiB, after 5,000", f"{ratio:.3f}", verdict(ratio, 1.1)))
readme_path, commit, reps, load = sys.argv[6], sys.argv[7], sys.argv[8], sys.argv[9]
table = (f"Medians of {reps} repetitions at commit `{commit}`, the machine's load average {load} as it"
         f" began, written by `scripts/bench.sh`:\n\n"
         + "\n".join(rows) + "\n")
readme = open(readme_path, encoding="utf-8").read()
begin, end = "<!-- scripts/bench.sh: begin -->\n", "<!-- scripts/bench.sh: end -->"
if begin in readme and end in readme:
    head, rest = readme.split(begin, 1)
    readme = head + begin + table + end + rest.split(end, 1)[1]
    open(readme_path, "w", encoding="utf-8").write(readme)
    print(f"README.md: the table for {commit}")
PY
