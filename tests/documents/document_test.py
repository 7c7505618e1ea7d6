"""Documents converted by the built akkharin-convert and read back by real clients.

The fixtures are made here with python-docx and odfpy and saved again by LibreOffice; each output
is read back with python-docx or odfpy for its text and fonts, and with LibreOffice for the text
as a word processor shows it. One converted page is rendered to a PNG for a person to look at.

    document_test.py --converter PATH --png PATH [unittest arguments]

LibreOffice is slow to start, so every call converts a batch of files and all calls share one
profile.
"""

import argparse
import io
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import docx
from docx.oxml.ns import qn
from lxml import etree
from odf import opendocument, teletype
from odf import style as odfstyle
from odf import text as odftext

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
from fixtures import LEEDSBIT, leedsbit, run_tests  # noqa: E402

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"
PROTECTED = "is password-protected or an old .doc; save it as .docx or .odt first"

CONVERTER = None
PNG = None
WORK = None  # the folder of this run: fixtures, outputs and LibreOffice's profile


def soffice(target, outdir, *inputs):
    os.makedirs(outdir, exist_ok=True)
    subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"),
         "--headless", "--norestore", "--convert-to", target, "--outdir", outdir, *inputs],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def convert(*args):
    return subprocess.run([CONVERTER, *args], capture_output=True, text=True, timeout=120)


def convert_text(source, target, text):
    return subprocess.run([CONVERTER, "--from", source, "--to", target, "-", "-"], input=text,
                          capture_output=True, text=True, check=True, timeout=120).stdout.strip()


def path(*parts):
    return os.path.join(WORK, *parts)


# What each conversion of the suite is: its output, input and options.
CONVERSIONS = {
    "styles-unicode.docx": ("styles.docx", "--from", "leedsbit", "--to", "unicode"),
    "stories-unicode.docx": ("lo/stories.docx", "--from", "leedsbit", "--to", "unicode",
                             "--unicode-font", "Gentium Plus"),
    "stories-unicode.odt": ("lo/stories.odt", "--from", "leedsbit", "--to", "unicode"),
    "typed-csx.odt": ("lo/typed.odt", "--from", "ascii", "--to", "csx"),
    "typed-cambria.docx": ("typed.docx", "--from", "ascii", "--to", "unicode",
                           "--only-font", "cambria"),
    "typed-leedsbit.docx": ("typed.docx", "--from", "ascii", "--to", "leedsbit"),
    "hint-unicode.docx": ("hint.docx", "--from", "leedsbit", "--to", "unicode"),
    "ruby-unicode.docx": ("lo/ruby.docx", "--from", "leedsbit", "--to", "unicode"),
    "ruby-unicode.odt": ("odfpy/ruby.odt", "--from", "leedsbit", "--to", "unicode"),
    "fonts-unicode.docx": ("fonts.docx", "--from", "ascii", "--to", "unicode"),
    "fonts-symbol.docx": ("fonts.docx", "--from", "ascii", "--to", "unicode",
                          "--only-font", "symbol"),
    "marked-unicode.docx": ("lo/marked.docx", "--from", "ascii", "--to", "unicode"),
    "marked-unicode.odt": ("odfpy/marked.odt", "--from", "ascii", "--to", "unicode"),
    "joins-unicode.odt": ("odfpy/joins.odt", "--from", "ascii", "--to", "unicode"),
    "glossary-unicode.docx": ("glossary.docx", "--from", "leedsbit", "--to", "unicode"),
    "mixed-auto.docx": ("mixed.docx", "--from", "auto", "--to", "unicode"),
    "typed-auto.docx": ("typed.docx", "--from", "auto", "--to", "unicode"),
    "typed-ascii.docx": ("typed.docx", "--from", "ascii", "--to", "unicode"),
    "typed-auto.odt": ("lo/typed.odt", "--from", "auto", "--to", "unicode"),
    "typed-ascii.odt": ("lo/typed.odt", "--from", "ascii", "--to", "unicode"),
    "english-auto.docx": ("english.docx", "--from", "auto", "--to", "unicode"),
    "mixed-auto.odt": ("lo/mixed.odt", "--from", "auto", "--to", "unicode"),
    "lost-all.docx": ("lost.docx", "--from", "leedsbit", "--all-text", "--to", "unicode"),
    "lost-named.docx": ("lost.docx", "--from", "leedsbit", "--to", "unicode"),
    "split-leedsbit.docx": ("split.docx", "--from", "ascii", "--to", "leedsbit"),
    "split-lo-leedsbit.odt": ("lo/split.odt", "--from", "ascii", "--to", "leedsbit"),
    "unheld-unicode.docx": ("unheld.docx", "--from", "leedsbit", "--to", "unicode"),
    "bound-unicode.docx": ("bound.docx", "--from", "leedsbit", "--to", "unicode"),
    "fields-unicode.docx": ("fields.docx", "--from", "leedsbit", "--to", "unicode"),
    "fields-lo-unicode.odt": ("odfpy/fields.odt", "--from", "leedsbit", "--to", "unicode"),
    # A LeedsBit thesis straight into the scripts its readers read.
    "styles-sinhala.docx": ("styles.docx", "--from", "leedsbit", "--to", "sinhala"),
    "stories-thai.docx": ("lo/stories.docx", "--from", "leedsbit", "--to", "thai"),
    "stories-sinhala.odt": ("lo/stories.odt", "--from", "leedsbit", "--to", "sinhala"),
    "typed-myanmar.docx": ("typed.docx", "--from", "ascii", "--to", "myanmar",
                           "--script-font", "Padauk"),
}
RESULTS = {}   # output name to the converter's CompletedProcess
SHOWN = {}     # output name to its text as LibreOffice exports it


def make_documents():
    """The suite's documents, made in WORK by python-docx and odfpy and saved again by LibreOffice."""
    fixtures.make_styles_docx(path("styles.docx"))
    fixtures.make_typed_docx(path("typed.docx"))
    fixtures.make_unknown_docx(path("unknown.docx"))
    fixtures.make_hint_docx(path("hint.docx"))
    fixtures.make_fonts_docx(path("fonts.docx"))
    fixtures.make_glossary_docx(path("glossary.docx"))
    fixtures.make_mixed_docx(path("mixed.docx"))
    fixtures.make_lost_docx(path("lost.docx"))
    fixtures.make_english_docx(path("english.docx"))
    fixtures.make_split_docx(path("split.docx"))
    fixtures.make_unheld_docx(path("unheld.docx"))
    fixtures.make_bound_docx(path("bound.docx"))
    fixtures.make_fields_docx(path("fields.docx"))
    os.makedirs(path("odfpy"))
    fixtures.make_stories_odt(path("odfpy", "stories.odt"))
    fixtures.make_ruby_odt(path("odfpy", "ruby.odt"))
    fixtures.make_marked_odt(path("odfpy", "marked.odt"))
    fixtures.make_joins_odt(path("odfpy", "joins.odt"))
    fixtures.make_fields_odt(path("odfpy", "fields.odt"))
    soffice("odt", path("lo"), path("typed.docx"), path("odfpy", "stories.odt"),
            path("mixed.docx"), path("split.docx"))
    soffice("docx", path("lo"), *(path("odfpy", name) for name in ("stories.odt", "ruby.odt",
                                                                   "marked.odt")))
    soffice("doc", path("lo"), path("styles.docx"))


def setUpModule():
    make_documents()
    os.makedirs(path("out"))
    for output, (source, *options) in CONVERSIONS.items():
        RESULTS[output] = convert(*options, path(source), path("out", output))
    # LibreOffice names its text by the output's name without the extension, which a .docx and
    # an .odt may share, so each format's text goes into a folder of its own.
    made = [name for name in CONVERSIONS if os.path.exists(path("out", name))]
    for extension in {os.path.splitext(name)[1] for name in made}:
        soffice("txt:Text (encoded):UTF8", path("shown", extension),
                *(path("out", name) for name in made if name.endswith(extension)))
    for name in made:
        stem, extension = os.path.splitext(name)
        shown = path("shown", extension, stem + ".txt")
        if os.path.exists(shown):
            with open(shown, encoding="utf-8-sig") as f:
                SHOWN[name] = f.read()
    soffice("pdf", path("pdf"), path("out", "stories-unicode.docx"))
    subprocess.run(["pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile",
                    path("pdf", "stories-unicode.pdf"), os.path.splitext(PNG)[0]],
                   check=True, timeout=120)


def entries(name):
    with zipfile.ZipFile(name) as archive:
        return [(info, archive.read(info)) for info in archive.infolist()]


