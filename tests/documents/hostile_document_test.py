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
from fixtures import LEEDSBIT, leedsbit, run_tests  # noqa: E402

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


    def test_parts_that_are_only_copied_are_checked_too(self):
        """Word and LibreOffice refuse a package with any part that is not well formed, so a
        copy of one would not open either."""
        for name in ("docProps/core.xml", "[Content_Types].xml", "customXml/item1.xml",
                     "customXml/_rels/item1.xml.rels"):
            with self.subTest(name):
                with zipfile.ZipFile(self.source) as package:
                    data = package.read(name)
                broken = os.path.join(self.folder, "broken.docx")
                at = data.index(b"?>") + 2
                with_part(self.source, broken, name, data[:at] + b"\n<a>&xxe;</a>" + data[at:])
                self.assertRefused(broken, "%s cannot be read: %s, line 2, is not well-formed "
                                   "XML: undefined entity" % (broken, name))
                os.remove(broken)
        with self.subTest("UTF-16"):
            # A part that is only copied may be in UTF-16, and is checked as such.
            with zipfile.ZipFile(self.source) as package:
                item = package.read("customXml/item1.xml").decode("utf-8")
            at = item.index("?>") + 2
            item = item[:at].replace("UTF-8", "UTF-16") + "\n<a>&xxe;</a>" + item[at:]
            broken = os.path.join(self.folder, "broken.docx")
            with_part(self.source, broken, "customXml/item1.xml",
                      b"\xff\xfe" + item.encode("utf-16-le"))
            self.assertRefused(broken, "%s cannot be read: customXml/item1.xml, line 2, is not "
                               "well-formed XML: undefined entity" % broken)


class Memory(Hostile):
    LIMIT = 64 << 20  # the XML that one part may unpack to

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
            "that a part of a document may unpack to" % (bomb, info.file_size, self.LIMIT))
        if not SANITIZED:  # the sanitizers' own bookkeeping takes memory of its own
            self.assertLess(result.peak, 32 << 10, "peak memory in kB")

    def test_many_headers_that_fit_in_memory_all_convert(self):
        # Each header as Word writes it, with its root's many namespaces: 4 KiB, so that the
        # headers together unpack to more than the most that one part may.
        count = 17_000
        with zipfile.ZipFile(self.source) as package:
            root = package.read("word/document.xml").split(b"<w:body>")[0].split(b"<w:document")[1]
        declarations = b"".join(b' xmlns:ns%d="urn:example:namespace:%d"' % (i, i)
                                for i in range(70))
        header = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:hdr' + root[:-1] +
                  declarations + b'><w:p><w:r><w:rPr><w:rFonts w:ascii="' + LEEDSBIT.encode() +
                  b'" w:hAnsi="' + LEEDSBIT.encode() + b'"/></w:rPr><w:t>' +
                  leedsbit(PALI).encode() + b"</w:t></w:r></w:p></w:hdr>")
        self.assertGreater(count * len(header), self.LIMIT)
        relationships = b"".join(
            b'<Relationship Id="rIdH%d" Type="http://schemas.openxmlformats.org/officeDocument/'
            b'2006/relationships/header" Target="h%d.xml"/>' % (i, i) for i in range(count))

        def more(info, data):
            if info.filename == "word/_rels/document.xml.rels":
                data = data.replace(b"</Relationships>", relationships + b"</Relationships>")
            return info, data

        many = os.path.join(self.folder, "headers.docx")
        rewritten(self.source, many, more)
        with zipfile.ZipFile(many, "a", zipfile.ZIP_DEFLATED) as package:
            for i in range(count):
                package.writestr("word/h%d.xml" % i, header)
        output = os.path.join(self.folder, "out.docx")
        result = run("--from", "leedsbit", "--to", "unicode", many, output)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with zipfile.ZipFile(output) as package:
            self.assertIn(PALI.encode(), package.read("word/h%d.xml" % (count - 1)))
        if not SANITIZED:
            self.assertLess(result.peak, 512 << 10, "peak memory in kB")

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


def rewritten(source, target, change):
    """A copy of the package made by zipfile, each entry's ZipInfo and bytes passed through
    change(info, data), which returns the pair to write or None to leave the entry out."""
    with zipfile.ZipFile(source) as old, \
            zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            kept = change(info, old.read(info))
            if kept is not None:
                new.writestr(*kept)


