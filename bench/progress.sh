#!/usr/bin/env bash
# What the progress line costs: a 1000 MB corpus (long enough for the line to be drawn) converted
# with standard error to /dev/null (no line, nothing looked at), on a pseudo-terminal (the line
# drawn four times a second, the clock read at each 64 KiB block) and on one with --quiet. Best
# and median of several runs, the modes in turn, the output written to a file, page cache warm.
# Then the instructions of the first two on a 100 MB slice under callgrind (which the machine's
# load does not move; the line is drawn there too, as callgrind makes the run last seconds).
# Run by hand: bench/progress.sh [path/to/akkharin-convert]
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_corpus.py "$work" "${MEGABYTES:-1000}"
cat "$work/corpus.txt" >/dev/null  # into the page cache
head -c 100000000 "$work/corpus.txt" >"$work/slice.txt"

python3 - "$converter" "$work" "${RUNS:-5}" <<'PY'
import os, re, statistics, subprocess, sys, time

converter, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])


def drained(master):
    """What the terminal received, once the program is gone; master is then closed."""
    received = b""
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        received += data
    os.close(master)
    return received


corpus = os.path.join(work, "corpus.txt")
size = os.path.getsize(corpus)
modes = [
    ("stderr to /dev/null", [], False),
    ("stderr on a terminal", [], True),
    ("on a terminal, --quiet", ["--quiet"], True),
]
print(f"{size / 1e6:.0f} MB corpus, {runs} runs each, typed -> LeedsBit")
print(f"  {'':26} {'best':>7} {'median':>7} {'MB/s':>6}  line drawn")
# The modes take turns, so that the load of a shared machine falls on each alike.
times = {label: [] for label, _, _ in modes}
drawn = {label: 0 for label, _, _ in modes}
for _ in range(runs):
    for label, args, terminal in modes:
        master, slave = os.openpty() if terminal else (None, os.open(os.devnull, os.O_WRONLY))
        with open(os.path.join(work, "out"), "wb") as out:
            start = time.perf_counter()
            subprocess.run([converter, *args, corpus, "-"], stdout=out, stderr=slave, check=True)
            times[label].append(time.perf_counter() - start)
        os.close(slave)
        if master is not None:
            drawn[label] = max(drawn[label], drained(master).count(b"/s"))
for label, _, _ in modes:
    best, median = min(times[label]), statistics.median(times[label])
    print(f"  {label:26} {best:7.3f} {median:7.3f} {size / 1e6 / best:6.0f}  {drawn[label]} times")

slice_ = os.path.join(work, "slice.txt")
print(f"{os.path.getsize(slice_) / 1e6:.0f} MB slice under callgrind")
for label, _, terminal in modes[:2]:
    master, slave = os.openpty() if terminal else (None, os.open(os.devnull, os.O_WRONLY))
    log = os.path.join(work, "callgrind.log")
    with open(os.devnull, "wb") as out:
        subprocess.run(["valgrind", "--tool=callgrind", f"--log-file={log}",
                        f"--callgrind-out-file={os.path.join(work, 'callgrind.out')}",
                        converter, slice_, "-"], stdout=out, stderr=slave, check=True)
    os.close(slave)
    drawn = drained(master).count(b"/s") if master is not None else 0
    collected = int(re.search(r"Collected : (\d+)", open(log).read()).group(1))
    print(f"  {label:26} {collected:12d} instructions, {collected / os.path.getsize(slice_):.4f} "
          f"per input byte, line drawn {drawn} times")
PY
