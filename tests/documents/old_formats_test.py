"""Word 97-2003 .doc and RTF files, read and written through LibreOffice.

The fixtures are python-docx documents saved by LibreOffice as .doc and .rtf; each result is read
back by LibreOffice (saved again as .docx) and python-docx. LibreOffice can write neither
WordPerfect nor OpenOffice 1 files, so those are not made here.

    old_formats_test.py --converter PATH [unittest arguments]
"""

import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import docx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import LEEDSBIT, leedsbit, run_tests  # noqa: E402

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


def text_of(runs):
    return "".join(text for text, _, _ in runs)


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
    soffice("dot:MS Word 97 Vorlage", WORK, path("pali.docx"))
    # A character that LeedsBit cannot hold, so that the conversion to it fails.
    document = docx.Document()
    document.add_paragraph().add_run("caf\u00e9").font.name = "Arial"
    document.save(path("cafe.docx"))
    soffice("doc", WORK, path("cafe.docx"))
    # A FILENAME field and a link relative to the document's folder, as LibreOffice writes them
    # into a .doc that lies beside chapter2.doc.
    os.makedirs(path("thesis"))
    with open(path("thesis", "fields.rtf"), "w") as f:
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                "\\pard {\\field{\\*\\fldinst FILENAME}{\\fldrslt x}}\\par"
                "\\pard {\\field{\\*\\fldinst FILENAME \\\\p}{\\fldrslt y}}\\par"
                "\\pard {\\field{\\*\\fldinst HYPERLINK \"chapter2.doc\"}"
                "{\\fldrslt chapter two}}\\par}")
    soffice("doc", path("thesis"), path("thesis", "fields.rtf"))
    os.rename(path("thesis", "fields.doc"), path("thesis", "thesis.doc"))
    soffice("rtf", path("thesis"), path("thesis", "thesis.doc"))


def executable(script, text):
    """Writes a shell script that stands in for LibreOffice, and returns its path."""
    with open(script, "w") as f:
        f.write("#!/bin/sh\n" + text)
    os.chmod(script, 0o755)
    return script


def fake_soffice(body):
    """A stand-in for a LibreOffice that hangs on its import, which the real one cannot be made
    to do on cue. It leaves its process number where the test can find it."""
    return executable(path("stuck-soffice"), "echo $$ > %s\n%s\n" % (path("stuck.pid"), body))


def recording_soffice(name, body=""):
    """A stand-in for LibreOffice that writes its arguments, one a line, and TMPDIR to
    NAME.args, then runs body (a shell command; $out is --outdir, $last the last file)."""
    script = path(name)
    return executable(script,
                      '{ echo "TMPDIR=$TMPDIR"; for a; do echo "$a"; done; } > %s.args\n'
                      'while [ $# -gt 0 ]; do [ "$1" = --outdir ] && out=$2; last=$1; shift; done\n'
                      '%s\n' % (script, body))


def is_running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # a child that has ended but was not waited for is no longer running
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split()[2] != "Z"


def office_pipes(marker):
    """The sockets in /tmp that a running soffice.bin whose command line holds marker listens on:
    LibreOffice's pipe for a second start to find the first."""
    inodes = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read()
            if b"soffice.bin" not in command or marker.encode() not in command:
                continue
            for fd in os.listdir("/proc/%s/fd" % pid):
                link = os.readlink("/proc/%s/fd/%s" % (pid, fd))
                if link.startswith("socket:["):
                    inodes.add(link[len("socket:["):-1])
        except OSError:
            continue  # ended meanwhile
    with open("/proc/net/unix") as f:
        rows = [line.split() for line in f.readlines()[1:]]
    return {row[7] for row in rows
            if len(row) > 7 and row[6] in inodes and row[7].startswith("/tmp/OSL_PIPE_")}


REWRITTEN = ("akkharin-convert: %s is written by LibreOffice again from the converted document, "
             "and may lose some of its text (nested tables, for one); a .docx output keeps all "
             "of it\n")

EXPECTED = [("bhagavā dhammaṃ", "Times New Roman", False), (" plain", "Arial", True),
            (" ", "Arial", False), (CSX_TEXT, "CSX", False)]


