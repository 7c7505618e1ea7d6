"""akkharin.convert_document and akkharin.detect held to akkharin-convert on the documents of the
document suite (tests/documents), made by python-docx, odfpy and LibreOffice."""

import os
import subprocess

import pytest

import akkharin
import document_test
from conftest import in_python_words

# Beside the suite's table: a letter that no font has, stopping and replaced, and the
# niggahita above.
CONVERSIONS = dict(document_test.CONVERSIONS, **{
    "unknown-csx.docx": ("unknown.docx", "--from", "unicode", "--to", "csx"),
    "unknown-replaced.docx": ("unknown.docx", "--from", "unicode", "--to", "csx",
                              "--replace-unknown"),
    "unknown-ascii.docx": ("unknown.docx", "--from", "unicode", "--to", "ascii"),
    "typed-above.odt": ("lo/typed.odt", "--from", "ascii", "--to", "leedsbit", "--m-dot",
                        "above"),
})
KEYWORDS = {"--from": "source", "--to": "target", "--m-dot": "m_dot",
            "--unicode-font": "unicode_font", "--only-font": "only_font",
            "--script-font": "script_font", "--sinhala-zwj": "sinhala_zwj"}
FLAGS = {"--all-text": "all_text", "--replace-unknown": "replace_unknown"}


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    """The folder of the documents, each at the name of the suite's table."""
    folder = str(tmp_path_factory.mktemp("documents"))
    document_test.WORK = folder  # where the suite makes its documents and LibreOffice its profile
    document_test.make_documents()
    return folder


def keywords_of(options):
    """The module's arguments for the converter's options."""
    keywords = {}
    options = list(options)
    while options:
        option = options.pop(0)
        if option in FLAGS:
            keywords[FLAGS[option]] = True
        else:
            keywords[KEYWORDS[option]] = options.pop(0)
    return keywords


def converter(work, *args):
    return subprocess.run([os.environ["AKKHARIN_CONVERT"], *args], cwd=work,
                          capture_output=True, timeout=120)


def words(process):
    return [line.removeprefix("akkharin-convert: ")
            for line in process.stderr.decode().splitlines()]


@pytest.mark.parametrize("output", CONVERSIONS)
def test_each_conversion_gives_the_command_lines_bytes_and_words(work, tmp_path, output):
    source, *options = CONVERSIONS[output]
    made = str(tmp_path / output)
    process = converter(work, *options, source, made)
    with open(os.path.join(work, source), "rb") as f:
        data = f.read()
    keywords = keywords_of(options)
    # Named as the converter names its input, so that the messages are the same.
    convert = lambda: akkharin.convert_document(data, source, keywords.pop("source"),  # noqa: E731
                                                keywords.pop("target"), **keywords)
    if process.returncode != 0:
        *warnings, error = words(process)
        with pytest.raises(akkharin.ConversionError) as raised:
            convert()
        assert str(raised.value) == in_python_words(error)
        assert raised.value.warnings == [in_python_words(w) for w in warnings]
        return
    result = convert()
    with open(made, "rb") as f:
        assert result.data == f.read()
    assert result.warnings == [in_python_words(w) for w in words(process)]


def test_the_table_holds_a_failure_and_a_conversion_from_each_kind_of_source(work, tmp_path):
    assert converter(work, "--from", "unicode", "--to", "csx", "unknown.docx",
                     str(tmp_path / "x.docx")).returncode == 1
    assert {CONVERSIONS[name][2] for name in CONVERSIONS} >= {"ascii", "unicode", "leedsbit",
                                                              "auto"}


@pytest.mark.parametrize("name", sorted({source for source, *_ in CONVERSIONS.values()}))
def test_detect_says_what_the_command_line_says_of_a_document(work, name):
    process = converter(work, "--detect", name)
    with open(os.path.join(work, name), "rb") as f:
        detection = akkharin.detect(f.read(), name=name)
    line = f"{name}: " + (f"{detection.scheme}  {detection.certainty}  "
                          if detection.scheme else "") + detection.evidence
    # The one control it names is named as Python spells it.
    expected = process.stdout.decode().replace("(--from FONT --all-text ",
                                               "(source=FONT all_text=True ")
    assert line + "\n" == expected


def test_a_document_that_is_no_package_is_refused_with_the_engines_words(work, tmp_path):
    with open(tmp_path / "broken.docx", "wb") as f:
        f.write(b"not a package")
    process = converter(str(tmp_path), "--from", "leedsbit", "--to", "unicode", "broken.docx",
                        "out.docx")
    with pytest.raises(akkharin.ConversionError) as raised:
        akkharin.convert_document(b"not a package", "broken.docx", "leedsbit", "unicode")
    assert str(raised.value) == words(process)[-1]
    with pytest.raises(akkharin.ConversionError) as raised:
        akkharin.detect(b"not a package", name="broken.docx")
    assert str(raised.value) == words(converter(str(tmp_path), "--detect", "broken.docx"))[-1]


def test_str_is_no_document():
    with pytest.raises(TypeError):
        akkharin.convert_document("PK", "x.docx", "ascii", "unicode")
