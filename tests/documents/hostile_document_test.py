"""Documents that are damaged, malformed or built to hurt, given to the built akkharin-convert.

Each is made from a python-docx document: a part changed with Python's zipfile, an entry
encrypted with libzip's ziptool, bytes appended. What is refused must say why, naming the input
and the part, with exit 1 and nothing written; what is accepted must read back in python-docx and
LibreOffice.

    hostile_document_test.py --converter PATH [--fail-calls PATH] [--sanitized] [unittest args]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings
import zipfile

import docx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import LEEDSBIT, leedsbit  # noqa: E402

CONVERTER = None
FAIL_CALLS = None  # the preloadable library that fails the Nth call of a system call
SANITIZED = False
WORK = None

# What the one paragraph of the fixture holds, in LeedsBit and converted to Unicode.
PALI = "bhagavā dhammaṃ"


def make_leedsbit_docx(target):
    document = docx.Document()
    document.add_paragraph().add_run(leedsbit(PALI)).font.name = LEEDSBIT
    document.save(target)


def with_part(source, target, name, data, extra=()):
    """A copy of the package with the part's bytes replaced, and entries (name, bytes) added.
    data may be a list of pieces, written one at a time, so that no test holds a large part."""
    pieces = [data] if isinstance(data, bytes) else data
    with zipfile.ZipFile(source) as old, \
            zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as new:
        for entry in old.namelist():
            if entry != name:
                new.writestr(entry, old.read(entry))
                continue
            with new.open(entry, "w") as part:
                for piece in pieces:
                    part.write(piece)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # zipfile warns of a duplicate name, as it should
            for entry, bytes_ in extra:
                new.writestr(entry, bytes_)


def run(*args, env=None):
    """The converter's CompletedProcess, with its peak memory in kB as .peak: as /usr/bin/time
    measures it, for a child of this test would start with the test's own memory."""
    with tempfile.NamedTemporaryFile() as peak:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, CONVERTER, *args],
                                capture_output=True, text=True, env=env, timeout=300)
        result.peak = int(peak.read().split()[-1])
    return result


class Hostile(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=WORK)
        self.source = os.path.join(self.folder, "in.docx")
        make_leedsbit_docx(self.source)

    def make(self, name, data=None):
        """A fixture of the given bytes, or a copy of the plain document."""
        target = os.path.join(self.folder, name)
        if data is None:
            shutil.copyfile(self.source, target)
        else:
            with open(target, "wb") as f:
                f.write(data)
        return target

    def assertRefused(self, input_path, message, output=None, env=None, source="leedsbit"):
        """The conversion fails with exactly this message after the input's name, leaving the
        input as it was and no file beside it."""
        with open(input_path, "rb") as f:
            before = f.read()
        listing = sorted(os.listdir(self.folder))
        output = output or os.path.join(self.folder, "out.docx")
        result = run("--from", source, "--to", "unicode", input_path, output, env=env)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, "akkharin-convert: " + message + "\n")
        with open(input_path, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(self.folder)), listing)
        return result


class MalformedXml(Hostile):
    """pugixml alone makes something of each of these and writes it back changed."""

    CASES = [
        # (name, what replaces the paragraph's text, expat's words)
        ("undeclared entity", b"bhagav&xxe;", "undefined entity"),
        ("reference to a surrogate", b"bhagav&#xD800;", "reference to invalid character number"),
        ("reference past U+10FFFF", b"bhagav&#x110000;", "reference to invalid character number"),
        ("Latin-1 byte in UTF-8", b"bhagav\xe9", "not well-formed (invalid token)"),
    ]

    def test_each_is_refused_with_the_part_and_line(self):
        with zipfile.ZipFile(self.source) as package:
            body = package.read("word/document.xml")
        text = leedsbit(PALI).encode()
        self.assertIn(text, body)
        for name, bad, words in self.CASES:
            for declared in (True, False):
                with self.subTest(name, declared=declared):
                    data = body.replace(text, bad)
                    if not declared:  # UTF-8 then by default, as XML has it
                        data = data[data.index(b"?>") + 2:]
                    line = data[:data.index(bad)].count(b"\n") + 1
                    broken = os.path.join(self.folder, "broken.docx")
                    with_part(self.source, broken, "word/document.xml", data)
                    self.assertRefused(
                        broken, "%s cannot be read: word/document.xml, line %d, is not "
                        "well-formed XML: %s" % (broken, line, words))
                    os.remove(broken)

    def test_a_part_that_is_not_a_story_is_checked_too(self):
        with zipfile.ZipFile(self.source) as package:
            styles = package.read("word/styles.xml")
        broken = os.path.join(self.folder, "broken.docx")
        at = styles.index(b"<w:style ")
        with_part(self.source, broken, "word/styles.xml", styles[:at] + b"&xxe;" + styles[at:])
        self.assertRefused(broken, "%s cannot be read: word/styles.xml, line %d, is not "
                           "well-formed XML: undefined entity"
                           % (broken, styles[:at].count(b"\n") + 1))


