"""akkharin.convert_text and akkharin.detect held to akkharin-convert, in every direction."""

import subprocess
import sys
import threading
import time

import pytest

import akkharin
from conftest import in_python_words, read_sample, sample_text

SCHEMES = ["ascii", "unicode", "csx", "leedsbit", "times-norman", "vriromanpali", "skt-times"]
FONTS = SCHEMES[2:]
SCRIPTS = ["devanagari", "bengali", "gurmukhi", "gujarati", "telugu", "kannada", "malayalam",
           "sinhala", "myanmar", "thai", "lao", "khmer", "tai-tham", "tibetan", "brahmi",
           "cyrillic"]
TYPED = read_sample("dhammapada.txt") + b"Aaa paa sa\"mgha caf\xe9\n\x1aafter the end\n"


def sample_in(scheme, cli):
    return sample_text(scheme, cli, TYPED, FONTS, "\n")


OPTIONS = {
    "defaults": ([], {}),
    "replace": (["--replace-unknown"], {"replace_unknown": True}),
    "above-lf": (["--m-dot", "above", "--line-end", "lf"], {"m_dot": "above", "line_end": "lf"}),
}


def check_as_cli(run, convert):
    """The module gives the converter's bytes and warnings, or fails with its message."""
    if run.data is None:
        with pytest.raises(akkharin.ConversionError) as raised:
            convert()
        assert str(raised.value) == in_python_words(run.error)
        assert raised.value.warnings == [in_python_words(w) for w in run.warnings]
        return
    result = convert()
    assert result.data == run.data
    assert result.warnings == [in_python_words(w) for w in run.warnings]


@pytest.mark.parametrize("options", OPTIONS)
@pytest.mark.parametrize("target", SCHEMES)
@pytest.mark.parametrize("source", SCHEMES + ["auto"])
def test_each_direction_gives_the_command_lines_bytes_and_words(cli, source, target, options):
    args, keywords = OPTIONS[options]
    data = sample_in("leedsbit" if source == "auto" else source, cli)
    # Messages call the module's input "text": so is the converter's input named here.
    run = cli(["--from", source, "--to", target, *args], "text", data, "out")
    check_as_cli(run, lambda: akkharin.convert_text(data, source, target, **keywords))


def test_the_converter_fails_where_the_module_is_held_to_fail(cli):
    # The table above holds failures too: without --replace-unknown, Unicode's ś stops each font.
    run = cli(["--from", "unicode", "--to", "csx"], "text", sample_in("unicode", cli), "out")
    assert run.data is None and "U+015B cannot be written in CSX" in run.error


@pytest.mark.parametrize("source", ["ascii", "unicode"])
def test_str_is_taken_as_its_utf8(source):
    text = "Evaṃ me sutaṃ, Aananda\n"
    assert (akkharin.convert_text(text, source, "leedsbit").data ==
            akkharin.convert_text(text.encode(), source, "leedsbit").data)


def test_other_buffers_are_taken_as_their_bytes():
    data = b"Eva.m me suta.m\n"
    expected = akkharin.convert_text(data, "ascii", "unicode").data
    assert akkharin.convert_text(bytearray(data), "ascii", "unicode").data == expected
    assert akkharin.convert_text(memoryview(data), "ascii", "unicode").data == expected


@pytest.mark.parametrize("source", FONTS)
def test_str_from_a_font_is_refused(source):
    with pytest.raises(TypeError, match="bytes"):
        akkharin.convert_text("Eva\u00b5", source, "unicode")