def docx_texts_and_fonts(paragraphs):
    return [[(run.text, run.font.name) for run in p.runs if run.text] for p in paragraphs]


def run_slots(run):
    """The fonts a run itself names, by slot, as python-docx's element gives them."""
    fonts = run._r.rPr.rFonts if run._r.rPr is not None else None
    if fonts is None:
        return {}
    return {slot: fonts.get(qn("w:" + slot)) for slot in ("ascii", "hAnsi", "eastAsia", "cs")
            if fonts.get(qn("w:" + slot)) is not None}


def part_xml(name, part):
    with zipfile.ZipFile(name) as archive:
        return etree.fromstring(archive.read(part))


class ConverterTest(unittest.TestCase):
    def assertConverted(self, output):
        result = RESULTS[output]
        self.assertEqual((result.returncode, result.stderr), (0, ""), output)


class Wordprocessing(ConverterTest):
    """--from leedsbit --to unicode thesis.docx thesis-unicode.docx"""

    def test_text_in_the_font_is_converted_however_the_font_is_set(self):
        self.assertConverted("styles-unicode.docx")
        document = docx.Document(path("out", "styles-unicode.docx"))
        tnr = "Times New Roman"
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("bhagav", tnr), ("ā ", tnr), (" English \u0152", None)],  # direct formatting
            [("dhammaṃ", tnr)],       # character style
            [("saṅgha", tnr)],        # paragraph style based on one with the font
            [("\u0152 stays", None)],  # the theme's body font
            [("Ānanda ā", tnr)],      # a LeedsBit symbol is text now; the Wingdings one stays
            [("ṭīkā", tnr)],          # a field's result
        ])
        cells = document.tables[0].rows[0].cells
        self.assertEqual(docx_texts_and_fonts(cells[0].paragraphs + cells[1].paragraphs),
                         [[("piṭaka", tnr)], [("\u0152 cell", None)]])
        section = document.sections[0]
        self.assertEqual(docx_texts_and_fonts(section.header.paragraphs + section.footer.paragraphs),
                         [[("paññā", tnr)], [("sutta", tnr)]])
        body = part_xml(path("out", "styles-unicode.docx"), "word/document.xml")
        self.assertEqual([s.get("{%s}font" % W) for s in body.iter("{%s}sym" % W)], ["Wingdings"])
        self.assertEqual([t.text for t in body.iter("{%s}instrText" % W)],
                         [' HYPERLINK "http://example.com/\u0152" '])

    def test_every_story_is_converted(self):
        self.assertConverted("stories-unicode.docx")
        name = path("out", "stories-unicode.docx")
        # The symbol font's U+F08C U+F0B5 are āṃ; the text box is there twice, as the drawing
        # and as its fallback.
        words = {"word/document.xml": ["bhagavā ", " ", "āṃ", " dāna", "paññā", "paññā",
                                       "dhammaṃ", "\u0152 stays"],
                 "word/footnotes.xml": ["suttaṃ"], "word/endnotes.xml": ["nibbānaṃ"],
                 "word/comments.xml": ["saṅgha"], "word/header1.xml": ["Ānanda"],
                 "word/footer1.xml": ["piṭaka"]}
        for part, expected in words.items():
            root = part_xml(name, part)
            texts = [t.text for t in root.iter("{%s}t" % W) if t.text]
            self.assertEqual(texts, expected, part)
            for t in root.iter("{%s}t" % W):
                if t.text and t.text != "\u0152 stays":
                    fonts = t.getparent().find("{%s}rPr/{%s}rFonts" % (W, W))
                    self.assertEqual(fonts.get("{%s}hAnsi" % W), "Gentium Plus", part)
        comment = part_xml(name, "word/comments.xml").find("{%s}comment" % W)
        self.assertEqual(comment.get("{%s}author" % W), "bhagavaa")

    def test_typed_text_converted_across_runs_keeps_the_run_where_each_pattern_starts(self):
        self.assertConverted("typed-cambria.docx")
        document = docx.Document(path("out", "typed-cambria.docx"))
        tnr = "Times New Roman"
        # Only the words that changed get the new font, each word whole within its run; the
        # bold run whose "a" the pattern took is gone, and the bold run that was empty before
        # stays.
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("Aananda", None)],  # the theme's heading font is not Cambria
            [("bhagavā", tnr), (" ", None), ("piṭ", tnr), ("aka", tnr), (" ", None),
             ("ñāṇa", tnr)],
            [("Arial saa", "Arial")],
        ])
        runs = document.paragraphs[1].runs
        self.assertEqual([(r.text, r.bold, r.italic) for r in runs],
                         [("bhagavā", None, None), (" ", None, None), ("piṭ", None, None),
                          ("", True, None), ("aka", None, True), (" ", None, None),
                          ("ñāṇa", None, None)])
        self.assertEqual([run_slots(r) for r in runs if r.text == "bhagavā"],
                         [{"ascii": tnr, "hAnsi": tnr}])

    def test_a_font_target_is_stored_as_the_windows_1252_characters_of_its_bytes(self):
        self.assertConverted("typed-leedsbit.docx")
        document = docx.Document(path("out", "typed-leedsbit.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("\u00EEnanda", LEEDSBIT)],
            [("bhagav\u0152", LEEDSBIT), (" ", None), ("pi\u00CA", LEEDSBIT), ("aka", LEEDSBIT),
             (" ", None), ("\u2013\u0152\u00F6a", LEEDSBIT)],
            [("Arial ", "Arial"), ("s\u0152", LEEDSBIT)],
        ])

    def test_everything_else_is_kept(self):
        # The runs, by paragraph and run counted from 0, whose text a pattern that began in the
        # run before took, and which are gone.
        emptied = {"typed-cambria.docx": [(1, 1)]}
        for output in ("styles-unicode.docx", "stories-unicode.docx", "typed-cambria.docx",
                       "hint-unicode.docx", "fonts-unicode.docx", "glossary-unicode.docx"):
            source = path(CONVERSIONS[output][0])
            changed = keep_check(self, source, path("out", output))
            self.assertEqual(changed - {"word/document.xml"},
                             {"stories-unicode.docx": {"word/footnotes.xml", "word/endnotes.xml",
                                                       "word/comments.xml", "word/header1.xml",
                                                       "word/footer1.xml"},
                              "styles-unicode.docx": {"word/header1.xml", "word/footer1.xml"},
                              "glossary-unicode.docx": {"word/glossary/document.xml"},
                              }.get(output, set()), output)
            for part in changed:
                self.assertEqual(normal_word_xml(source, part, emptied.get(output, ())),
                                 normal_word_xml(path("out", output), part), (output, part))


class OpenDocument(ConverterTest):
    """--from ascii --to csx notes.odt notes-csx.odt"""

    def test_every_story_is_converted_into_spans_of_the_new_font(self):
        self.assertConverted("stories-unicode.odt")
        document = opendocument.load(path("out", "stories-unicode.odt"))
        paragraphs = document.getElementsByType(odftext.P)
        texts = [teletype.extractText(p) for p in paragraphs]
        for expected in ("Ānanda", "piṭaka", "suttaṃ", "nibbānaṃ", "saṅgha", "paññā",
                         "dhammaṃ", "\u0152 stays"):
            self.assertIn(expected, texts)
        self.assertTrue(any(t.startswith("bhagavā ") and t.endswith("āṃ dāna") for t in texts))
        self.assertEqual(set(converted_span_fonts(document, path("out", "stories-unicode.odt"))),
                         {"Times New Roman"})
        self.assertEqual([a.getAttribute("href") for a in document.getElementsByType(odftext.A)],
                         ["http://example.com/bhagavaa"])

    def test_typed_text_to_a_font(self):
        self.assertConverted("typed-csx.odt")
        document = opendocument.load(path("out", "typed-csx.odt"))
        texts = [teletype.extractText(p) for p in document.getElementsByType(odftext.P)]
        self.assertEqual(texts, ["bhagav\u00E0 pi\u00F1aka \u00A4\u00E0\u00F5a", "Arial s\u00E0"])
        heading = [teletype.extractText(h) for h in document.getElementsByType(odftext.H)]
        self.assertEqual(heading, ["\u00E2nanda"])
        self.assertEqual(set(converted_span_fonts(document, path("out", "typed-csx.odt"))),
                         {"CSX"})

    def test_everything_else_is_kept(self):
        for output in ("stories-unicode.odt", "typed-csx.odt"):
            source = path(CONVERSIONS[output][0])
            changed = keep_check(self, source, path("out", output))
            self.assertEqual(changed, {"content.xml", "styles.xml"}
                             if output == "stories-unicode.odt" else {"content.xml"}, output)
            with zipfile.ZipFile(path("out", output)) as archive:
                first = archive.infolist()[0]
                self.assertEqual((first.filename, first.compress_type, first.extra),
                                 ("mimetype", zipfile.ZIP_STORED, b""))
            for part in changed:
                # The bold "a" that "bhagava" took is gone, and its span with it.
                emptied = [0] if (output, part) == ("typed-csx.odt", "content.xml") else []
                self.assertEqual(normal_odf_xml(source, part, emptied),
                                 normal_odf_xml(path("out", output), part), (output, part))


