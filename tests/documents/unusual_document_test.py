"""Documents whose XML or ZIP is legal but unusual, given to the built akkharin-convert.

Each fixture is a document made by python-docx or odfpy with one part changed by Python's
zipfile as the software that writes such documents does; what is converted is read back with
python-docx, odfpy and LibreOffice.

    unusual_document_test.py --converter PATH [unittest args]
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import docx
from odf import teletype, text
from odf.opendocument import OpenDocumentText, load

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import LEEDSBIT, leedsbit, run_tests  # noqa: E402

CONVERTER = None
WORK = None

PALI = "bhagavā dhammaṃ"
WORD = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
ODF_TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def run(*args):
    return subprocess.run([CONVERTER, *args], capture_output=True, timeout=300)


def changed(source, target, name, change):
    """A copy of the package with the part's bytes passed through change(bytes)."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info)
            new.writestr(info, change(data) if info.filename == name else data)


def leedsbit_docx(path, paragraphs=2):
    document = docx.Document()
    for _ in range(paragraphs):
        document.add_paragraph().add_run(leedsbit(PALI)).font.name = LEEDSBIT
    document.save(path)


def leedsbit_odt(path, paragraphs=3):
    from odf import style
    document = OpenDocumentText()
    font = style.Style(name="Pali", family="paragraph")
    font.addElement(style.TextProperties(fontname=LEEDSBIT, fontfamily=LEEDSBIT))
    document.automaticstyles.addElement(font)
    for _ in range(paragraphs):
        document.text.addElement(text.P(stylename=font, text=leedsbit(PALI)))
    document.save(path)


def title_field_odt(path):
    """A paragraph of LeedsBit text and a field that shows the document's title, in LeedsBit."""
    from odf import dc, style
    document = OpenDocumentText()
    font = style.Style(name="Pali", family="paragraph")
    font.addElement(style.TextProperties(fontname=LEEDSBIT, fontfamily=LEEDSBIT))
    document.automaticstyles.addElement(font)
    document.meta.addElement(dc.Title(text=leedsbit("dhammaṃ")))
    paragraph = text.P(stylename=font, text=leedsbit("bhagavā "))
    paragraph.addElement(text.Title(text=leedsbit("dhammaṃ")))
    document.text.addElement(paragraph)
    document.save(path)


# ---- How each fixture spells its namespaces ----

def second_word_prefix_first(xml):
    """The root binds WordprocessingML to x: before w:, and the second paragraph is spelt x:."""
    xml = xml.replace(b"<w:document ", b'<w:document xmlns:x="%s" ' % WORD.encode(), 1)
    first = xml.index(b"<w:p>") + 1
    second = xml.index(b"<w:p>", first)
    end = xml.index(b"</w:p>", second) + len(b"</w:p>")
    paragraph = re.sub(rb"(</?|\s)w:", rb"\1x:", xml[second:end])
    return xml[:second] + paragraph + xml[end:]


def default_word_namespace(xml):
    """WordprocessingML as the default namespace, its attributes still spelt w:."""
    xml = xml.replace(b"<w:document ", b'<w:document xmlns="%s" ' % WORD.encode(), 1)
    return re.sub(rb"(</?)w:", rb"\1", xml)


def default_word_namespace_only(xml):
    """WordprocessingML as the default namespace and bound to no prefix: paragraphs that carry
    no attribute, typed Pali in no font."""
    body = b"".join(b"<p><r><t>%s</t></r></p>" % word for word in (b"bhagavaa", b"dhamma.m"))
    return (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<document xmlns="%s">'
            b"<body>%s</body></document>" % (WORD.encode(), body))