@pytest.mark.parametrize("call", [
    lambda: akkharin.convert_text(b"aa", "ascii", "unicode", "below"),
    lambda: akkharin.convert_text(b"aa", "ascii", "unicode", mdot="below"),
    lambda: akkharin.convert_text(b"aa", "ascii", "unicode", replace=True),
    lambda: akkharin.convert_text(b"aa", "ascii", "unicode", only_font="Arial"),
    lambda: akkharin.convert_document(b"", "x.docx", "ascii", "unicode", "Arial"),
    lambda: akkharin.convert_document(b"", "x.docx", "ascii", "unicode", unicodefont="Arial"),
    lambda: akkharin.convert_text(1, "ascii", "unicode"),
    lambda: akkharin.detect(b"aa", "x.txt", "extra"),
], ids=["positional option", "m_dot misspelt", "replace misspelt", "document option for text",
        "positional document option", "unicode_font misspelt", "not bytes",
        "detect takes two"])
def test_options_are_keywords_and_a_misspelling_is_a_type_error(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("call, message", [
    (lambda: akkharin.convert_text(b"aa", "sanskrit", "unicode"),
     "unknown scheme 'sanskrit' (see akkharin.schemes())"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "x"),
     "unknown scheme 'x' (see akkharin.schemes())"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "unicode", m_dot="middle"),
     "m_dot= takes below or above, not 'middle'"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "unicode", line_end="cr"),
     "line_end= takes crlf or lf, not 'cr'"),
    (lambda: akkharin.convert_text(b"aa", "", "unicode"), "unknown scheme '' (see akkharin.schemes())"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "unicode", m_dot=""),
     "m_dot= takes below or above, not ''"),
    (lambda: akkharin.convert_document(b"", "x.docx", "ascii", "unicode", all_text=True),
     "all_text=True needs source= a font"),
    (lambda: akkharin.convert_document(b"", "x.docx", "ascii", "unicode", unicode_font=""),
     "unicode_font= needs a font name"),
    (lambda: akkharin.convert_document(b"PK", "x.txt", "ascii", "unicode"),
     "cannot convert x.txt: a document's name ends in one of .docx, .docm, .dotx, .dotm, .odt, "
     ".ott"),
    (lambda: akkharin.convert_text("bhagav\ud800", "unicode", "sinhala"),
     "text: character 7 is U+D800, half of a surrogate pair without the other, which is no "
     "character"),
    (lambda: akkharin.detect("\udfff aa"),
     "text: character 1 is U+DFFF, half of a surrogate pair without the other, which is no "
     "character"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "thai", m_dot="above"),
     "m_dot= has no use with target=thai, a script: it applies only into a Roman scheme or a font"),
    (lambda: akkharin.convert_text(b"aa", "ascii", "unicode", sinhala_zwj="all"),
     "sinhala_zwj= has no use with target=unicode: it applies only into sinhala"),
], ids=["source", "target", "m_dot", "line_end", "empty source", "empty m_dot", "all_text",
        "unicode_font", "name", "lone surrogate", "lone surrogate detected", "m_dot into a script",
        "sinhala_zwj into another"])
def test_a_wrong_value_is_a_value_error_naming_the_keyword(call, message):
    with pytest.raises(akkharin.ConversionError) as raised:
        call()
    assert isinstance(raised.value, ValueError)
    assert str(raised.value) == message


def test_the_error_keeps_the_warnings_said_before_it():
    with pytest.raises(ValueError) as raised:
        akkharin.convert_text(b"x\xa3\n\xc5\x9b\n", "unicode", "leedsbit")
    assert str(raised.value) == ("text:2:1: U+015B cannot be written in LeedsBit PaliTranslit "
                                 "(replace_unknown=True writes '?')")
    assert raised.value.warnings == [
        "text: 1 line holds bytes that are not UTF-8; they were read as Windows-1252"]
    # What a program acts on, beside the words.
    assert (raised.value.kind, raised.value.line, raised.value.column, raised.value.character,
            raised.value.part) == ("unknown-character", 2, 1, 0x015B, None)


