"""akkharin.convert, Converter and convert_file held to akkharin-convert: str and bytes, every
direction, chunks cut anywhere equal to the whole, each option from the bindings' one table,
warnings through Python's warnings, and memory that stays bounded."""

import json
import os
import pickle
import random
import subprocess
import sys
import warnings

import pytest

import akkharin
import fixtures
from conftest import SOURCE, in_python_words, read_sample, sample_text

SCHEMES = [s.name for s in akkharin.schemes()]
FONTS = [s.name for s in akkharin.schemes() if s.font]
TYPED = read_sample("dhammapada.txt") + b"Aaa paa sa\"mgha caf\xe9\r\nkya ndra\n\x1aafter\n"


def sample_in(scheme, cli):
    return sample_text(scheme, cli, TYPED, FONTS, "\r\n")


def cuts(data, rng, most=None):
    """data in pieces cut at random places: some of one byte, some empty."""
    pieces, at = [], 0
    while at < len(data):
        size = rng.choice([0, 1, 2, 3, rng.randint(1, most or max(1, len(data) // 3))])
        pieces.append(data[at:at + size])
        at += size
    return pieces


def streamed(pieces, source, target, **options):
    converter = akkharin.Converter(source, target, **options)
    made = [converter.convert(piece) for piece in pieces]
    made.append(converter.finish())
    return made[0][:0].join(made), converter.warnings


def said(caught):
    return [str(w.message) for w in caught if issubclass(w.category, akkharin.AkkharinWarning)]


def check_call(run, call):
    """call() gives the command line's output and warns what it says, or fails with its message
    and the warnings before it."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        if run.data is None:
            with pytest.raises(akkharin.ConversionError) as raised:
                call()
            assert str(raised.value) == in_python_words(run.error)
            assert raised.value.warnings == [in_python_words(w) for w in run.warnings]
            return None
        made = call()
    assert said(caught) == [in_python_words(w) for w in run.warnings]
    return made


@pytest.mark.parametrize("target", SCHEMES)
@pytest.mark.parametrize("source", SCHEMES)
def test_each_direction_str_bytes_and_chunks_give_the_command_lines_text(cli, source, target):
    data = sample_in(source, cli)
    run = cli(["--from", source, "--to", target], "text", data, "out")
    rng = random.Random(f"{source} {target}")
    made = check_call(run, lambda: akkharin.convert(data, source, target))
    assert made == run.data
    made = check_call(run, lambda: streamed(cuts(data, rng), source, target)[0])
    assert made == run.data
    if source not in FONTS:
        # str for str, but into a font, whose text is bytes
        text = data.decode("utf-8", "surrogateescape")
        if "\udc80" <= max(text) or not data.decode("utf-8", "ignore") == text:
            text = data.decode("utf-8", "ignore")
            run = cli(["--from", source, "--to", target], "text", text.encode(), "out")
        expected = None if run.data is None else (
            run.data if target in FONTS else run.data.decode())
        assert check_call(run, lambda: akkharin.convert(text, source, target)) == expected
        pieces = [text[i:j] for i, j in zip([0, 5, 6, 7], [5, 6, 7, len(text)])]
        assert check_call(run, lambda: streamed(pieces, source, target)[0]) == expected


def test_text_in_text_out_and_no_line_end_added():
    assert akkharin.convert("Eva.m me suta.m", "ascii") == "Evaṃ me sutaṃ"
    assert akkharin.convert(b"Eva.m\n", "ascii") == "Evaṃ\n".encode()
    assert akkharin.convert("Eva.m\r\nme\n", "ascii", "unicode") == "Evaṃ\r\nme\n"
    assert akkharin.convert("Eva.m\r\nme\n", "ascii", "unicode", line_end="lf") == "Evaṃ\nme\n"
    # Typed text into a font is the Windows program's conversion, which writes CR LF.
    assert akkharin.convert("Eva.m", "ascii", "csx") == b"Eva\xfc\r\n"
    assert akkharin.convert(b"Eva\xfc", "csx", "ascii") == b"Eva.m"


# Texts whose cut falls where a reader would go wrong: inside a UTF-8 sequence, inside a typed
# letter (a|a, .|t, "|n), between CR and LF, at a Ctrl-Z, inside a Sinhala cluster.
RANDOM_UNITS = ["a", "aa", ".t", ".m", '"n', "~n", "ii", "bh", " ", "\r\n", "\n", "\r", "ā", "ṃ",
                "ñ", "\u0323", "ś", "Œ", "\x1a", "k", "y", "r", "\xe9", "ක්‍ය"]
DIRECTIONS = [("ascii", "unicode"), ("ascii", "csx"), ("unicode", "ascii"), ("unicode", "sinhala"),
              ("sinhala", "unicode"), ("unicode", "myanmar"), ("leedsbit", "unicode"),
              ("unicode", "thai"), ("auto", "unicode")]


@pytest.mark.parametrize("source, target", DIRECTIONS)
def test_random_texts_cut_at_random_give_the_whole_texts_output(source, target):
    rng = random.Random(f"{source} {target}")
    for _ in range(60):
        data = "".join(rng.choice(RANDOM_UNITS) for _ in range(rng.randint(0, 400)))
        data = data.encode("utf-8") if rng.random() < 0.8 else data.encode("cp1252", "replace")
        options = {"replace_unknown": True} if rng.random() < 0.7 else {}
        try:
            whole = akkharin.convert_text(data, source, target, **options)
        except akkharin.ConversionError as error:
            with pytest.raises(akkharin.ConversionError) as raised:
                streamed(cuts(data, rng, 40), source, target, **options)
            assert (str(raised.value), raised.value.warnings) == (str(error), error.warnings)
            continue
        assert streamed(cuts(data, rng, 40), source, target, **options) == tuple(whole), data


def test_a_stream_sees_the_first_mib_before_it_decides_auto(cli):
    # CSX text of more than a MiB after some words of English: what auto decides from the first
    # MiB, the stream decides alike, from chunks much smaller than that.
    csx = cli(["--to", "csx"], "t", read_sample("dhammapada.txt"), "o").data
    data = b"plain words\n" * 20 + csx * 1000
    run = cli(["--from", "auto", "--to", "unicode"], "text", data, "out")
    assert run.data is not None and len(data) > 1 << 20
    assert streamed(cuts(data, random.Random(1), 100000), "auto", "unicode")[0] == run.data


OPTIONS = json.load(open(os.path.join(SOURCE, "tests", "bindings", "options.json")))["cases"]


@pytest.fixture(scope="module")
def documents(tmp_path_factory):
    folder = tmp_path_factory.mktemp("options")
    for name in {case["document"] for case in OPTIONS if "document" in case}:
        getattr(fixtures, "make_" + name.replace(".", "_"))(str(folder / name))
    return folder


@pytest.mark.parametrize("case", OPTIONS, ids=[case["name"] for case in OPTIONS])
def test_each_option_gives_what_the_command_line_gives_with_it(cli, documents, case):
    if "document" in case:
        name = case["document"]
        data = (documents / name).read_bytes()
    else:
        name = case.get("named", "text")
        data = case["text"].encode()
    base = ["--from", case["from"], "--to", case["to"]]
    given = cli([*base, *case["cli"]], name, data, "out" + os.path.splitext(name)[1])
    plain = cli(base, "text" if "named" in case else name, data,
                "out" + os.path.splitext(name)[1])
    # The option changes what the command line makes of this input: a binding that ignored it
    # would fail here.
    assert (given.data, given.warnings, given.error) != (plain.data, plain.warnings, plain.error)
    if "document" in case:
        # The whole report, as convert_text gives it.
        result = akkharin.convert_document(data, name, case["from"], case["to"], **case["python"])
        assert result == (given.data, [in_python_words(w) for w in given.warnings])
        return
    assert check_call(given, lambda: akkharin.convert(
        data, case["from"], case["to"], **case["python"])) == given.data
    assert check_call(given, lambda: streamed(
        [data[:3], data[3:]], case["from"], case["to"], **case["python"])[0]) == given.data


def test_result_compares_unpacks_and_pickles():
    result = akkharin.convert_text(b"x\xa3\n", "unicode", "leedsbit")
    data, said_ = result
    assert (data, said_) == (b"x\xa3\r\n" if data.endswith(b"\r\n") else b"x\xa3\n", said_)
    assert said_ == ["text: 1 line holds bytes that are not UTF-8; they were read as Windows-1252"]
    assert pickle.loads(pickle.dumps(result)) == result
    assert result == akkharin.convert_text(b"x\xa3\n", "unicode", "leedsbit")
    assert result != akkharin.convert_text(b"x\n", "unicode", "leedsbit")
    assert result.data is data and repr(result).startswith("Result(data=b'x")


def test_a_warning_is_an_akkharin_warning_at_the_callers_line():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        akkharin.convert(b"x\xa3\n", "unicode", "ascii")
    [warning] = caught
    assert warning.category is akkharin.AkkharinWarning and issubclass(warning.category,
                                                                       UserWarning)
    assert warning.filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error", akkharin.AkkharinWarning)
        with pytest.raises(akkharin.AkkharinWarning):
            akkharin.convert(b"x\xa3\n", "unicode", "ascii")


def test_convert_file_gives_the_command_lines_file_and_keeps_the_output_on_failure(cli, tmp_path):
    data = sample_in("unicode", cli)
    tmp_path = tmp_path / "files"
    tmp_path.mkdir()
    (tmp_path / "in.txt").write_bytes(data)
    run = cli(["--from", "unicode", "--to", "csx", "--replace-unknown"], "in.txt", data, "o")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        akkharin.convert_file(tmp_path / "in.txt", tmp_path / "out.txt", "unicode", "csx",
                              replace_unknown=True)
    assert (tmp_path / "out.txt").read_bytes() == run.data
    assert said(caught) == [w.replace("in.txt", str(tmp_path / "in.txt")) for w in run.warnings]
    (tmp_path / "out.txt").write_bytes(b"kept")
    with pytest.raises(akkharin.ConversionError, match="cannot be written in CSX"):
        akkharin.convert_file(tmp_path / "in.txt", tmp_path / "out.txt", "unicode", "csx")
    assert (tmp_path / "out.txt").read_bytes() == b"kept"
    with pytest.raises(akkharin.ConversionError, match="only_font= applies to documents"):
        akkharin.convert_file(tmp_path / "in.txt", tmp_path / "out.txt", "unicode", "csx",
                              only_font="Arial")
    with pytest.raises(ValueError, match="into itself"):
        akkharin.convert_file(tmp_path / "in.txt", tmp_path / "in.txt", "unicode", "csx")
    assert sorted(os.listdir(tmp_path)) == ["in.txt", "out.txt"]


def test_convert_file_converts_a_document_whole(cli, tmp_path):
    fixtures.make_typed_docx(str(tmp_path / "typed.docx"))
    run = cli(["--from", "ascii", "--to", "unicode"], "typed.docx",
              (tmp_path / "typed.docx").read_bytes(), "o.docx")
    akkharin.convert_file(tmp_path / "typed.docx", tmp_path / "out.docx", "ascii")
    assert (tmp_path / "out.docx").read_bytes() == run.data


def test_chunks_of_both_types_are_refused_and_a_finished_converter_takes_no_more():
    converter = akkharin.Converter("ascii")
    converter.convert("aa")
    with pytest.raises(TypeError):
        converter.convert(b"aa")
    converter.finish()
    with pytest.raises(Exception, match="finished"):
        converter.convert("aa")
    with pytest.raises(TypeError):
        akkharin.Converter("csx").convert("aa")


def test_a_dropped_converter_lets_its_thread_go():
    for _ in range(50):
        akkharin.Converter("ascii").convert(b"Eva.m " * 200)


# The peak resident memory of this process alone: getrusage's would count the parent's pages
# that the child had before it became Python.
MEMORY = """
import sys, akkharin
chunk = (open(sys.argv[1], "rb").read() * 1200)[:1 << 20]
converter = akkharin.Converter("ascii", "unicode")
total = 0
for _ in range(500):
    total += len(converter.convert(chunk))
total += len(converter.finish())
peak = [line for line in open("/proc/self/status") if line.startswith("VmHWM:")][0]
print(total, int(peak.split()[1]) // 1024)
"""


@pytest.mark.skipif("libasan" in open("/proc/self/maps").read(),
                    reason="the sanitizers' shadow memory is no measure of the package's")
def test_500_mb_stream_through_in_less_than_100_mb():
    done = subprocess.run([sys.executable, "-c", MEMORY,
                           os.path.join(SOURCE, "samples", "dhammapada.txt")],
                          capture_output=True, text=True, timeout=600, env=os.environ)
    assert done.returncode == 0, done.stderr
    total, resident_mib = map(int, done.stdout.split())
    assert total > 500 << 20 and resident_mib < 100, (total, resident_mib)
