"""akkharin-convert in each direction, as a user runs it: whole files in, whole files out."""

import os
import subprocess
import tempfile
import unittest

CONVERT = os.environ["AKKHARIN_CONVERT"]


def convert(args, data):
    return subprocess.run([CONVERT, *args, "-", "-"], input=data, capture_output=True, timeout=60)


class Directions(unittest.TestCase):
    def check(self, args, data, expected, err=b""):
        result = convert(args, data)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, expected)
        self.assertEqual(result.stderr, err)

    def test_each_direction_with_an_example(self):
        cases = [
            (["--to", "unicode"], b"Eva.m me suta.m\n", "Evaṃ me sutaṃ\r\n".encode()),
            (["--to", "unicode", "--m-dot", "above", "--line-end", "lf"], b"Eva.m\n", "Evaṁ\n".encode()),
            (["--from", "leedsbit", "--to", "unicode"], b"Eva\xb5 bhagav\x8c\r\n", "Evaṃ bhagavā\r\n".encode()),
            (["--from", "unicode", "--to", "csx"], "Evaṃ bhagavā\n".encode(), b"Eva\xfc bhagav\xe0\r\n"),
            (["--from", "leedsbit", "--to", "csx"], b"\x8c\xca\xb5\r\n", b"\xe0\xf1\xfc\r\n"),
            (["--from", "csx", "--to", "ascii"], b"\xe0\xf1\xfc\r\n", b"aa.t.m\r\n"),
            (["--from", "unicode", "--to", "ascii"], "Ānanda saṁgha\n".encode(), b"Aananda sa.mgha\r\n"),
        ]
        for args, data, expected in cases:
            with self.subTest(args=args):
                self.check(args, data, expected)

    def test_unicode_input_in_any_form(self):
        expected = b"bhagav\x8c \xb5\r\n"
        text = "bhagavā ṃ\n"
        forms = {
            "Utf8": text.encode(),
            "Utf8WithBom": b"\xef\xbb\xbf" + text.encode(),
            "Utf16LeWithBom": b"\xff\xfe" + text.encode("utf-16-le"),
            "Utf16BeWithBom": b"\xfe\xff" + text.encode("utf-16-be"),
            "Decomposed": "bhagava\u0304 m\u0323\n".encode(),
        }
        for name, data in forms.items():
            with self.subTest(form=name):
                self.check(["--from", "unicode", "--to", "leedsbit"], data, expected)

    def test_bytes_that_are_not_utf8_are_read_as_windows_1252_and_counted(self):
        self.check(["--to", "unicode", "--line-end", "lf"], b"caf\xe9 aa\nok\n\x80\n",
                   "café ā\nok\n€\n".encode(),
                   b"akkharin-convert: standard input: 2 lines hold bytes that are not UTF-8; "
                   b"they were read as Windows-1252\n")

    def test_a_character_the_font_cannot_show_stops_with_its_place(self):
        result = convert(["--from", "unicode", "--to", "leedsbit"], "ok\nthe śa\n".encode())
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         b"akkharin-convert: standard input:2:5: U+015B cannot be written in "
                         b"LeedsBit PaliTranslit (--replace-unknown writes '?')\n")

    def test_a_font_byte_the_other_font_cannot_show_is_named_with_its_character(self):
        result = convert(["--from", "leedsbit", "--to", "vriromanpali"], b"a\xa9\r\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         b"akkharin-convert: standard input:1:2: byte 0xA9 (U+00A9) cannot be "
                         b"written in VriRomanPali CN (--replace-unknown writes '?')\n")

    def test_replace_unknown_writes_a_question_mark_and_counts(self):
        self.check(["--from", "unicode", "--to", "leedsbit", "--replace-unknown"], "śa ś\n".encode(),
                   b"?a ?\r\n",
                   b"akkharin-convert: standard input: replaced 2 characters that LeedsBit "
                   b"PaliTranslit cannot show with '?'\n")

    def test_typed_output_that_reads_back_otherwise_is_reported(self):
        result = convert(["--from", "unicode", "--to", "ascii"], "ok\npaa\n".encode())
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"ok\r\npaa\r\n")
        self.assertEqual(result.stderr,
                         b"akkharin-convert: standard input:2:2: U+0061 is written as typed text "
                         b"that reads back differently\n")

    def test_a_long_unicode_line_converts_as_a_whole(self):
        line = "saṃ ā " * 100000
        self.check(["--from", "unicode", "--to", "ascii", "--line-end", "lf"], line.encode(),
                   ("sa.m aa " * 100000 + "\n").encode())


class OutputFolder(unittest.TestCase):
    def test_a_failing_file_is_reported_and_the_others_still_go(self):
        with tempfile.TemporaryDirectory() as folder:
            good1 = os.path.join(folder, "one.txt")
            good2 = os.path.join(folder, "two.txt")
            bad = os.path.join(folder, "bad.txt")
            out = os.path.join(folder, "out")
            os.mkdir(out)
            for path, data in ((good1, "aa\n"), (bad, "ś\n"), (good2, "ii\n")):
                with open(path, "wb") as f:
                    f.write(data.encode())
            result = subprocess.run([CONVERT, "--from", "unicode", "-d", out, good1, bad, good2,
                                     os.path.join(folder, "missing.txt")], capture_output=True)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(sorted(os.listdir(out)), ["one.txt", "two.txt"])
            with open(os.path.join(out, "two.txt"), "rb") as f:
                self.assertEqual(f.read(), b"ii\r\n")
            messages = result.stderr.decode().splitlines()
            self.assertEqual(len(messages), 2, messages)
            self.assertIn("bad.txt:1:1: U+015B", messages[0])
            self.assertIn("missing.txt", messages[1])

    def test_an_input_that_would_be_its_own_output_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "in.txt")
            with open(path, "wb") as f:
                f.write(b"aa\n")
            result = subprocess.run([CONVERT, "-d", folder, path], capture_output=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn(b"is the same file as the input", result.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"aa\n")


if __name__ == "__main__":
    unittest.main()
