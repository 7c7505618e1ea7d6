"""Every letter drawn: all that the converter writes in each script (every vowel on every
consonant, every cluster, each setting's joiners), shaped with HarfBuzz's hb-shape in the font
that the page's scripts.css gives each character (its own font files, no system fallback), and in
the font that a converted document names for the script; no character may come out as .notdef
(glyph 0). Run: python3 tests/web/fonts_test.py (AKKHARIN_CONVERT: the converter)."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONVERTER = os.environ.get("AKKHARIN_CONVERT", str(ROOT / "build/native/cli/akkharin-convert"))
CSS = ROOT / "web/site/scripts.css"
# Where scripts/web-site takes the page's fonts from.
FONT_FOLDERS = {"fonts/DejaVuSerif.ttf": Path("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")}
NOTO = Path("/usr/share/fonts/truetype/noto")

VOWELS = ["a", "ā", "i", "ī", "u", "ū", "e", "o"]
CONSONANTS = ["k", "kh", "g", "gh", "ṅ", "c", "ch", "j", "jh", "ñ", "ṭ", "ṭh", "ḍ", "ḍh", "ṇ",
              "t", "th", "d", "dh", "n", "p", "ph", "b", "bh", "m", "y", "r", "l", "v", "s", "h",
              "ḷ"]
# The settings that write other characters than the defaults, each for its script.
SETTINGS = {"sinhala": [["--sinhala-zwj", "all"], ["--sinhala-zwj", "none"]],
            "devanagari": [["--devanagari-zwj", "none"]], "bengali": [["--bengali-va", "ba"]]}


def pali_sample():
    words = [" ".join(VOWELS), " ".join(v + "ṃ" for v in VOWELS)]
    for c in CONSONANTS:
        words.append(" ".join("a" + c + v + "ṃ" for v in VOWELS) + " a" + c)
        words.append(" ".join("a" + c + d + "a" for d in CONSONANTS))
        words.append(" ".join("a" + c + d + v for d in ("v", "r", "y") for v in ("e", "o")))
    words.append("ssa ssā ññā iṃ kiṃ dve nigrodha saṅgha")
    return "\n".join(words) + "\n"


def convert(args, data):
    result = subprocess.run([CONVERTER, *args, "-", "-"], input=data, capture_output=True,
                            check=True)
    return result.stdout


def written(script):
    """All the converter writes in script, without the words it leaves in Roman (a sample word
    that ends in a consonant is no Pali word) and the spaces and punctuation of the sample."""
    sample = pali_sample().encode()
    text = ""
    for setting in [[], *SETTINGS.get(script, [])]:
        text += convert(["--from", "unicode", "--to", script, "--line-end", "lf", *setting],
                        sample).decode()
    if script == "cyrillic":
        return re.sub(r"[ -~]", " ", text)
    return re.sub(r"[\u0000-\u024F\u1E00-\u1EFF]", " ", text)


def faces():
    """scripts.css's faces of the result's family, as (font file, [(first, last)]), in the order
    in which a browser looks at them for a character: the last declared first."""
    found = []
    for rule in re.findall(r"@font-face\s*{([^}]*)}", CSS.read_text()):
        url = re.search(r'url\("([^"]+)"\)', rule).group(1)
        ranges = []
        for first, last in re.findall(r"U\+([0-9A-Fa-f]+)(?:-([0-9A-Fa-f]+))?",
                                      re.search(r"unicode-range:([^;]*)", rule).group(1)):
            ranges.append((int(first, 16), int(last or first, 16)))
        found.append((FONT_FOLDERS.get(url, NOTO / url.removeprefix("fonts/")), ranges))
    return list(reversed(found))


def face_of(word, all_faces):
    """The first face that has every character of word in its range; the result's own font
    when none has any; None when the word's characters are in no one face."""
    covered = lambda c, ranges: any(first <= ord(c) <= last for first, last in ranges)
    for font, ranges in all_faces:
        if all(covered(c, ranges) for c in word):
            return font
    if not any(covered(c, ranges) for c in word for _, ranges in all_faces):
        return FONT_FOLDERS["fonts/DejaVuSerif.ttf"]
    return None


