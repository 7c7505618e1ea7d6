"""The package as a Python user installs it: a wheel built by pip from this tree with Debian's
setuptools and nothing downloaded, installed into a plain venv, imported and checked by mypy."""

import os
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE

PYTHON = "/usr/bin/python3"  # Debian's, whose pip, setuptools and wheel build it offline


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    work = tmp_path_factory.mktemp("install")
    environment = dict(os.environ, AKKHARIN_WHEEL_BUILD=os.environ["AKKHARIN_WHEEL_BUILD"],
                       PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    environment.pop("PYTHONPATH", None)
    subprocess.run([PYTHON, "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "-q",
                    "-w", str(work / "wheel"), SOURCE], check=True, env=environment, timeout=600)
    [wheel] = os.listdir(work / "wheel")
    subprocess.run([PYTHON, "-m", "venv", str(work / "venv")], check=True, timeout=120)
    python = str(work / "venv" / "bin" / "python")
    subprocess.run([python, "-m", "pip", "install", "-q", str(work / "wheel" / wheel)],
                   check=True, env=environment, timeout=120)
    return python


def run(python, code):
    environment = {"PATH": os.environ["PATH"], "PYTHONDONTWRITEBYTECODE": "1"}
    return subprocess.run([python, "-c", code], capture_output=True, text=True, cwd="/",
                          env=environment, timeout=120)


def test_the_wheel_installs_into_a_venv_and_converts_there(venv, cli):
    done = run(venv, "import akkharin, inspect; print(akkharin.__file__); "
                     "print(akkharin.__version__); print(*inspect.signature(akkharin.convert).parameters); "
                     "print(akkharin.convert('Eva.m me suta.m', 'ascii', 'sinhala').rstrip())")
    assert done.returncode == 0, done.stderr
    where, version, signature, converted = done.stdout.splitlines()
    assert where.startswith(os.path.dirname(os.path.dirname(venv)))
    assert version == cli(["--version"]).stdout.split()[-1]
    assert signature == ("text source target m_dot line_end replace_unknown sinhala_zwj "
                         "devanagari_zwj bengali_va name")
    assert converted == "එවං මෙ සුතං"


RIGHT = """
import akkharin
text: str = akkharin.convert("Eva.m", "ascii", "sinhala", sinhala_zwj="all")
font: bytes = akkharin.convert("Eva.m", "ascii", "csx")
back: bytes = akkharin.convert(font, "csx")
data, said = akkharin.convert_text("Eva.m", "auto")
converter = akkharin.Converter("unicode", "thai", line_end="lf")
part = converter.convert("Eva")
"""
WRONG = {
    "target misspelt": 'akkharin.convert("Eva.m", "ascii", "sinhalla")',
    "a font's str": 'akkharin.convert("Eva", "csx")',
    "str from a font's output": 's: str = akkharin.convert("Eva.m", "ascii", "csx")',
    "option value": 'akkharin.convert("Eva.m", "ascii", m_dot="middle")',
    "option misspelt": 'akkharin.convert("Eva.m", "ascii", mdot="above")',
    "line end of a document": 'akkharin.convert_document(b"", "a.docx", "ascii", line_end="lf")',
}


@pytest.mark.skipif(shutil.which("mypy") is None, reason="mypy is not installed (install-deps)")
@pytest.mark.parametrize("wrong", [None, *WRONG])
def test_mypy_strict_takes_right_calls_and_refuses_each_wrong_one(venv, tmp_path, wrong):
    program = tmp_path / "program.py"
    program.write_text(RIGHT + ("" if wrong is None else WRONG[wrong] + "\n"))
    checked = subprocess.run(["mypy", "--strict", "--no-incremental", "--python-executable",
                              venv, str(program)], capture_output=True, text=True, cwd=tmp_path,
                             timeout=300)
    assert (checked.returncode == 0) == (wrong is None), checked.stdout
