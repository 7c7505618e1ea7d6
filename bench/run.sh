#!/usr/bin/env bash
# The converter's speed and memory, side by side with cat, dd, sed and ICU's uconv in the same run:
# - a 100 MB corpus of short CR LF lines: cat, dd bs=4096, sed with the 22 LeedsBit rules, uconv
#   with rules equal to --to unicode, and akkharin-convert in each direction that reads bytes
#   (ascii to a font and to Unicode, a font to Unicode and to another font), each written to a
#   file; the converter also to a named output, which it flushes to the disk before it replaces;
# - cost against size: 1, 10, 100 and 1000 MB, and a 1 GiB file without a line end;
# - a 1 MB line made only of patterns against one of ordinary text.
# Best and median of several runs. Run by hand: bench/run.sh [path/to/akkharin-convert]
# Build first: cmake --preset native && cmake --build --preset native --target akkharin-convert
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
command -v uconv >/dev/null || { echo "uconv is missing (Debian package: icu-devtools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}

python3 bench/make_corpus.py "$work" 100
corpus=$work/corpus.txt
sed '/^#/d' bench/ascii-to-unicode.rules >"$work/unicode.rules"
"$converter" "$corpus" "$work/corpus.leedsbit.txt"
cat "$corpus" "$work/corpus.leedsbit.txt" >/dev/null  # into the page cache

now_ns() { date +%s%N; }

# measure NAME COMMAND...: "best median kB" over $runs runs, the command's output in $work/NAME.out
measure() {
    local name=$1 times=() start end
    shift
    for _ in $(seq "$runs"); do
        start=$(now_ns)
        /usr/bin/time -f %M -o "$work/$name.rss" "$@" >"$work/$name.out"
        end=$(now_ns)
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v rss="$(cat "$work/$name.rss")" '
        {t[NR] = $1} END {printf "%.3f %.3f %d\n", t[1] / 1e9, t[int((NR + 1) / 2)] / 1e9, rss}'
}

row() {  # row LABEL NAME COMMAND...
    local label=$1 name=$2
    shift 2
    read -r best median rss < <(measure "$name" "$@")
    printf '  %-34s %7.3f %7.3f %8.0f %9d kB\n' "$label" "$best" "$median" "$(awk -v b="$best" 'BEGIN {print 100 / b}')" "$rss"
    eval "t_$name=$best"
}

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo "100 MB corpus, $runs runs each, page cache warm"
printf '  %-34s %7s %7s %8s %12s\n' "" best median "MB/s" "peak memory"
row "cat" cat cat "$corpus"
row "dd bs=4096" dd dd if="$corpus" bs=4096 status=none
row "sed, 22 rules" sed env LC_ALL=C sed -f "$work/leedsbit.sed" "$corpus"
row "uconv -x, rules for unicode" uconv uconv -f utf-8 -t utf-8 -x "$(cat "$work/unicode.rules")" "$corpus"
row "convert ascii -> leedsbit" font "$converter" "$corpus" -
row "convert ascii -> unicode" unicode "$converter" --to unicode "$corpus" -
row "convert leedsbit -> unicode" decode "$converter" --from leedsbit --to unicode "$work/corpus.leedsbit.txt" -
row "convert leedsbit -> csx" recode "$converter" --from leedsbit --to csx "$work/corpus.leedsbit.txt" -
row "convert ascii -> leedsbit, named" named "$converter" "$corpus" "$work/named.txt"
cmp -s "$work/sed.out" "$work/font.out" || echo "  warning: sed and the converter disagree" >&2
cmp -s "$work/uconv.out" "$work/unicode.out" || echo "  warning: uconv and the converter disagree" >&2
cmp -s "$work/decode.out" "$work/unicode.out" || echo "  warning: decoding LeedsBit differs from the typed text's Unicode" >&2

awk -v tc="$t_cat" -v tf="$t_font" -v tu="$t_unicode" -v td="$t_decode" -v tr="$t_recode" -v ts="$t_sed" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
    printf "ascii -> leedsbit / cat:          %5.2fx (target <= 1.5x: %s)\n", tf / tc, verdict(tf / tc <= 1.5)
    printf "ascii -> unicode / cat:           %5.2fx (target <= 1.5x: %s)\n", tu / tc, verdict(tu / tc <= 1.5)
    printf "leedsbit -> unicode / cat:        %5.2fx (target <= 1.5x: %s)\n", td / tc, verdict(td / tc <= 1.5)
    printf "leedsbit -> csx / cat:            %5.2fx (target <= 1.5x: %s)\n", tr / tc, verdict(tr / tc <= 1.5)
    printf "sed / ascii -> leedsbit:          %5.1fx\n", ts / tf
    printf "ascii -> unicode / ascii -> font: %5.2fx (target <= 1.5x: %s)\n", tu / tf, verdict(tu / tf <= 1.5)
    printf "leedsbit -> unicode / ascii->font:%5.2fx (target <= 1.5x: %s)\n", td / tf, verdict(td / tf <= 1.5)
    printf "leedsbit -> csx / ascii -> font:  %5.2fx (target <= 1.5x: %s)\n", tr / tf, verdict(tr / tf <= 1.5)
}'

echo "Cost against size (ascii -> leedsbit, best of $runs):"
for mb in 1 10 100 1000; do
    mkdir -p "$work/size"
    python3 bench/make_corpus.py "$work/size" "$mb"
    read -r best _ rss < <(measure size "$converter" "$work/size/corpus.txt" -)
    printf '  %5d MB %8.3f s %9.1f ns/byte %9d kB\n' "$mb" "$best" "$(awk -v b="$best" -v mb="$mb" 'BEGIN {print b * 1e9 / (mb * 1e6)}')" "$rss"
    rm -f "$work/size/"*
done
truncate -s 1G "$work/nolf.txt"
read -r best _ rss < <(RUNS=1 measure nolf "$converter" "$work/nolf.txt" /dev/null)
printf '  1 GiB without LF %8.3f s %9.1f ns/byte %9d kB (target: peak <= 8 MB)\n' "$best" "$(awk -v b="$best" 'BEGIN {print b * 1e9 / 2^30}')" "$rss"
rm -f "$work/nolf.txt"

t_patterns=$(start=$(now_ns); for _ in $(seq 20); do "$converter" "$work/patterns.txt" - >/dev/null; done; echo $(( $(now_ns) - start )))
t_ordinary=$(start=$(now_ns); for _ in $(seq 20); do "$converter" "$work/ordinary.txt" - >/dev/null; done; echo $(( $(now_ns) - start )))
awk -v p="$t_patterns" -v o="$t_ordinary" 'BEGIN {
    printf "1 MB line of patterns / of ordinary text, 20 runs each: %.2fx (target <= 3x: %s)\n", p / o, p / o <= 3 ? "met" : "MISSED"
}'
