"""The progress line of akkharin-convert, as a person at a terminal sees it: the real converter with
its standard error on a pseudo-terminal, reading a pipe that the test fills slowly, so that the run
lasts past the second after which the line appears, without a big file."""

import fcntl
import os
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

CONVERT = os.environ["AKKHARIN_CONVERT"]

CHUNK = b"Eva.m me suta.m\r\nbhagavaa\r\n" * 200  # 5.4 KB
CHUNKS = 6                                       # one each 0.3 s: 1.8 s in all
EXPECTED = subprocess.run([CONVERT, "-", "-"], input=CHUNK * CHUNKS, capture_output=True,
                          check=True).stdout


# Runs the command after "fg" or "bg" with the terminal on standard error as its controlling
# terminal, in the foreground process group or in a group of its own in the background, as a
# shell's job control puts it; exits as the command did.
JOB = """
import fcntl, os, sys, termios
os.setsid()
fcntl.ioctl(2, termios.TIOCSCTTY, 0)
child = os.fork()
if child == 0:
    if sys.argv[1] == "bg":
        os.setpgid(0, 0)
    os.execv(sys.argv[2], sys.argv[2:])
os._exit(os.waitstatus_to_exitcode(os.waitpid(child, 0)[1]))
"""


def as_job(where):
    return [sys.executable, "-c", JOB, where]


def feed_slowly(fd, last=CHUNK):
    """Writes the chunks to fd, then closes it; a reader that is gone ends the writing."""
    try:
        for i in range(CHUNKS):
            os.write(fd, CHUNK if i + 1 < CHUNKS else last)
            time.sleep(0.3)
    except BrokenPipeError:
        pass
    finally:
        os.close(fd)


def screen(data):
    """The rows a terminal shows after data (a line discipline turns LF into CR LF), and the widest
    column written to."""
    rows, row, column, widest = [[]], 0, 0, 0
    for character in data.decode("utf-8", "replace"):
        if character == "\r":
            column = 0
        elif character == "\n":
            row, column = row + 1, 0
            rows.append([])
        else:
            line = rows[row]
            line.extend(" " * (column + 1 - len(line)))
            line[column] = character
            column += 1
            widest = max(widest, column)
    return ["".join(line).rstrip() for line in rows], widest