class StandardStreams(ConverterTest):
    """A document on standard input is taken by its bytes, and converts as its file does."""

    def test_a_document_on_standard_input_converts_as_its_file_does(self):
        for source in ("typed.docx", os.path.join("lo", "typed.odt")):
            with self.subTest(source):
                named = path("out", "by-name" + os.path.splitext(source)[1])
                by_name = convert("--to", "csx", path(source), named)
                self.assertEqual(by_name.returncode, 0, by_name.stderr)
                with open(path(source), "rb") as stdin:
                    piped = subprocess.run([CONVERTER, "--to", "csx"], stdin=stdin,
                                           capture_output=True, timeout=120)
                self.assertEqual(piped.returncode, 0, piped.stderr)
                with open(named, "rb") as f:
                    self.assertTrue(piped.stdout == f.read(), "not the bytes of the named file")

    def test_a_batch_says_what_it_did(self):
        result = convert("--from", "auto", "-d", path("out"), path("english.docx"),
                         path("typed.docx"), path("missing.docx"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines()[-1],
                         "akkharin-convert: converted 1, nothing to convert 1, failed 1 "
                         "(see above)")


class EastAsianHint(ConverterTest):
    """Runs with w:hint="eastAsia": each character is in the font Word shows it in."""

    def test_each_character_is_converted_where_its_font_is_leedsbit(self):
        self.assertConverted("hint-unicode.docx")
        document = docx.Document(path("out", "hint-unicode.docx"))
        tnr = "Times New Roman"
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            # Japanese: the Latin letters are LeedsBit's, the kanji MS Mincho's.
            [("piṭakaṃ sāvatthiyaṃ ", tnr), ("\u7947\u5712", LEEDSBIT)],
            # With the hint, U+00BA and U+2013 are in the East Asian font, MS Mincho.
            [("sa", tnr), ("\u00BA", LEEDSBIT), ("gha pa", tnr), ("\u2013\u2013", LEEDSBIT),
             ("ā", tnr)],
            [("saṅgha paññā", tnr)],  # all three fonts LeedsBit
            [("saṅgha paññā", tnr)],  # East Asian "Times New Roman": the ASCII font throughout
            # Chinese: U+0152 (Latin Extended-A) is in the East Asian font, SimSun.
            [("dhammaṃ ", tnr), ("\u0152", LEEDSBIT), ("nanda", tnr)],
        ])
        kept = [r for p in document.paragraphs for r in p.runs if r.font.name == LEEDSBIT]
        self.assertEqual({run_slots(r)["eastAsia"] for r in kept}, {"MS Mincho", "SimSun"})


class Ruby(ConverterTest):
    def test_the_base_and_its_annotation_are_converted(self):
        self.assertConverted("ruby-unicode.docx")
        body = docx.Document(path("out", "ruby-unicode.docx")).element.body
        self.assertEqual([t.text for t in body.xpath(".//w:rubyBase//w:t")], ["dhammaṃ"])
        self.assertEqual([t.text for t in body.xpath(".//w:rt//w:t")], ["ṭīkā"])
        self.assertConverted("ruby-unicode.odt")
        document = opendocument.load(path("out", "ruby-unicode.odt"))
        self.assertEqual([teletype.extractText(e) for e in document.getElementsByType(
            odftext.RubyBase) + document.getElementsByType(odftext.RubyText)],
            ["dhammaṃ", "ṭīkā"])


