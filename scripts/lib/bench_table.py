# SPDX-License-Identifier: MIT
"""scripts/bench.sh's figures: reads what its measurements wrote, prints one table and one line
per goal, and writes docs/benchmarks.md's table with the commit it measured.
usage: bench_table.py STARTUP RUN.json RUN-TMPFS.json STARTUP-COLD LOG-MEMORY TABLE.md COMMIT REPS LOAD
                      PORTABLE-SIZE (the portable archive's bytes; an empty file leaves its rows out)
                      FELT (lines "SUBJECT STATE INPUT MS" of bench/input_to_frame, SUBJECT
                      ostrolan or floor, STATE fresh or full)"""
import json, statistics, sys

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
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"].split("/min_time")[0], []).append(b[field])
    return {n: med(v) for n, v in runs.items()}

run = medians(sys.argv[2])
cpu = medians(sys.argv[2], "cpu_time")
in_memory = medians(sys.argv[3])

print(f"{'figure':58} {'median':>12}")
programs = [n for n in ("ostrolan", "floor_window", "kinds_window", "label_window", "empty_window", "portable")
            if n in start]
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
    "BM_window_run/0": "30 items through the window, fresh log",
    "BM_window_run/1": "30 items through the window, full log",
    "BM_window_run_painted/0": "30 items with their paint, fresh log",
    "BM_window_run_painted/1": "30 items with their paint, full log",
    "BM_window_run_crowded/0": "30 items again into one folder",
    "BM_window_run_crowded/50000": "30 items again into one folder with 50,000 others",
}
for key, label in labels.items():
    print(f"{label:58} {run[key]:9.0f} us wall {cpu[key]:9.0f} us CPU")
for key in ("BM_floor_run", "BM_window_run/0"):
    if key in in_memory:
        print(f"{labels[key] + ', tmpfs':58} {in_memory[key]:9.0f} us")
if bad:
    print("non-zero exit status from: " + ", ".join(bad))
print()
floor_cpu = cpu["BM_floor_run"]
print(f"start-up vs empty window: {start['ostrolan'] / start['empty_window']:.2f} (goal ≤ 1.5)")
print(f"idle memory vs empty window: {rss['ostrolan'] / rss['empty_window']:.2f} (goal ≤ 1.3)")
print(f"start-up vs same widgets: {start['ostrolan'] / start['floor_window']:.2f} (goal ≤ 1.1)")
print(f"start-up vs same kinds of widgets, one Japanese label: {start['ostrolan'] / start['kinds_window']:.2f}"
      " (goal ≤ 1.2)")
print(f"idle memory vs same widgets: {rss['ostrolan'] / rss['floor_window']:.2f} (goal ≤ 1.1)")
print(f"start-up vs empty window, cold font cache: {cold['ostrolan'] / cold['empty_window']:.2f} (report only)")
print(f"run vs its system calls, CPU: {cpu['BM_window_run/0'] / floor_cpu:.2f} (goal ≤ 1.5)")
print(f"run with its paint vs its system calls, CPU: {cpu['BM_window_run_painted/0'] / floor_cpu:.2f} (goal ≤ 2)")
print(f"run, full log vs fresh, CPU: {cpu['BM_window_run/1'] / cpu['BM_window_run/0']:.2f} (goal ≤ 1.1)")
print(f"run into 50,000 other files vs none, CPU: "
      f"{cpu['BM_window_run_crowded/50000'] / cpu['BM_window_run_crowded/0']:.2f} (goal ≤ 1.2)")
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
ratio = r(start["ostrolan"], start["kinds_window"])
rows.append(row("the same", "", f"{start['kinds_window']:.1f} ms, same kinds of widgets, one Japanese label",
                f"{ratio:.2f}", verdict(ratio, 1.2)))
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
ratio = r(cpu["BM_window_run/0"], floor_cpu)
rows.append(row("CPU time of one run of 30 items with its 32 log lines, fresh log", f"{cpu['BM_window_run/0']:.0f} µs",
                f"{floor_cpu:.0f} µs, its own system calls in a plain loop", f"{ratio:.2f}", verdict(ratio, 1.5)))
ratio = r(cpu["BM_window_run_painted/0"], floor_cpu)
rows.append(row("the same with the paint that shows it", f"{cpu['BM_window_run_painted/0']:.0f} µs",
                f"{floor_cpu:.0f} µs", f"{ratio:.2f}", verdict(ratio, 2)))
rows.append(row("the run, wall clock", f"{run['BM_window_run/0']:.0f} µs", f"{run['BM_floor_run']:.0f} µs",
                f"{r(run['BM_window_run/0'], run['BM_floor_run']):.2f}", "(report)"))
if in_memory:
    rows.append(row("the same, on tmpfs", f"{in_memory['BM_window_run/0']:.0f} µs",
                    f"{in_memory['BM_floor_run']:.0f} µs",
                    f"{r(in_memory['BM_window_run/0'], in_memory['BM_floor_run']):.2f}", "(report)"))
ratio = r(cpu["BM_window_run/1"], cpu["BM_window_run/0"])
rows.append(row("CPU time of the run with the log at its 50,000 lines", f"{cpu['BM_window_run/1']:.0f} µs",
                "the run into a fresh log", f"{ratio:.2f}", verdict(ratio, 1.1)))
