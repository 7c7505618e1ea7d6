#!/usr/bin/env bash
# The converter in each direction against the tools someone would use instead: sed, ICU's uconv,
# tr and a Python script (bench/translate.py), each run taking turns with `cat` of the same file,
# so that a ratio to cat holds while the shared machine's speed drifts. Prints one Markdown table:
# median seconds, the median of the pairs' ratios to cat, MB/s, CPU seconds, peak memory, and for
# the converter its target, met or missed; then what each other tool's output is worth.
# Run by hand: bench/compare.sh [path/to/akkharin-convert]
# Build first: cmake --preset native && cmake --build --preset native --target akkharin-convert
# Settings: RUNS (pairs a row, 5), SMALL_RUNS (pairs at 1 MB, 20), SIZES (MB, "100 1000"),
# TOOL_SIZES (sizes at which the other tools run too, "1 100"), BASELINE (an earlier RESULTS file
# whose 1 MB medians are the target, bench/compare-today.tsv), RESULTS (a file for this run's rows).
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
command -v uconv >/dev/null || { echo "uconv is missing (Debian package: icu-devtools)" >&2; exit 1; }
[ -d /dev/shm ] || { echo "no /dev/shm to write the corpora and outputs to" >&2; exit 1; }

runs=${RUNS:-5}
small_runs=${SMALL_RUNS:-20}
read -r -a sizes <<<"${SIZES:-100 1000}"
tool_sizes=" ${TOOL_SIZES:-1 100} "
baseline=${BASELINE-bench/compare-today.tsv}
results=${RESULTS:-}
today=""
[ -n "$baseline" ] && [ -f "$baseline" ] && today=$(cat "$baseline")

work=$(mktemp -d /dev/shm/akkharin-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 bench/make_tables.py "$converter" "$work"
sed '/^#/d' bench/ascii-to-unicode.rules >"$work/ascii-unicode.rules"

directions=(ascii-leedsbit ascii-unicode leedsbit-unicode leedsbit-csx unicode-leedsbit
    unicode-ascii leedsbit-ascii unicode-unicode)

tools_for() {  # the other tools that fit a direction
    case $1 in
    leedsbit-csx) echo tr python ;;
    ascii-unicode | unicode-ascii) echo sed uconv python ;;
    unicode-unicode) echo uconv python ;;
    *) echo sed python ;;
    esac
}

target_for() {  # the converter's time target at 100 MB and more, as a factor of cat
    case $1 in
    unicode-leedsbit | unicode-ascii) echo 3 ;;
    leedsbit-ascii | unicode-unicode) echo "" ;;
    *) echo 1.5 ;;
    esac
}

# command_for TOOL DIRECTION INPUT: the words of the command, each ended by a NUL byte
command_for() {
    local tool=$1 direction=$2 input=$3
    case $tool in
    cat) printf '%s\0' cat "$input" ;;
    converter) printf '%s\0' "$converter" --from "${direction%-*}" --to "${direction#*-}" "$input" - ;;
    sed) printf '%s\0' env LC_ALL=C sed -f "$work/$direction.sed" "$input" ;;
    tr) printf '%s\0' env LC_ALL=C tr "$(sed -n 1p "$work/leedsbit-csx.tr")" "$(sed -n 2p "$work/leedsbit-csx.tr")" ;;
    uconv)
        local rules='::NFC;'
        [ "$direction" = unicode-unicode ] || rules=$(cat "$work/$direction.rules")
        printf '%s\0' uconv -f utf-8 -t utf-8 -x "$rules" "$input"
        ;;
    python) printf '%s\0' python3 bench/translate.py "$work/tables.json" "$direction" "$input" /dev/stdout ;;
    esac
}

# run_once INPUT OUTPUT COMMAND...: prints "wall user sys kB"; standard input is INPUT (for tr)
run_once() {
    local input=$1 output=$2 start end
    shift 2
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" <"$input" >"$output" 2>>"$work/stderr"
    end=$EPOCHREALTIME
    printf '%s ' "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f", e - s}')"
    cat "$work/time"
}

median() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# pairs TOOL DIRECTION INPUT OUTPUT RUNS: the tool and cat of INPUT in turn; prints the tool's
# "median-s median-ratio median-user median-sys max-kB", then the same five of cat
pairs() {
    local tool=$1 direction=$2 input=$3 output=$4 n=$5 cat_run tool_run
    local -a cmd cat_cmd
    mapfile -d '' -t cmd < <(command_for "$tool" "$direction" "$input")
    mapfile -d '' -t cat_cmd < <(command_for cat "$direction" "$input")
    : >"$work/runs"
    for _ in $(seq "$n"); do
        cat_run=$(run_once "$input" "$work/cat.out" "${cat_cmd[@]}")
        tool_run=$(run_once "$input" "$output" "${cmd[@]}")
        echo "$tool_run $cat_run" >>"$work/runs"
    done
    printf '%s %s %s %s %s %s 1 %s %s %s\n' \
        "$(awk '{print $1}' "$work/runs" | median)" "$(awk '{print $1 / $5}' "$work/runs" | median)" \
        "$(awk '{print $2}' "$work/runs" | median)" "$(awk '{print $3}' "$work/runs" | median)" \
        "$(awk '{print $4}' "$work/runs" | sort -n | tail -n 1)" \
        "$(awk '{print $5}' "$work/runs" | median)" \
        "$(awk '{print $6}' "$work/runs" | median)" "$(awk '{print $7}' "$work/runs" | median)" \
        "$(awk '{print $8}' "$work/runs" | sort -n | tail -n 1)"
}

table="$work/table"
tsv="$work/results.tsv"
printf '| Size | Direction | Program | median s | × cat | MB/s | user s | sys s | peak memory | Target | Met? | Output |\n' >"$table"
printf '|------|-----------|---------|----------|-------|------|--------|-------|-------------|--------|------|--------|\n' >>"$table"
notes=()

row() {  # row SIZE DIRECTION TOOL INPUT-BYTES "median ratio user sys kB" TARGET MET OUTPUT
    local size=$1 direction=$2 tool=$3 bytes=$4 target=$6 met=$7 output=$8 s ratio user sys kb
    read -r s ratio user sys kb _ <<<"$5"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$direction" "$tool" "$s" "$ratio" "$kb" >>"$tsv"
    awk -v size="$size" -v d="${direction/-/ → }" -v tool="$tool" -v s="$s" -v r="$ratio" -v b="$bytes" \
        -v u="$user" -v y="$sys" -v kb="$kb" -v t="$target" -v m="$met" -v o="$output" 'BEGIN {
        printf "| %s | %s | %s | %.3f | %.2f× | %.0f | %.2f | %.2f | %.1f MB | %s | %s | %s |\n",
            size, d, tool, s, r, b / s / 1e6, u, y, kb * 1024 / 1e6, t, m, o }' >>"$table"
    tail -n 1 "$table" >&2
}

