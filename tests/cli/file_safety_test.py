"""akkharin-convert as a careless or hostile caller meets it: pipes, locks, signals, closed and
non-blocking streams, failing system calls. Whatever happens, an existing output is either the old
file or the complete new one, and the input is never touched."""

import fcntl
import glob
import os
import resource
import signal
import stat
import subprocess
import tempfile
import time
import unittest

CONVERT = os.environ["AKKHARIN_CONVERT"]
FAIL_CALLS = os.environ.get("AKKHARIN_FAIL_CALLS", "")
SANITIZED = os.environ.get("AKKHARIN_SANITIZED") == "ON"

INPUT = b"Eva.m me suta.m\r\nbhagavaa\r\n"
CONVERTED = "Evaṃ me sutaṃ\r\nbhagavā\r\n".encode()
OLD = b"precious\n"
NOBODY = 65534


def run(args, **kwargs):
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("timeout", 60)
    return subprocess.run([CONVERT, *args], **kwargs)


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="akkharin-safety-")
        self.dir = self.folder.name
        self.input = self.path("in.txt")
        self.output = self.path("out.txt")
        self.write(self.input, INPUT)
        self.write(self.output, OLD)

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    @staticmethod
    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            return f.read()

    def leftovers(self):
        return glob.glob(os.path.join(self.dir, ".akkharin-*"))

    def assertUntouched(self):
        self.assertEqual(self.read(self.input), INPUT)
        self.assertEqual(self.read(self.output), OLD)
        self.assertEqual(self.leftovers(), [])