def unicode_path(name, raw_name):
    """An Info-ZIP Unicode path extra field (0x7075) that names the entry whose raw name is
    raw_name: version 1, the CRC-32 of the raw name, the UTF-8 name."""
    import binascii
    import struct
    data = struct.pack("<BI", 1, binascii.crc32(raw_name.encode())) + name.encode()
    return struct.pack("<HH", 0x7075, len(data)) + data


class EntryNames(Hostile):
    def test_names_that_readers_may_take_for_another_are_refused(self):
        with zipfile.ZipFile(self.source) as package:
            body = package.read("word/document.xml")
        decoy = body.replace(leedsbit(PALI).encode(), b"decoy")

        def swapped(info, data):
            # Each of two entries names the other in its Unicode path field, which libzip reads
            # and Word, LibreOffice and zipfile do not.
            if info.filename == "word/document.xml":
                info.extra = unicode_path("word/decoy.xml", info.filename)
            return info, data

        def with_decoy(target):
            rewritten(self.source, target, swapped)
            with zipfile.ZipFile(target, "a") as package:
                info = zipfile.ZipInfo("word/decoy.xml")
                info.extra = unicode_path("word/document.xml", info.filename)
                package.writestr(info, decoy)

        cases = [
            # (name, how the package is made, the message after its name)
            ("one name in two letter cases",
             lambda target: with_part(self.source, target, None, None,
                                      extra=[("Word/Document.xml", decoy)]),
             " is refused: it holds two entries named word/document.xml and Word/Document.xml,"
             " which differ only in letter case"),
            ("a Unicode path that names another entry", with_decoy,
             " is refused: its entry named word/document.xml is named word/decoy.xml by its"
             " Info-ZIP Unicode path field"),
        ]
        for name, make, message in cases:
            with self.subTest(name):
                target = os.path.join(self.folder, "names.docx")
                make(target)
                self.assertRefused(target, target + message)
                os.remove(target)


class LocalHeaders(Hostile):
    """A local header that differs from the directory only in its time is read, as Word,
    LibreOffice, zipfile and unzip read it; one that differs in what decides the entry's bytes is
    not."""

    def patched(self, name, at, change, source=None):
        """A copy of the fixture (or of source) whose local header of the entry has the two bytes
        at offset at changed by change(value)."""
        import struct
        source = source or self.source
        with zipfile.ZipFile(source) as package:
            offset = package.getinfo(name).header_offset
        with open(source, "rb") as f:
            data = bytearray(f.read())
        value, = struct.unpack_from("<H", data, offset + at)
        struct.pack_into("<H", data, offset + at, change(value))
        return self.make("patched.docx", bytes(data))

    def test_a_time_that_differs_is_read(self):
        # LibreOffice puts each entry's CRC and sizes in a data descriptor after its data; zipfile
        # writes ZIP64 local headers when told to.
        saved = os.path.join(self.folder, "saved")
        subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"),
             "--headless", "--norestore", "--convert-to", "docx", "--outdir", saved, self.source],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        zip64 = os.path.join(self.folder, "zip64.docx")
        with zipfile.ZipFile(self.source) as old, \
                zipfile.ZipFile(zip64, "w", zipfile.ZIP_DEFLATED) as new:
            for entry in old.namelist():
                with new.open(entry, "w", force_zip64=True) as part:
                    part.write(old.read(entry))
        # 65,535 entries fill the end record's count, and zipfile writes no ZIP64 end record.
        full = os.path.join(self.folder, "full.docx")
        with zipfile.ZipFile(self.source) as package:
            fill = 0xFFFF - len(package.namelist())
        with_part(self.source, full, None, None,
                  extra=[("fill/%d.bin" % i, b"") for i in range(fill)])
        packages = [("python-docx", self.source), ("LibreOffice", os.path.join(saved, "in.docx")),
                    ("ZIP64", zip64), ("65,535 entries", full)]
        for kind, source in packages:
            for name in ("word/document.xml", "docProps/core.xml"):
                with self.subTest(kind, entry=name):
                    # Two seconds later, in the DOS time of the local header alone.
                    patched = self.patched(name, 10, lambda time: time ^ 1, source)
                    output = os.path.join(self.folder, "out.docx")
                    result = run("--from", "leedsbit", "--to", "unicode", patched, output)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    runs = docx.Document(output).paragraphs[0].runs
                    self.assertEqual("".join(run.text for run in runs), PALI)
                    with zipfile.ZipFile(output) as package:
                        self.assertIsNone(package.testzip())
                    os.remove(output)

    def test_a_time_and_more_that_differ_are_refused(self):
        cases = [
            # (name, local header offset, change): each with the time changed as well
            ("method", 8, lambda method: 0 if method == 8 else 8),
            ("CRC", 14, lambda crc: crc ^ 0xFFFF),
            ("packed size", 18, lambda size: size + 1),
            ("name", 30, lambda letters: letters ^ 0x2020),  # "wo" becomes "WO"
        ]
        for name, at, change in cases:
            with self.subTest(name):
                with open(self.patched("word/document.xml", at, change), "rb") as f:
                    once = f.read()
                os.remove(os.path.join(self.folder, "patched.docx"))
                self.make("in-patched.docx", once)
                source, self.source = self.source, os.path.join(self.folder, "in-patched.docx")
                patched = self.patched("word/document.xml", 10, lambda time: time ^ 1)
                self.source = source
                os.remove(os.path.join(self.folder, "in-patched.docx"))
                self.assertRefused(patched, patched + " is cut short or damaged: its ZIP "
                                   "directory does not match its contents")
                os.remove(patched)


