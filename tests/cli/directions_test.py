"""akkharin-convert in each direction, as a user runs it: whole files in, whole files out."""

import os
import subprocess
import tempfile
import unicodedata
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
            (["--to", "unicode"], b"Eva.m me suta.m\n", "Evaṃ me sutaṃ\n".encode()),
            ([], b"aa\r\nii\nuu", "ā\r\nī\nū".encode()),
            (["--line-end", "crlf"], b"aa\nii\r\nuu", "ā\r\nī\r\nū".encode()),
            (["--to", "unicode", "--m-dot", "above", "--line-end", "lf"], b"Eva.m\n", "Evaṁ\n".encode()),
            (["--from", "leedsbit", "--to", "unicode"], b"Eva\xb5 bhagav\x8c\r\n", "Evaṃ bhagavā\r\n".encode()),
            (["--from", "unicode", "--to", "csx"], "Evaṃ bhagavā\n".encode(), b"Eva\xfc bhagav\xe0\n"),
            (["--from", "leedsbit", "--to", "csx"], b"\x8c\xca\xb5\r\n", b"\xe0\xf1\xfc\r\n"),
            (["--from", "csx", "--to", "ascii"], b"\xe0\xf1\xfc\r\n", b"aa.t.m\r\n"),
            (["--from", "unicode", "--to", "ascii"], "Ānanda saṁgha\n".encode(), b"Aananda sa.mgha\n"),
            (["--to", "leedsbit"], b"aa\nii", b"\x8c\r\n\xb4\r\n"),
        ]
        for args, data, expected in cases:
            with self.subTest(args=args):
                self.check(args, data, expected)

    def test_unicode_input_in_any_form(self):
        expected = b"bhagav\x8c \xb5\n"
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
                   b"?a ?\n",
                   b"akkharin-convert: standard input: replaced 2 characters that LeedsBit "
                   b"PaliTranslit cannot show with '?'\n")

    def test_typed_output_that_reads_back_otherwise_is_reported(self):
        result = convert(["--from", "unicode", "--to", "ascii"], "ok\npaa\n".encode())
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"ok\npaa\n")
        self.assertEqual(result.stderr,
                         b"akkharin-convert: standard input:2:2: U+0061 is written as typed text "
                         b"that reads back differently\n")

    def test_a_font_letter_written_ambiguously_is_named_with_its_byte(self):
        result = convert(["--from", "leedsbit", "--to", "ascii"], b"\xeea\r\n")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"Aaa\r\n")
        self.assertEqual(result.stderr,
                         "akkharin-convert: standard input:1:1: Ā (byte 0xEE) is written as typed "
                         "text that reads back differently\n".encode())

    def test_a_byte_that_is_not_utf8_is_named_as_a_byte_after_the_note(self):
        result = convert(["--from", "unicode", "--to", "leedsbit"], b"ok\nab \x8c\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         b"akkharin-convert: standard input: 1 line holds bytes that are not UTF-8; "
                         b"they were read as Windows-1252\n"
                         b"akkharin-convert: standard input:2:4: byte 0x8C (not UTF-8, read as "
                         b"Windows-1252 U+0152) cannot be written in LeedsBit PaliTranslit "
                         b"(--replace-unknown writes '?')\n")

    def test_damaged_utf16_is_told_as_damaged_utf8_is(self):
        note = (b"akkharin-convert: standard input: %d %s damaged UTF-16 (a lone surrogate, or "
                b"half a unit at the end); it was read as U+FFFD\n")
        cases = [
            ("LoneLead", b"\xff\xfea\x00\x00\xd8b\x00\n\x00", "a\ufffdb\n", 1),
            ("LoneTrailBigEndian", b"\xfe\xff\x00a\xdc\x00\x00\n\x00b\xdc\x01", "a\ufffd\nb\ufffd", 2),
            ("OddLength", b"\xff\xfea\x00\n\x00b", "a\n\ufffd", 1),
        ]
        for name, data, expected, lines in cases:
            with self.subTest(name):
                self.check(["--from", "unicode", "--to", "unicode", "--line-end", "lf"], data,
                           expected.encode(),
                           note % (lines, b"line holds" if lines == 1 else b"lines hold"))
        result = convert(["--from", "unicode", "--to", "csx"], b"\xff\xfe\n\x00a\x00\x00\xdc")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         note % (1, b"line holds") +
                         b"akkharin-convert: standard input:2:2: UTF-16 unit 0xDC00 (a lone "
                         b"surrogate, read as U+FFFD) cannot be written in CSX (--replace-unknown "
                         b"writes '?')\n")

    def test_combining_marks_are_brought_to_nfc_however_many_follow_each_other(self):
        # 30 marks after a letter is as much as Unicode's stream-safe text holds.
        for count in (30, 31, 300):
            with self.subTest(count=count):
                text = "pa" + "\u0301\u0323\u0302" * (count // 3) + "\u0301" * (count % 3) + " ṭ\n"
                self.check(["--from", "unicode", "--to", "unicode", "--line-end", "lf"],
                           text.encode(), unicodedata.normalize("NFC", text).encode())

    def test_megabytes_of_combining_marks_in_turn_are_converted_without_hanging(self):
        # ICU alone took 18.5 s for one megabyte and 79 s for four; the timeout guards a hang.
        data = ("a" + "\u0301\u0323" * (1 << 20) + "\n").encode()
        result = subprocess.run([CONVERT, "--from", "unicode", "--to", "ascii", "--line-end", "lf",
                                 "-", "-"],
                                input=data, capture_output=True, timeout=40)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("\u1ea1".encode()))
        self.assertEqual(len(result.stdout.decode()), 2 * (1 << 20) + 1)

    def test_ambiguity_in_a_long_line_is_reported_wherever_the_line_is_cut(self):
        # Lines past 64K characters are converted in pieces; every place in these lines is one
        # a piece could end at.
        cases = [
            ("UnicodeCapitalBeforeA", ["--from", "unicode"], "Āa".encode() * 70000,
             b"Aaa" * 70000, 70000),
            ("FontShortBeforeShort", ["--from", "leedsbit"], b"a" * 140001, b"a" * 140001, 140000),
            ("FontCapitalBeforeA", ["--from", "leedsbit"], b"\xeea" * 70000, b"Aaa" * 70000, 70000),
        ]
        for name, args, data, expected, ambiguous in cases:
            with self.subTest(name):
                result = convert([*args, "--to", "ascii", "--line-end", "lf"], data + b"\n")
                self.assertEqual(result.returncode, 0, result.stderr[-200:])
                self.assertEqual(result.stdout, expected + b"\n")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 21)
                self.assertEqual(lines[-1], "akkharin-convert: standard input: %d more places "
                                 "written ambiguously" % (ambiguous - 20))

    def test_a_ctrl_z_ends_the_text_only_where_the_windows_program_stops(self):
        stopped = (b"akkharin-convert: standard input:2: reading stopped at a Ctrl-Z (byte 0x1A), "
                   b"where the Windows program stops too: the 16 bytes after it were not converted\n")
        middle = b"a\r\n\x1asecond .thaana\r\n"
        cases = [
            (["--to", "csx"], b"aa\r\n\x1asecond .thaana\r\n", b"\xe0\r\n", stopped),
            (["--to", "csx"], b"aa\r\n\x1a", b"\xe0\r\n", b""),
            (["--to", "unicode"], middle + b"\x1a", "a\r\n\x1asecond ṭhāna\r\n".encode(), b""),
            (["--to", "ascii"], middle + b"\x1a", middle, b""),
            (["--from", "unicode", "--to", "csx"], middle, middle, b""),
            (["--from", "unicode", "--to", "csx"], "\ufeffā\x1aā\x1a".encode("utf-16-le"),
             b"\xe0\x1a\xe0", b""),
            (["--from", "unicode", "--to", "ascii"], "ā\x1aā\r\n\x1a".encode(), b"aa\x1aaa\r\n", b""),
            (["--from", "leedsbit", "--to", "unicode"], b"\x8c\x1a\x8c\x1a", "ā\x1aā".encode(), b""),
            (["--from", "leedsbit", "--to", "csx"], b"\x8c\x1a\x8c\x1a", b"\xe0\x1a\xe0", b""),
            (["--from", "leedsbit", "--to", "ascii"], b"\x8c\x1a\x8c\x1a", b"aa\x1aaa", b""),
        ]
        for args, data, expected, err in cases:
            with self.subTest(args=args, data=data):
                self.check(args, data, expected, err)

    def test_a_long_unicode_line_converts_as_a_whole(self):
        line = "saṃ ā " * 100000
        self.check(["--from", "unicode", "--to", "ascii", "--line-end", "lf"], line.encode(),
                   ("sa.m aa " * 100000).encode())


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
            result = subprocess.run([CONVERT, "--from", "unicode", "--to", "leedsbit", "-d", out,
                                     good1, bad, good2,
                                     os.path.join(folder, "missing.txt")], capture_output=True)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(sorted(os.listdir(out)), ["one.txt", "two.txt"])
            with open(os.path.join(out, "two.txt"), "rb") as f:
                self.assertEqual(f.read(), b"ii\n")
            messages = result.stderr.decode().splitlines()
            self.assertEqual(len(messages), 3, messages)
            self.assertIn("bad.txt:1:1: U+015B", messages[0])
            self.assertIn("missing.txt", messages[1])
            self.assertEqual(messages[2], "akkharin-convert: converted 2, failed 2 (see above)")

    def test_a_ctrl_z_stop_is_told_for_its_file_and_the_batch_goes_on(self):
        with tempfile.TemporaryDirectory() as folder:
            names = {"stops.txt": b"aa\n.t\x1aii\n", "marked.txt": b"uu\n\x1a", "plain.txt": b"aa\n"}
            for name, data in names.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            out = os.path.join(folder, "out")
            os.mkdir(out)
            result = subprocess.run([CONVERT, "--to", "leedsbit", "-d", out,
                                     *(os.path.join(folder, n) for n in names)],
                                    capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.decode(),
                             f"akkharin-convert: {os.path.join(folder, 'stops.txt')}:2: reading "
                             "stopped at a Ctrl-Z (byte 0x1A), where the Windows program stops too: "
                             "the 3 bytes after it were not converted\n"
                             "akkharin-convert: converted 3\n")
            for name, expected in (("stops.txt", b"\x8c\r\n\xca\r\n"), ("marked.txt", b"\xe8\r\n"),
                                   ("plain.txt", b"\x8c\r\n")):
                with open(os.path.join(out, name), "rb") as f:
                    self.assertEqual(f.read(), expected, name)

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