class NamedPipes(Folder):
    def test_input_pipe_waits_for_its_writer(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        child = subprocess.Popen([CONVERT, fifo, self.output], stderr=subprocess.PIPE)
        time.sleep(0.3)
        self.assertIsNone(child.poll(), "the converter must wait for the pipe's writer")
        self.assertEqual(self.read(self.output), OLD)
        with open(fifo, "wb") as writer:
            writer.write(b"aa\n")
        _, err = child.communicate(timeout=30)
        self.assertEqual(child.returncode, 0, err)
        self.assertEqual(self.read(self.output), "ā\n".encode())

    def test_output_pipe_waits_for_its_reader(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        child = subprocess.Popen([CONVERT, self.input, fifo], stderr=subprocess.PIPE)
        time.sleep(0.3)
        self.assertIsNone(child.poll(), "the converter must wait for the pipe's reader")
        with open(fifo, "rb") as reader:
            self.assertEqual(reader.read(), CONVERTED)
        child.communicate(timeout=30)
        self.assertEqual(child.returncode, 0)


class Replacement(Folder):
    def test_read_failure_keeps_the_old_output(self):
        folder = os.open(self.dir, os.O_RDONLY)
        try:
            result = run(["-", self.output], stdin=folder)
        finally:
            os.close(folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"akkharin-convert: cannot read standard input: Is a directory\n")
        self.assertUntouched()

    def test_existing_output_keeps_its_permission_bits(self):
        os.chmod(self.output, 0o640)
        self.assertEqual(run([self.input, self.output]).returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(self.output).st_mode), 0o640)
        self.assertEqual(self.read(self.output), CONVERTED)

    def test_existing_output_keeps_its_owner_and_group(self):
        if os.geteuid() != 0:
            self.skipTest("only root may give a file to somebody else")
        os.chown(self.output, NOBODY, 4321)
        os.chmod(self.output, 0o2640)
        result = run([self.input, self.output])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        status = os.stat(self.output)
        self.assertEqual((status.st_uid, status.st_gid), (NOBODY, 4321))
        self.assertEqual(stat.S_IMODE(status.st_mode), 0o2640)
        self.assertEqual(self.read(self.output), CONVERTED)

    def test_an_output_name_of_the_longest_length_is_written(self):
        for name in ("p" * 251 + ".txt", "\u0101" * 125 + "a.txt"):  # 255 bytes each
            with self.subTest(length=len(name.encode())):
                longest = self.path(name)
                for existing in (False, True):
                    result = run([self.input, longest])
                    self.assertEqual((result.returncode, result.stderr), (0, b""), existing)
                    self.assertEqual(self.read(longest), CONVERTED)
                    self.assertEqual(self.leftovers(), [])

    def test_new_output_gets_the_usual_permission_bits(self):
        fresh = self.path("fresh.txt")
        old_mask = os.umask(0o027)
        try:
            self.assertEqual(run([self.input, fresh]).returncode, 0)
        finally:
            os.umask(old_mask)
        self.assertEqual(stat.S_IMODE(os.stat(fresh).st_mode), 0o640)

    def test_a_link_to_the_output_stays_a_link(self):
        link = self.path("link.txt")
        os.symlink(self.output, link)
        self.assertEqual(run([self.input, link]).returncode, 0)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.read(self.output), CONVERTED)

    def test_interrupted_run_removes_its_new_file_and_keeps_the_old(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                    signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGXCPU):
            with self.subTest(signal=sig.name):
                child, writer = self.start_from_pipe()
                os.kill(child.pid, sig)
                child.wait(timeout=30)
                os.close(writer)
                self.assertEqual(child.returncode, -sig)
                self.assertUntouched()

    def test_a_file_size_limit_is_a_write_failure(self):
        self.write(self.input, INPUT * 100000)
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
        result = run([self.input, self.output], preexec_fn=limit)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         f"akkharin-convert: cannot write {self.output}: File too large\n".encode())
        self.assertEqual(self.read(self.output), OLD)
        self.assertEqual(self.leftovers(), [])

    def test_a_dangling_link_gets_its_file_made(self):
        link = self.path("link.txt")
        os.symlink("made.txt", link)
        result = run([self.input, link])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.read(self.path("made.txt")), CONVERTED)

    def test_a_loop_of_links_as_output_is_refused(self):
        loop, other = self.path("loop.txt"), self.path("other.txt")
        os.symlink("other.txt", loop)
        os.symlink("loop.txt", other)
        result = run([self.input, loop])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"akkharin-convert: cannot open the output {loop}: "
                                        "Too many levels of symbolic links\n".encode())
        self.assertEqual((os.readlink(loop), os.readlink(other)), ("other.txt", "loop.txt"))
        self.assertEqual(self.leftovers(), [])

    def test_names_with_control_characters_are_quoted_in_messages(self):
        # As coreutils quotes them, so that no name can forge a line or reach the terminal as a
        # command; the shell reads each back as the name. Other names are shown as they are.
        cases = [
            (b"a\nakkharin-convert: forged", b"'a'$'\\n''akkharin-convert: forged'"),
            (b"\x1b[31mred", b"$'\\033''[31mred'"),
            (b"it's\tx", b"'it'\\''s'$'\\t''x'"),
            (b"x\xff\xc2\x9b", b"'x'$'\\377\\302\\233'"),
            ("caf\u00e9 \u0101's".encode(), "caf\u00e9 \u0101's".encode()),
        ]
        os.mkdir(self.path("d\rx"))
        for name, shown in cases:
            with self.subTest(name=name):
                result = run([name, "out.txt"], cwd=self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"akkharin-convert: cannot open the input " + shown +
                                 b": No such file or directory\n")
                if shown != name:
                    self.assertEqual(subprocess.run(["bash", "-c", b"printf %s " + shown],
                                                    capture_output=True).stdout, name)
        result = run(["in.txt", "d\rx"], cwd=self.dir)
        self.assertEqual(result.stderr, b"akkharin-convert: cannot write 'd'$'\\r''x': Is a directory\n")
        self.assertUntouched()

    def test_an_output_the_user_may_not_write_is_refused(self):
        os.chmod(self.output, 0o444)
        as_user = None
        if os.geteuid() == 0:  # root may write anything: be somebody who may not
            os.chmod(self.dir, 0o777)
            os.chmod(self.input, 0o644)
            os.chown(self.output, NOBODY, NOBODY)
            as_user = lambda: (os.setgid(NOBODY), os.setuid(NOBODY))
        result = run([self.input, self.output], preexec_fn=as_user)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"akkharin-convert: cannot open the output {self.output}: "
                                        "Permission denied\n".encode())
        self.assertUntouched()

    def test_killed_run_leaves_the_old_output(self):
        child, writer = self.start_from_pipe()
        os.kill(child.pid, signal.SIGKILL)
        child.wait(timeout=30)
        os.close(writer)
        self.assertEqual(self.read(self.output), OLD)
        for leftover in self.leftovers():  # only SIGKILL may leave one, hidden beside the output
            self.assertRegex(os.path.basename(leftover), r"^\.akkharin-[A-Za-z0-9]{6}$")

    def start_from_pipe(self):
        """A conversion half-way through: it has written its new file and waits for more."""
        read_end, write_end = os.pipe()
        child = subprocess.Popen([CONVERT, "-", self.output], stdin=read_end)
        os.close(read_end)
        os.write(write_end, b"aa " * 200000 + b"\n")
        deadline = time.time() + 20
        while not self.leftovers() and time.time() < deadline:
            time.sleep(0.02)
        self.assertTrue(self.leftovers(), "the new file is written beside the output")
        return child, write_end


