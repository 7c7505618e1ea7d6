"""--from auto and --detect on a labelled set: snippets of real Pali text (typed here, and the
sample) of 200 bytes, 1 KB and 10 KB in each font, in Unicode (NFC and NFD) and typed. At 1 KB
and up every snippet must convert exactly as the right --from converts it; at any size no output
may be wrong (below 1 KB the converter may refuse). The rates are printed for the README."""

import io
import os
import random
import re
import struct
import subprocess
import unicodedata
import unittest
import zipfile

CONVERT = os.environ["AKKHARIN_CONVERT"]
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
FONTS = ["csx", "leedsbit", "times-norman", "vriromanpali", "skt-times"]
SIZES = [200, 1000, 10000]
PER_SIZE = 40


def run(args, data):
    return subprocess.run([CONVERT, *args, "-", "-"], input=data, capture_output=True, timeout=60)


def run_on_file(name, data, before, after=(), text=False):
    """The converter run on a file of data named akkharin-NAME-PID.txt in TMPDIR, its path
    between the arguments before and after; the file is removed. Returns the run and the path."""
    folder = os.environ.get("TMPDIR", "/tmp")
    file = os.path.join(folder, "akkharin-%s-%d.txt" % (name, os.getpid()))
    with open(file, "wb") as f:
        f.write(data)
    try:
        return subprocess.run([CONVERT, *before, file, *after], capture_output=True, text=text,
                              timeout=60), file
    finally:
        os.remove(file)


def corpus():
    """Lines of typed Pali, shuffled into a text of about 200 KB."""
    lines = []
    for name in (os.path.join(HERE, "pali_typed.txt"), os.path.join(SOURCE, "samples", "dhammapada.txt")):
        with open(name, "rb") as f:
            lines += [l.rstrip(b"\r") for l in f.read().split(b"\n") if l.strip()]
    rng = random.Random(7)
    text = []
    while sum(map(len, text)) < 200000:
        rng.shuffle(lines)
        text += lines
    return b"\r\n".join(text) + b"\r\n"


def labelled_set():
    """(scheme, size, bytes) of every snippet."""
    typed = corpus()
    forms = {"ascii": typed}
    for font in FONTS + ["unicode"]:
        result = run(["--to", font], typed)
        assert result.returncode == 0, result.stderr
        forms[font] = result.stdout
    forms["unicode (NFD)"] = unicodedata.normalize("NFD", forms["unicode"].decode()).encode()
    rng = random.Random(11)
    snippets = []
    for scheme, data in forms.items():
        for size in SIZES:
            for _ in range(PER_SIZE):
                start = rng.randrange(0, len(data) - size)
                snippet = data[start:start + size]
                if scheme.startswith("unicode"):  # cut where a character starts and ends
                    snippet = snippet.decode("utf-8", "ignore").encode()
                snippets.append((scheme, size, snippet))
    return snippets


class LabelledSet(unittest.TestCase):
    def test_auto_converts_every_snippet_right_or_refuses_below_1_kb(self):
        outcomes = {}
        for scheme, size, snippet in labelled_set():
            right = run(["--from", scheme.split()[0], "--to", "unicode"], snippet)
            self.assertEqual(right.returncode, 0, right.stderr)
            auto = run(["--from", "auto", "--to", "unicode"], snippet)
            if auto.returncode == 0:
                outcome = "right" if auto.stdout == right.stdout else "WRONG"
            else:
                self.assertRegex(auto.stderr, rb"cannot tell|does not look like Pali")
                outcome = "refused"
            outcomes.setdefault((scheme, size), []).append(outcome)
            with self.subTest(scheme=scheme, size=size):
                self.assertNotEqual(outcome, "WRONG", snippet[:80])
                if size >= 1000:
                    self.assertEqual(outcome, "right", auto.stderr)
        for (scheme, size), results in sorted(outcomes.items(), key=lambda kv: (kv[0][1], kv[0][0])):
            print("%-14s %5d B: %2d of %d right, %d refused" % (
                scheme, size, results.count("right"), len(results), results.count("refused")))


