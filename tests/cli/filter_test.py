"""akkharin-convert as a Unix filter: standard input to standard output unless told otherwise,
lines written as they come, and no font's bytes or document thrown at a terminal."""

import os
import select
import subprocess
import tempfile
import unittest

CONVERT = os.environ["AKKHARIN_CONVERT"]


class Forms(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="akkharin-filter-")
        self.input = os.path.join(self.folder.name, "in.txt")
        self.output = os.path.join(self.folder.name, "out.txt")
        with open(self.input, "wb") as f:
            f.write(b"Eva.m me suta.m\n")

    def tearDown(self):
        self.folder.cleanup()

    def test_each_form_reads_and_writes_where_it_says(self):
        cases = [
            # (name, arguments, standard input, what standard output gets)
            ("NoOperand", [], b"bhagavaa\n", "bhagavā\n"),
            ("OneOperand", [self.input], b"", "Evaṃ me sutaṃ\n"),
            ("DashIsStandardInput", ["-"], b"aa", "ā"),
            ("OutputOption", [self.input, "-o", self.output], b"", ""),
            ("OutputOptionFirst", ["--output", self.output, "--to", "SINHALA"], b"aa\n", ""),
        ]
        for name, args, data, expected in cases:
            with self.subTest(name):
                result = subprocess.run([CONVERT, *args], input=data, capture_output=True,
                                        timeout=60)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout, expected.encode())
        with open(self.output, encoding="utf-8") as f:
            self.assertEqual(f.read(), "ආ\n")

    def test_a_batch_ends_with_its_summary_unless_quiet(self):
        out = os.path.join(self.folder.name, "out")
        os.mkdir(out)
        missing = os.path.join(self.folder.name, "missing.txt")
        for args, said in (([], "akkharin-convert: converted 1, failed 1 (see above)"),
                           (["-q"], None)):
            with self.subTest(args=args):
                result = subprocess.run([CONVERT, *args, "-d", out, self.input, missing],
                                        capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.decode().splitlines()
                self.assertIn("missing.txt", lines[0])
                self.assertEqual(lines[1:], [said] if said else [])

    def test_auto_is_taken_in_any_case_and_listed(self):
        result = subprocess.run([CONVERT, "--from", "AUTO", "--to", "unicode", self.input],
                                capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout), (0, "Evaṃ me sutaṃ\n".encode()))
        listed = subprocess.run([CONVERT, "--list-schemes"], capture_output=True, timeout=60)
        self.assertEqual(listed.stdout.split()[0], b"auto")


class LineByLine(unittest.TestCase):
    """Each line read from a pipe comes out before the next is written, in every way of
    converting."""

    def test_a_line_comes_out_while_the_input_is_still_open(self):
        cases = [
            (["--to", "unicode"], b"aa\n", "ā\n"),
            (["--to", "leedsbit"], b"aa\n", "\x8c\r\n"),
            (["--to", "sinhala"], b"aa\n", "ආ\n"),
            (["--from", "unicode", "--to", "ascii"], "ā\n".encode(), "aa\n"),
            (["--from", "unicode", "--to", "myanmar"], "ā\n".encode(), "အာ\n"),
            (["--from", "leedsbit", "--to", "csx"], b"\x8c\r\n", "\xe0\r\n"),
        ]
        for args, line, expected in cases:
            with self.subTest(args=args):
                child = subprocess.Popen([CONVERT, *args], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    child.stdin.write(line)
                    child.stdin.flush()
                    want = expected.encode("latin-1" if "leedsbit" in args else "utf-8")
                    got = b""
                    while len(got) < len(want):
                        ready, _, _ = select.select([child.stdout], [], [], 10)
                        self.assertTrue(ready, "the line did not come out while the input stayed "
                                        "open; got %r" % got)
                        got += os.read(child.stdout.fileno(), 4096)
                    self.assertEqual(got, want)
                    child.stdin.write(line)
                    child.stdin.close()
                    rest = child.stdout.read()
                    self.assertEqual(got + rest, want * 2)
                finally:
                    child.stdin.close()
                    child.stdout.close()
                    child.stderr.close()
                    child.wait(timeout=30)
                self.assertEqual(child.returncode, 0)


class Terminal(unittest.TestCase):
    """A font's bytes or a document are refused on a terminal with a hint, as gzip refuses."""

    def run_to_terminal(self, args, data=b"aa\n"):
        master, slave = os.openpty()
        try:
            result = subprocess.run([CONVERT, *args], input=data, stdout=slave,
                                    stderr=subprocess.PIPE, timeout=60)
            os.close(slave)
            shown = b""
            while select.select([master], [], [], 0.2)[0]:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            return result, shown
        finally:
            os.close(master)

    def test_a_font_or_a_document_is_not_written_to_a_terminal(self):
        with tempfile.TemporaryDirectory() as folder:
            document = os.path.join(folder, "thesis.docx")
            with open(document, "wb") as f:
                f.write(b"PK\x03\x04")
            cases = [
                (["--to", "leedsbit"], "text in the font leedsbit is not written to a terminal"),
                ([document], "a document is not written to a terminal"),
            ]
            for args, reason in cases:
                with self.subTest(args=args):
                    result, shown = self.run_to_terminal(args)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(shown, b"")
                    first = result.stderr.decode().splitlines()[0]
                    self.assertIn(reason, first)
                    self.assertIn("give -o FILE", first)

    def test_unicode_is_written_to_a_terminal(self):
        result, shown = self.run_to_terminal(["--to", "sinhala"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(shown, "ආ\r\n".encode())


if __name__ == "__main__":
    unittest.main()