@pytest.mark.parametrize("call, kind, option", [
    (lambda: akkharin.convert_text(b"a", "ascii", "leedsbit", m_dot="middle"), "bad-option",
     "mDot"),
    (lambda: akkharin.convert_text(b"a", "sanskrit", "leedsbit"), "bad-option", "source"),
    (lambda: akkharin.convert_text("\xf1\xf1 a\xf1a \xf1\n".encode("latin-1"), "auto",
                                   "unicode"), "undecided-scheme", None),
    (lambda: akkharin.convert_document(b"PK", "x.txt", "leedsbit", "unicode"), "not-a-document",
     None),
], ids=["value", "scheme", "undecided", "document-name"])
def test_the_error_tells_its_kind_and_the_option(call, kind, option):
    with pytest.raises(akkharin.ConversionError) as raised:
        call()
    assert (raised.value.kind, raised.value.option, raised.value.line) == (kind, option, None)


def test_the_version_is_the_command_lines(cli):
    assert cli(["--version"]).stdout == f"akkharin-convert {akkharin.__version__}\n"


DETECTED = {
    "unicode": "Evaṃ me sutaṃ, bhagavā, Ānanda.\n".encode(),
    "not-pali": "Le garçon était très fatigué après la journée à l'école.\n".encode("cp1252"),
    "pdf": b"%PDF-1.4 Eva.m me suta.m\n",
    "english": b"The quick brown fox jumps over the lazy dog.\n",
}


@pytest.mark.parametrize("sample", list(DETECTED) + SCHEMES)
def test_detect_says_what_the_command_line_says(cli, sample):
    data = DETECTED[sample] if sample in DETECTED else sample_in(sample, cli)
    run = cli(["--detect"], "notes.txt", data)
    detection = akkharin.detect(data, name="notes.txt")
    line = "notes.txt: " + (f"{detection.scheme}  {detection.certainty}  "
                            if detection.scheme else "") + detection.evidence
    assert line + "\n" == run.stdout
    assert detection.warnings == [w for w in run.warnings]
    assert (detection.scheme is None) == (detection.certainty is None)


@pytest.mark.parametrize("sample", DETECTED)
def test_auto_decides_or_refuses_as_the_command_line_does(cli, sample):
    run = cli(["--from", "auto", "--to", "unicode"], "text", DETECTED[sample], "out")
    check_as_cli(run, lambda: akkharin.convert_text(DETECTED[sample], "auto", "unicode"))


@pytest.mark.parametrize("name", ["thesis.doc", "form.DOT", "notes.rtf", "letter.wpd", "old.sxw"])
def test_detect_of_an_old_document_says_what_the_command_line_says(cli, name):
    run = cli(["--detect"], name, b"{\\rtf1 Eva.m}")
    detection = akkharin.detect(b"{\\rtf1 Eva.m}", name=name)
    assert (detection.scheme, detection.certainty) == (None, None)
    assert run.stdout == name + ": " + detection.evidence.replace(
        "akkharin.detect() does not open; akkharin-convert", "--detect does not open;") + "\n"


def test_detect_without_a_name_calls_the_input_text():
    assert akkharin.detect(DETECTED["pdf"]).warnings == ["text looks like a PDF file, not text"]


def test_schemes_are_the_command_lines_list(cli):
    # The command line lists "auto" first, which is no scheme of its own.
    listed = cli(["--list-schemes"]).stdout.splitlines()[1:]
    schemes = akkharin.schemes()
    assert [s.name for s in schemes] == SCHEMES + SCRIPTS
    # A script's line says what it writes; the others' the name a word processor knows.
    assert [f"{', '.join([s.name, *s.aliases]):<28} "
            f"{s.description if s.name in SCRIPTS else s.display}" for s in schemes] == listed
    for scheme in schemes:
        assert scheme.description
        for name in [scheme.name, *scheme.aliases]:
            assert akkharin.convert_text(b"aa", "ascii", name).data == \
                akkharin.convert_text(b"aa", "ascii", scheme.name).data