# Text that is no Pali, written here: letters in Windows-1252 as a European editor saves them,
# English with a stray pattern or two, and a byte alone.
NOT_PALI = {
    "German": "Sehr geehrte Frau Müller,\r\nvielen Dank für Ihren Brief aus Köln. Wir haben uns "
              "sehr gefreut und kommen nächste Woche zu Besuch.\r\nMit freundlichen Grüßen,\r\n"
              "Jürgen Schäfer\r\n".encode("cp1252"),
    "French": "Chère Madame,\r\nje vous remercie de votre lettre. Nous serons très heureux de "
              "vous voir à Pâques, après le déjeuner au café.\r\nVeuillez agréer mes salutations "
              "distinguées.\r\n".encode("cp1252"),
    "Swedish": "Hej Anna!\r\nTack för ditt brev. Vi har det bra här i Göteborg och vädret är "
               "skönt. Kommer du till oss på midsommar?\r\nHälsningar från Björn och Åsa\r\n"
               .encode("cp1252"),
    "English": b'Aaron walked through the bazaar and said "no" to every offer; the shopkeeper '
               b'only smiled and went on with his tea.\r\n',
    "a lone 0x8C": b"\x8c",
}


class NotPali(unittest.TestCase):
    def test_auto_refuses_text_that_is_no_pali_and_writes_nothing(self):
        for name, text in NOT_PALI.items():
            with self.subTest(name):
                result = run(["--from", "auto", "--to", "unicode"], text)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr, b"akkharin-convert: standard input does not look "
                                                b"like Pali in any of the schemes: give --from\n")

    def test_detect_says_not_pali_with_its_evidence(self):
        for name, text in NOT_PALI.items():
            with self.subTest(name):
                result, file = run_on_file("notpali", text, ["--detect"], text=True)
                self.assertEqual((result.returncode, result.stderr), (1, ""))
                self.assertRegex(result.stdout, r"^%s: not-pali  (sure|likely)  .*(words? not "
                                                r"shaped like Pali|no word to go by)" % file)
                if name != "English" and name != "a lone 0x8C":
                    self.assertIn("in Windows-1252", result.stdout)

    def test_a_stray_pattern_in_english_is_no_pali(self):
        # Each of these was read as typed Pali: "bazār", "Āron", "ṅo".
        for text in [b"We met in the bazaar.\n", b"Aaron is here.\n", b'She said "no" twice.\n']:
            with self.subTest(text):
                result = run(["--from", "auto", "--to", "unicode"], text)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr, b"akkharin-convert: standard input does not look "
                                                b"like Pali in any of the schemes: give --from\n")