class UntouchedRuns(ConverterTest):
    """--from ascii --to unicode: only the text that changes gets the new font."""

    def runs_xml(self, name):
        body = part_xml(name, "word/document.xml").find("{%s}body" % W)
        return [[etree.tostring(r) for r in p.iter("{%s}r" % W)] for p in body.iter("{%s}p" % W)]

    def test_a_run_whose_text_does_not_change_is_not_touched(self):
        self.assertConverted("fonts-unicode.docx")
        output = path("out", "fonts-unicode.docx")
        document = docx.Document(output)
        tnr = "Times New Roman"
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("Dhamma", None)],
            [("a+b=aa", "Symbol"), (" ", None), ("sā", tnr)],
            [("J.t", "Wingdings")],
            [("\u7947\u5712 ", None), ("sā", tnr)],
            [("x = 1", "Courier New")],
        ])
        # Only the Latin font of the converted letter: the Japanese run keeps its East Asian one.
        self.assertEqual(run_slots(document.paragraphs[3].runs[1]),
                         {"ascii": tnr, "hAnsi": tnr, "eastAsia": "MS Mincho"})
        self.assertEqual(run_slots(document.paragraphs[1].runs[2]), {"ascii": tnr, "hAnsi": tnr})
        before, after = self.runs_xml(path("fonts.docx")), self.runs_xml(output)
        for paragraph in (0, 1, 2, 4):  # byte for byte, the runs whose text stays
            self.assertEqual(after[paragraph][0], before[paragraph][0], paragraph)
        # The run keeps what it had but "saa", and says that its text now ends in a space.
        self.assertEqual(after[3][0].replace(b' xml:space="preserve">', b">")
                         .replace(b" </w:t>", b" saa</w:t>"), before[3][0])

    def test_only_font_converts_a_symbol_font_it_names(self):
        self.assertConverted("fonts-symbol.docx")
        document = docx.Document(path("out", "fonts-symbol.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs)[1], [
            ("a+b=", "Symbol"), ("ā", "Times New Roman"), (" saa", None)])

    def test_a_font_the_document_marks_as_symbol_is_not_converted(self):
        self.assertConverted("marked-unicode.docx")
        document = docx.Document(path("out", "marked-unicode.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("sā", "Times New Roman"), (" ", None), ("saa", "Pali Dingbats")]])
        self.assertConverted("marked-unicode.odt")
        document = opendocument.load(path("out", "marked-unicode.odt"))
        self.assertEqual([teletype.extractText(p) for p in document.getElementsByType(odftext.P)],
                         ["sā saa"])
        self.assertEqual([teletype.extractText(s) for s in document.getElementsByType(odftext.Span)
                          if s.getAttribute("stylename") == "Dingbats"], ["saa"])
        self.assertEqual(converted_span_fonts(document, path("out", "marked-unicode.odt")),
                         ["Times New Roman"])


class Joins(ConverterTest):
    def test_a_span_the_join_empties_is_removed_and_one_empty_before_stays(self):
        self.assertConverted("joins-unicode.odt")
        document = opendocument.load(path("out", "joins-unicode.odt"))
        self.assertEqual([teletype.extractText(p) for p in document.getElementsByType(odftext.P)],
                         ["bhagavā piṭaka"])
        spans = [(s.getAttribute("stylename"), teletype.extractText(s))
                 for s in document.getElementsByType(odftext.Span)]
        # The rest of the word whose "t" the pattern took takes the new font inside its span.
        self.assertEqual(spans, [("AkkharinT1", "bhagavā"), ("AkkharinT1", "piṭ"), ("Bold", ""),
                                 ("Italic", "aka"), ("AkkharinT1", "aka")])


class WordsInOneFont(ConverterTest):
    def test_every_run_of_a_changed_word_takes_the_new_font(self):
        self.assertConverted("split-leedsbit.docx")
        name = path("out", "split-leedsbit.docx")
        self.assertEqual(docx_texts_and_fonts(docx.Document(name).paragraphs), [
            [("bhagav", LEEDSBIT), ("\u0152", LEEDSBIT), (" me", None)],
            [("bhagav\u0152", LEEDSBIT)]])
        # The "a" the pattern took across the soft hyphen leaves no empty w:t behind.
        joined = part_xml(name, "word/document.xml").findall(".//{%s}p" % W)[1].find(
            "{%s}r" % W)
        self.assertEqual([etree.QName(child).localname for child in joined],
                         ["rPr", "t", "softHyphen"])
        # In .odt each piece goes into a span of the new font, within the italic span.
        self.assertConverted("split-lo-leedsbit.odt")
        name = path("out", "split-lo-leedsbit.odt")
        document = opendocument.load(name)
        self.assertEqual([teletype.extractText(s) for s in document.getElementsByType(odftext.Span)
                          if s.getAttribute("stylename").startswith("AkkharinT")][:2],
                         ["bhagav", "\u0152"])
        self.assertEqual(set(converted_span_fonts(document, name)), {LEEDSBIT})

    def test_characters_the_font_cannot_hold_are_told_and_go_with_their_word(self):
        result = RESULTS["unheld-unicode.docx"]
        place = "akkharin-convert: %s: word/document.xml, paragraph 1: " % path("unheld.docx")
        self.assertEqual((result.returncode, result.stderr), (0, "".join(
            place + "%s is no character of LeedsBit PaliTranslit; it is kept as it is, in the "
            "new font with its word\n" % letter for letter in ("ā (U+0101)", "\u015A (U+015A)"))))
        tnr = "Times New Roman"
        self.assertEqual(docx_texts_and_fonts(docx.Document(path("out", "unheld-unicode.docx"))
                                              .paragraphs),
                         [[("Evaṃ bhagavā", tnr), (" ", tnr), ("sutaṃ bhagav\u015A", tnr)]])


class BoundData(ConverterTest):
    def test_the_data_a_control_shows_is_converted_with_it(self):
        result = RESULTS["bound-unicode.docx"]
        # The title, shown in the body and the header, is converted once; the path that is no
        # plain path of steps is named.
        self.assertEqual((result.returncode, result.stderr), (0, (
            "akkharin-convert: %s: left as it was, not converted: the data in customXml/item9.xml "
            "that a content control in word/document.xml, paragraph 3, shows (//ns0:Abstract)\n"
            % path("bound.docx"))))
        name = path("out", "bound-unicode.docx")
        self.assertEqual(docx.Document(name).core_properties.title, "Evaṃ me sutaṃ bhagavā")
        abstract = part_xml(name, "customXml/item9.xml").find(
            "{%s}Abstract" % fixtures._COVER_PAGE)
        self.assertEqual(abstract.text, "Ānanda piṭaka")
        company = part_xml(name, "docProps/app.xml").find(
            "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}Company")
        self.assertEqual(company.text, "Saṅgha")
        # LibreOffice fills each control from its data as it opens the document.
        self.assertEqual(SHOWN["bound-unicode.docx"],
                         "Evaṃ me sutaṃ bhagavā\nĀnanda piṭaka\nĀnanda piṭaka\nSaṅgha\n")


class ShownOutsideTheText(ConverterTest):
    def test_what_a_field_shows_of_its_code_and_a_form_fields_default_are_converted(self):
        result = RESULTS["fields-unicode.docx"]
        self.assertEqual(result.returncode, 0, result.stderr)
        name = path("out", "fields-unicode.docx")
        paragraphs = part_xml(name, "word/document.xml").findall(".//{%s}p" % W)

        def code(paragraph):
            return [(t.text, t.getparent().find("{%s}rPr/{%s}rFonts" % (W, W)).get(
                "{%s}hAnsi" % W)) for t in paragraph.iter("{%s}instrText" % W)]
        tnr = "Times New Roman"
        # Only what Word shows of the code is converted, and it takes the new font.
        self.assertEqual(code(paragraphs[0]), [(" MACROBUTTON NoMacro ", LEEDSBIT),
                                               ("[Evaṃ me] ", tnr)])
        self.assertEqual(code(paragraphs[1]), [(' QUOTE "', LEEDSBIT), ("sutaṃ", tnr),
                                               ('" \\* MERGEFORMAT ', LEEDSBIT)])
        self.assertEqual(code(paragraphs[2]), [(" FORMTEXT ", LEEDSBIT)])
        self.assertEqual([d.get("{%s}val" % W) for d in paragraphs[2].iter("{%s}default" % W)],
                         ["bhagavā"])
        self.assertEqual([f.get("{%s}instr" % W) for f in paragraphs[3].iter("{%s}fldSimple" % W)],
                         [" QUOTE saṅgha "])
        self.assertEqual(SHOWN["fields-unicode.docx"], "[Evaṃ me] \nsutaṃ\nbhagavā\nsaṅgha\n"
                         + leedsbit("piṭaka") + "\n")

    def test_a_field_that_shows_a_property_of_an_odt_is_converted_with_it(self):
        result = RESULTS["fields-lo-unicode.odt"]
        self.assertEqual((result.returncode, result.stderr), (0, (
            "akkharin-convert: %s: left as it was, not converted: Object 1/, a text document "
            "embedded in the document\n" % path("odfpy", "fields.odt"))))
        name = path("out", "fields-lo-unicode.odt")
        meta = part_xml(name, "meta.xml")
        self.assertEqual([t.text for t in meta.iter("{http://purl.org/dc/elements/1.1/}title")],
                         ["Evaṃ me sutaṃ saa"])
        document = opendocument.load(name)
        titles = document.getElementsByType(odftext.Title)
        self.assertEqual([teletype.extractText(t) for t in titles], ["Evaṃ me sutaṃ saa"] * 2)
        self.assertEqual(set(converted_span_fonts(document, name)), {"Times New Roman"})
        # From typed text, where only what changes takes the new font, the second field that
        # shows the title takes it as the first did.
        typed = path("out", "fields-typed.odt")
        result = convert("--from", "ascii", "--to", "unicode", path("odfpy", "fields.odt"), typed)
        self.assertEqual((result.returncode, result.stderr.count("\n")), (0, 1), result.stderr)
        titles = opendocument.load(typed).getElementsByType(odftext.Title)
        self.assertEqual([teletype.extractText(t) for t in titles],
                         [leedsbit("Evaṃ me sutaṃ") + " sā"] * 2)
        self.assertEqual([t.parentNode.getAttribute("stylename")[:9] for t in titles],
                         ["AkkharinT"] * 2)
        # The frame's paragraph, last, shows nothing of the embedded document as text.
        self.assertEqual(SHOWN["fields-lo-unicode.odt"],
                         "Ānanda: Evaṃ me sutaṃ saa\nEvaṃ me sutaṃ saa\n\n")

    def test_what_is_left_is_named_with_where_it_is(self):
        self.assertEqual(RESULTS["fields-unicode.docx"].stderr, (
            "akkharin-convert: %s: left as it was, not converted: the fonts of the table style "
            "Pali Table in word/styles.xml; word/afchunk.docx, a document inserted whole into "
            "word/document.xml; word/embeddings/Microsoft_Word_Document1.docx, a Word document "
            "embedded in word/document.xml\n" % path("fields.docx")))
        # From typed text every font's text is converted, so a table style's font matters not.
        result = convert("--from", "ascii", "--to", "unicode", path("fields.docx"),
                         path("out", "fields-typed.docx"))
        self.assertEqual((result.returncode, result.stderr.count("table style")), (0, 0))


class MixedFonts(ConverterTest):
    MIXED = [("bhagavā", "Times New Roman"), (" ", None), ("saccaṃ", "Times New Roman"),
             (" ", None), ("aṅga", "Times New Roman"), (leedsbit(" āṃ"), "Times New Roman")]
    SUMMARY = ("akkharin-convert: %s: converted 7 characters from LeedsBit PaliTranslit, 6 from "
               "CSX and 4 from VriRomanPali CN\n")

    def test_auto_reads_each_font_by_its_own_table(self):
        self.assertEqual(RESULTS["mixed-auto.docx"].returncode, 0)
        self.assertEqual(RESULTS["mixed-auto.docx"].stderr, self.SUMMARY % path("mixed.docx"))
        document = docx.Document(path("out", "mixed-auto.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [self.MIXED])
        self.assertEqual(SHOWN["mixed-auto.docx"].strip(), "bhagavā saccaṃ aṅga " + leedsbit("āṃ"))

    def test_auto_in_a_libreoffice_document(self):
        self.assertEqual(RESULTS["mixed-auto.odt"].returncode, 0, RESULTS["mixed-auto.odt"].stderr)
        self.assertEqual(RESULTS["mixed-auto.odt"].stderr,
                         self.SUMMARY % path("lo", "mixed.odt"))
        document = opendocument.load(path("out", "mixed-auto.odt"))
        self.assertEqual([teletype.extractText(p) for p in document.getElementsByType(odftext.P)],
                         ["bhagavā saccaṃ aṅga " + leedsbit("āṃ")])
        self.assertEqual(SHOWN["mixed-auto.odt"].strip(), "bhagavā saccaṃ aṅga " + leedsbit("āṃ"))

    def test_detect_names_the_fonts_of_a_documents_text(self):
        result = subprocess.run([CONVERTER, "--detect", path("mixed.docx"), path("lost.docx")],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout.splitlines(), [
            path("mixed.docx") + ": leedsbit csx vriromanpali  sure  by the fonts its text names: "
                                 "leedsbit×7 csx×6 vriromanpali×4",
            path("lost.docx") + ": no text in one of the fonts (--from FONT --all-text reads it "
                                "as one)"])

    def test_detect_shows_every_documents_name_as_messages_show_it(self):
        # A line end in a name would forge a line of its own: quoted, whatever the reading.
        folder = tempfile.mkdtemp(dir=path("out"))
        typed, lost = os.path.join(folder, "ty\nped.docx"), os.path.join(folder, "lo\nst.docx")
        shutil.copyfile(path("typed.docx"), typed)
        shutil.copyfile(path("lost.docx"), lost)
        result = subprocess.run([CONVERTER, "--detect", typed, lost],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout.splitlines(), [
            "'%s/ty'$'\\n''ped.docx': ascii  likely  no text in one of the fonts; its text: "
            "aa×3 .n×1 .t×1, ASCII only" % folder,
            "'%s/lo'$'\\n''st.docx': no text in one of the fonts (--from FONT --all-text reads "
            "it as one)" % folder])

    def test_auto_reads_a_document_in_no_font_as_typed_when_its_text_is_typed_pali(self):
        for name, source in [("typed-auto.docx", "typed.docx"), ("typed-auto.odt", "lo/typed.odt")]:
            with self.subTest(name):
                self.assertEqual(RESULTS[name].returncode, 0, RESULTS[name].stderr)
                self.assertEqual(RESULTS[name].stderr.splitlines()[0],
                                 "akkharin-convert: %s: no text is in one of the fonts; read as "
                                 "ascii, which its text is likely in (aa×3 .n×1 .t×1, ASCII only)"
                                 % path(source))
                self.assertRegex(RESULTS[name].stderr.splitlines()[1],
                                 r": converted \d+ characters from ASCII transliteration$")
                typed = name.replace("auto", "ascii")
                with open(path("out", name), "rb") as a, open(path("out", typed), "rb") as b:
                    self.assertEqual(a.read(), b.read(), "as --from ascii converts it")
                self.assertIn("Ānanda", SHOWN[name])
                self.assertIn("bhagavā piṭaka ñāṇa", SHOWN[name])

    def test_auto_converts_nothing_in_prose_and_says_so(self):
        result = RESULTS["english-auto.docx"]
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr,
                         "akkharin-convert: %s: nothing converted: no text is in one of the "
                         "fonts, nor does its text read as typed Pali (--from FONT --all-text "
                         "reads all of it as one font)\n" % path("english.docx"))
        self.assertEqual([p.text for p in docx.Document(path("out", "english-auto.docx")).paragraphs],
                         [p.text for p in docx.Document(path("english.docx")).paragraphs])

    def test_all_text_reads_text_whose_font_name_was_lost(self):
        self.assertConverted("lost-all.docx")
        document = docx.Document(path("out", "lost-all.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs),
                         [[("Evaṃ me sutaṃ", "Times New Roman"), ("J", "Wingdings")]])
        self.assertConverted("lost-named.docx")
        document = docx.Document(path("out", "lost-named.docx"))
        self.assertEqual(docx_texts_and_fonts(document.paragraphs),
                         [[(leedsbit("Evaṃ me sutaṃ"), "Arial"), ("J", "Wingdings")]])


class Glossary(ConverterTest):
    def test_building_blocks_are_converted_with_the_glossarys_own_styles(self):
        self.assertConverted("glossary-unicode.docx")
        package = docx.Document(path("out", "glossary-unicode.docx")).part.package
        glossary = next(p for p in package.iter_parts()
                        if p.partname == "/word/glossary/document.xml")
        root = etree.fromstring(glossary.blob)
        self.assertEqual([(t.text, t.getparent().find("{%s}rPr/{%s}rFonts" % (W, W)).get(
            "{%s}hAnsi" % W)) for t in root.iter("{%s}t" % W)],
            [("Ānanda", "Times New Roman"), ("piṭaka", "Times New Roman")])


def converted_span_fonts(document, name):
    """The font family of each span that the converter made. odfpy keeps the font faces of only
    one part, so they are read from both."""
    faces = {}
    for part in ("styles.xml", "content.xml"):
        for face in part_xml(name, part).iter("{%s}font-face" % STYLE):
            faces[face.get("{%s}name" % STYLE)] = face.get(
                "{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}font-family").strip("'")
    styles = {s.getAttribute("name"): s for s in document.getElementsByType(odfstyle.Style)}
    fonts = []
    for span in document.getElementsByType(odftext.Span):
        name = span.getAttribute("stylename")
        if name.startswith("AkkharinT"):
            properties = styles[name].getElementsByType(odfstyle.TextProperties)[0]
            fonts.append(faces[properties.getAttribute("fontname")])
    return fonts


def keep_check(test, source, output):
    """Checks that every entry of the output is the source's in the same order, packed the same
    way, and byte for byte the same unless it is an XML part whose declaration stayed. Returns
    the names of the parts that changed."""
    before, after = entries(source), entries(output)
    test.assertEqual([i.filename for i, _ in after], [i.filename for i, _ in before])
    changed = set()
    for (old, old_bytes), (new, new_bytes) in zip(before, after):
        test.assertEqual((new.compress_type, new.date_time, new.external_attr),
                         (old.compress_type, old.date_time, old.external_attr), old.filename)
        if old_bytes != new_bytes:
            changed.add(old.filename)
            declaration = old_bytes[:old_bytes.index(b"?>") + 2]
            test.assertTrue(new_bytes.startswith(declaration), old.filename)
        else:
            test.assertEqual(new.compress_size, old.compress_size, old.filename)
    return changed


def strip_text(root):
    for element in root.iter():
        if not isinstance(element.tag, str):
            continue
        element.text = None
        element.tail = None


def normal_word_xml(name, part, emptied=()):
    """A WordprocessingML part without its text and fonts: what must be the same after. The
    emptied runs, each (paragraph, run) counted from 0, are left out."""
    root = part_xml(name, part)
    for paragraph, run in sorted(emptied, reverse=True):
        removed = root.findall(".//{%s}p" % W)[paragraph].findall("{%s}r" % W)[run]
        removed.getparent().remove(removed)
    for fonts in list(root.iter("{%s}rFonts" % W)):
        fonts.getparent().remove(fonts)
    for element in root.iter("{%s}t" % W, "{%s}sym" % W):
        element.tag = "{%s}t" % W
        element.attrib.clear()
    for rpr in list(root.iter("{%s}rPr" % W)):
        if len(rpr) == 0 and not rpr.attrib:
            rpr.getparent().remove(rpr)
    strip_text(root)
    # A run split where only part of it was converted is one run again.
    for run in list(root.iter("{%s}r" % W)):
        after = run.getnext()
        while after is not None and after.tag == run.tag and after.attrib == run.attrib and (
                etree.tostring(after.find("{%s}rPr" % W) if after.find("{%s}rPr" % W) is not None
                               else etree.Element("none"))
                == etree.tostring(run.find("{%s}rPr" % W) if run.find("{%s}rPr" % W) is not None
                                  else etree.Element("none"))):
            for child in list(after):
                if child.tag != "{%s}rPr" % W:
                    run.append(child)
            run.getparent().remove(after)
            after = run.getnext()
        for text in run.findall("{%s}t" % W)[1:]:
            if text.getprevious() is not None and text.getprevious().tag == text.tag:
                run.remove(text)
    return etree.tostring(root)


def normal_odf_xml(name, part, emptied=()):
    """An OpenDocument part without its text and the converter's spans and styles. The emptied
    spans, counted from 0 in the order of the part, are left out."""
    root = part_xml(name, part)
    spans = list(root.iter("{%s}span" % TEXT))
    for index in emptied:
        spans[index].getparent().remove(spans[index])
    for span in list(root.iter("{%s}span" % TEXT)):
        if span.get("{%s}style-name" % TEXT, "").startswith("AkkharinT"):
            span.getparent().remove(span)
    for element in list(root.iter("{%s}style" % STYLE)):
        if element.get("{%s}name" % STYLE, "").startswith("AkkharinT"):
            element.getparent().remove(element)
    for face in list(root.iter("{%s}font-face" % STYLE)):
        if face.get("{%s}name" % STYLE) in ("Times New Roman", "CSX"):
            face.getparent().remove(face)
    strip_text(root)
    return etree.tostring(root)


class Scripts(ConverterTest):
    """--from leedsbit --to sinhala thesis.docx: the script's font where Word shows the script."""

    SINHALA = "Noto Sans Sinhala"

    def assertComplexScript(self, run, font, language):
        rPr = run._r.rPr
        self.assertIsNotNone(rPr.find(qn("w:cs")), run.text)
        self.assertEqual(rPr.find(qn("w:lang")).get(qn("w:bidi")), language, run.text)
        self.assertEqual(run_slots(run).get("cs"), font, run.text)

    def test_a_leedsbit_document_into_sinhala(self):
        self.assertConverted("styles-sinhala.docx")
        document = docx.Document(path("out", "styles-sinhala.docx"))
        si = self.SINHALA
        self.assertEqual(docx_texts_and_fonts(document.paragraphs), [
            [("භගව", si), ("ා ", si), (" English \u0152", None)],
            [("ධම්මං", si)],
            [("සඞ්ඝ", si)],
            [("\u0152 stays", None)],
            [("ආනන්ද ආ", si)],
            [("ටීකා", si)],
        ])
        section = document.sections[0]
        self.assertEqual(docx_texts_and_fonts(section.header.paragraphs + section.footer.paragraphs),
                         [[("පඤ්ඤා", si)], [("සුත්ත", si)]])
        for paragraph in document.paragraphs[1:3] + section.header.paragraphs:
            for run in paragraph.runs:
                # From a font, all four of the run's fonts; w:cs makes Word take the complex one.
                self.assertEqual(set(run_slots(run).values()), {si})
                self.assertComplexScript(run, si, "si-LK")

    def test_every_story_into_thai(self):
        self.assertConverted("stories-thai.docx")
        notes = part_xml(path("out", "stories-thai.docx"), "word/footnotes.xml")
        self.assertIn("สุตฺตํ", "".join(t.text or "" for t in notes.iter("{%s}t" % W)))
        document = docx.Document(path("out", "stories-thai.docx"))
        runs = [run for run in document.paragraphs[0].runs if run.text.strip()]
        self.assertEqual([run.text for run in runs], ["ภควา ", "อาํ"])
        for run in runs:
            self.assertComplexScript(run, "Noto Sans Thai", "th-TH")

    def test_an_opendocument_into_sinhala(self):
        self.assertConverted("stories-sinhala.odt")
        document = opendocument.load(path("out", "stories-sinhala.odt"))
        converted = [s for s in document.automaticstyles.getElementsByType(odfstyle.Style)
                     if s.getAttribute("name").startswith("AkkharinT")]
        self.assertEqual(len(converted), 1)
        properties = converted[0].getElementsByType(odfstyle.TextProperties)[0]
        self.assertEqual([properties.getAttribute(name) for name in
                          ("fontname", "fontnamecomplex", "languagecomplex", "countrycomplex")],
                         [self.SINHALA, self.SINHALA, "si", "LK"])
        spans = [teletype.extractText(span) for span in document.getElementsByType(odftext.Span)
                 if span.getAttribute("stylename") == converted[0].getAttribute("name")]
        self.assertIn("ධම්මං", spans)

    def test_script_text_is_drawn_in_its_size_and_weight(self):
        """Rendered by LibreOffice: each converted word's height in the PDF against a word at
        10 pt, and the bold script font among the PDF's fonts."""
        made = path("look")
        os.makedirs(made, exist_ok=True)
        cases = [
            # (name, the maker, the Pali words of its paragraphs by size in points)
            ("docx", fixtures.make_look_docx, {"buddha": 20, "dhamma": 16, "sa.mgha": 10}),
            ("odt", fixtures.make_look_odt, {"buddha": 20, "dhamma": 16, "sa.mgha": 10}),
        ]
        for name, make, sizes in cases:
            with self.subTest(name):
                source = os.path.join(made, "look." + name)
                make(source)
                output = os.path.join(made, "sinhala." + name)
                result = convert("--from", "leedsbit", "--to", "sinhala", source, output)
                self.assertEqual(result.returncode, 0, result.stderr)
                pdf = os.path.join(made, "pdf-" + name)
                soffice("pdf", pdf, output)
                document = os.path.join(pdf, "sinhala.pdf")
                boxes = subprocess.run(["pdftotext", "-bbox", document, "-"], check=True,
                                       capture_output=True, text=True, timeout=120).stdout
                heights = {}
                for word in re.finditer(r'<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" '
                                        r'yMax="([^"]*)">([^<]*)</word>', boxes):
                    heights[word.group(3)] = float(word.group(2)) - float(word.group(1))
                sinhala = {convert_text("ascii", "sinhala", pali): size
                           for pali, size in sizes.items()}
                self.assertEqual(set(heights), set(sinhala), boxes)
                unit = heights[convert_text("ascii", "sinhala", "sa.mgha")] / 10
                for word, size in sinhala.items():
                    self.assertAlmostEqual(heights[word] / unit, size, delta=1, msg=word)
                fonts = subprocess.run(["pdffonts", document], check=True, capture_output=True,
                                       text=True, timeout=120).stdout
                self.assertIn("NotoSansSinhala-Bold", fonts)

    def test_typed_text_into_myanmar_in_the_font_asked_for(self):
        # The Arial run's name is no Pali: it stays as it is, and is told.
        result = RESULTS["typed-myanmar.docx"]
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stderr, r"^akkharin-convert: .*typed\.docx: 1 word is not Pali and "
                                        r"was left in Roman \(Arial\)\n$")
        document = docx.Document(path("out", "typed-myanmar.docx"))
        run = document.paragraphs[0].runs[0]
        self.assertEqual(run.text, "အာနန္ဒ")
        # From typed text only the slot the converted text is shown in gets the font.
        self.assertComplexScript(run, "Padauk", "my-MM")

    def test_libreoffice_reads_the_script_font_and_language(self):
        soffice("odt", path("scripts-lo"), path("out", "styles-sinhala.docx"))
        root = part_xml(path("scripts-lo", "styles-sinhala.odt"), "content.xml")
        faces = {face.get("{%s}name" % STYLE): face.get(
                     "{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}font-family")
                 for face in root.iter("{%s}font-face" % STYLE)}
        complex_fonts = {(faces.get(p.get("{%s}font-name-complex" % STYLE), "").strip("'"),
                          p.get("{%s}language-complex" % STYLE),
                          p.get("{%s}country-complex" % STYLE))
                         for p in root.iter("{%s}text-properties" % STYLE)
                         if p.get("{%s}language-complex" % STYLE)}
        self.assertIn((self.SINHALA, "si", "LK"), complex_fonts)

class AsLibreOfficeShowsIt(unittest.TestCase):
    # LibreOffice's text export shows the notes' marks, but neither the notes nor the text box,
    # headers and footers; the Wingdings symbol is its private-use character.
    SHOWN = {
        "styles-unicode.docx": "bhagavā  English \u0152\ndhammaṃ\nsaṅgha\n\u0152 stays\n"
                               "Ānanda ā\uF0E0\nṭīkā\npiṭaka\n\u0152 cell\n",
        "stories-unicode.docx": "bhagavā 1i āṃ dāna\n\ndhammaṃ\n\u0152 stays\n",
        "stories-unicode.odt": "bhagavā 1i āṃ dāna\n\ndhammaṃ\n\u0152 stays\n",
        "typed-csx.odt": "\u00E2nanda\nbhagav\u00E0 pi\u00F1aka \u00A4\u00E0\u00F5a\nArial s\u00E0\n",
        "typed-cambria.docx": "Aananda\nbhagavā piṭaka ñāṇa\nArial saa\n",
        "typed-leedsbit.docx": "\u00EEnanda\nbhagav\u0152 pi\u00CAaka \u2013\u0152\u00F6a\nArial s\u0152\n",
        "hint-unicode.docx": "piṭakaṃ sāvatthiyaṃ \u7947\u5712\nsa\u00BAgha pa\u2013\u2013ā\n"
                             "saṅgha paññā\nsaṅgha paññā\ndhammaṃ \u0152nanda\n",
        "ruby-unicode.docx": "Evaṃ dhammaṃ\n",
        "ruby-unicode.odt": "Evaṃ dhammaṃ\n",
        "fonts-unicode.docx": "Dhamma\na+b=aa sā\nJ.t\n\u7947\u5712 sā\nx = 1\n",
        "fonts-symbol.docx": "Dhamma\na+b=ā saa\nJ.t\n\u7947\u5712 saa\nx = 1\n",
        "marked-unicode.docx": "sā saa\n",
        "marked-unicode.odt": "sā saa\n",
        "joins-unicode.odt": "bhagavā piṭaka\n",
        "glossary-unicode.docx": "Body\n",
        "split-leedsbit.docx": "bhagav\u0152 me\nbhagav\u0152\u00AD\n",
        "unheld-unicode.docx": "Evaṃ bhagavā sutaṃ bhagav\u015A\n",
        "styles-sinhala.docx": "භගවා  English \u0152\nධම්මං\nසඞ්ඝ\n\u0152 stays\n"
                               "ආනන්ද ආ\uF0E0\nටීකා\nපිටක\n\u0152 cell\n",
        "stories-thai.docx": "ภควา 1i อาํ ทาน\n\nธมฺมํ\n\u0152 stays\n",
        "stories-sinhala.odt": "භගවා 1i ආං දාන\n\nධම්මං\n\u0152 stays\n",
        "typed-myanmar.docx": "အာနန္ဒ\nဘဂဝါ ပိဋက ဉာဏ\nArial သာ\n",  # Arial is not Pali
    }

    def test_every_output_opens_with_its_text(self):
        for output, shown in self.SHOWN.items():
            self.assertEqual(SHOWN.get(output), shown, output)


class Options(ConverterTest):
    def test_extension_in_any_letter_case(self):
        shutil.copy(path("typed.docx"), path("TYPED.DocX"))
        result = convert("--from", "ascii", "--to", "unicode", path("TYPED.DocX"),
                         path("out", "typed.DOCX"))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        texts = [p.text for p in docx.Document(path("out", "typed.DOCX")).paragraphs]
        self.assertEqual(texts, ["Ānanda", "bhagavā piṭaka ñāṇa", "Arial sā"])

    def test_standard_output_gets_the_whole_document(self):
        result = subprocess.run([CONVERTER, "--from", "ascii", "--to", "unicode",
                                 path("typed.docx"), "-"], capture_output=True, timeout=120)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        texts = [p.text for p in docx.Document(io.BytesIO(result.stdout)).paragraphs]
        self.assertEqual(texts, ["Ānanda", "bhagavā piṭaka ñāṇa", "Arial sā"])

    def test_a_failing_write_is_said_in_the_words_of_text_files(self):
        reader, writer = os.pipe()
        os.close(reader)
        limited = path("out", "limited.docx")
        for output, stdout, limit, said in (
                ("-", writer, None, "cannot write standard output: Broken pipe"),
                (limited, None, 1024, f"cannot write {limited}: File too large")):
            with self.subTest(output=output):
                # SIGPIPE stays ignored, as this test runner has it, so the write itself fails.
                result = subprocess.run(
                    [CONVERTER, "--from", "ascii", "--to", "unicode", path("typed.docx"), output],
                    stdout=stdout, stderr=subprocess.PIPE, timeout=120, restore_signals=False,
                    preexec_fn=limit and (lambda: resource.setrlimit(resource.RLIMIT_FSIZE,
                                                                     (limit, limit))))
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (1, f"akkharin-convert: {said}\n"))
                self.assertFalse(os.path.exists(limited))
        os.close(writer)

    def test_input_and_output_of_different_formats_are_a_usage_error(self):
        for source, output in (("typed.docx", "typed.odt"), ("typed.docx", "typed.docm"),
                               ("typed.docx", "typed.txt")):
            result = convert(path(source), path("out", "mismatch-" + output))
            self.assertEqual(result.returncode, 2, output)
            self.assertFalse(os.path.exists(path("out", "mismatch-" + output)))

    def test_unknown_character_names_itself_and_its_place(self):
        output = path("out", "unknown-csx.docx")
        result = convert("--from", "unicode", "--to", "csx", path("unknown.docx"), output)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "akkharin-convert: %s: word/document.xml, paragraph 2: U+015F cannot be "
                         "written in CSX (--replace-unknown writes '?')\n" % path("unknown.docx"))
        self.assertFalse(os.path.exists(output))
        result = convert("--from", "unicode", "--to", "csx", "--replace-unknown",
                         path("unknown.docx"), output)
        self.assertEqual((result.returncode, result.stderr), (0, (
            "akkharin-convert: %s: replaced 1 character that CSX cannot show with '?'\n"
            % path("unknown.docx"))))
        self.assertEqual([p.text for p in docx.Document(output).paragraphs],
                         ["Eva\u00FC me", "su?a", "sa\u00E0"])

    def test_text_that_reads_back_differently_is_written_and_named(self):
        output = path("out", "unknown-typed.docx")
        result = convert("--from", "unicode", "--to", "ascii", path("unknown.docx"), output)
        self.assertEqual((result.returncode, result.stderr), (0, (
            "akkharin-convert: %s: word/document.xml, paragraph 3: U+0061 is written as typed "
            "text that reads back differently\n" % path("unknown.docx"))))
        self.assertEqual([p.text for p in docx.Document(output).paragraphs],
                         ["Eva.m me", "su\u015Fa", "saaa"])


def main_content_type(name):
    """The content type that [Content_Types].xml gives the main document part of the package."""
    with zipfile.ZipFile(name) as package:
        types = etree.fromstring(package.read("[Content_Types].xml"))
    for override in types:
        if override.get("PartName") == "/word/document.xml":
            return override.get("ContentType")
    return None


class Templates(unittest.TestCase):
    """Templates are documents: .dotx, .dotm and .ott converted as .docx, .docm and .odt are,
    .dot through LibreOffice as .doc is; each keeps being a template."""

    WORD_TEMPLATE = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
    MACRO_TEMPLATE = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"

    @classmethod
    def setUpClass(cls):
        os.makedirs(path("templates", "out"))
        soffice("dotx:MS Word 2007 XML Template", path("templates"), path("styles.docx"))
        soffice("ott", path("templates"), path("lo", "stories.odt"))
        soffice("dot:MS Word 97 Vorlage", path("templates"), path("styles.docx"))
        # LibreOffice writes no .dotm; Word's differs from a .docm in its content type alone.
        with open(path("templates", "styles.dotm"), "wb") as f:
            f.write(zip_with(path("styles.docx"), "[Content_Types].xml", lambda data: data.replace(
                b"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                Templates.MACRO_TEMPLATE.encode())))

    def test_each_is_converted_and_stays_a_template(self):
        cases = [
            # (input, output, the Pali that LibreOffice must show in it)
            ("styles.dotx", "styles-unicode.dotx", "dhammaṃ"),
            ("styles.dotm", "styles-unicode.dotm", "dhammaṃ"),
            ("stories.ott", "stories-unicode.ott", "dhammaṃ"),
            ("styles.dot", "styles-unicode.dot", "dhammaṃ"),
            ("styles.dot", "styles-unicode.docx", "dhammaṃ"),
        ]
        outputs = []
        for source, output, _ in cases:
            with self.subTest(output):
                result = convert("--from", "leedsbit", "--to", "unicode",
                                 path("templates", source), path("templates", "out", output))
                # LibreOffice writes an old format again, which is always said.
                said = ("" if not output.endswith(".dot") else
                        f"akkharin-convert: {path('templates', 'out', output)} is written by "
                        "LibreOffice again from the converted document, and may lose some of its "
                        "text (nested tables, for one); a .docx output keeps all of it\n")
                self.assertEqual((result.returncode, result.stderr), (0, said))
                outputs.append(path("templates", "out", output))
        self.assertEqual(main_content_type(path("templates", "styles.dotx")), self.WORD_TEMPLATE)
        for name, content_type in (("styles-unicode.dotx", self.WORD_TEMPLATE),
                                   ("styles-unicode.dotm", self.MACRO_TEMPLATE)):
            self.assertEqual(main_content_type(path("templates", "out", name)), content_type)
        with zipfile.ZipFile(path("templates", "out", "stories-unicode.ott")) as package:
            self.assertEqual(package.namelist()[0], "mimetype")
            self.assertEqual(package.read("mimetype"),
                             b"application/vnd.oasis.opendocument.text-template")
        with open(path("templates", "out", "styles-unicode.dot"), "rb") as f:
            self.assertEqual(f.read(8), b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
        soffice("txt:Text (encoded):UTF8", path("templates", "shown"), *outputs)
        for _, output, pali in cases:
            with self.subTest(output, shown=True):
                shown = path("templates", "shown", os.path.splitext(output)[0] + ".txt")
                with open(shown, encoding="utf-8-sig") as f:
                    text = f.read()
                self.assertIn(pali, text)
                self.assertNotIn(leedsbit(pali), text)


def zip_with(source, name, change=None, drop=()):
    """A copy of a package with one part's bytes changed, or parts left out, written by zipfile.
    source is a path or the package's bytes."""
    out = io.BytesIO()
    if isinstance(source, bytes):
        source = io.BytesIO(source)
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            if info.filename in drop:
                continue
            data = old.read(info)
            if info.filename == name and change:
                data = change(data)
            new.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    return out.getvalue()


def with_doctype(data):
    """The part with an entity declaration put before its root: a word processor never writes one,
    so xml.dom's serializer adds it."""
    from xml.dom import minidom
    parsed = minidom.parseString(data)
    doctype = minidom.getDOMImplementation().createDocumentType("w:document", None, None)
    doctype.internalSubset = '<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">'
    parsed.insertBefore(doctype, parsed.documentElement)
    return parsed.toxml(encoding="UTF-8")


def bomb(data):
    """The body followed by 60 MB of spaces, which deflate packs over 1000 times."""
    return data.replace(b"</w:body>", b" " * 60_000_000 + b"</w:body>")


def with_public_doctype(root):
    """A change that puts a DOCTYPE which declares nothing, as OpenOffice.org 2 wrote in its
    manifest, after the part's XML declaration."""
    def change(data):
        at = data.index(b"?>") + 2
        return (data[:at] + b'\n<!DOCTYPE %s PUBLIC "-//OpenOffice.org//DTD Manifest 1.0//EN" '
                b'"Manifest.dtd">' % root + data[at:])
    return change


class DoctypeThatDeclaresNothing(unittest.TestCase):
    """OpenOffice.org 2 wrote a DOCTYPE with a public identifier and no internal subset in its
    manifest: nothing is declared, and the document converts as without it."""

    def test_it_is_kept_and_the_document_converts(self):
        for part, root in (("META-INF/manifest.xml", b"manifest:manifest"),
                           ("content.xml", b"office:document-content")):
            with self.subTest(part):
                folder = tempfile.mkdtemp(dir=WORK)
                source = os.path.join(folder, "ooo2.odt")
                with open(source, "wb") as f:
                    f.write(zip_with(path("lo", "typed.odt"), part, with_public_doctype(root)))
                output = os.path.join(folder, "ooo2-csx.odt")
                result = convert("--from", "ascii", "--to", "csx", source, output)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                with zipfile.ZipFile(source) as before, zipfile.ZipFile(output) as after:
                    old, new = before.read(part), after.read(part)
                doctype = old[:old.index(b">", old.index(b"<!DOCTYPE")) + 1]
                self.assertTrue(new.startswith(doctype), new[:200])
                if part != "content.xml":
                    self.assertEqual(new, old)
                # odfpy refuses every DOCTYPE that names a DTD, which LibreOffice reads.
                soffice("txt:Text (encoded):UTF8", folder, output)
                with open(os.path.join(folder, "ooo2-csx.txt"), encoding="utf-8-sig") as f:
                    self.assertEqual(f.read().split("\n")[1:3],
                                     ["bhagav\u00E0 pi\u00F1aka \u00A4\u00E0\u00F5a",
                                      "Arial s\u00E0"])


class CopiedParts(unittest.TestCase):
    """Parts that the converter only copies are checked to be XML that readers read, and copied
    byte for byte."""

    def test_parts_that_readers_read_are_copied(self):
        with zipfile.ZipFile(path("typed.docx")) as package:
            item = package.read("customXml/item1.xml").decode("utf-8")
        declared = item.replace("encoding='UTF-8'", "encoding='UTF-16'")
        self.assertNotEqual(declared, item)
        cases = [
            # (name, the package, the part, its bytes)
            # OpenOffice.org and LibreOffice long wrote this part empty, and open such documents.
            ("empty part", path("lo", "typed.odt"), "Configurations2/accelerator/current.xml", b""),
            ("UTF-16", path("typed.docx"), "customXml/item1.xml",
             b"\xff\xfe" + declared.encode("utf-16-le")),
            # expat reads no Windows-1252; other readers do, so it is not checked.
            ("Windows-1252", path("typed.docx"), "customXml/item1.xml",
             item.replace("encoding='UTF-8'", "encoding='windows-1252'").replace(
                 'StyleName="APA"', 'StyleName="APA\u00e9"').encode("cp1252")),
        ]
        for name, source, part, data in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=WORK)
                extension = os.path.splitext(source)[1]
                made = os.path.join(folder, "in" + extension)
                with zipfile.ZipFile(source) as old, \
                        zipfile.ZipFile(made, "w", zipfile.ZIP_DEFLATED) as new:
                    for info in old.infolist():
                        if info.filename != part:
                            new.writestr(info, old.read(info))
                    new.writestr(part, data)
                output = os.path.join(folder, "out" + extension)
                result = convert("--from", "ascii", "--to", "csx", made, output)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                with zipfile.ZipFile(output) as package:
                    self.assertEqual(package.read(part), data)


class BadInput(unittest.TestCase):
    def test_each_is_refused_with_its_reason_and_nothing_written(self):
        with open(path("typed.docx"), "rb") as f:
            typed = f.read()
        with open(path("lo", "styles.doc"), "rb") as f:
            doc_bytes = f.read()
        with zipfile.ZipFile(path("typed.docx")) as archive:
            body = archive.read("word/document.xml")
        cut = body[:len(body) // 2]
        cut_line = cut.count(b"\n") + 1
        cases = [
            # (name, input name, input bytes, what the message says after the input's name)
            ("not a ZIP", "notes.docx", b"Eva.m me suta.m\r\n",
             " is not a ZIP archive, so not a document of this kind"),
            ("cut short", "cut.docx", typed[:len(typed) // 2],
             " is cut short or damaged: its ZIP directory is missing"),
            ("no document part", "empty.docx", zip_with(path("typed.docx"), None,
                                                         drop={"word/document.xml"}),
             " is not a Word document: the ZIP archive holds no word/document.xml"),
            ("no content part", "empty.odt", zip_with(path("lo", "typed.odt"), None,
                                                       drop={"content.xml"}),
             " is not an OpenDocument text: the ZIP archive holds no content.xml"),
            ("OLE container", "old.docx", doc_bytes, " " + PROTECTED),
            ("password-protected .odt", "secret.odt",
             zip_with(zip_with(path("lo", "typed.odt"), "META-INF/manifest.xml",
                                     lambda d: fixtures.encrypted_manifest()),
                      "content.xml", lambda d: fixtures.enciphered()),
             " " + PROTECTED),
            ("malformed XML", "broken.docx",
             zip_with(path("typed.docx"), "word/document.xml", lambda d: cut),
             " cannot be read: word/document.xml, line %d, is not well-formed XML: " % cut_line),
            ("DOCTYPE", "entities.docx",
             zip_with(path("typed.docx"), "word/document.xml", with_doctype),
             " is refused: word/document.xml, line 1, has a DOCTYPE with declarations of its own,"
             " which may declare entities; a word processor never writes one"),
            # With a DOCTYPE that names an external subset, expat takes an entity it does not
            # know to be declared there.
            ("DOCTYPE with a system identifier", "external.docx",
             zip_with(path("typed.docx"), "word/document.xml", lambda data: data.replace(
                 b"?>", b'?><!DOCTYPE w:document SYSTEM "w.dtd">', 1).replace(
                 b"<w:body>", b'<w:body><w:p w:rsidR="&xxe;"/>', 1)),
             " cannot be read: word/document.xml, line 2, is not well-formed XML: undefined entity"),
            ("no content types", "untyped.docx",
             zip_with(path("typed.docx"), None, drop={"[Content_Types].xml"}),
             " is not a Word document: the ZIP archive holds no [Content_Types].xml"),
            ("no manifest", "unlisted.odt",
             zip_with(path("lo", "typed.odt"), None, drop={"META-INF/manifest.xml"}),
             " is not an OpenDocument text: the ZIP archive holds no META-INF/manifest.xml"),
            ("ZIP bomb", "bomb.docx", zip_with(path("typed.docx"), "word/document.xml", bomb),
             " is refused: word/document.xml would unpack to "),
        ]
        for name, input_name, data, message in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=WORK)
                source = os.path.join(folder, input_name)
                with open(source, "wb") as f:
                    f.write(data)
                output = os.path.join(folder, "out" + os.path.splitext(input_name)[1])
                result = convert("--from", "ascii", "--to", "unicode", source, output)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith("akkharin-convert: " + source + message),
                                result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertEqual(sorted(os.listdir(folder)), [input_name])
                with open(source, "rb") as f:
                    self.assertEqual(f.read(), data)


class Rendering(unittest.TestCase):
    def test_a_converted_page_is_rendered_for_a_person_to_look_at(self):
        with open(PNG, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


def start(args, work):
    global CONVERTER, PNG, WORK
    CONVERTER, WORK = args.converter, work
    PNG = os.path.abspath(args.png)
    os.makedirs(os.path.dirname(PNG), exist_ok=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--png", required=True)
    run_tests("akkharin-documents-", start, parser)


if __name__ == "__main__":
    main()