class Scripts(unittest.TestCase):
    """Pali in the scripts, from and into every kind of scheme."""

    check = Directions.check

    def test_scripts_from_and_into_every_kind_of_scheme(self):
        self.check(["--to", "sinhala", "--line-end", "lf"], b"Eva.m me suta.m\n",
                   "එවං මෙ සුතං\n".encode())
        self.check(["--from", "leedsbit", "--to", "thai", "--line-end", "lf"], b"Eva\xb5\n",
                   "เอวํ\n".encode())
        self.check(["--from", "myanmar", "--to", "csx", "--line-end", "lf"], "ဗုဒ္ဓံ\n".encode(),
                   b"buddha\xfc\n")
        self.check(["--from", "devanagari", "--to", "ascii", "--line-end", "lf"],
                   "बुद्धं\n".encode(), b"buddha.m\n")
        self.check(["--from", "thai", "--to", "lao", "--line-end", "lf"], "พุทฺธํ\n".encode(),
                   "ພຸທ຺ຘໍ\n".encode())
        # UTF-16 with its byte order mark, as any Unicode input
        self.check(["--from", "sinhala", "--to", "unicode", "--line-end", "lf"],
                   "\ufeffබුද්ධ\n".encode("utf-16-le"), b"buddha\n")
        self.check(["--from", "unicode", "--to", "sinhala", "--sinhala-zwj", "none",
                    "--line-end", "lf"], "kyā\n".encode(), "ක්යා\n".encode())

    def test_words_that_are_not_pali_stay_in_roman_and_are_told(self):
        self.check(["--from", "leedsbit", "--to", "sinhala", "--line-end", "lf"],
                   b"Eva\xb5 me suta\xb5 (bold, Arial, see www.example.org) \x8c\n",
                   "එවං මෙ සුතං (bold, Arial, see www.example.org) ආ\n".encode(),
                   b"akkharin-convert: standard input: 4 words are not Pali and were left in "
                   b"Roman (bold, Arial, see, \xe2\x80\xa6)\n")

    def test_a_script_letter_a_font_cannot_show_stops_with_its_place(self):
        result = convert(["--from", "sinhala", "--to", "leedsbit"], "ok\nක ශ\n".encode())
        self.assertEqual(result.returncode, 1)
        self.assertIn(b":2:3:", result.stderr)
        self.check(["--from", "sinhala", "--to", "leedsbit", "--replace-unknown"],
                   "ශ\n".encode(), b"?\n",
                   b"akkharin-convert: standard input: replaced 1 character that"
                   b" LeedsBit PaliTranslit cannot show with '?'\n")

    def test_scripts_are_told_by_their_letters_and_go_in_batches(self):
        with tempfile.TemporaryDirectory() as work:
            texts = {"si.txt": "බුද්ධං සරණං ගච්ඡාමි", "my.txt": "ဗုဒ္ဓံ သရဏံ ဂစ္ဆာမိ",
                     "th.txt": "พุทฺธํ สรณํ คจฺฉามิ"}
            names = []
            for name, text in texts.items():
                names.append(os.path.join(work, name))
                with open(names[-1], "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            result = subprocess.run([CONVERT, "--detect", *names], capture_output=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual([line.split()[1] for line in result.stdout.decode().splitlines()],
                             ["sinhala", "myanmar", "thai"])
            out = os.path.join(work, "out")
            os.mkdir(out)
            result = subprocess.run([CONVERT, "--from", "auto", "--to", "unicode", "--line-end", "lf",
                                     "-d", out, *names], capture_output=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            for name in texts:
                with open(os.path.join(out, name), encoding="utf-8") as f:
                    self.assertEqual(f.read(), "buddhaṃ saraṇaṃ gacchāmi\n")

if __name__ == "__main__":
    unittest.main()