class BinaryInput(unittest.TestCase):
    """Any bytes are converted as text, as before, but a known binary start is told."""

    @staticmethod
    def zip_of(*entries):
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as archive:
            for name, content in entries:
                archive.writestr(zipfile.ZipInfo(name), content)
        return data.getvalue()

    def test_a_text_input_that_begins_as_a_binary_file_is_told(self):
        cases = [
            ("PDF", b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "looks like a PDF file, not text"),
            ("PNG", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "looks like a PNG image, not text"),
            ("JPEG", b"\xff\xd8\xff\xe0\0\x10JFIF", "looks like a JPEG image, not text"),
            ("gzip", b"\x1f\x8b\x08\0\0\0\0\0", "looks like a gzip archive, not text"),
            ("OLE", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(100),
             "looks like a Word 97-2003 document (an OLE compound file), not text: name it .doc "
             "to convert it"),
            ("Word", self.zip_of(("[Content_Types].xml", "<Types/>"), ("word/document.xml", "<w/>")),
             "looks like a Word document, not text: name it .docx to convert it"),
            ("ODF", self.zip_of(("mimetype", "application/vnd.oasis.opendocument.text"),
                                ("content.xml", "<x/>")),
             "looks like an OpenDocument text, not text: name it .odt to convert it"),
            ("ZIP", self.zip_of(("notes.txt", "hello")),
             "looks like a ZIP archive, not text: if it is a document, name it .docx or .odt to "
             "convert it"),
        ]
        for name, data, warning in cases:
            with self.subTest(name):
                result, file = run_on_file("binary", data,
                                           ["--from", "leedsbit", "--to", "unicode"], ["-"])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout, "still converted as text")
                self.assertEqual(result.stderr.decode().splitlines()[0],
                                 "akkharin-convert: %s %s" % (file, warning))

    def test_a_pipe_is_not_waited_for_only_to_tell_a_binary_file(self):
        # From a font, a pipe's conversion goes on as its bytes come; from auto, its first bytes
        # decide the scheme anyway, and tell a binary file too.
        data = b"%PDF-1.4 Eva\xb5\n"
        told = run(["--from", "leedsbit", "--to", "unicode"], data)
        self.assertEqual((told.returncode, told.stdout, told.stderr), (0, "%PDF-1.4 Evaṃ\n".encode(), b""))
        told = run(["--from", "auto", "--to", "unicode"], data)
        self.assertEqual(told.stderr.decode().splitlines()[0],
                         "akkharin-convert: standard input looks like a PDF file, not text")

    def test_what_an_archive_is_is_told_from_all_the_bytes_looked_at(self):
        # The first entry's header past the first 512 bytes: what decides --from auto, and
        # --detect, holds it; a conversion from a font looks at no more than 512.
        info = zipfile.ZipInfo("mimetype")
        info.extra = struct.pack("<HH", 0xCAFE, 596) + bytes(596)
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as archive:
            archive.writestr(info, "application/vnd.oasis.opendocument.text")
            archive.writestr(zipfile.ZipInfo("content.xml"), "<x/>")
        file = os.path.join(os.environ.get("TMPDIR", "/tmp"), "akkharin-odt-%d.txt" % os.getpid())
        with open(file, "wb") as f:
            f.write(data.getvalue())
        try:
            told = {}
            for name, args in [("auto", ["--from", "auto", "--to", "unicode", file, "-"]),
                               ("detect", ["--detect", file]),
                               ("font", ["--from", "leedsbit", "--to", "unicode", file, "-"])]:
                result = subprocess.run([CONVERT, *args], capture_output=True, timeout=60)
                told[name] = result.stderr.decode().splitlines()[0]
        finally:
            os.remove(file)
        odt = "akkharin-convert: %s looks like an OpenDocument text, not text: name it .odt to " \
              "convert it" % file
        self.assertEqual(told, {
            "auto": odt, "detect": odt,
            "font": "akkharin-convert: %s looks like a ZIP archive, not text: if it is a document, "
                    "name it .docx or .odt to convert it" % file})

    def test_text_is_not_told(self):
        for text in [b"%PD", b"PK", b"Evam me sutam\r\n"]:
            with self.subTest(text):
                self.assertEqual(run(["--to", "unicode"], text).stderr, b"")


