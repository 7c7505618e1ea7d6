"""What the module's tests share: the command line they hold it to, run as a user runs it."""

import os
import subprocess
import sys

import pytest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The documents' fixtures, made with python-docx and odfpy.
sys.path.insert(0, os.path.join(SOURCE, "tests", "documents"))

# Under the sanitizers the interpreter starts with their runtime preloaded (CMakeLists.txt); the
# programs that the tests run (the converter, LibreOffice) load their own or none.
os.environ.pop("LD_PRELOAD", None)

PREFIX = "akkharin-convert: "


class Run:
    """One run of akkharin-convert: its output's bytes (None when it failed), its warnings and
    its error, each without the program's name, and its standard output."""

    def __init__(self, process, output):
        lines = [line.removeprefix(PREFIX) for line in process.stderr.decode().splitlines()]
        self.status = process.returncode
        self.stdout = process.stdout.decode()
        self.data = output if process.returncode == 0 else None
        self.error = lines.pop() if process.returncode != 0 and lines else None
        self.warnings = lines


@pytest.fixture
def cli(tmp_path):
    """Runs the converter in a folder of the test's own, on the input of the given name:
    cli(args, name, data, output_name) converts name into output_name; cli(args, name, data)
    with --detect prints, and cli(args) alone for --list-schemes."""
    program = os.environ["AKKHARIN_CONVERT"]

    def run(args, name=None, data=b"", output=None):
        files = []
        if name is not None:
            with open(tmp_path / name, "wb") as f:
                f.write(data)
            files = [name] if output is None else [name, output]
        process = subprocess.run([program, *args, *files], cwd=tmp_path, capture_output=True,
                                 timeout=120)
        made = None
        if output is not None and (tmp_path / output).exists():
            made = (tmp_path / output).read_bytes()
            os.remove(tmp_path / output)
        return Run(process, made)

    return run


def read_sample(name):
    with open(os.path.join(SOURCE, "samples", name), "rb") as f:
        return f.read()


def sample_text(scheme, cli, typed, fonts, line_end):
    """The typed text made into the scheme by the command line, with what each direction has to
    tell: bytes that are not UTF-8 in typed text, letters that no font has in Unicode (ending in
    line_end), bytes that are no letter in a font (for the schemes in fonts)."""
    if scheme == "ascii":
        return typed
    made = cli(["--to", scheme, "--line-end", "lf"], "typed", typed, "made").data
    if scheme == "unicode":
        return made + ("śa Œ ṁ Ā" + line_end).encode()
    return made + (b"\xa9\x80\xff\xd7 x\r\n" if scheme in fonts else b"")


# What the command line's messages tell a person to do, as the module's keywords say it.
PYTHON_WORDS = {"(--replace-unknown writes '?')": "(replace_unknown=True writes '?')",
                ": give --from": ": give source="}


def in_python_words(message):
    for command_line, python in PYTHON_WORDS.items():
        message = message.replace(command_line, python)
    return message
