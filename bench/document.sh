#!/usr/bin/env bash
# The converter on a document of about 300 pages: seconds and peak memory of converting it, best
# and median of several runs, against the size of its largest XML part.
# - thesis.docx, made with python-docx: 1200 paragraphs of 100 words, each in five runs, LeedsBit
#   PaliTranslit text with bold, italic and plain English runs between; its pages counted by
#   LibreOffice; --from leedsbit --to unicode converts the LeedsBit runs and keeps the English;
# - the same at half and twice the size, and a document of one paragraph, to show how time and
#   memory grow;
# - the same text typed, --from ascii --to unicode: every word that changes converted;
# - the typed text saved by LibreOffice as .odt, --from ascii --to csx.
# Targets: at most 1 s for 300 pages, and memory that grows with the largest XML part.
# Run by hand: bench/document.sh [path/to/akkharin-convert]
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
python=/usr/bin/python3  # Debian's, which has python3-docx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}

"$python" - "$work" <<'PYTHON'
import random, sys
import docx

LEEDSBIT = "LeedsBit PaliTranslit"
TO_LEEDSBIT = str.maketrans({"ā": "\u0152", "ī": "\u00B4", "ū": "\u00E8", "ṃ": "\u00B5",
                             "ṭ": "\u00CA", "ḍ": "\u00B6", "ṇ": "\u00F6", "ñ": "\u2013",
                             "ṅ": "\u00BA", "ḷ": "\u00C2"})
TO_TYPED = str.maketrans({"ā": "aa", "ī": "ii", "ū": "uu", "ṃ": ".m", "ṭ": ".t", "ḍ": ".d",
                          "ṇ": ".n", "ñ": "~n", "ṅ": "\"n", "ḷ": ".l"})
PALI = ("evaṃ me sutaṃ ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati jetavane anāthapiṇḍikassa "
        "ārāme tatra kho bhagavā bhikkhū āmantesi dhammaṃ saraṇaṃ gacchāmi saṅghaṃ paññā "
        "nibbānaṃ sīlaṃ samādhi kusalaṃ akusalaṃ ñāṇaṃ").split()
ENGLISH = "thus have I heard at one time the Blessed One was staying near".split()

random.seed(1)
for name, spell, paragraphs in (("thesis", TO_LEEDSBIT, 1200), ("half", TO_LEEDSBIT, 600),
                                ("double", TO_LEEDSBIT, 2400), ("one", TO_LEEDSBIT, 1),
                                ("typed", TO_TYPED, 1200)):
    document = docx.Document()
    for _ in range(paragraphs):
        paragraph = document.add_paragraph()
        for part in range(5):
            words = " ".join(random.choice(ENGLISH if part % 2 else PALI) for _ in range(20))
            run = paragraph.add_run(words + " ")
            if part % 2 == 0:
                run.text = run.text.translate(spell)
                run.font.name = LEEDSBIT if spell is TO_LEEDSBIT else None
            run.bold = part == 1
            run.italic = part == 3
    document.save("%s/%s.docx" % (sys.argv[1], name))
PYTHON

profile=$work/profile
soffice -env:UserInstallation=file://"$profile" --headless --convert-to odt --outdir "$work" \
    "$work/typed.docx" >/dev/null 2>&1
soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf --outdir "$work" \
    "$work/thesis.docx" >/dev/null 2>&1
pages=$(pdfinfo "$work/thesis.pdf" | awk '/^Pages:/ {print $2}')

# largest NAME: the size in bytes of the document's largest part, unpacked
largest() {
    "$python" -c 'import sys, zipfile; print(max(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' "$1"
}

# measure INPUT OUTPUT OPTIONS...: one line of the table, over $runs runs
measure() {
    local input=$1 output=$2 times=() rss=() start end
    shift 2
    cat "$input" >/dev/null
    for _ in $(seq "$runs"); do
        rm -f "$output"
        start=$(date +%s%N)
        /usr/bin/time -f %M -o "$work/rss" "$converter" "$@" "$input" "$output"
        end=$(date +%s%N)
        times+=($((end - start)))
        rss+=("$(cat "$work/rss")")
    done
    local sorted best median peak part
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    best=$(head -1 <<<"$sorted")
    median=$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")
    peak=$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)
    part=$(largest "$input")
    printf '%-42s %8.3f %8.3f %9.1f %10.1f %6.1f\n' "$(basename "$input") $*" \
        "$(bc -l <<<"$best / 10^9")" "$(bc -l <<<"$median / 10^9")" \
        "$(bc -l <<<"$peak / 1024")" "$(bc -l <<<"$part / 1048576")" \
        "$(bc -l <<<"$peak * 1024 / $part")"
}

echo "thesis.docx: $pages pages, $(stat -c %s "$work/thesis.docx") bytes"
printf '%-42s %8s %8s %9s %10s %6s\n' "conversion" "best s" "median s" "peak MB" "part MB" "ratio"
for name in one half thesis double; do
    measure "$work/$name.docx" "$work/out.docx" --from leedsbit --to unicode
done
measure "$work/typed.docx" "$work/out.docx" --from ascii --to unicode
measure "$work/typed.odt" "$work/out.odt" --from ascii --to csx
