#!/usr/bin/env bash
# Counts the instructions akkharin-convert executes on a 10 MB slice of the benchmark corpus under
# callgrind, for each direction that reads bytes. Unlike wall time this hardly changes from run to
# run or with the machine's load, so it shows whether a change to the hot path pays.
# Run by hand: bench/instructions.sh [converter]. Needs valgrind; build first as for bench/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/make_corpus.py "$work" 10
"$converter" "$work/corpus.txt" "$work/corpus.leedsbit.txt"
bytes=$(wc -c <"$work/corpus.txt")

count() {  # count LABEL INPUT ARGS...
    local label=$1 input=$2
    shift 2
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$converter" "$@" "$input" - >/dev/null 2>"$work/valgrind.log"
    local total
    total=$(awk '/refs:/ {gsub(",", "", $NF); print $NF}' "$work/valgrind.log")
    awk -v label="$label" -v total="$total" -v bytes="$bytes" \
        'BEGIN {printf "  %-22s %12d instructions, %5.1f per input byte\n", label, total, total / bytes}'
}

echo "10 MB corpus ($bytes bytes):"
count "ascii -> leedsbit" "$work/corpus.txt"
echo "  (target for typed text into a font: at most 3 per input byte)"
count "ascii -> unicode" "$work/corpus.txt" --to unicode
count "leedsbit -> unicode" "$work/corpus.leedsbit.txt" --from leedsbit --to unicode
count "leedsbit -> csx" "$work/corpus.leedsbit.txt" --from leedsbit --to csx
