#!/usr/bin/env python3
"""Paired differences between the programs of one bench_startup_probe run.

    bench/paired_differences.py RESULTS [BASE]

RESULTS is the probe's output with its per-round lines (bench/run keeps it in
build-bench/bench-results.txt). For each program after BASE (default: the one-label window,
the third), prints the median of its per-round differences to BASE in start to map and peak
RSS, with a 95 % interval from 2,000 bootstrap resamples of the rounds. Round i of every
program ran within the same second, so a round's difference is free of most of the drift
that other work on the machine puts on whole rounds. BASE is a number (1 = kerbolan, 2 = bare
window, 3 = one-label window, 4 = the first further program, ...).
"""

import random
import re
import statistics
import sys

ROUND = re.compile(r"^\s+run\s+\d+:")
FIGURES = re.compile(r"([\d.]+) ms / ([\d.]+) ms / ([\d.]+) MiB")
SUMMARY = re.compile(r"^  (\S.*?)\s+[\d.]+ \(\s*[\d.]+\.\.\s*[\d.]+\)")


def read(path):
    rounds, names = [], []
    with open(path, encoding="utf-8") as results:
        for line in results:
            if ROUND.match(line):
                rounds.append([tuple(map(float, f)) for f in FIGURES.findall(line)])
            elif (match := SUMMARY.match(line)) and not line.startswith("  median"):
                names.append(match.group(1))
    if not rounds or len({len(r) for r in rounds}) != 1:
        sys.exit(f"{path}: no rounds of the probe, or rounds of different lengths")
    programs = len(rounds[0])
    if len(names) != programs:
        names = [f"program {p + 1}" for p in range(programs)]
    return rounds, names


def median_with_interval(differences, rng):
    resampled = sorted(statistics.median(rng.choices(differences, k=len(differences))) for _ in range(2000))
    return statistics.median(differences), resampled[49], resampled[1949]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2].strip())
    rounds, names = read(sys.argv[1])
    base = int(sys.argv[2]) - 1 if len(sys.argv) == 3 else 2
    if not 0 <= base < len(names):
        sys.exit(f"BASE must be 1 to {len(names)}")
    rng = random.Random(1)
    print(f"{len(rounds)} rounds; differences to {names[base]}, median [95 % interval]")
    for program, name in enumerate(names):
        if program == base:
            continue
        figures = []
        for index, unit in ((0, "ms"), (2, "MiB")):
            differences = [r[program][index] - r[base][index] for r in rounds]
            middle, low, high = median_with_interval(differences, rng)
            figures.append(f"{middle:+6.2f} [{low:+6.2f}, {high:+6.2f}] {unit}")
        print(f"  {name:<40} start to map {figures[0]}   peak RSS {figures[1]}")


if __name__ == "__main__":
    main()
