#!/usr/bin/env bash
# Times akkharin-convert against cat and sed on a 100 MB Pali corpus, and a line made only of
# patterns against ordinary text. dd with 4096-byte blocks shows the floor: the converter's streams
# read and write the file in blocks of that size, so it can never take less.
# Run by hand: bench/run.sh [path/to/akkharin-convert]
# Build first: cmake --preset native && cmake --build build/native --target akkharin-convert
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

corpus_mb=100
runs=5

# The LeedsBit rows in the order they are applied: pattern, byte.
leedsbit_rows=(
    'aa 8C' 'Aa EE' 'uu E8' 'Uu F2' 'ii B4' 'Ii E7' '.l C2' '.L E2' '.m B5' '.M C8' '"m B5'
    '"M C8' '.d B6' '.D DF' '.t CA' '.T E9' '.n F6' '.N EF' '~n 96' '~N 84' '"n BA' '"N DC'
)
for row in "${leedsbit_rows[@]}"; do
    pattern=${row% *}
    printf 's/%s/\\x%s/g\n' "${pattern//./\\.}" "${row#* }"
done >"$work/leedsbit.sed"

python3 bench/make_corpus.py "$work" "$corpus_mb"

now_ns() { date +%s%N; }

# best_of NAME COMMAND...: the shortest wall time of $runs runs in seconds, and the peak memory
# of the last run in kB, as "seconds kB". The command's output goes to $work/NAME.out.
best_of() {
    local name=$1 best="" start end elapsed
    shift
    for _ in $(seq "$runs"); do
        start=$(now_ns)
        /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out"
        end=$(now_ns)
        elapsed=$((end - start))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    done
    local rss
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
    echo "$(awk -v ns="$best" 'BEGIN {printf "%.3f", ns / 1e9}') $rss"
}

# repeated NAME COUNT COMMAND...: the wall time of COUNT runs in a row, in seconds; a 1 MB run is
# too short to time alone.
repeated() {
    local name=$1 count=$2 start end
    shift 2
    start=$(now_ns)
    for _ in $(seq "$count"); do "$@" >"$work/$name.out"; done
    end=$(now_ns)
    awk -v ns="$((end - start))" 'BEGIN {printf "%.3f", ns / 1e9}'
}


corpus=$work/corpus.txt
cat "$corpus" >/dev/null  # into the page cache, so that no contender pays for the disk

read -r t_cat m_cat < <(best_of cat cat "$corpus")
read -r t_dd m_dd < <(best_of dd dd if="$corpus" bs=4096 status=none)
read -r t_sed m_sed < <(best_of sed env LC_ALL=C sed -f "$work/leedsbit.sed" "$corpus")
read -r t_conv m_conv < <(best_of convert "$converter" "$corpus" -)
cmp -s "$work/sed.out" "$work/convert.out" || echo "warning: sed and the converter disagree" >&2

t_patterns=$(repeated patterns 20 "$converter" "$work/patterns.txt" -)
t_ordinary=$(repeated ordinary 20 "$converter" "$work/ordinary.txt" -)

awk -v mb="$corpus_mb" -v runs="$runs" -v tc="$t_cat" -v td="$t_dd" -v ts="$t_sed" -v tv="$t_conv" \
    -v mc="$m_cat" -v md="$m_dd" -v ms="$m_sed" -v mv="$m_conv" -v tp="$t_patterns" -v to="$t_ordinary" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
    printf "%d MB corpus of short CR LF lines, best of %d runs, page cache warm\n", mb, runs
    printf "  %-18s %8s %10s %12s\n", "", "seconds", "MB/s", "peak memory"
    printf "  %-18s %8.3f %10.0f %9d kB\n", "cat", tc, mb / tc, mc
    printf "  %-18s %8.3f %10.0f %9d kB\n", "dd bs=4096", td, mb / td, md
    printf "  %-18s %8.3f %10.0f %9d kB\n", "sed (22 rules)", ts, mb / ts, ms
    printf "  %-18s %8.3f %10.0f %9d kB\n", "akkharin-convert", tv, mb / tv, mv
    printf "sed / converter:            %6.1fx  (target >= 20x: %s)\n", ts / tv, verdict(ts / tv >= 20)
    printf "converter / cat:            %6.1fx  (target <= 6x: %s)\n", tv / tc, verdict(tv / tc <= 6)
    printf "converter / dd bs=4096:     %6.1fx  (sed / dd bs=4096 = %.1fx, the ceiling for the first)\n", tv / td, ts / td
    printf "converter peak memory:      %6.1f MB (target < 16 MB: %s)\n", mv / 1024, verdict(mv < 16 * 1024)
    printf "1 MB line, patterns only / ordinary text (20 runs each: %.3f s / %.3f s):\n", tp, to
    printf "                            %6.1fx  (target <= 3x: %s)\n", tp / to, verdict(tp / to <= 3)
}'
