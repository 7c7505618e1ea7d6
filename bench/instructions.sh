#!/usr/bin/env bash
# Counts the instructions akkharin-convert executes on a 10 MB slice of the benchmark corpus, under
# callgrind. Unlike wall time this hardly changes from run to run or with the machine's load, so it
# shows whether a change to the hot path pays. Run by hand: bench/instructions.sh [converter]
# Needs valgrind (Debian package: valgrind); build first as for bench/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

corpus_mb=10
python3 bench/make_corpus.py "$work" "$corpus_mb"

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$converter" "$work/corpus.txt" - >/dev/null 2>"$work/valgrind.log"
total=$(awk '/refs:/ {gsub(",", "", $NF); print $NF}' "$work/valgrind.log")
lines=$(wc -l <"$work/corpus.txt")
bytes=$(wc -c <"$work/corpus.txt")

awk -v total="$total" -v lines="$lines" -v bytes="$bytes" 'BEGIN {
    printf "%d MB corpus, %d lines: %d instructions, %.1f per byte, %.0f per line\n",
        bytes / 1e6, lines, total, total / bytes, total / lines
}'
echo "most instructions, by function (each without the functions it calls; inlined code counts"
echo "for the function it was inlined into):"
callgrind_annotate "$work/callgrind.out" 2>/dev/null |
    awk -v total="$total" '
        /file:function/ {table = 1; next}
        table && /^-+$/ {next}
        table && NF == 0 {exit}
        table {
            count = $1; gsub(",", "", count)
            name = $0; sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +[^:]*:/, "", name)
            sub(/\(.*$/, "", name); sub(/ \[.*$/, "", name)
            sum[name] += count
        }
        END {for (name in sum) printf "  %5.1f%% %12d  %s\n", 100 * sum[name] / total, sum[name], name}
    ' | sort -rn | head -8
