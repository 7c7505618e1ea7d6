#!/usr/bin/env bash
# Pali in the scripts: a 100 MB Unicode corpus (the sample's lines shuffled, bench/make_corpus.py,
# typed -> Unicode) converted into Sinhala and Myanmar and each back to Unicode, and the typed
# corpus into each, against cat of the same input. Median of RUNS runs (default 5), the page cache warm, output to a file.
# Run by hand: bench/scripts.sh [path/to/akkharin-convert]
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_corpus.py "$work" "${MEGABYTES:-100}"
"$converter" -q --to unicode "$work/corpus.txt" "$work/unicode.txt"
for script in sinhala myanmar; do
    "$converter" -q --from unicode --to "$script" "$work/unicode.txt" "$work/$script.txt"
done

python3 - "$converter" "$work" "${RUNS:-5}" <<'PY'
import os, statistics, subprocess, sys, time

converter, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])


def median(command):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


print("| Direction | Input MB | cat s | akkharin-convert s | × cat | MB/s |")
print("|-----------|----------|-------|--------------------|-------|------|")
for script in ("sinhala", "myanmar"):
    for source, args in ((f"{work}/unicode.txt", ["--from", "unicode", "--to", script]),
                         (f"{work}/corpus.txt", ["--from", "ascii", "--to", script]),
                         (f"{work}/{script}.txt", ["--from", script, "--to", "unicode"])):
        size = os.path.getsize(source) / 1e6
        out = f"{work}/out.txt"
        cat = median(["sh", "-c", f'cat "{source}" > "{out}"'])
        ours = median([converter, "-q", *args, source, out])
        print(f"| {args[1]} → {args[3]} | {size:.0f} | {cat:.3f} | {ours:.3f} | "
              f"{ours / cat:.1f}× | {size / ours:.0f} |")
PY
