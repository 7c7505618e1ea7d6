#!/usr/bin/env bash
# Peak memory of converting documents made to take as much of it as they can, against the figure
# that the README promises for any document the converter accepts.
# - Each shape of XML fills word/document.xml of a python-docx document to a size, packed with
#   Python's zipfile: "text", paragraphs of LeedsBit runs (Word's own shape, --from leedsbit);
#   "empty", empty paragraphs; "nodes", an element and a space over and over, the most nodes that
#   XML can hold in a byte; "runs", paragraphs of 20 runs of "aa", each of which --from ascii gives
#   a font of its own; "runs-default", the same in the default namespace, the shortest spelling;
#   "split", runs whose every other word converts, so that each is split.
# - Each size is converted once; a size that is refused (past the XML that a document may unpack
#   to, or past the memory its trees may take) shows its peak all the same.
# The largest peak of a conversion that succeeded is the figure to compare with the README's.
# Run by hand: bench/document_memory.sh [path/to/akkharin-convert]
set -euo pipefail
cd "$(dirname "$0")/.."

converter=$(realpath "${1:-build/native/cli/akkharin-convert}")
[ -x "$converter" ] || { echo "no converter at $converter; build it first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
python=/usr/bin/python3  # Debian's, which has python3-docx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" - "$work" <<'PYTHON'
import sys
import docx
document = docx.Document()
document.add_paragraph("bhagavaa")
document.save(sys.argv[1] + "/base.docx")
PYTHON

# make SHAPE MIB OUTPUT: the base document with word/document.xml of about MIB MiB of SHAPE
make() {
    "$python" - "$work/base.docx" "$@" <<'PYTHON'
import sys, zipfile
base, shape, mib, output = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
MAIN = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
pali = ("eva\u00b5 me suta\u00b5 eka\u00b5 samaya\u00b5 bhagav\u0152 s\u0152vatthiya\u00b5 "
        "viharati jetavane an\u0152thapi\u00f6\u00b6ikassa ")
leedsbit = '<w:rFonts w:ascii="LeedsBit PaliTranslit" w:hAnsi="LeedsBit PaliTranslit"/>'
unit, prefix = {
    "text": ('<w:p><w:r><w:rPr>%s</w:rPr><w:t xml:space="preserve">%s</w:t></w:r></w:p>'
             % (leedsbit, pali), "w:"),
    "empty": ("<w:p/>", "w:"),
    "nodes": ("<a/> ", "w:"),
    "runs": ("<w:p>" + "<w:r><w:t>aa</w:t></w:r>" * 20 + "</w:p>", "w:"),
    "runs-default": ("<p>" + "<r><t>aa</t></r>" * 20 + "</p>", ""),
    "split": ("<w:p>" + "<w:r><w:t>aa x aa x aa x aa</w:t></w:r>" * 10 + "</w:p>", "w:"),
}[shape]
declare = 'xmlns:w="%s"' % MAIN if prefix else 'xmlns="%s"' % MAIN
body = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<%sdocument %s><%sbody>'
        % (prefix, declare, prefix) + unit * int(mib * 1048576 / len(unit.encode()))
        + "</%sbody></%sdocument>" % (prefix, prefix))
with zipfile.ZipFile(base) as source, zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as made:
    for name in source.namelist():
        data = body.encode() if name == "word/document.xml" else source.read(name)
        made.writestr(name, data, compresslevel=9)
PYTHON
}

printf '%-13s %8s %10s %8s  %s\n' shape MiB "peak (MB)" "time (s)" result
largest=0
for shape in text empty nodes runs runs-default split; do
    from=leedsbit
    case $shape in runs*|split) from=ascii ;; esac
    for mib in 1 4 8 12 14 16 17 18 19 20 22 24 28 32 40 48 56 63 66; do
        make "$shape" "$mib" "$work/in.docx"
        rm -f "$work/out.docx"
        status=0
        /usr/bin/time -f "%M %e" -o "$work/time" "$converter" --from "$from" --to unicode \
            "$work/in.docx" "$work/out.docx" 2>"$work/err" || status=$?
        read -r rss seconds < <(tail -n 1 "$work/time")  # after "Command exited with ..."
        if [ "$status" -eq 0 ]; then
            result=converted
            [ "$rss" -gt "$largest" ] && largest=$rss
        else
            result="refused: $(sed 's/.*is refused: //' "$work/err" | cut -c1-60)"
        fi
        printf '%-13s %8s %10d %8s  %s\n' "$shape" "$mib" $((rss / 1000)) "$seconds" "$result"
        [ "$status" -eq 0 ] || break  # larger ones are refused as well
    done
done
echo "largest peak of a conversion that succeeded: $((largest / 1000)) MB"