def second_text_prefix_first(xml):
    """The root binds the text namespace to svante: before text: (odftoolkit's
    EasyListForeignNamespaceMSO15_AOO.odt does so), and the second paragraph is spelt svante:."""
    xml = re.sub(rb"<office:document-content ",
                 b'<office:document-content xmlns:svante="%s" ' % ODF_TEXT.encode(), xml, count=1)
    xml = re.sub(rb'(<office:document-content[^>]*?) (xmlns:text="[^"]*")', rb"\1", xml, count=1)
    xml = xml.replace(b'xmlns:svante="%s"' % ODF_TEXT.encode(),
                      b'xmlns:svante="%s" xmlns:text="%s"' % (ODF_TEXT.encode(), ODF_TEXT.encode()))
    first = xml.index(b"<text:p ") + 1
    second = xml.index(b"<text:p ", first)
    end = xml.index(b"</text:p>", second) + len(b"</text:p>")
    return xml[:second] + xml[second:end].replace(b"text:", b"svante:") + xml[end:]


def default_text_namespace(xml):
    """The text namespace as the default one, its attributes still spelt text:."""
    xml = xml.replace(b"<office:document-content ",
                      b'<office:document-content xmlns="%s" ' % ODF_TEXT.encode(), 1)
    return re.sub(rb"(</?)text:", rb"\1", xml)


def docx_texts_and_fonts(path):
    return [(paragraph.text, [run.font.name for run in paragraph.runs])
            for paragraph in docx.Document(path).paragraphs]


def libreoffice_text(path, folder):
    out = os.path.join(folder, "text")
    subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"), "--headless",
         "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, path],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    name = os.path.splitext(os.path.basename(path))[0] + ".txt"
    with open(os.path.join(out, name), encoding="utf-8-sig") as f:
        return [line for line in f.read().splitlines() if line]


class Unusual(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=WORK)

    def path(self, name):
        return os.path.join(self.folder, name)


class Namespaces(Unusual):
    """Names are found by their namespace, however the part spells it, and what is written takes
    the part's own spelling."""

    def test_every_paragraph_is_converted_and_read_back(self):
        cases = [
            # (name, the maker, the part, how it is spelt, --from, what python-docx or odfpy reads)
            ("a second prefix for WordprocessingML first", leedsbit_docx, "word/document.xml",
             second_word_prefix_first, "leedsbit", [PALI, PALI]),
            ("WordprocessingML the default namespace", leedsbit_docx, "word/document.xml",
             default_word_namespace, "leedsbit", [PALI, PALI]),
            ("WordprocessingML the default namespace alone", leedsbit_docx, "word/document.xml",
             default_word_namespace_only, "ascii", ["bhagavā", "dhammaṃ"]),
            ("a second prefix for the text namespace first", leedsbit_odt, "content.xml",
             second_text_prefix_first, "leedsbit", [PALI, PALI, PALI]),
            ("the text namespace the default one", leedsbit_odt, "content.xml",
             default_text_namespace, "leedsbit", [PALI, PALI, PALI]),
        ]
        outputs = []
        for name, make, part, spell, source, expected in cases:
            with self.subTest(name):
                extension = os.path.splitext(part)[0] == "content" and ".odt" or ".docx"
                plain = self.path("plain" + extension)
                make(plain)
                unusual = self.path("%d%s" % (len(outputs), extension))
                changed(plain, unusual, part, spell)
                output = self.path("out-%d%s" % (len(outputs), extension))
                result = run("--from", source, "--to", "unicode", unusual, output)
                self.assertEqual(result.returncode, 0, result.stderr)
                if extension == ".docx":
                    self.assertEqual(docx_texts_and_fonts(output),
                                     [(text_, ["Times New Roman"]) for text_ in expected])
                else:
                    paragraphs = load(output).getElementsByType(text.P)
                    self.assertEqual([teletype.extractText(p) for p in paragraphs], expected)
                    with zipfile.ZipFile(output) as package:
                        content = ElementTree.fromstring(package.read("content.xml"))
                    # Each paragraph's text went into a span of the new style.
                    spans = content.iter("{%s}span" % ODF_TEXT)
                    self.assertEqual([span.get("{%s}style-name" % ODF_TEXT) for span in spans],
                                     ["AkkharinT1"] * len(expected))
                outputs.append((output, expected))
        for output, expected in outputs:
            with self.subTest("LibreOffice reads " + os.path.basename(output)):
                self.assertEqual(libreoffice_text(output, self.folder), expected)


