"""Word 97-2003 .doc and RTF files, read and written through LibreOffice.

The fixtures are python-docx documents saved by LibreOffice as .doc and .rtf; each result is read
back by LibreOffice (saved again as .docx) and python-docx. LibreOffice can write neither
WordPerfect nor OpenOffice 1 files, so those are not made here.

    old_formats_test.py --converter PATH [unittest arguments]
"""

import argparse
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import docx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import LEEDSBIT, leedsbit  # noqa: E402

CONVERTER = None
WORK = None

PALI = "bhagavā dhammaṃ"
CSX_TEXT = "sa\u00f1gha"  # CSX text, which a LeedsBit conversion leaves alone


def path(*parts):
    return os.path.join(WORK, *parts)


def soffice(target, outdir, *inputs):
    os.makedirs(outdir, exist_ok=True)
    subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + path("profile"), "--headless",
         "--norestore", "--convert-to", target, "--outdir", outdir, *inputs],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def runs_of(document_path):
    """(text, font, bold) of every run with text, as python-docx reads the document."""
    document = docx.Document(document_path)
    return [(r.text, r.font.name, bool(r.bold)) for p in document.paragraphs for r in p.runs
            if r.text]


def read_back(*files):
    """The runs of each file, any format LibreOffice reads, by way of LibreOffice's .docx."""
    outdir = tempfile.mkdtemp(dir=WORK)
    soffice("docx", outdir, *files)
    return [runs_of(os.path.join(outdir, os.path.splitext(os.path.basename(f))[0] + ".docx"))
            for f in files]


def convert(*args, env=None, **kwargs):
    kwargs.setdefault("timeout", 300)
    return subprocess.run([CONVERTER, *args], capture_output=True, text=True,
                          env=dict(os.environ, **(env or {})), **kwargs)


def make_fixtures():
    document = docx.Document()
    paragraph = document.add_paragraph()
    paragraph.add_run(leedsbit(PALI)).font.name = LEEDSBIT
    plain = paragraph.add_run(" plain")
    plain.font.name = "Arial"
    plain.bold = True
    paragraph.add_run(" ").font.name = "Arial"
    paragraph.add_run(CSX_TEXT).font.name = "CSX"
    document.save(path("pali.docx"))
    soffice("doc", WORK, path("pali.docx"))
    soffice("rtf", WORK, path("pali.docx"))


def fake_soffice(body):
    """A stand-in for a LibreOffice that hangs on its import, which the real one cannot be made
    to do on cue. It leaves its process number where the test can find it."""
    script = path("stuck-soffice")
    with open(script, "w") as f:
        f.write("#!/bin/sh\necho $$ > %s\n%s\n" % (path("stuck.pid"), body))
    os.chmod(script, 0o755)
    return script


def is_running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # a child that has ended but was not waited for is no longer running
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split()[2] != "Z"


EXPECTED = [("bhagavā dhammaṃ", "Times New Roman", False), (" plain", "Arial", True),
            (" ", "Arial", False), (CSX_TEXT, "CSX", False)]