class Batches(Folder):
    """-d DIR writes every output before a file of the batch could be lost: a batch in which one
    output would replace another, or an input, is refused before anything is written."""

    def setUp(self):
        super().setUp()
        for folder in ("a", "b", "out"):
            os.mkdir(self.path(folder))
        self.write(self.path("a", "x.txt"), b"aa\n")
        self.write(self.path("b", "x.txt"), b"ii\n")
        self.write(self.path("a", "y.txt"), b"uu\n")
        self.write(self.path("out", "y.txt"), OLD)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def test_conflicting_batches_are_refused_with_nothing_written(self):
        os.link(self.path("b", "x.txt"), self.path("out", "z.txt"))
        self.write(self.path("a", "z.txt"), b"aa\n")
        cases = {
            "one name twice": (["a/x.txt", "b/x.txt"],
                               "the inputs a/x.txt and b/x.txt would both be written to out/x.txt"),
            "an input in DIR, last": (["a/y.txt", "out/y.txt"],
                                      "out/y.txt, the output of a/y.txt, is the input out/y.txt"),
            "an input in DIR, first": (["out/y.txt", "a/y.txt"],
                                       "the inputs out/y.txt and a/y.txt would both be written to out/y.txt"),
            "an input under another name": (["b/x.txt", "a/z.txt"],
                                            "out/z.txt, the output of a/z.txt, is the input b/x.txt"),
        }
        for name, (inputs, message) in cases.items():
            with self.subTest(name):
                before = {f: self.read(self.path("out", f)) for f in os.listdir(self.path("out"))}
                result = run(["-d", "out", *inputs], cwd=self.dir)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 f"akkharin-convert: {message}; nothing was converted\n")
                after = {f: self.read(self.path("out", f)) for f in os.listdir(self.path("out"))}
                self.assertEqual(after, before)

    def test_a_batch_of_distinct_names_converts(self):
        result = run(["-d", "out", "a/x.txt", "a/y.txt"], cwd=self.dir)
        self.assertEqual((result.returncode, result.stderr), (0, b"akkharin-convert: converted 2\n"))
        self.assertEqual(self.read(self.path("out", "y.txt")), "ū\n".encode())

    def test_a_signal_names_the_files_not_converted(self):
        # b/w.txt is a named pipe, whose writer never comes: the batch waits there.
        os.mkfifo(self.path("b", "w\x1b.txt"))
        self.write(self.path("b", "notes.doc"), b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(600))
        inputs = ["a/x.txt", "b/w\x1b.txt", "a/y.txt", "b/notes.doc"]
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                child = subprocess.Popen([CONVERT, "-d", "out", *inputs], cwd=self.dir,
                                         stderr=subprocess.PIPE)
                deadline = time.time() + 20
                while not os.path.exists(self.path("out", "x.txt")) and time.time() < deadline:
                    time.sleep(0.02)
                time.sleep(0.2)
                child.send_signal(sig)
                _, err = child.communicate(timeout=30)
                self.assertEqual(child.returncode, -sig)
                self.assertEqual(err.decode(), "akkharin-convert: stopped by a signal while "
                                 "converting 'b/w'$'\\033''.txt'; 3 of 4 files were not "
                                 "converted: 'b/w'$'\\033''.txt', a/y.txt, b/notes.doc\n")
                self.assertEqual(self.read(self.path("out", "y.txt")), OLD)
                os.remove(self.path("out", "x.txt"))

    def test_a_folder_as_input_is_named_as_the_input(self):
        result = run(["-d", "out", "a/"], cwd=self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"akkharin-convert: cannot read a/: Is a directory\n"
                                        b"akkharin-convert: converted 0, failed 1 (see above)\n")


class WrongKindOfInput(Folder):
    def test_text_on_standard_input_is_not_written_as_a_document(self):
        document = self.path("out.docx")
        with open(self.input, "rb") as stdin:
            result = run(["--to", "unicode", "-", document], stdin=stdin)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"standard input is not a document", result.stderr)
        self.assertFalse(os.path.exists(document))

    def test_a_document_that_is_a_pipe_is_refused_without_waiting(self):
        fifo = self.path("p.docx")
        os.mkfifo(fifo)
        result = run([fifo, self.path("out.docx")], timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"akkharin-convert: cannot read {fifo}: a document must be "
                                        "a regular file\n".encode())

    def test_only_font_is_for_documents(self):
        result = run(["--only-font", "Arial", self.input, self.output])
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"--only-font applies to documents", result.stderr)
        self.assertUntouched()