class Messages(Unusual):
    """What a message repeats of the input cannot act on the terminal."""

    def assertAllShown(self, stderr):
        for byte in set(stderr.replace(b"\n", b"")):
            self.assertTrue(byte >= 0x20 and byte != 0x7F, (byte, stderr))
        self.assertNotIn(b"\xc2\x9b", stderr)
        self.assertNotIn(b"\xc2\x85", stderr)

    def test_the_input_is_shown_escaped(self):
        plain = self.path("plain.odt")
        leedsbit_odt(plain)
        mimetype = self.path("mimetype.odt")
        changed(plain, mimetype, "mimetype",
                lambda _: b"application/x\x1b[2K\rconverted\n\x1a")
        controls = self.path("controls.docx")
        document = docx.Document()
        document.add_paragraph().add_run(
            leedsbit("bhagavā") + "\u009b2K\u0085").font.name = LEEDSBIT
        document.save(controls)
        cases = [
            # (name, the input, its exit status, what its standard error says after its name)
            ("the mimetype of an .odt", mimetype, 1,
             [b" is not an OpenDocument text: its mimetype is "
              b"'application/x\\x1B[2K\\x0Dconverted\\x0A\\x1A'"]),
            ("C1 controls in a font's text", controls, 0,
             [b": word/document.xml, paragraph 1: U+%s is no character of LeedsBit PaliTranslit; "
              b"it is kept as it is, in the new font with its word" % code
              for code in (b"009B", b"0085")]),
        ]
        for name, source, status, said in cases:
            with self.subTest(name):
                result = run("--from", "leedsbit", "--to", "unicode", source,
                             self.path("out" + os.path.splitext(source)[1]))
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr, b"".join(
                    b"akkharin-convert: " + source.encode() + line + b"\n" for line in said))
                self.assertAllShown(result.stderr)


class Packages(Unusual):
    def test_a_part_may_have_text_after_its_root(self):
        cases = [
            # (name, the maker, what meta.xml's title becomes, what LibreOffice shows)
            ("meta.xml only copied", leedsbit_odt, None, [PALI, PALI, PALI]),
            ("meta.xml edited for a field that shows its title", title_field_odt, "dhammaṃ",
             [PALI]),
        ]
        for name, make, title, shown in cases:
            with self.subTest(name):
                plain = self.path("plain.odt")
                make(plain)
                trailing = self.path("trailing.odt")
                changed(plain, trailing, "meta.xml",
                        lambda data: data + b"\n<!-- a note -->text after the root\n")
                output = self.path("out.odt")
                result = run("--from", "leedsbit", "--to", "unicode", trailing, output)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with zipfile.ZipFile(trailing) as before, zipfile.ZipFile(output) as after:
                    expected = before.read("meta.xml")
                    if title:
                        expected = expected.replace(leedsbit(title).encode(), title.encode())
                    self.assertEqual(after.read("meta.xml"), expected)
                self.assertEqual(libreoffice_text(output, self.folder), shown)

    def test_two_archives_joined_end_to_end_are_said_to_be_so(self):
        cases = [
            # (name, the maker, the extension)
            ("two .docx", leedsbit_docx, ".docx"),
            ("two .odt", leedsbit_odt, ".odt"),
        ]
        for name, make, extension in cases:
            with self.subTest(name):
                one = self.path("one" + extension)
                make(one)
                with open(one, "rb") as f:
                    first = f.read()
                joined = self.path("joined" + extension)
                with open(joined, "wb") as f:
                    f.write(first + first)
                output = self.path("out" + extension)
                result = run("--from", "leedsbit", "--to", "unicode", joined, output)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(
                    result.stderr.decode(),
                    "akkharin-convert: %s is refused: it is two ZIP archives joined end to end, "
                    "the second from byte %d; a document is one archive\n" % (joined, len(first)))
                self.assertFalse(os.path.exists(output))


def start(args, work):
    global CONVERTER, WORK
    CONVERTER, WORK = args.converter, work


def main():
    run_tests("akkharin-unusual-", start)


if __name__ == "__main__":
    main()