ratio = r(cpu["BM_window_run_painted/1"], cpu["BM_window_run_painted/0"])
rows.append(row("the same with its paint", f"{cpu['BM_window_run_painted/1']:.0f} µs",
                f"{cpu['BM_window_run_painted/0']:.0f} µs, fresh log", f"{ratio:.2f}", "(report)"))
ratio = r(cpu["BM_window_run_crowded/50000"], cpu["BM_window_run_crowded/0"])
rows.append(row("CPU time of a run into a folder that holds 50,000 other files",
                f"{cpu['BM_window_run_crowded/50000']:.0f} µs",
                f"{cpu['BM_window_run_crowded/0']:.0f} µs, the same folder without them", f"{ratio:.2f}",
                verdict(ratio, 1.2)))
portable_size = open(sys.argv[10]).read().strip()
if "portable" in start and portable_size:
    size = int(portable_size) / 1024 / 1024
    print(f"portable build's start-up vs the deb's: {start['portable'] / start['ostrolan']:.2f} (goal ≤ 1.0)")
    print(f"portable build's memory vs the deb's: {rss['portable'] / rss['ostrolan']:.2f} (goal ≤ 1.0)")
    print(f"portable archive: {size:.1f} MiB (goal < 15 MB)")
    ratio = r(start["portable"], start["ostrolan"])
    rows.append(row("start-up to the window shown, the portable build (its own Qt)", f"{start['portable']:.1f} ms",
                    f"{start['ostrolan']:.1f} ms, built against Debian's Qt, as the deb", f"{ratio:.2f}",
                    verdict(ratio, 1.0)))
    ratio = r(rss["portable"], rss["ostrolan"])
    rows.append(row("peak memory after start-up, the portable build", f"{rss['portable'] / 1024:.1f} MiB",
                    f"{rss['ostrolan'] / 1024:.1f} MiB, as the deb", f"{ratio:.2f}", verdict(ratio, 1.0)))
    ratio = int(portable_size) / 15e6
    rows.append(row("the portable archive's size", f"{int(portable_size) / 1e6:.1f} MB", "15 MB", f"{ratio:.2f}",
                    verdict(ratio, 1.0)))
# What a person feels, measured from outside: each input to the frame that shows it, against
# Qt's plain widgets in the program's theme, one run beside the other.
felt = {}
for line in open(sys.argv[11]):
    subject, state, sent, ms = line.split()
    felt.setdefault((sent.split(":")[0] if sent.startswith(("wheel", "drag")) else sent, state, subject),
                    []).append(float(ms))
# The copy's own part: the time to the copied text read, less reading it again from its idle owner.
for state in ("fresh", "full"):
    for subject in ("ostrolan", "floor"):
        if ("copy:Control_L+c", state, subject) in felt:
            felt["copy's own part", state, subject] = [med(felt["copy:Control_L+c", state, subject])
                                                       - med(felt["read", state, subject])]
frame = 1000 / 60
# Each input: its figure, the frames it may take (None: no bound) and its bound against the floor.
for sent, figure, frames, goal in (
        ("key:F9", "F9, a run of 20, to its frame", 1, 1.2),
        ("key:a", "a character typed at the log's end, to its frame", 1, 1.2),
        ("wheel", "a wheel step on the log, to its frame", 1, 1.2),
        ("key:Prior", "Page Up in the log, to its frame", 1, 1.2),
        ("key:Next", "Page Down in the log, to its frame", 1, 1.2),
        ("drag", "a drag over 8 lines of the log, to its frame", 1, 1.2),
        ("key:Control_L+a", "Ctrl+A in the log, to its frame", 2, {"fresh": 1.2, "full": 0.2}),
        ("copy:Control_L+c", "Ctrl+C in the log, all selected, to the copied text read", None,
         {"fresh": 1.2, "full": 0.2}),
        ("copy's own part", "the same less reading the text from an idle owner", 2, None),
        ("key:b", "a character typed in the entry, to its frame", 1, 1.2)):
    for state in ("fresh", "full"):
        if (sent, state, "ostrolan") not in felt:
            continue
        limit = goal[state] if isinstance(goal, dict) else goal
        ours, floor = med(felt[sent, state, "ostrolan"]), med(felt[sent, state, "floor"])
        ratio = ours / floor
        bounds = ([f"≤ {frames * frame:.1f} ms"] if frames else []) + ([f"≤ {limit}"] if limit else [])
        met = (not frames or ours <= frames * frame) and (not limit or ratio <= limit)
        log = "one run in the log" if state == "fresh" else "the log at its 50,000 lines"
        print(f"{figure}, {log}: {ours:.1f} ms, plain widgets {floor:.1f} ms, {ratio:.2f}"
              f" (goal {' and '.join(bounds)})")
        rows.append(row(f"{figure}, {log}", f"{ours:.1f} ms", f"{floor:.1f} ms, Qt's plain widgets",
                        f"{ratio:.2f}", " and ".join(bounds) + ("" if met else ": missed")))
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
    print(f"{readme_path}: the table for {commit}")
