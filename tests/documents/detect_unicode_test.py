"""Under --from auto, a document in none of the fonts whose text is Pali in Unicode is converted
from Unicode into a script or the typed scheme, as a text file of it is; into Unicode, and for
text that is no Pali, nothing is converted. Fixtures are made with python-docx and saved as .odt by
LibreOffice; the outputs are read back with python-docx and odfpy.

    detect_unicode_test.py --converter PATH [unittest arguments]
"""

import os
import subprocess
import sys
import unittest

import docx
from odf import opendocument, teletype
from odf import text as odftext

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import run_tests  # noqa: E402

CONVERTER = None
WORK = None

PALI = "Evaṃ me sutaṃ: ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati jetavane anāthapiṇḍikassa ārāme."
ENGLISH = "Thus have I heard. At one time the Blessed One was staying near Savatthi in the grove."


def texts(name):
    if name.endswith(".odt"):
        return [teletype.extractText(p) for p in
                opendocument.load(name).getElementsByType(odftext.P)]
    return [p.text for p in docx.Document(name).paragraphs]


def convert(*args, stdin=None):
    return subprocess.run([CONVERTER, *args], input=stdin, capture_output=True, timeout=120)


class FromUnicode(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name, text in [("pali", PALI), ("english", ENGLISH)]:
            document = docx.Document()
            document.add_paragraph(text)
            document.save(os.path.join(WORK, name + ".docx"))
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"),
                        "--headless", "--convert-to", "odt", "--outdir", WORK,
                        os.path.join(WORK, "pali.docx")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)

    def test_a_unicode_document_reads_as_unicode_into_a_script_or_typed(self):
        cases = [  # input, --to, converted as by --from unicode
            ("pali.docx", "sinhala", True),
            ("pali.odt", "thai", True),
            ("pali.docx", "ascii", True),
            ("pali.docx", "unicode", False),
            ("pali.docx", "leedsbit", False),
            ("english.docx", "sinhala", False),
        ]
        for name, target, converted in cases:
            with self.subTest(name=name, to=target):
                source = os.path.join(WORK, name)
                auto, chosen = (os.path.join(WORK, f"{how}-{target}-{name}")
                                for how in ("auto", "unicode"))
                result = convert("--from", "auto", "--to", target, source, auto)
                self.assertEqual(result.returncode, 0, result.stderr)
                said = result.stderr.decode().splitlines()
                if converted:
                    self.assertEqual(said[0], f"akkharin-convert: {source}: no text is in one of "
                                     "the fonts; read as unicode, which its text is in")
                    self.assertRegex(said[1], r": converted \d+ characters from Unicode \(UTF-8\)$")
                    convert("--from", "unicode", "--to", target, source, chosen)
                    self.assertEqual(texts(auto), texts(chosen))
                    self.assertNotEqual(texts(auto), texts(source))
                    # The same text as a text file of it gives.
                    text = convert("--from", "auto", "--to", target, "-", "-",
                                   stdin=texts(source)[0].encode()).stdout.decode()
                    self.assertEqual(texts(auto)[0], text.rstrip("\r\n"))
                else:
                    self.assertEqual(len(said), 1, said)
                    self.assertIn(": nothing converted: ", said[0])
                    self.assertEqual(texts(auto), texts(source))


def start(arguments, work):
    global CONVERTER, WORK
    CONVERTER, WORK = arguments.converter, work


if __name__ == "__main__":
    run_tests("akkharin-detect-unicode-", start, verbosity=1)