class OldFormats(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=WORK)  # TMPDIR of the converter: left empty

    def assertNothingLeft(self):
        self.assertEqual(os.listdir(self.tmp), [])

    def test_each_format_becomes_docx_odt_and_itself_again(self):
        outputs = []
        for extension in ("doc", "rtf"):
            source = path("pali." + extension)
            with open(source, "rb") as f:
                before = f.read()
            for target in ("docx", "odt", extension):
                output = path("out", "%s-to.%s" % (extension, target))
                os.makedirs(path("out"), exist_ok=True)
                result = convert("--from", "leedsbit", "--to", "unicode", source, output,
                                 env={"TMPDIR": self.tmp})
                self.assertEqual((result.returncode, result.stderr), (0, ""), output)
                outputs.append(output)
            with open(source, "rb") as f:
                self.assertEqual(f.read(), before)
            self.assertEqual([f for f in os.listdir(WORK) if f.startswith(".~lock")], [])
        self.assertEqual(runs_of(outputs[0]), EXPECTED)
        for output, runs in zip(outputs, read_back(*outputs)):
            with self.subTest(output=os.path.basename(output)):
                self.assertEqual(runs, EXPECTED)
        with open(outputs[2], "rb") as f:
            self.assertTrue(f.read(8).startswith(b"\xd0\xcf\x11\xe0"))  # a .doc again
        with open(outputs[5], "rb") as f:
            self.assertTrue(f.read(5) == b"{\\rtf")
        self.assertNothingLeft()

    def test_a_batch_starts_libreoffice_once_to_read_and_once_to_write(self):
        batch = path("batch")
        os.makedirs(os.path.join(batch, "out"))
        names = ["thesis-%02d.doc" % i for i in range(20)]
        for name in names:
            shutil.copy(path("pali.doc"), os.path.join(batch, name))
        log = os.path.join(batch, "soffice.log")
        counting = os.path.join(batch, "counting-soffice")
        with open(counting, "w") as f:
            f.write('#!/bin/sh\necho "$@" >> %s\nexec soffice "$@"\n' % log)
        os.chmod(counting, 0o755)
        started = time.monotonic()
        result = convert("--from", "leedsbit", "--to", "unicode", "-d", "out", *names,
                         cwd=batch, env={"AKKHARIN_SOFFICE": counting, "TMPDIR": self.tmp})
        took = time.monotonic() - started
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with open(log) as f:
            runs = f.read().splitlines()
        self.assertEqual(len(runs), 2, runs)
        self.assertIn("--convert-to docx", runs[0])
        self.assertIn("--convert-to doc:MS Word 97", runs[1])
        outputs = [os.path.join(batch, "out", name) for name in names]
        self.assertEqual(read_back(*outputs), [EXPECTED] * len(names))
        self.assertNothingLeft()
        print("\n20 .doc files in %.1f s" % took, file=sys.stderr)

    def test_without_libreoffice_the_message_says_what_to_install(self):
        output = path("out", "none.docx")
        result = convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"), output,
                         env={"PATH": "/nonexistent", "AKKHARIN_SOFFICE": ""})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "akkharin-convert: cannot convert %s: it is a Word 97-2003 document, "
                         "which is read through LibreOffice, and none is installed (Debian: "
                         "libreoffice-writer-nogui; or set AKKHARIN_SOFFICE); or save it as "
                         ".docx first\n" % path("pali.doc"))
        self.assertFalse(os.path.exists(output))

    def test_a_stuck_libreoffice_is_stopped_and_the_file_named(self):
        output = path("out", "stuck.docx")
        result = convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"), output,
                         env={"AKKHARIN_SOFFICE": fake_soffice("sleep 600"),
                              "AKKHARIN_SOFFICE_TIMEOUT": "2", "TMPDIR": self.tmp}, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "akkharin-convert: LibreOffice did not finish converting %s within 2 s, "
                         "and was stopped\n" % path("pali.doc"))
        with open(path("stuck.pid")) as f:
            self.assertFalse(is_running(int(f.read())))
        self.assertFalse(os.path.exists(output))
        self.assertNothingLeft()

    def test_a_signal_while_libreoffice_works_leaves_nothing(self):
        output = path("out", "signalled.docx")
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                if os.path.exists(path("stuck.pid")):
                    os.remove(path("stuck.pid"))
                child = subprocess.Popen(
                    [CONVERTER, "--from", "leedsbit", "--to", "unicode", path("pali.doc"),
                     output], stderr=subprocess.DEVNULL,
                    env=dict(os.environ, AKKHARIN_SOFFICE=fake_soffice("sleep 600"),
                             TMPDIR=self.tmp))
                deadline = time.monotonic() + 30
                while not os.path.exists(path("stuck.pid")) and time.monotonic() < deadline:
                    time.sleep(0.05)
                time.sleep(0.1)
                child.send_signal(sig)
                self.assertEqual(child.wait(timeout=30), -sig)
                with open(path("stuck.pid")) as f:
                    self.assertFalse(is_running(int(f.read())))
                self.assertFalse(os.path.exists(output))
                self.assertNothingLeft()

    def test_inputs_that_are_not_what_their_names_say(self):
        folder = path("named")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(path("pali.rtf"), os.path.join(folder, "saved-by-word-as-rtf.doc"))
        with open(os.path.join(folder, "notes.doc"), "wb") as f:
            f.write(b"Eva.m me suta.m\r\n")
        with open(os.path.join(folder, "broken.doc"), "wb") as f:
            f.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(600))
        cases = [
            # (input, output, exit status, message after "akkharin-convert: ")
            ("saved-by-word-as-rtf.doc", "a.docx", 0, ""),
            ("notes.doc", "b.docx", 1,
             "{i} is not a Word 97-2003 document: its first bytes are not those of one\n"),
            ("broken.doc", "c.docx", 1,
             "LibreOffice could not read {i} as a Word 97-2003 document; it may be damaged or "
             "password-protected\n"),
            ("notes.doc", "d.wpd", 2, "LibreOffice reads a WordPerfect document (.wpd) but cannot "
                                      "write one: give the output of {i} a .docx, .odt, .doc or "
                                      ".rtf name\n"),
            ("notes.doc", "-", 2, "the output of {i}, standard output, must be a .docx, .odt, "
                                  ".doc or .rtf file\n"),
        ]
        for source, output, status, message in cases:
            with self.subTest(source=source, output=output):
                source = os.path.join(folder, source)
                target = output if output == "-" else os.path.join(folder, output)
                result = convert("--from", "leedsbit", "--to", "unicode", source, target,
                                 env={"TMPDIR": self.tmp})
                self.assertEqual(result.returncode, status, result.stderr)
                expected = message.format(i=source, o=target)
                first_line = result.stderr.split("\n")[0] + "\n" if result.stderr else ""
                self.assertEqual(first_line, "akkharin-convert: " + expected if expected else "")
                if status:
                    self.assertFalse(output != "-" and os.path.exists(target))
        self.assertEqual(read_back(os.path.join(folder, "a.docx")), [EXPECTED])
        self.assertNothingLeft()


def main():
    global CONVERTER, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--converter", required=True)
    args, rest = parser.parse_known_args()
    CONVERTER = os.path.abspath(args.converter)
    WORK = tempfile.mkdtemp(prefix="akkharin-old-formats-")
    try:
        make_fixtures()
        unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
