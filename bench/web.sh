#!/usr/bin/env bash
# The page and the JavaScript package against the native command line, side by side in one run:
# - 100 MB of typed text (bench/make_corpus.py) -> LeedsBit, and the same text in Unicode ->
#   LeedsBit, picked in the page's file input in headless Chromium, from the pick to its download
#   link; in the package under Node from reading the file to writing the new one
#   (bench/web_package.mjs); and the command line on the same file;
# - a 300-page .docx (1200 paragraphs of LeedsBit and English runs made with python-docx, as
#   bench/document.sh makes it) -> Unicode, both ways;
# - every byte the page loads, before compression (target: at most 2 MB).
# Targets: the page within 3x the command line and the package within 2x, the document within 1.5 s.
# Run by hand after scripts/web and the native build: bench/web.sh [SITE [CONVERTER [PACKAGE]]]
set -euo pipefail
cd "$(dirname "$0")/.."

site=$(realpath "${1:-build/web/site}")
converter=$(realpath "${2:-build/native/cli/akkharin-convert}")
package=$(realpath "${3:-build/web/package}")
[ -f "$site/akkharin/akkharin.wasm" ] || { echo "no page in $site; run scripts/web first" >&2; exit 1; }
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/make_corpus.py "$work" 100
/usr/bin/python3 - "$work" <<'PYTHON'
import random, sys
import docx
TO_LEEDSBIT = str.maketrans({"ā": "\u0152", "ī": "\u00B4", "ū": "\u00E8", "ṃ": "\u00B5",
                             "ṭ": "\u00CA", "ḍ": "\u00B6", "ṇ": "\u00F6", "ñ": "\u2013",
                             "ṅ": "\u00BA", "ḷ": "\u00C2"})
PALI = ("evaṃ me sutaṃ ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati jetavane anāthapiṇḍikassa "
        "ārāme tatra kho bhagavā bhikkhū āmantesi dhammaṃ saraṇaṃ gacchāmi saṅghaṃ paññā "
        "nibbānaṃ sīlaṃ samādhi kusalaṃ akusalaṃ ñāṇaṃ").split()
ENGLISH = "thus have I heard at one time the Blessed One was staying near".split()
random.seed(1)
document = docx.Document()
for _ in range(1200):
    paragraph = document.add_paragraph()
    for part in range(5):
        words = " ".join(random.choice(ENGLISH if part % 2 else PALI) for _ in range(20))
        run = paragraph.add_run(words + " ")
        if part % 2 == 0:
            run.text = run.text.translate(TO_LEEDSBIT)
            run.font.name = "LeedsBit PaliTranslit"
        run.bold = part == 1
        run.italic = part == 3
document.save(sys.argv[1] + "/thesis.docx")
PYTHON

# native FROM TO FILE: the command line's best and median of $runs runs into a file
native() {
    local times=() start end
    cat "$3" >/dev/null
    for _ in $(seq "$runs"); do
        rm -rf "$work/out" && mkdir "$work/out"
        start=$(date +%s%N)
        "$converter" --from "$1" --to "$2" -d "$work/out" "$3" 2>/dev/null
        end=$(date +%s%N)
        times+=($((end - start)))
    done
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    printf 'native %s --from %s --to %s: best %.3f s, median %.3f s\n' "$(basename "$3")" "$1" "$2" \
        "$(bc -l <<<"$(head -1 <<<"$sorted") / 10^9")" \
        "$(bc -l <<<"$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted") / 10^9")"
}

"$converter" --from ascii --to unicode "$work/corpus.txt" "$work/unicode.txt"
native ascii leedsbit "$work/corpus.txt"
node bench/web_page.mjs "$site" "$runs" ascii leedsbit "$work/corpus.txt"
node bench/web_package.mjs "$package" "$runs" ascii leedsbit "$work/corpus.txt"
native unicode leedsbit "$work/unicode.txt"
node bench/web_page.mjs "$site" "$runs" unicode leedsbit "$work/unicode.txt"
node bench/web_package.mjs "$package" "$runs" unicode leedsbit "$work/unicode.txt"
native leedsbit unicode "$work/thesis.docx"
node bench/web_page.mjs "$site" "$runs" leedsbit unicode "$work/thesis.docx"
node bench/web_package.mjs "$package" "$runs" leedsbit unicode "$work/thesis.docx"
echo "page files on disk: $(find "$site" -type f ! -name '*.copyright' -printf '%s\n' | paste -sd+ | bc) bytes"