class Detect(unittest.TestCase):
    def detect(self, *files):
        return subprocess.run([CONVERT, "--detect", *files], capture_output=True, text=True,
                              timeout=60)

    def test_each_file_gets_a_line_with_scheme_certainty_and_evidence(self):
        folder = os.environ.get("TMPDIR", "/tmp")
        typed = corpus()[:3000]
        files = {}
        for scheme in ["ascii", "unicode", "leedsbit", "csx"]:
            data = typed if scheme == "ascii" else run(["--to", scheme], typed).stdout
            files[scheme] = os.path.join(folder, "akkharin-detect-%d-%s.txt" % (os.getpid(), scheme))
            with open(files[scheme], "wb") as f:
                f.write(data)
        plain = os.path.join(folder, "akkharin-detect-%d-plain.txt" % os.getpid())
        with open(plain, "wb") as f:
            f.write(b"Hello world\n")
        try:
            result = self.detect(*files.values(), plain)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            lines = result.stdout.splitlines()
            self.assertEqual(len(lines), 5)
            for line, (scheme, name) in zip(lines, files.items()):
                self.assertTrue(line.startswith("%s: %s  sure  " % (name, scheme)), line)
            self.assertRegex(lines[2], r"ā×\d+ .*, no byte outside the font$")
            self.assertEqual(lines[4], plain + ": ascii  sure  ASCII without typed patterns, "
                                              "which every scheme reads the same")
        finally:
            for name in [*files.values(), plain]:
                os.remove(name)

    def test_text_that_does_not_decide_is_not_converted(self):
        # One byte, a letter in several fonts, with nothing around it to tell them apart.
        result = run(["--from", "auto", "--to", "unicode"], b"\xf1\n")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(),
                         r"^akkharin-convert: cannot tell [a-z-]+(, [a-z-]+)* (from|or) [a-z-]+ in "
                         r"standard input \(0xF1 is .+\): give --from\n$")
        self.assertEqual(result.stdout, b"")

    def test_fonts_that_read_a_text_alike_are_named(self):
        # LeedsBit and Times_Norman differ in the cerebral t alone, which this text does not hold.
        text = b"Eva\xb5 me suta\xb5, bhagav\x8c dhamma\xb5 sara\xf6a\xb5 gacch\x8cmi.\r\n"
        result = run(["--from", "auto", "--to", "unicode"], text)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Evaṃ me sutaṃ, bhagavā dhammaṃ saraṇaṃ gacchāmi.\r\n".encode())
        self.assertEqual(result.stderr, b"akkharin-convert: standard input: read as leedsbit; "
                                        b"times-norman would read it the same\n")

    def test_the_default_stays_ascii(self):
        self.assertEqual(run([], b"\x8caa\n").stdout, "Œā\n".encode())


def table(name):
    """(name, text) of each line of a fixture: a name, a tab, the text; # starts a comment."""
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return [tuple(line.rstrip("\n").split("\t")) for line in f if line.strip() and not line.startswith("#")]


SCRIPTS = ["devanagari", "bengali", "gurmukhi", "gujarati", "telugu", "kannada", "malayalam",
           "sinhala", "myanmar", "thai", "lao", "khmer", "tai-tham", "tibetan", "brahmi", "cyrillic"]


def prose_encodings(text):
    """(encoding, bytes) of a snippet of prose in each form a file of it takes: UTF-8, UTF-16 with
    either byte-order mark, Windows-1252 where it holds every letter, and ASCII with the marks
    taken off."""
    forms = [("UTF-8", text.encode()), ("UTF-16LE", b"\xff\xfe" + text.encode("utf-16-le")),
             ("UTF-16BE", b"\xfe\xff" + text.encode("utf-16-be"))]
    try:
        forms.append(("Windows-1252", text.encode("cp1252")))
    except UnicodeEncodeError:
        pass
    forms.append(("ASCII", unicodedata.normalize("NFKD", text).encode("ascii", "ignore")))
    return [(name, data) for i, (name, data) in enumerate(forms)
            if all(data != other for _, other in forms[:i])]


def edition_readings(text):
    """(reading, bytes, --from) of a passage of real Pali in every scheme and script the engine
    writes, and in NFD and UTF-16."""
    unicode = text.encode()
    readings = [("unicode", unicode, "unicode"),
                ("unicode NFD", unicodedata.normalize("NFD", text).encode(), "unicode"),
                ("unicode UTF-16LE", b"\xff\xfe" + text.encode("utf-16-le"), "unicode"),
                ("unicode UTF-16BE", b"\xfe\xff" + text.encode("utf-16-be"), "unicode")]
    for scheme in ["ascii"] + FONTS + SCRIPTS:
        result = run(["--from", "unicode", "--to", scheme, "--line-end", "lf", "--replace-unknown"],
                     unicode + b"\n")
        assert result.returncode == 0, (scheme, result.stderr)
        readings.append((scheme, result.stdout, scheme))
    return readings