def notdef_runs(font, runs):
    """The runs that hb-shape draws with a glyph 0 in font."""
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write("\n".join(runs) + "\n")
        name = f.name
    try:
        shaped = subprocess.run(["hb-shape", "--no-glyph-names", "--no-positions",
                                 "--no-clusters", f"--text-file={name}", str(font)],
                                capture_output=True, text=True, check=True).stdout.splitlines()
    finally:
        os.unlink(name)
    return [run for run, glyphs in zip(runs, shaped) if re.search(r"[\[|]0[|\]]", glyphs)]


def document_font(script):
    """The font that a .docx converted into script names for its complex-script text."""
    body = ('<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
            "<w:body><w:p><w:r><w:t>buddha</w:t></w:r></w:p></w:body></w:document>")
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "in.docx"
        with zipfile.ZipFile(source, "w") as docx:
            docx.writestr("[Content_Types].xml",
                          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                          'content-types"><Default Extension="rels" ContentType="application/'
                          'vnd.openxmlformats-package.relationships+xml"/><Override PartName='
                          '"/word/document.xml" ContentType="application/vnd.openxmlformats-'
                          'officedocument.wordprocessingml.document.main+xml"/></Types>')
            docx.writestr("_rels/.rels",
                          '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                          'relationships"><Relationship Id="rId1" Type="http://schemas.'
                          'openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
                          'Target="word/document.xml"/></Relationships>')
            docx.writestr("word/document.xml", body)
        target = Path(folder) / "out.docx"
        subprocess.run([CONVERTER, "--from", "unicode", "--to", script, "-q", str(source),
                        str(target)], check=True, capture_output=True)
        with zipfile.ZipFile(target) as docx:
            xml = docx.read("word/document.xml").decode()
    match = re.search(r'w:rFonts [^>]*w:(?:cs|ascii)="([^"]+)"', xml)
    return match.group(1)


def font_file(family):
    """Debian's file of a font family, or None where fontconfig would put another in its place."""
    found = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", family],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    return Path(found[1]) if family in found[0].split(",") else None


SCRIPTS = ["devanagari", "bengali", "gurmukhi", "gujarati", "telugu", "kannada", "malayalam",
           "sinhala", "myanmar", "thai", "lao", "khmer", "tai-tham", "tibetan", "brahmi",
           "cyrillic"]


@unittest.skipIf(shutil.which("hb-shape") is None, "hb-shape (libharfbuzz-bin) is not installed")
class EveryLetterDrawn(unittest.TestCase):
    def test_in_the_pages_fonts(self):
        all_faces = faces()
        for script in SCRIPTS:
            with self.subTest(script=script):
                # A browser draws a cluster in the first face that has every character of it:
                # each word of the script in one face, its joiners with it (a ZWJ in another
                # font would cut the cluster it joins, බ්‍ර drawn as ් and a whole ර).
                runs, split = {}, []
                for word in set(written(script).split()):
                    font = face_of(word, all_faces)
                    if font is None:
                        split.append(word)
                    else:
                        runs.setdefault(font, set()).add(word)
                self.assertEqual(sorted(split)[:5], [], f"{script}: no one face for these")
                missing = []
                for font, font_runs in runs.items():
                    missing += [f"{run} ({font.name})" for run in
                                notdef_runs(font, sorted(font_runs))]
                self.assertEqual(missing, [], f"{script}: drawn with .notdef")

    def test_in_the_documents_font(self):
        for script in SCRIPTS:
            with self.subTest(script=script):
                family = document_font(script)
                font = font_file(family)
                self.assertIsNotNone(font, f"{script}: {family} is no installed font")
                words = set(written(script).split())
                self.assertEqual(notdef_runs(font, sorted(words)), [],
                                 f"{script}: drawn with .notdef in {family}")


if __name__ == "__main__":
    unittest.main()