class Memory(Hostile):
    LIMIT = 64 << 20  # the XML that a document may unpack to, all the parts read together

    def test_xml_past_the_limit_is_refused_before_it_is_read(self):
        # Empty paragraphs pack about 560:1, within the ratio that stops a ZIP bomb.
        with zipfile.ZipFile(self.source) as package:
            head, tail = package.read("word/document.xml").split(b"</w:body>")
        block = b"<w:p/>" * (1 << 16)
        blocks = self.LIMIT // len(block) + 1
        bomb = os.path.join(self.folder, "paragraphs.docx")
        with_part(self.source, bomb, "word/document.xml",
                  (piece for pieces in ([head], [block] * blocks, [b"</w:body>" + tail])
                   for piece in pieces))
        with zipfile.ZipFile(bomb) as package:
            info = package.getinfo("word/document.xml")
            self.assertLess(info.file_size / info.compress_size, 1000)
        result = self.assertRefused(
            bomb, "%s is refused: word/document.xml would unpack to %d bytes, past the %d bytes "
            "that a document may unpack to" % (bomb, info.file_size, self.LIMIT))
        if not SANITIZED:  # the sanitizers' own bookkeeping takes memory of its own
            self.assertLess(result.peak, 32 << 10, "peak memory in kB")

    def test_xml_whose_tree_would_take_too_much_memory_is_refused(self):
        with zipfile.ZipFile(self.source) as package:
            head, tail = package.read("word/document.xml").split(b"</w:body>")
        form_default = (b'<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:textInput>'
                        b'<w:default w:val="', b'"/></w:textInput></w:ffData></w:fldChar></w:r>')
        cases = [
            # (name, a MiB of the part, how many of them, --from, what comes before and after
            # them in the paragraph): the tree outgrows its budget
            # An element and a space, the most nodes that XML can hold in its bytes: pugixml's
            # tree takes 26 bytes for each, so 24 MiB would take 620 MB as it is parsed.
            ("parsed", b"<a/> " * ((1 << 20) // 5), 24, "leedsbit", (b"", b"")),
            # Runs of "aa", each of which gets a font of its own: 20 MiB parse within the budget,
            # and grow past it as they are converted.
            ("edited", b"<w:r><w:t>aa</w:t></w:r>" * ((1 << 20) // 24), 20, "ascii", (b"", b"")),
            # A form field's default, converted beside the paragraph's text, is charged as the
            # text is.
            ("form field default", b"a" * (1 << 20), 20, "ascii", form_default),
        ]
        for name, mib, count, source, (before, after) in cases:
            with self.subTest(name):
                dense = os.path.join(self.folder, "dense.docx")
                with_part(self.source, dense, "word/document.xml",
                          [head, b"<w:p>" + before, *[mib] * count,
                           after + b"</w:p></w:body>" + tail])
                self.assertRefused(
                    dense, "%s is refused: word/document.xml would take more than %d bytes of "
                    "memory to edit, the most that a document's XML may take" % (dense, 512 << 20),
                    source=source)
                os.remove(dense)


class DamagedPackage(Hostile):
    def test_an_encrypted_entry_is_said_to_be_one(self):
        encrypted = self.make("encrypted.docx")
        with zipfile.ZipFile(encrypted) as package:
            index = package.namelist().index("docProps/thumbnail.jpeg")
        subprocess.run(["ziptool", encrypted, "set_file_encryption", str(index), "AES-256",
                        "secret"], check=True)
        self.assertRefused(encrypted,
                           encrypted + " is refused: docProps/thumbnail.jpeg is encrypted")

    def test_two_entries_of_one_name_are_refused(self):
        twice = os.path.join(self.folder, "twice.docx")
        with zipfile.ZipFile(self.source) as package:
            styles = package.read("word/styles.xml")
        with_part(self.source, twice, None, None, extra=[("word/styles.xml", styles)])
        self.assertRefused(twice, twice + " is refused: it holds two entries named word/styles.xml")


class FullDisk(Hostile):
    def test_a_full_disk_is_said_as_for_text_files(self):
        full = os.path.join(self.folder, "full.docx")
        os.symlink("/dev/full", full)
        self.assertRefused(self.source, "Disk full while accessing %s." % full, output=full)

    def test_a_full_disk_under_a_named_output_leaves_the_old_one(self):
        if not FAIL_CALLS:
            self.skipTest("no preloadable failure library in this build")
        old = self.make("old.docx", b"the old output")
        env = dict(os.environ, LD_PRELOAD=FAIL_CALLS, AKKHARIN_FAIL_CALL="pwrite",
                   AKKHARIN_FAIL_AT="3", AKKHARIN_FAIL_ERRNO="28")
        self.assertRefused(self.source, "Disk full while accessing %s." % old, output=old,
                           env=env)
        with open(old, "rb") as f:
            self.assertEqual(f.read(), b"the old output")


class TrailingBytes(Hostile):
    """Word, unzip, Python's zipfile and LibreOffice read a package with bytes after its end."""

    def test_a_document_with_bytes_after_its_end_converts(self):
        for tail in (b"\0", b"\r\n", b"garbage after the end"):
            with self.subTest(tail=tail):
                with open(self.source, "rb") as f:
                    longer = self.make("longer.docx", f.read() + tail)
                output = os.path.join(self.folder, "out.docx")
                result = run("--from", "leedsbit", "--to", "unicode", longer, output)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                runs = docx.Document(output).paragraphs[0].runs
                self.assertEqual("".join(run.text for run in runs), PALI)
                self.assertEqual({run.font.name for run in runs}, {"Times New Roman"})
                shown = os.path.join(self.folder, "shown")
                subprocess.run(
                    ["soffice", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"),
                     "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8",
                     "--outdir", shown, output],
                    check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
                with open(os.path.join(shown, "out.txt"), encoding="utf-8-sig") as f:
                    self.assertEqual(f.read().strip(), PALI)
                shutil.rmtree(shown)
                os.remove(output)
                os.remove(longer)

    def test_a_damaged_directory_is_still_refused_with_bytes_after_it(self):
        with open(self.source, "rb") as f:
            whole = f.read()
        directory = whole.rindex(b"PK\x01\x02")  # the last entry of the directory
        damaged = self.make("damaged.docx", whole[:directory] + b"PK\x09\x09" +
                            whole[directory + 4:] + b"\0")
        self.assertRefused(damaged, damaged + " is cut short or damaged: its ZIP directory "
                           "does not match its contents")


class OpenedOnce(Hostile):
    """The input is opened once and read once, whatever the package holds; a second open could
    meet another file put in its place meanwhile."""

    def test_the_input_is_opened_once(self):
        strace = shutil.which("strace")
        if strace is None:
            self.skipTest("strace is not installed")
        with open(self.source, "rb") as f:
            whole = f.read()
        for name, data in (("plain.docx", whole), ("longer.docx", whole + b"\0")):
            with self.subTest(name=name):
                document = self.make(name, data)
                log = os.path.join(self.folder, "calls")
                output = os.path.join(self.folder, "out.docx")
                # LeakSanitizer cannot run under ptrace; every other run checks for leaks.
                env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0") if SANITIZED else None
                result = subprocess.run(
                    [strace, "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", log,
                     CONVERTER, "--from", "leedsbit", "--to", "unicode", document, output],
                    capture_output=True, text=True, env=env, timeout=300)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                with open(log, encoding="utf-8", errors="replace") as f:
                    opens = [line for line in f if '"' + document + '"' in line]
                self.assertEqual(len(opens), 1, "".join(opens))
                os.remove(output)
                os.remove(log)


def main():
    global CONVERTER, FAIL_CALLS, SANITIZED, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--converter", required=True)
    parser.add_argument("--fail-calls", default="")
    parser.add_argument("--sanitized", action="store_true")
    args, rest = parser.parse_known_args()
    CONVERTER = os.path.abspath(args.converter)
    FAIL_CALLS = args.fail_calls
    SANITIZED = args.sanitized
    WORK = tempfile.mkdtemp(prefix="akkharin-hostile-")
    try:
        unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