@pytest.mark.parametrize("target, args, keywords", [
    ("sinhala", ["--sinhala-zwj", "common"], {"sinhala_zwj": "common"}),
    ("devanagari", ["--devanagari-zwj", "none"], {"devanagari_zwj": "none"}),
    ("bengali", ["--bengali-va", "ba"], {"bengali_va": "ba"}),
])
def test_the_spellings_of_the_scripts_are_the_command_lines(cli, target, args, keywords):
    data = "pañca ukkaṭṭhaṃ viditvā kyā\n".encode()
    run = cli(["--from", "unicode", "--to", target, *args], "text", data, "out")
    assert akkharin.convert_text(data, "unicode", target, **keywords).data == run.data
    assert akkharin.convert_text(data, "unicode", target).data != run.data


def test_each_script_has_its_language_tag():
    languages = {s.name: s.language for s in akkharin.schemes()}
    assert languages["sinhala"] == "si-LK" and languages["myanmar"] == "my-MM"
    assert all(languages[name] for name in SCRIPTS)
    assert not any(languages[name] for name in SCHEMES)


# Typed text of some megabytes: a conversion that takes a while, whatever the machine.
LARGE = read_sample("dhammapada.txt") * 20000


def test_the_interpreter_runs_on_while_a_conversion_runs():
    """While one thread converts, another runs Python: the lock is let go. Held, the main
    thread could not run between the worker's two readings of the clock but for at most one
    switch of the interpreter."""
    span = {}
    ticks = []

    def work():
        span["start"] = time.monotonic()
        akkharin.convert_text(LARGE, "ascii", "unicode")
        span["end"] = time.monotonic()

    worker = threading.Thread(target=work)
    worker.start()
    while worker.is_alive():
        ticks.append(time.monotonic())
    worker.join()
    inside = [t for t in ticks if span["start"] <= t <= span["end"]]
    length = span["end"] - span["start"]
    assert length > 0.02, "the conversion is too short to tell"
    gaps = [b - a for a, b in zip([span["start"], *inside], [*inside, span["end"]])]
    assert max(gaps) < length / 2, (max(gaps), length)


def test_two_threads_convert_at_once_and_each_gets_its_own_result():
    expected = {
        "unicode": akkharin.convert_text(LARGE, "ascii", "unicode").data,
        "csx": akkharin.convert_text(LARGE, "ascii", "csx").data,
    }
    results = {}

    def work(target):
        results[target] = akkharin.convert_text(LARGE, "ascii", target).data

    threads = [threading.Thread(target=work, args=(target,)) for target in expected]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=120)
        assert not thread.is_alive(), "a conversion did not finish"
    assert results == expected


# A conversion that needs more memory than a limit on the address space leaves, in a fresh
# interpreter: it is converted, or ends in MemoryError, and the interpreter goes on.
RUN_UNDER_LIMIT = """
import resource, sys
import akkharin
line = "Evaṃ me sutaṃ ekaṃ samayaṃ bhagavā sāvatthiyaṃ viharati.\\n".encode()
data = line * ({megabytes} * 1_000_000 // len(line))
resource.setrlimit(resource.RLIMIT_AS, ({limit} << 20,) * 2)
try:
    result = akkharin.convert_text(data, "unicode", "sinhala")
    assert result.data.count(b"\\n") == data.count(b"\\n")
    print("converted")
except MemoryError:
    print("MemoryError")
print("went on")
"""


@pytest.mark.skipif("libasan" in open("/proc/self/maps").read(),
                    reason="the sanitizers reserve terabytes of address space")
@pytest.mark.parametrize("limit, megabytes", [(600, 100), (900, 100), (1300, 100), (1300, 300)])
def test_running_out_of_memory_is_a_memory_error(limit, megabytes):
    process = subprocess.run([sys.executable, "-c",
                              RUN_UNDER_LIMIT.format(limit=limit, megabytes=megabytes)],
                             capture_output=True, text=True, timeout=300)
    assert (process.returncode, process.stderr) == (0, "")
    assert process.stdout.splitlines()[-1] == "went on"
    assert process.stdout.splitlines()[0] in ("converted", "MemoryError")