class ProseAndEditions(unittest.TestCase):
    """Prose of other languages in every encoding is no Pali; real Pali in every reading is."""

    # Sanskrit stripped of its marks is written as Pali without its marks is: a short verse of it
    # has too few words that Pali would not have to be refused.
    SHAPED_LIKE_PALI = {("Sanskrit (a verse)", "ASCII")}

    def test_prose_in_every_encoding_is_refused_and_told_not_pali(self):
        refused = total = 0
        for language, text in table("prose.txt"):
            for encoding, data in prose_encodings(text):
                if (language, encoding) in self.SHAPED_LIKE_PALI:
                    continue
                total += 1
                with self.subTest(language=language, encoding=encoding):
                    result = run(["--from", "auto", "--to", "sinhala"], data)
                    refused += result.returncode == 1 and b"does not look like Pali" in result.stderr
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(b"does not look like Pali", result.stderr)
        print("prose: %d of %d refused" % (refused, total))

    def test_detect_names_what_tells_the_text(self):
        # (name, bytes, the start of what --detect says after the file's name)
        cases = [
            ("Sanskrit in IAST", "dharmakṣetre kurukṣetre samavetā yuyutsavaḥ māmakāḥ pāṇḍavāś "
             "caiva kim akurvata sañjaya\n".encode(), r"not-pali  sure  Sanskrit letters ḥ×2 ṣ×2 ś×1, "),
            ("Japanese typed with double vowels", b"Chiisai inu to ookii neko desu.\n",
             r"not-pali  (sure|likely)  "),
            ("French in UTF-16", b"\xff\xfe" + "Nous serons très heureux de vous voir à Pâques, "
             "après le déjeuner.\n".encode("utf-16-le"),
             r"not-pali  (sure|likely)  è×2 à×1 â×1 \(letters Pali does not have\), .*, in UTF-16$"),
            ("Pali in UTF-16", b"\xfe\xff" + "Evaṃ me sutaṃ.\n".encode("utf-16-be"),
             r"unicode  sure  ṃ×2, UTF-16$"),
            ("Sinhala in UTF-16", b"\xff\xfe" + "බුද්ධං සරණං ගච්ඡාමි\n".encode("utf-16-le"),
             r"sinhala  sure  .*, in UTF-16$"),
            ("Pali written without its marks", b"Buddham saranam gacchami. Dhammam saranam "
             b"gacchami. Sangham saranam gacchami.\n", r"ascii  sure  "),
            ("typed Pali with an en dash", "Eva.m me suta.m – eka.m samaya.m bhagavaa\n".encode(),
             r"ascii  (sure|likely)  "),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                result, file = run_on_file("verdict", data, ["--detect"], text=True)
                self.assertRegex(result.stdout, "^%s: %s" % (re.escape(file), expected))

    def test_real_pali_in_every_reading_is_read_right(self):
        right = total = 0
        for source, text in table("pali_editions.txt"):
            for reading, data, scheme in edition_readings(text):
                total += 1
                with self.subTest(source=source, reading=reading):
                    expected = run(["--from", scheme, "--to", "unicode"], data)
                    auto = run(["--from", "auto", "--to", "unicode"], data)
                    right += auto.returncode == 0 and auto.stdout == expected.stdout
                    self.assertEqual(auto.returncode, 0, auto.stderr)
                    self.assertEqual(auto.stdout, expected.stdout)
        print("editions: %d of %d read right" % (right, total))


if __name__ == "__main__":
    unittest.main()
