"""Every command example of README.md, docs/*.md and the manual page runs as written, succeeds, and
changes no file that was there before it: an example never loses a file.

The examples are the lines of code blocks (and, in README.md, the commands in its tables) that run
akkharin-convert; a synopsis ("[OPTION]...") and a transcript ("$ ...") are not run. Each page's
examples run in order in a folder of their own, holding the samples and the files they name,
made by python-docx and LibreOffice."""

import argparse
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import docx

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONVERTER = None
MANUAL = None
FIXTURES = None  # a folder of the files the examples name, copied for each page


def runs_akkharin(command):
    return re.search(r"(^|[|&;(] *)akkharin-convert( |$)", command) is not None


def examples_of_markdown(text, tables):
    found = []
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        command = None
        if line.startswith("    ") and not line.lstrip().startswith(("- ", "* ")):
            command = line.strip()
        elif fenced:
            command = line.strip()
        if command and runs_akkharin(command):
            found.append(command)
        elif tables and line.startswith("|"):
            found += [c for c in re.findall(r"`([^`]+)`", line) if runs_akkharin(c)]
    return found


def examples_of_manual(page):
    shown = subprocess.run(["man", "-l", page], capture_output=True, text=True, check=True,
                           env=dict(os.environ, MANWIDTH="400", MAN_KEEP_FORMATTING="")).stdout
    section = shown.split("\nEXAMPLES\n", 1)[1].split("\nSEE ALSO\n", 1)[0]
    return [line.strip() for line in section.splitlines() if runs_akkharin(line.strip())]


def runnable(command):
    """Without its comment; None for a synopsis or a transcript."""
    if command.startswith("$ ") or "[OPTION]" in command or "FILE..." in command or \
            "| --help" in command:
        return None
    return re.sub(r"\s+#.*$", "", command)


def snapshot(folder):
    files = {}
    for name in glob.glob(os.path.join(folder, "**"), recursive=True):
        if os.path.isfile(name):
            with open(name, "rb") as f:
                files[os.path.relpath(name, folder)] = hashlib.sha256(f.read()).hexdigest()
    return files


def make_fixtures(folder):
    shutil.copytree(os.path.join(SOURCE, "samples"), os.path.join(folder, "samples"))
    with open(os.path.join(SOURCE, "samples", "dhammapada.txt"), "rb") as f:
        typed = f.read()
    with open(os.path.join(folder, "notes.txt"), "wb") as f:
        f.write(typed)
    shutil.copy(os.path.join(SOURCE, "samples", "dhammapada.leedsbit.txt"),
                os.path.join(folder, "old.txt"))
    shutil.copy(os.path.join(SOURCE, "samples", "dhammapada.leedsbit.txt"),
                os.path.join(folder, "thesis-1995.txt"))
    with open(os.path.join(folder, "edition.txt"), "w", encoding="utf-8") as f:
        f.write("बुद्धं सरणं गच्छामि\n")
    os.mkdir(os.path.join(folder, "mixed"))
    for name, text in (("si.txt", "බුද්ධං සරණං ගච්ඡාමි\n"), ("my.txt", "ဗုဒ္ဓံ သရဏံ ဂစ္ဆာမိ\n")):
        with open(os.path.join(folder, "mixed", name), "w", encoding="utf-8") as f:
            f.write(text)
    os.mkdir(os.path.join(folder, "out"))
    # A thesis in LeedsBit, and typed notes, as Word and LibreOffice save them.
    thesis = docx.Document()
    run = thesis.add_paragraph().add_run("Eva\u00b5 me suta\u00b5: bhagav\u008c")
    run.font.name = "LeedsBit PaliTranslit"
    thesis.save(os.path.join(folder, "thesis.docx"))
    notes = docx.Document()
    notes.add_paragraph("Eva.m me suta.m")
    notes.save(os.path.join(folder, "notes.docx"))
    profile = os.path.join(folder, "..", "profile")
    for target, source in (("odt", "notes.docx"), ("doc", "thesis.docx"), ("rtf", "thesis.docx")):
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.abspath(profile),
                        "--headless", "--norestore", "--convert-to", target, "--outdir", folder,
                        os.path.join(folder, source)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
    os.remove(os.path.join(folder, "notes.docx"))


class Examples(unittest.TestCase):
    def check_page(self, name, commands):
        self.assertTrue(commands, "%s shows no command" % name)
        with tempfile.TemporaryDirectory(prefix="akkharin-examples-") as work:
            folder = os.path.join(work, "page")
            shutil.copytree(FIXTURES, folder)
            env = dict(os.environ, PATH=os.path.dirname(CONVERTER) + os.pathsep +
                       os.environ["PATH"], TMPDIR=work)
            for command in commands:
                command = runnable(command)
                if command is None:
                    continue
                with self.subTest(page=name, command=command):
                    before = snapshot(folder)
                    result = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            timeout=300)
                    self.assertEqual(result.returncode, 0, result.stderr.decode()[-2000:])
                    after = snapshot(folder)
                    changed = [f for f, digest in before.items() if after.get(f) != digest]
                    self.assertEqual(changed, [], "the example changed files that were there")

    def test_readme(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            self.check_page("README.md", examples_of_markdown(f.read(), tables=True))

    def test_docs(self):
        pages = sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))
        self.assertTrue(pages)
        for page in pages:
            with open(page, encoding="utf-8") as f:
                commands = examples_of_markdown(f.read(), tables=False)
            if commands:
                self.check_page(os.path.relpath(page, SOURCE), commands)

    def test_manual_page(self):
        self.check_page("the manual page", examples_of_manual(MANUAL))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--converter", required=True)
    parser.add_argument("--manual", required=True)
    arguments, rest = parser.parse_known_args()
    CONVERTER = os.path.abspath(arguments.converter)
    MANUAL = arguments.manual
    with tempfile.TemporaryDirectory(prefix="akkharin-example-files-") as made:
        FIXTURES = os.path.join(made, "files")
        os.mkdir(FIXTURES)
        make_fixtures(FIXTURES)
        unittest.main(argv=[sys.argv[0], *rest])