class Locks(Folder):
    def test_several_runs_read_one_input_at_once(self):
        children = [subprocess.Popen([CONVERT, "--font", str(font), self.input,
                                      self.path(f"out{font}.txt")], stderr=subprocess.PIPE)
                    for font in range(1, 6)]
        for child in children:
            _, err = child.communicate(timeout=60)
            self.assertEqual(child.returncode, 0, err)

    def test_a_reader_holding_the_input_does_not_stop_us(self):
        with open(self.input, "rb") as held:
            fcntl.flock(held, fcntl.LOCK_SH)
            self.assertEqual(run([self.input, self.output]).returncode, 0)

    def test_a_writer_holding_the_input_is_named(self):
        with open(self.input, "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            result = run([self.input, self.output])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"akkharin-convert: {self.input} is in use by another program\n".encode())
        self.assertUntouched()

    def test_devices_are_never_locked_or_the_same_file(self):
        with open("/dev/null", "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            self.assertEqual(run([self.input, "/dev/null"]).returncode, 0)
            self.assertEqual(run(["/dev/null", "/dev/null"]).returncode, 0)
        children = [subprocess.Popen([CONVERT, self.input, "/dev/null"]) for _ in range(3)]
        self.assertEqual([child.wait(timeout=60) for child in children], [0, 0, 0])


class StandardStreams(Folder):
    def test_non_blocking_streams_are_waited_for(self):
        data = b"aa.t " * 100000 + b"\n"
        in_read, in_write = os.pipe()
        out_read, out_write = os.pipe()
        os.set_blocking(in_read, False)
        os.set_blocking(out_write, False)
        # Into a font, whose output is shorter than its input.
        child = subprocess.Popen([CONVERT, "--to", "leedsbit", "-", "-"], stdin=in_read,
                                 stdout=out_write,
                                 stderr=subprocess.PIPE)
        os.close(in_read)
        os.close(out_write)
        received = bytearray()
        os.set_blocking(in_write, True)
        for start in range(0, len(data), 65536):
            os.write(in_write, data[start:start + 65536])
            time.sleep(0.01)
            os.set_blocking(out_read, False)
            try:
                received += os.read(out_read, 1 << 20)
            except BlockingIOError:
                pass
        os.close(in_write)
        os.set_blocking(out_read, True)
        while chunk := os.read(out_read, 1 << 20):
            received += chunk
        os.close(out_read)
        _, err = child.communicate(timeout=60)
        self.assertEqual(child.returncode, 0, err)
        self.assertEqual(bytes(received), b"\x8c\xca " * 100000 + b"\r\n")

    def test_closed_standard_output_is_a_write_failure(self):
        for args in ([self.input, "-"], ["--list-schemes"], ["--version"], ["--help"],
                     ["--detect", self.input]):
            with self.subTest(args=args[0]):
                result = run(args, preexec_fn=lambda: os.close(1))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"akkharin-convert: cannot write standard "
                                                b"output: Bad file descriptor\n")

    def test_closed_standard_output_is_not_taken_by_the_input(self):
        result = run([self.input, self.output], preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read(self.output), CONVERTED)

    def test_a_reader_gone_away_ends_a_long_output_as_it_does_a_short_one(self):
        # Past the first MiB the output is written on a thread of its own: SIGPIPE, when it is
        # not ignored, still ends the program, and when it is, the write's failure is told.
        self.write(self.input, b"Eva.m me suta.m\r\n" * 400000)
        for ignored in (False, True):
            with self.subTest(sigpipe_ignored=ignored):
                reader, writer = os.pipe()
                process = subprocess.Popen(
                    [CONVERT, self.input, "-"], stdin=subprocess.DEVNULL, stdout=writer,
                    stderr=subprocess.PIPE, restore_signals=not ignored)
                os.close(writer)
                received = 0
                while received < 2 << 20:  # past the first MiB, then gone
                    received += len(os.read(reader, 1 << 16))
                os.close(reader)
                _, stderr = process.communicate(timeout=60)
                if ignored:
                    self.assertEqual(process.returncode, 1)
                    self.assertEqual(stderr, b"akkharin-convert: cannot write standard output: Broken pipe\n")
                else:
                    self.assertEqual(process.returncode, -signal.SIGPIPE)
                    self.assertEqual(stderr, b"")

    def test_broken_pipe_says_so(self):
        reader, writer = os.pipe()
        os.close(reader)
        # SIGPIPE stays ignored, as this test runner has it, so the write itself fails.
        result = run([self.input, "-"], stdout=writer, stderr=subprocess.PIPE,
                     capture_output=False, restore_signals=False)
        os.close(writer)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"akkharin-convert: cannot write standard output: Broken pipe\n")