measure_size() {  # measure_size MEGABYTES RUNS
    local mb=$1 n=$2 label direction input bytes result tool target met verdict today_s s ratio kb
    local -a cmd fields
    rm -rf "$work/corpus"
    mkdir "$work/corpus"
    python3 bench/make_corpus.py "$work/corpus" "$mb"
    mv "$work/corpus/corpus.txt" "$work/corpus/ascii.txt"
    "$converter" "$work/corpus/ascii.txt" "$work/corpus/leedsbit.txt"
    "$converter" --to unicode "$work/corpus/ascii.txt" "$work/corpus/unicode.txt"
    label="$mb MB"
    [ "$mb" -ge 1000 ] && label="$((mb / 1000)) GB"
    [ "$mb" = 1 ] && label="1 MB (start-up included)"
    for direction in "${directions[@]}"; do
        input=$work/corpus/${direction%-*}.txt
        bytes=$(stat -c %s "$input")
        if [ "$mb" = 1 ]; then  # a first run of each, untimed, so that no row pays for loading
            for tool in converter $(tools_for "$direction"); do
                mapfile -d '' -t cmd < <(command_for "$tool" "$direction" "$input")
                run_once "$input" /dev/null "${cmd[@]}" >/dev/null
            done
        fi
        result=$(pairs converter "$direction" "$input" "$work/reference.out" "$n")
        read -r -a fields <<<"$result"
        row "$label" "$direction" cat "$bytes" "${fields[*]:5}" "" "" ""
        read -r s ratio _ _ kb _ <<<"$result"
        target="≤ 8 MB" met=met
        awk -v kb="$kb" 'BEGIN {exit !(kb * 1024 > 8e6)}' && met="**missed** (memory)"
        if [ "$mb" = 1 ]; then
            today_s=$(awk -F'\t' -v d="$direction" '$1 == "1 MB (start-up included)" && $2 == d && $3 == "akkharin-convert" {print $4}' <<<"$today")
            if [ -n "$today_s" ]; then
                target="≤ today ($(printf '%.3f' "$today_s") s), $target"
                awk -v s="$s" -v t="$today_s" 'BEGIN {exit !(s > t)}' && met="**missed** (time)"
            fi
        elif [ -n "$(target_for "$direction")" ]; then
            target="≤ $(target_for "$direction")× cat, $target"
            verdict=$(awk -v r="$ratio" -v t="$(target_for "$direction")" 'BEGIN {print (r > t ? "**missed** (time)" : "")}')
            [ -n "$verdict" ] && met=$verdict
        fi
        row "$label" "$direction" akkharin-convert "$bytes" "$result" "$target" "$met" ""
        case "$tool_sizes" in *" $mb "*) ;; *) continue ;; esac
        for tool in $(tools_for "$direction"); do
            result=$(pairs "$tool" "$direction" "$input" "$work/tool.out" "$n")
            if cmp -s "$work/reference.out" "$work/tool.out"; then
                row "$label" "$direction" "$tool" "$bytes" "$result" "" "" "= converter"
            else
                row "$label" "$direction" "$tool" "$bytes" "$result" "" "" "**differs**"
            fi
        done
        rm -f "$work/tool.out" "$work/reference.out" "$work/cat.out"
    done
}

room_mb() {  # what /dev/shm and the memory can still hold, in MB
    local shm mem
    shm=$(df --output=avail -B1000000 /dev/shm | tail -n 1)
    mem=$(awk '/MemAvailable/ {print int($2 * 1024 / 1e6)}' /proc/meminfo)
    echo $((shm < mem ? shm : mem))
}

model=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
machine="$(date -u +%Y-%m-%d), $model, $(nproc) cores, $(uname -sr), $("$converter" --version | head -n 1)"
echo "Machine: $machine" >&2
measure_size 1 "$small_runs"
for mb in "${sizes[@]}"; do
    # the three corpora, the converter's output, the tool's and cat's, each up to 1.1 times the size
    if [ "$(room_mb)" -lt $((mb * 7)) ]; then
        notes+=("$mb MB skipped: /dev/shm or the memory has room for less than $((mb * 7)) MB")
        continue
    fi
    measure_size "$mb" "$runs"
done

echo
echo "Machine: $machine; medians of $runs runs ($small_runs at 1 MB), each taking turns with cat of the same file, outputs in /dev/shm"
echo
cat "$table"
echo
cat <<'EOF'
× cat is the median of each run's time over the time of the cat run beside it. Peak memory is
/usr/bin/time's largest resident size (1 MB = 10^6 bytes). "= converter": the output is the
converter's, byte for byte, on this corpus; on other text the other tools are only approximations:
- sed, uconv and Python learn their tables from the converter (bench/make_tables.py), but for
  typed text into LeedsBit, whose rows come from the engine tests' own copy of the printed tables;
  none of them brings Unicode input to NFC, rewrites a lone LF as CR LF, stops at a character
  the target cannot show, or reports a place that reads back differently;
- sed from a font's bytes converts only the font's letters: the other bytes stay as they are,
  where the converter gives their Windows-1252 characters in UTF-8 (no order of one-byte rows
  can do both without rewriting its own output);
- tr passes a byte that neither font can show as it is, where the converter stops;
- uconv reads only UTF-8 (the converter reads other bytes as Windows-1252); `::NFC` is the
  converter's Unicode to Unicode but for the line ends;
- Python writes a font's bytes through Latin-1, which stops at a character outside it.
EOF
for note in "${notes[@]+"${notes[@]}"}"; do echo "$note"; done
[ -s "$work/stderr" ] && { echo "What the programs said on standard error:"; sort -u "$work/stderr" | head -n 20; }
[ -n "$results" ] && cp "$tsv" "$results"
exit 0