class Terminal(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="akkharin-progress-")
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def run_on_terminal(self, args, columns=80, stdin=None, last=CHUNK, on_terminal=("stderr",),
                        during=None, job=()):
        """Runs the converter with the named streams on a terminal of `columns` columns, the
        rest of the output to a file, the input from a slowly written pipe unless stdin is given,
        started by `job` when given.
        Returns the exit status, what the terminal received and the output file's bytes."""
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        output = os.path.join(self.dir, "stdout")
        writer = None
        if stdin is None:
            stdin, writer = os.pipe()
        with open(output, "wb") as out:
            streams = {"stdout": out, "stderr": subprocess.PIPE}
            for name in on_terminal:
                streams[name] = slave
            child = subprocess.Popen([*job, CONVERT, *args], stdin=stdin, **streams)
        os.close(slave)
        if writer is not None:
            os.close(stdin)
            feeder = threading.Thread(target=feed_slowly, args=(writer, last))
            feeder.start()
        received = bytearray()
        reader = threading.Thread(target=self.drain, args=(master, received))
        reader.start()
        if during:
            during(child)
        err = b""
        if child.stderr:
            with child.stderr:
                err = child.stderr.read()
        child.wait(timeout=60)
        if writer is not None:
            feeder.join()
        reader.join()
        os.close(master)
        if "stdout" in on_terminal:
            self.assertEqual(os.path.getsize(output), 0)
        with open(output, "rb") as written:
            return child.returncode, bytes(received) + err, written.read()

    @staticmethod
    def drain(master, received):
        while True:
            try:
                data = os.read(master, 4096)
            except OSError:  # EIO: the converter has closed its end
                return
            if not data:
                return
            received += data

    def test_a_long_run_shows_a_line_within_the_terminal_and_takes_it_off_at_the_end(self):
        # Also as the foreground job of a terminal that is the controlling one.
        for columns, job in ((80, ()), (12, as_job("fg"))):
            with self.subTest(columns=columns):
                status, terminal, output = self.run_on_terminal(["-", "-"], columns=columns,
                                                                job=job)
                self.assertEqual(status, 0)
                self.assertEqual(output, EXPECTED)
                self.assertIn(b"\r  ", terminal)
                if columns == 80:
                    self.assertRegex(terminal, rb"\r  \d+(\.\d)? KB, \d+(\.\d)? KB/s")
                rows, widest = screen(terminal)
                self.assertEqual(rows, [""], terminal)
                self.assertLess(widest, columns, terminal)

    def test_no_line_where_it_would_not_be_read_alone(self):
        cases = {
            "Quiet": (["--quiet", "-", "-"], ("stderr",), ()),
            "StderrIsAPipe": (["-", "-"], (), ()),
            "OutputOnTheTerminal": (["-", "-"], ("stdout", "stderr"), ()),
            "InTheBackground": (["-", "-"], ("stderr",), as_job("bg")),
        }
        for name, (args, on_terminal, job) in cases.items():
            with self.subTest(name):
                status, terminal, output = self.run_on_terminal(args, on_terminal=on_terminal,
                                                                job=job)
                self.assertEqual(status, 0)
                if "stdout" in on_terminal:  # the text itself, as the terminal's LF becomes CR LF
                    self.assertEqual(terminal, EXPECTED.replace(b"\n", b"\r\n"))
                else:
                    self.assertEqual(output, EXPECTED)
                    self.assertEqual(terminal, b"")

    def test_an_error_midway_is_said_on_a_line_of_its_own(self):
        status, terminal, _ = self.run_on_terminal(
            ["--from", "unicode", "--to", "leedsbit", "-", self.path("out.txt")],
            last="the śa\n".encode())
        self.assertEqual(status, 1)
        self.assertIn(b"KB/s", terminal)
        rows, _ = screen(terminal)
        line = CHUNK.count(b"\n") * (CHUNKS - 1) + 1
        self.assertEqual(rows, [f"akkharin-convert: standard input:{line}:5: U+015B cannot be "
                                "written in LeedsBit PaliTranslit (--replace-unknown writes '?')",
                                ""])
        self.assertFalse(os.path.exists(self.path("out.txt")))

    def test_a_reader_gone_away_is_said_last_with_no_line_drawn_after_it(self):
        # The output blocks on a reader that reads nothing, past the second after which the line
        # is due, and then goes away: the message is the last thing on the terminal.
        source = self.path("in.txt")
        with open(source, "wb") as file:
            file.write(CHUNK * 400)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        read_end, write_end = os.pipe()
        child = subprocess.Popen(
            [CONVERT, source, "-"], stdin=subprocess.DEVNULL, stdout=write_end, stderr=slave,
            preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        os.close(slave)
        os.close(write_end)
        received = bytearray()
        reader = threading.Thread(target=self.drain, args=(master, received))
        reader.start()
        time.sleep(1.5)
        os.close(read_end)
        child.wait(timeout=60)
        reader.join()
        os.close(master)
        self.assertEqual(child.returncode, 1)
        self.assertEqual(bytes(received),
                         b"akkharin-convert: cannot write standard output: Broken pipe\r\n")

    def test_a_signal_takes_the_line_off_before_the_program_ends(self):
        def interrupt(child):
            time.sleep(1.6)
            child.send_signal(signal.SIGINT)

        status, terminal, _ = self.run_on_terminal(["-", self.path("out.txt")], during=interrupt)
        self.assertEqual(status, -signal.SIGINT)
        self.assertIn(b"KB/s", terminal)
        self.assertEqual(screen(terminal)[0], [""], terminal)
        self.assertEqual(os.listdir(self.dir), ["stdout"])

    def test_a_batch_counts_its_files(self):
        first, last = self.path("a.txt"), self.path("c.txt")
        for name in (first, last):
            with open(name, "wb") as file:
                file.write(CHUNK)
        pipe = self.path("b.txt")
        os.mkfifo(pipe)
        os.mkdir(self.path("out"))
        opened = threading.Event()

        def feed(child):
            writer = os.open(pipe, os.O_WRONLY)
            opened.set()
            feed_slowly(writer)

        status, terminal, _ = self.run_on_terminal(
            ["-d", self.path("out"), first, pipe, last], stdin=subprocess.DEVNULL, during=feed)
        self.assertEqual(status, 0)
        self.assertRegex(terminal, rb"\r  1 of 3 files, \d+ KB, \d+(\.\d)? KB/s")
        # The progress line is taken off, and the batch's summary is what stays.
        self.assertEqual(screen(terminal)[0], ["akkharin-convert: converted 3", ""], terminal)
        for name in ("a.txt", "c.txt"):
            with open(self.path("out", name), "rb") as file:
                self.assertEqual(file.read(), EXPECTED[:len(EXPECTED) // CHUNKS])
        with open(self.path("out", "b.txt"), "rb") as file:
            self.assertEqual(file.read(), EXPECTED)

    def path(self, *names):
        return os.path.join(self.dir, *names)


if __name__ == "__main__":
    unittest.main()