class Memory(Folder):
    def test_a_line_without_end_is_converted_in_bounded_memory(self):
        size = 400 << 20
        for direction in (["--to", "leedsbit"], ["--from", "unicode", "--to", "csx"]):
            with self.subTest(direction=direction):
                producer = subprocess.Popen(["head", "-c", str(size), "/dev/zero"], stdout=subprocess.PIPE)
                child = subprocess.Popen([CONVERT, *direction, "-", "-"], stdin=producer.stdout,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                producer.stdout.close()
                total = 0
                while chunk := child.stdout.read(1 << 20):
                    total += len(chunk)
                _, status, usage = os.wait4(child.pid, 0)
                producer.wait()
                self.assertEqual(os.waitstatus_to_exitcode(status), 0)
                # Only typed text into a font ends the line, as the Windows program does.
                self.assertEqual(total, size + (2 if direction == ["--to", "leedsbit"] else 0))
                # The sanitizers' own bookkeeping grows with everything allocated and freed.
                if not SANITIZED:
                    self.assertLess(usage.ru_maxrss, 32 << 10, "peak memory in kB")

    @unittest.skipIf(SANITIZED, "the sanitizers reserve terabytes of address space")
    def test_a_script_is_written_under_a_limit_on_the_address_space(self):
        # Each thread that converts reserves its stack and an arena of the allocator's, far more
        # than it uses: under the limit there are as many as there is room for.
        line = "Evaṃ me sutaṃ ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati.\r\n".encode()
        self.write(self.input, line * (10_000_000 // len(line)))
        expected = run(["--from", "unicode", "--to", "sinhala", self.input, "-"]).stdout
        for megabytes in (400, 150):
            with self.subTest(limit=megabytes):
                limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20,) * 2)
                result = run(["--from", "unicode", "--to", "sinhala", self.input, self.output],
                             preexec_fn=limit)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(self.read(self.output), expected)


@unittest.skipUnless(FAIL_CALLS, "no preloadable failure library in this build")
class FailureSweep(Folder):
    """Each system call on the way to the new file fails in turn: the old output must survive
    every one of them, with no new file left beside it."""

    CALLS = ("read", "mkostemp", "fchmod", "write", "fsync", "close", "rename")

    def test_every_failing_call_leaves_the_old_output(self):
        big_input = b"Eva.m me suta.m\r\n" * 200000  # several blocks of reading and writing
        self.write(self.input, big_input)
        for call in self.CALLS:
            failed = 0
            for at in range(1, 12):
                with self.subTest(call=call, at=at):
                    env = dict(os.environ, LD_PRELOAD=FAIL_CALLS, AKKHARIN_FAIL_CALL=call,
                               AKKHARIN_FAIL_AT=str(at), AKKHARIN_FAIL_ERRNO="5")
                    result = run([self.input, self.output], env=env)
                    self.assertEqual(self.read(self.input), big_input)
                    self.assertEqual(self.leftovers(), [])
                    if result.returncode == 0:
                        self.assertEqual(self.read(self.output),
                                         "Evaṃ me sutaṃ\r\n".encode() * 200000)
                        self.write(self.output, OLD)
                        break  # the call was not made that often
                    failed += 1
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(b"Input/output error", result.stderr)
                    self.assertEqual(self.read(self.output), OLD)
            # A call that is never made is a step left out, not one that cannot fail.
            self.assertGreater(failed, 0, f"{call} was never made")

    def test_a_full_disk_is_said_as_such(self):
        env = dict(os.environ, LD_PRELOAD=FAIL_CALLS, AKKHARIN_FAIL_CALL="write",
                   AKKHARIN_FAIL_AT="1", AKKHARIN_FAIL_ERRNO="28")
        result = run([self.input, self.output], env=env)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"akkharin-convert: Disk full while accessing {self.output}.\n".encode())
        self.assertUntouched()


if __name__ == "__main__":
    unittest.main()