class OldFormats(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=WORK)  # TMPDIR of the converter: left empty

    def assertNothingLeft(self):
        self.assertEqual(os.listdir(self.tmp), [])

    def test_each_format_becomes_docx_odt_and_itself_again(self):
        outputs = []
        for extension in ("doc", "rtf", "dot"):
            source = path("pali." + extension)
            with open(source, "rb") as f:
                before = f.read()
            for target in ("docx", "odt", extension):
                output = path("out", "%s-to.%s" % (extension, target))
                os.makedirs(path("out"), exist_ok=True)
                result = convert("--from", "leedsbit", "--to", "unicode", source, output,
                                 env={"TMPDIR": self.tmp})
                said = REWRITTEN % output if target == extension else ""
                self.assertEqual((result.returncode, result.stderr), (0, said), output)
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
        counting = executable(os.path.join(batch, "counting-soffice"),
                              'echo "$@" >> %s\nexec soffice "$@"\n' % log)
        started = time.monotonic()
        result = convert("--from", "leedsbit", "--to", "unicode", "-d", "out", *names,
                         cwd=batch, env={"AKKHARIN_SOFFICE": counting, "TMPDIR": self.tmp})
        took = time.monotonic() - started
        said = REWRITTEN.replace("%s is", "20 outputs (out/thesis-00.doc, ...) are")
        self.assertEqual((result.returncode, result.stderr),
                         (0, said + "akkharin-convert: converted 20\n"))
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
        with open(os.path.join(folder, "noise.doc"), "wb") as f:
            f.write(random.Random(3).randbytes(4096))  # no kind of Word file
        cases = [
            # (input, output, exit status, message after "akkharin-convert: ")
            ("saved-by-word-as-rtf.doc", "a.docx", 0, ""),
            ("notes.doc", "b.docx", 1,
             "{i} is not a Word 97-2003 document: its first bytes are not those of one\n"),
            ("noise.doc", "n.docx", 1,
             "{i} is not a Word 97-2003 document: its first bytes are not those of one\n"),
            ("broken.doc", "c.docx", 1,
             "LibreOffice could not read {i} as a Word 97-2003 document; it may be damaged or "
             "password-protected\n"),
            ("notes.doc", "d.wpd", 2, "LibreOffice reads a WordPerfect document (.wpd) but cannot "
                                      "write one: give the output of {i} a .docx, .odt, .doc, "
                                      ".dot or .rtf name\n"),
            ("notes.doc", "-", 2, "the output of {i}, standard output, must be a .docx, .odt, "
                                  ".doc, .dot or .rtf file\n"),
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

    def assertNoHiddenFiles(self, folder):
        self.assertEqual([f for f in os.listdir(folder) if f.startswith(".")], [])

    def test_a_failed_conversion_ends_cleanly_and_the_batch_goes_on(self):
        folder = path("failing")
        os.makedirs(os.path.join(folder, "out"))
        with open(os.path.join(folder, "c.rtf"), "w") as f:
            f.write("{\\rtf1\\ansi caf\\'e9}")
        with open(os.path.join(folder, "ok.rtf"), "w") as f:
            f.write("{\\rtf1\\ansi Eva.m me suta.m\\par}")
        shutil.copy(path("cafe.doc"), folder)
        garbage = recording_soffice("garbage-soffice",
                                    'name=$(basename "$last"); echo garbage > "$out/${name%.*}.docx"')
        cannot = ": word/document.xml, paragraph 1: U+00E9 cannot be written in LeedsBit " \
                 "PaliTranslit (--replace-unknown writes '?')"
        cases = [
            # (name, inputs and output, soffice, a line the message must hold)
            ("rtf to docx", ["c.rtf", "c.docx"], None, "c.rtf" + cannot),
            ("doc to docx", ["cafe.doc", "cafe.docx"], None, "cafe.doc" + cannot),
            ("doc to doc", ["cafe.doc", "cafe-new.doc"], None, "cafe.doc" + cannot),
            ("garbage from LibreOffice", ["ok.rtf", "ok.docx"], garbage, "ok.rtf "),
            ("batch", ["-d", "out", "c.rtf", "ok.rtf"], None, "c.rtf" + cannot),
        ]
        for name, arguments, program, message in cases:
            with self.subTest(name):
                env = {"TMPDIR": self.tmp}
                if program:
                    env["AKKHARIN_SOFFICE"] = program
                result = convert("--to", "leedsbit", *arguments, cwd=folder, env=env)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("akkharin-convert: " + message, result.stderr)
                self.assertNotIn("terminate", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(folder, arguments[-1]))
                                 and arguments[0] != "-d")
                self.assertNoHiddenFiles(folder)
                self.assertNoHiddenFiles(os.path.join(folder, "out"))
                self.assertNothingLeft()
        # the batch went on past its failed file
        self.assertEqual(os.listdir(os.path.join(folder, "out")), ["ok.rtf"])
        self.assertEqual(text_of(*read_back(os.path.join(folder, "out", "ok.rtf"))),
                         leedsbit("Evaṃ me sutaṃ"))

    def test_a_name_with_control_characters_is_shown_quoted(self):
        folder = path("quoted")
        os.makedirs(os.path.join(folder, "out"))
        for name, text in (("a\nb.rtf", ""), ("c\x1b[31m.rtf", "{\\rtf1\\ansi caf\\'e9}")):
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        shutil.copy(path("pali.doc"), os.path.join(folder, "p\x1b[31m.doc"))
        with open(os.path.join(folder, "w\x1b[31m.wpd"), "wb") as f:
            f.write(b"\xffWPC" + bytes(60))
        stuck = fake_soffice("sleep 600")
        # Reads as LibreOffice does, and writes nothing.
        reading_only = executable(path("reading-soffice"),
                                  'case "$*" in *"--convert-to docx"*) exec soffice "$@";; esac\n')
        p = "'p'$'\\033''[31m.doc'"
        cases = [
            # (arguments, AKKHARIN_SOFFICE and AKKHARIN_SOFFICE_TIMEOUT, status, message)
            (["a\nb.rtf", "x.docx"], None, 1,
             "'a'$'\\n''b.rtf' is empty, so not an RTF document"),
            (["-d", "out", "c\x1b[31m.rtf"], None, 1, "'c'$'\\033''[31m.rtf': word/document.xml"),
            (["-d", "out", "w\x1b[31m.wpd"], None, 1,
             "LibreOffice cannot write a WordPerfect document, so 'w'$'\\033''[31m.wpd' is "
             "written as 'out/w'$'\\033''[31m.docx'"),
            (["p\x1b[31m.doc", "y.docx"], (stuck, "1"), 1,
             "LibreOffice did not finish converting %s within 1 s" % p),
            (["--to", "unicode", "p\x1b[31m.doc", "z\x1b[31m.doc"], (reading_only, None), 1,
             "LibreOffice could not write 'z'$'\\033''[31m.doc'"),
            (["p\x1b[31m.doc", "y.docx"], (path("no\x1b[31m-soffice"), None), 1,
             "cannot start LibreOffice ('%s'$'\\033''[31m-soffice'): No such file or directory"
             % path("no")),
        ]
        for arguments, office, status, message in cases:
            with self.subTest(arguments[-1]):
                env = {"TMPDIR": self.tmp}
                if office:
                    env["AKKHARIN_SOFFICE"] = office[0]
                    if office[1]:
                        env["AKKHARIN_SOFFICE_TIMEOUT"] = office[1]
                target = [] if "--to" in arguments else ["--to", "leedsbit"]
                result = convert("--from", "unicode", *target, *arguments, cwd=folder, env=env)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn("akkharin-convert: " + message, result.stderr)
                self.assertNotIn("\x1b", result.stderr)
                self.assertNothingLeft()
        # the signal's message, on the way out
        child = subprocess.Popen([CONVERTER, "p\x1b[31m.doc", "y.docx"], cwd=folder,
                                 stderr=subprocess.PIPE, text=True,
                                 env=dict(os.environ, AKKHARIN_SOFFICE=stuck, TMPDIR=self.tmp))
        deadline = time.monotonic() + 30
        while not os.path.exists(path("stuck.pid")) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.1)
        child.send_signal(signal.SIGTERM)
        _, stderr = child.communicate(timeout=30)
        self.assertEqual(stderr, "akkharin-convert: stopped by a signal while LibreOffice "
                                 "converted %s\n" % p)
        self.assertNothingLeft()

    def test_a_libreoffice_that_cannot_start_is_told_as_such(self):
        missing = executable(path("missing-library-soffice"),
                             'echo "soffice.bin: error while loading shared libraries: '
                             'libuno_sal.so.3: cannot open shared object file" >&2\nexit 127\n')
        killed = executable(path("killed-soffice"), "echo starting\nkill -SEGV $$\n")
        cases = [
            # (LibreOffice, how it ended and what it said last)
            (missing, "exit status 127; it said: soffice.bin: error while loading shared "
                      "libraries: libuno_sal.so.3: cannot open shared object file"),
            ("/bin/false", "exit status 1 and said nothing"),
            (killed, "signal 11 (Segmentation fault); it said: starting"),
        ]
        output = path("out", "unstarted.docx")
        for program, ending in cases:
            with self.subTest(program=os.path.basename(program)):
                result = convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"),
                                 output, env={"AKKHARIN_SOFFICE": program, "TMPDIR": self.tmp})
                self.assertEqual((result.returncode, result.stderr), (
                    1, "akkharin-convert: LibreOffice (%s) failed while converting %s: it ended "
                       "with %s\n" % (program, path("pali.doc"), ending)))
                self.assertFalse(os.path.exists(output))
                self.assertNothingLeft()

    def test_a_relative_temporary_folder_is_taken_from_where_the_converter_runs(self):
        folder = path("relative")
        os.makedirs(os.path.join(folder, "tmp"))
        shutil.copy(path("pali.doc"), folder)
        started = time.monotonic()
        result = convert("--from", "leedsbit", "--to", "unicode", "pali.doc", "pali.docx",
                         cwd=folder, env={"TMPDIR": "tmp"}, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual(runs_of(os.path.join(folder, "pali.docx")), EXPECTED)
        self.assertEqual(os.listdir(os.path.join(folder, "tmp")), [])

    def test_libreoffice_is_given_a_temporary_folder_of_ours(self):
        program = recording_soffice("tmpdir-soffice")
        convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"), path("out", "t.docx"),
                env={"AKKHARIN_SOFFICE": program, "TMPDIR": self.tmp})
        with open(program + ".args") as f:
            tmpdir = f.readline().strip()[len("TMPDIR="):]
        self.assertTrue(tmpdir.startswith(os.path.join(self.tmp, "akkharin-")), tmpdir)
        self.assertNothingLeft()

    def test_libreoffice_ends_with_the_converter_however_it_ends(self):
        # LibreOffice's launcher starts soffice.bin, which outlives it: here a sleep in the
        # background stands for it.
        program = fake_soffice("sleep 600 & echo $! > %s; wait" % path("office.pid"))
        for sig in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                for stale in ("stuck.pid", "office.pid"):
                    if os.path.exists(path(stale)):
                        os.remove(path(stale))
                child = subprocess.Popen(
                    [CONVERTER, "--from", "leedsbit", "--to", "unicode", path("pali.doc"),
                     path("out", "killed.docx")], stderr=subprocess.PIPE, text=True,
                    env=dict(os.environ, AKKHARIN_SOFFICE=program, TMPDIR=self.tmp))
                deadline = time.monotonic() + 30
                while not os.path.exists(path("office.pid")) and time.monotonic() < deadline:
                    time.sleep(0.05)
                time.sleep(0.2)
                child.send_signal(sig)
                _, stderr = child.communicate(timeout=30)
                self.assertEqual(child.returncode, -sig)
                with open(path("office.pid")) as f:
                    office = int(f.read())
                if sig == signal.SIGKILL:
                    # what the converter could not do, its watchdog does, at once
                    deadline = time.monotonic() + 5
                    while (is_running(office) or os.listdir(self.tmp)) and \
                            time.monotonic() < deadline:
                        time.sleep(0.05)
                else:
                    self.assertEqual(stderr.count("stopped by a signal while LibreOffice "
                                                  "converted"), 1, stderr)
                self.assertFalse(is_running(office))
                self.assertNothingLeft()

    def test_libreoffice_leaves_nothing_outside_our_folder_however_it_ends(self):
        # A batch that keeps the real LibreOffice busy for some seconds.
        batch = path("pipes")
        os.makedirs(batch)
        names = ["pipe-%02d.doc" % i for i in range(100)]
        for name in names:
            shutil.copy(path("pali.doc"), os.path.join(batch, name))
        home = path("home")
        os.makedirs(home)
        cases = [
            # (how it ends, the signal, AKKHARIN_SOFFICE_TIMEOUT, the converter's status)
            ("SIGINT", signal.SIGINT, None, -signal.SIGINT),
            ("SIGTERM", signal.SIGTERM, None, -signal.SIGTERM),
            ("SIGKILL", signal.SIGKILL, None, -signal.SIGKILL),
            ("time limit", None, "1", 1),
            ("done", None, None, 0),
        ]
        for how, sig, limit, status in cases:
            with self.subTest(how):
                out = tempfile.mkdtemp(dir=batch)
                env = dict(os.environ, TMPDIR=self.tmp, HOME=home,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
                if limit:
                    env["AKKHARIN_SOFFICE_TIMEOUT"] = limit
                child = subprocess.Popen([CONVERTER, "--from", "leedsbit", "--to", "unicode",
                                          "--old-formats-to", "docx", "-d", out, *names],
                                         cwd=batch, stderr=subprocess.PIPE, env=env)
                seen = set()
                deadline = time.monotonic() + 60
                while not seen and child.poll() is None and time.monotonic() < deadline:
                    seen = office_pipes(self.tmp)
                    time.sleep(0.01)
                self.assertTrue(seen, "LibreOffice's pipe was not found while it ran")
                if sig:
                    child.send_signal(sig)
                _, stderr = child.communicate(timeout=120)
                self.assertEqual(child.returncode, status, stderr)
                # What the converter cannot do when killed outright, its watchdog does, at once.
                deadline = time.monotonic() + 5
                while (any(map(os.path.lexists, seen)) or os.listdir(self.tmp)) and \
                        time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual([p for p in seen if os.path.lexists(p)], [])
                self.assertNothingLeft()
                self.assertEqual(os.listdir(home), [])

    def test_a_time_limit_must_be_a_whole_number_of_seconds(self):
        output = path("out", "limit.docx")
        for value in ("0", "-1", "abc", "1e3", " 5", "86401", "10000000000"):
            with self.subTest(value=value):
                result = convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"),
                                 output, env={"AKKHARIN_SOFFICE_TIMEOUT": value})
                self.assertEqual((result.returncode, result.stderr), (
                    2, "akkharin-convert: AKKHARIN_SOFFICE_TIMEOUT must be a whole number of "
                       "seconds from 1 to 86400, not '%s'; nothing was converted\n" % value))
                self.assertFalse(os.path.exists(output))

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("mount"), "mounts a small tmpfs")
    def test_a_full_temporary_folder_is_told_as_such(self):
        small = path("small")
        os.makedirs(small)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=200k", "tmpfs", small],
                          capture_output=True).returncode != 0:
            self.skipTest("no tmpfs can be mounted here")
        try:
            os.makedirs(path("out"), exist_ok=True)
            output = path("out", "full.docx")
            result = convert("--from", "leedsbit", "--to", "unicode", path("pali.doc"), output,
                             env={"TMPDIR": small})
            self.assertEqual(result.returncode, 1)
            self.assertTrue(result.stderr.startswith(
                "akkharin-convert: cannot convert %s: no space is left in the temporary folder "
                "%s (TMPDIR); LibreOffice said: " % (path("pali.doc"), small)), result.stderr)
            self.assertIn("insufficient free disk space", result.stderr)
            self.assertNotIn("damaged", result.stderr)
            self.assertFalse(os.path.exists(output))
            self.assertEqual(os.listdir(small), [])
        finally:
            subprocess.run(["umount", small], check=True)

    def test_a_batch_larger_than_one_run_of_libreoffice_takes(self):
        batch = path("large")
        os.makedirs(os.path.join(batch, "out"))
        with open(os.path.join(batch, "one.rtf"), "w") as f:
            f.write("{\\rtf1\\ansi Eva.m me suta.m\\par}")
        names = ["%03d.rtf" % i for i in range(300)]
        for name in names:
            os.link(os.path.join(batch, "one.rtf"), os.path.join(batch, name))
        started = time.monotonic()
        result = convert("--to", "leedsbit", "-d", "out", *names, cwd=batch,
                         env={"TMPDIR": self.tmp})
        took = time.monotonic() - started
        self.assertEqual(result.returncode, 0, result.stderr[:2000])
        self.assertEqual(sorted(os.listdir(os.path.join(batch, "out"))), names)
        first, last = read_back(os.path.join(batch, "out", names[0]),
                                os.path.join(batch, "out", names[-1]))
        self.assertEqual(first, last)
        self.assertEqual(text_of(first), leedsbit("Evaṃ me sutaṃ"))
        self.assertNothingLeft()
        print("\n300 .rtf files to .rtf in %.1f s" % took, file=sys.stderr)

    def test_files_that_libreoffice_left_out_are_given_to_it_again(self):
        # A LibreOffice that stops reading after the first file of a run, as the real one does
        # after some 245.
        batch = path("left-out")
        os.makedirs(os.path.join(batch, "out"))
        names = ["part-%d.doc" % i for i in range(4)]
        for name in names:
            shutil.copy(path("pali.doc"), os.path.join(batch, name))
        log = os.path.join(batch, "runs.log")
        stopping = executable(os.path.join(batch, "stopping-soffice"),
                              'echo "$@" >> %s\nn=0; for a; do case "$a" in *.doc) n=$((n+1));;'
                              ' esac; done\nwhile [ $n -gt 1 ]; do set -- "$@"; n=$((n-1)); '
                              'eval "last=\\${$#}"; set -- $(for a; do '
                              '[ "$a" != "$last" ] && echo "$a"; done); done\n'
                              'exec soffice "$@"\n' % log)
        result = convert("--from", "leedsbit", "--to", "unicode", "-d", "out", "--old-formats-to",
                         "docx", *names, cwd=batch,
                         env={"AKKHARIN_SOFFICE": stopping, "TMPDIR": self.tmp})
        self.assertEqual((result.returncode, result.stderr), (0, "akkharin-convert: converted 4\n"))
        outputs = [os.path.join(batch, "out", n.replace(".doc", ".docx")) for n in names]
        self.assertEqual([runs_of(o) for o in outputs], [EXPECTED] * 4)
        with open(log) as f:
            self.assertGreater(len(f.read().splitlines()), 1)
        self.assertNothingLeft()

    def test_fields_and_links_read_as_where_the_input_lies(self):
        doc, rtf = path("thesis", "thesis.doc"), path("thesis", "thesis.rtf")
        with open(doc, "rb") as f:
            before = f.read()
        utf16 = lambda text: text.encode("utf-16-le")  # noqa: E731
        cases = [
            # (input, output, part, what it must hold: the fields' results, the link)
            (doc, "doc-to.docx", "word/document.xml", [">thesis.doc<", ">%s<" % doc]),
            (doc, "doc-to.docx", "word/_rels/document.xml.rels", ['Target="chapter2.doc"']),
            # ODF's links are relative to the package, as if it were a folder
            (doc, "doc-to.odt", "content.xml", [">thesis.doc<", ">%s<" % doc,
                                                'href="../chapter2.doc"']),
            (doc, "doc-to.rtf", None, ["{\\fldrslt thesis.doc}", doc,
                                       'HYPERLINK "file://%s"' % path("thesis", "chapter2.doc")]),
            # LibreOffice cannot write over what it reads, so the field shows thesis.docx here
            (doc, "doc-to.doc", None, [utf16(doc), utf16('HYPERLINK "chapter2.doc"')]),
            # LibreOffice's .rtf holds the link as an absolute path
            (rtf, "rtf-to.rtf", None, ["{\\fldrslt thesis.rtf}", rtf,
                                       'HYPERLINK "file://%s"' % path("thesis", "chapter2.doc")]),
        ]
        for source, name, part, expected in cases:
            with self.subTest(output=name, part=part):
                output = path("thesis", name)
                result = convert("--from", "leedsbit", "--to", "unicode", source, output,
                                 env={"TMPDIR": self.tmp})
                self.assertEqual(result.returncode, 0, result.stderr)
                if part:
                    with zipfile.ZipFile(output) as package:
                        body = package.read(part).decode()
                else:
                    with open(output, "rb") as f:
                        body = f.read()
                    if name.endswith(".rtf"):
                        body = body.decode("latin-1")
                for text in expected:
                    self.assertIn(text, body)
                # no path of ours, where LibreOffice read and wrote
                self.assertNotIn(self.tmp if isinstance(body, str) else utf16(self.tmp), body)
        with open(doc, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(path("thesis"))),
                         sorted(["fields.rtf", "thesis.doc", "thesis.rtf"] +
                                [name for _, name, _, _ in cases[1:]]))
        self.assertNothingLeft()

    def test_where_the_input_folder_cannot_be_shown_the_copy_keeps_its_name(self):
        # A temporary folder inside the input's folder would be hidden by it: LibreOffice reads
        # the copy where it is.
        folder = path("inner")
        os.makedirs(os.path.join(folder, "tmp"))
        shutil.copy(path("thesis", "thesis.doc"), folder)
        output = os.path.join(folder, "thesis.docx")
        result = convert("--from", "leedsbit", "--to", "unicode", "thesis.doc", "thesis.docx",
                         cwd=folder, env={"TMPDIR": os.path.join(folder, "tmp")})
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with zipfile.ZipFile(output) as package:
            self.assertIn(">thesis.doc<", package.read("word/document.xml").decode())
            self.assertIn('Target="chapter2.doc"',
                          package.read("word/_rels/document.xml.rels").decode())
        self.assertEqual(sorted(os.listdir(folder)), ["thesis.doc", "thesis.docx", "tmp"])
        self.assertEqual(os.listdir(os.path.join(folder, "tmp")), [])

    def test_any_doc_but_plain_text_is_given_to_libreoffice(self):
        # Word for Windows 2.0 starts 0xDB 0xA5, not as an OLE compound file.
        source = path("word2.doc")
        with open(source, "wb") as f:
            f.write(b"\xdb\xa5\x2d\x00" + bytes(508))
        program = recording_soffice("asked-soffice")
        result = convert("--from", "leedsbit", "--to", "unicode", source, path("out", "w2.docx"),
                         env={"AKKHARIN_SOFFICE": program, "TMPDIR": self.tmp})
        self.assertEqual((result.returncode, result.stderr), (
            1, "akkharin-convert: LibreOffice could not read %s as a Word 97-2003 document; it "
               "may be damaged or password-protected\n" % source))
        with open(program + ".args") as f:
            self.assertTrue(f.read().splitlines()[-1].endswith("/word2.doc"))
        self.assertNothingLeft()

    def test_a_batch_writes_what_libreoffice_cannot_as_docx_or_as_asked(self):
        batch = path("mixed")
        os.makedirs(batch)
        shutil.copy(path("pali.doc"), batch)
        with open(os.path.join(batch, "letter.wpd"), "wb") as f:
            f.write(b"\xffWPC" + bytes(60))  # a header and nothing LibreOffice can read
        with open(os.path.join(batch, "notes.txt"), "w") as f:
            f.write("Eva.m\r\n")
        cases = [
            # (options, the outputs, the note on letter.wpd)
            ([], ["notes.txt", "pali.doc"],
             "akkharin-convert: LibreOffice cannot write a WordPerfect document, so letter.wpd "
             "is written as {o}/letter.docx (--old-formats-to docx or odt chooses)\n"),
            (["--old-formats-to", "odt"], ["notes.txt", "pali.odt"], ""),
        ]
        for options, outputs, note in cases:
            with self.subTest(options=options):
                out = tempfile.mkdtemp(dir=batch)
                result = convert("--from", "leedsbit", "--to", "unicode", *options, "-d", out,
                                 "pali.doc", "letter.wpd", "notes.txt", cwd=batch,
                                 env={"TMPDIR": self.tmp})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith(note.format(o=out)), result.stderr)
                self.assertIn("LibreOffice could not read letter.wpd", result.stderr)
                self.assertEqual(sorted(os.listdir(out)), outputs)
                pali = os.path.join(out, outputs[-1])
                self.assertEqual(read_back(pali), [EXPECTED])
        self.assertNothingLeft()


def start(args, work):
    global CONVERTER, WORK
    CONVERTER, WORK = args.converter, work
    make_fixtures()


def main():
    run_tests("akkharin-old-formats-", start)


if __name__ == "__main__":
    main()