class LinearTime(Hostile):
    """Every part is found by its name in a table made once: a package of many entries and
    relationships converts in time linear in its size (looking each one up among all the entries
    took 355 s for 100,000 entries and 400,000 relationships)."""

    def package(self, count, target):
        """The fixture with count small entries and count relationships of the main document to
        headers named target % i."""
        made = os.path.join(self.folder, "many-%d.docx" % count)
        relationships = "".join(
            '<Relationship Id="rIdMany%d" Type="http://schemas.openxmlformats.org/'
            'officeDocument/2006/relationships/header" Target="%s"/>' % (i, target % i)
            for i in range(count)).encode()

        def more(info, data):
            if info.filename == "word/_rels/document.xml.rels":
                data = data.replace(b"</Relationships>", relationships + b"</Relationships>")
            return info, data

        rewritten(self.source, made, more)
        with zipfile.ZipFile(made, "a", zipfile.ZIP_DEFLATED) as package:
            for i in range(count):
                package.writestr("many/e%d.xml" % i, b"<a/>")
        return made

    def cpu_seconds(self, document, outcome):
        """The converter's user and system time, the least of three runs, each of which must end
        with outcome (exit status, what its standard error holds)."""
        import resource
        times = []
        for _ in range(3):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            result = run("--from", "leedsbit", "--to", "unicode", document,
                         os.path.join(self.folder, "out.docx"))
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            self.assertEqual(result.returncode, outcome[0], result.stderr)
            self.assertIn(outcome[1], result.stderr)
            self.assertEqual(result.stderr == "", outcome[1] == "", result.stderr)
            if os.path.exists(os.path.join(self.folder, "out.docx")):
                os.remove(os.path.join(self.folder, "out.docx"))
            times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        return min(times)

    def test_four_times_the_entries_take_about_four_times_as_long(self):
        cases = [
            # (name, the relationships' targets, the outcome)
            ("missing parts", "missing/h%d.xml", (0, "")),
            # Each part that is read is let go before the next, so that all of them are read.
            ("parts that are there", "../many/e%d.xml", (0, "")),
        ]
        for name, target, outcome in cases:
            with self.subTest(name):
                small = self.cpu_seconds(self.package(25_000, target), outcome)
                large = self.cpu_seconds(self.package(100_000, target), outcome)
                # Linear is 4, the start-up makes it less; each among all of them makes it 16.
                self.assertLess(large, 8 * small, (small, large))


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


def start(args, work):
    global CONVERTER, FAIL_CALLS, SANITIZED, WORK
    CONVERTER, WORK = args.converter, work
    FAIL_CALLS = args.fail_calls
    SANITIZED = args.sanitized


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fail-calls", default="")
    parser.add_argument("--sanitized", action="store_true")
    run_tests("akkharin-hostile-", start, parser)


if __name__ == "__main__":
    main()
