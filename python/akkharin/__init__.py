"""Pali from one writing into another: the typed ASCII scheme, Unicode (IAST), the sixteen
scripts (Devanagari, Bengali, Gurmukhi, Gujarati, Telugu, Kannada, Malayalam, Sinhala, Myanmar,
Thai, Lao, Khmer, Tai Tham, Tibetan, Brahmi, Cyrillic) and the five legacy 8-bit Pali fonts (CSX,
LeedsBit PaliTranslit, Times_Norman, VriRomanPali CN, Skt Times), in text and in Word and
LibreOffice documents, as akkharin-convert converts them.

    >>> import akkharin
    >>> akkharin.convert("Eva.m me suta.m", "ascii")
    'Evaṃ me sutaṃ'
    >>> akkharin.convert("Evaṃ me sutaṃ", "unicode", "sinhala")
    'එවං මෙ සුතං'

str in, str out between text schemes; a font's text is bytes, and bytes in give bytes out.
Warnings go through Python's warnings module (AkkharinWarning); convert_text gives the whole
report (Result). Converter and convert_file convert a text of any length in bounded memory.
A failure is ConversionError, a ValueError.
"""

from __future__ import annotations

import os
import tempfile
import warnings as _warnings
from typing import IO, Any, NamedTuple, Optional, Union

from . import _akkharin
from ._akkharin import ConversionError, Detection, Scheme

__all__ = [
    "AkkharinWarning", "ConversionError", "Converter", "Detection", "Result", "Scheme",
    "convert", "convert_document", "convert_file", "convert_text", "detect", "schemes",
    "__version__",
]

__version__: str = _akkharin.__version__

# How much of a file convert_file reads at a time.
_CHUNK = 1 << 20


class AkkharinWarning(UserWarning):
    """What akkharin-convert says on standard error of a conversion that succeeds: bytes that
    were not UTF-8, characters replaced with '?', a place written ambiguously."""


class Result(NamedTuple):
    """The whole report of a conversion: what it made (str for text given as str, else bytes)
    and what it said."""

    data: Union[str, bytes]
    warnings: list[str]


def schemes() -> list[Scheme]:
    """Every scheme, as akkharin-convert --list-schemes lists them: the Roman ones, the fonts in
    the order of their codes, then the scripts."""
    return _akkharin.schemes()


def _is_font(name: str) -> bool:
    wanted = name.lower()
    for scheme in _akkharin.schemes():
        if wanted == scheme.name or wanted in (alias.lower() for alias in scheme.aliases):
            return bool(scheme.font)
    return False  # an unknown name is the engine's to refuse, in its own words


def _check_text(data: object, source: str) -> None:
    if isinstance(data, str) and _is_font(source):
        raise TypeError(f"a font's text is bytes, not str (source={source!r})")


def _input(data: Union[str, bytes, bytearray, memoryview], name: str = "text") -> Any:
    """A str as its UTF-8; one that has none holds half of a surrogate pair, which no text can."""
    if not isinstance(data, str):
        return data
    try:
        return data.encode("utf-8")
    except UnicodeEncodeError as error:
        failure = ConversionError(
            f"{name}: character {error.start + 1} is U+{ord(data[error.start]):04X}, half of a "
            "surrogate pair without the other, which is no character")
        failure.warnings, failure.kind = [], "other"
        failure.line = failure.column = failure.part = failure.paragraph = None
        failure.character, failure.option = ord(data[error.start]), None
        raise failure from None


def _output(made: bytes, as_text: bool) -> Union[str, bytes]:
    return made.decode("utf-8") if as_text else made


def _warn(said: list[str], stacklevel: int) -> None:
    for message in said:
        _warnings.warn(AkkharinWarning(message), stacklevel=stacklevel + 1)


def convert_text(text: Union[str, bytes, bytearray, memoryview], source: str,
                 target: str = "unicode", *, m_dot: Optional[str] = None,
                 line_end: Optional[str] = None, replace_unknown: bool = False,
                 sinhala_zwj: Optional[str] = None, devanagari_zwj: Optional[str] = None,
                 bengali_va: Optional[str] = None, name: str = "text") -> Result:
    """Converts text from the scheme source to the scheme target, as akkharin-convert converts
    a text file, and gives the whole report: Result(data, warnings). data is str when text is a
    str and target is no font, else bytes."""
    _check_text(text, source)
    made, said = _akkharin.convert_text(_input(text, name), source, target, m_dot=m_dot,
                                        line_end=line_end, replace_unknown=replace_unknown,
                                        sinhala_zwj=sinhala_zwj, devanagari_zwj=devanagari_zwj,
                                        bengali_va=bengali_va, name=name)
    return Result(_output(made, isinstance(text, str) and not _is_font(target)), said)


def convert(text: Union[str, bytes, bytearray, memoryview], source: str,
            target: str = "unicode", *, m_dot: Optional[str] = None,
            line_end: Optional[str] = None, replace_unknown: bool = False,
            sinhala_zwj: Optional[str] = None, devanagari_zwj: Optional[str] = None,
            bengali_va: Optional[str] = None, name: str = "text") -> Union[str, bytes]:
    """Converts text from the scheme source to the scheme target: a str gives a str (bytes when
    target is a font), bytes give bytes. What akkharin-convert would say of it is warned of as
    an AkkharinWarning."""
    result = convert_text(text, source, target, m_dot=m_dot, line_end=line_end,
                          replace_unknown=replace_unknown, sinhala_zwj=sinhala_zwj,
                          devanagari_zwj=devanagari_zwj, bengali_va=bengali_va, name=name)
    _warn(result.warnings, 2)
    return result.data


def convert_document(data: Union[bytes, bytearray, memoryview], name: str, source: str,
                     target: str = "unicode", *, m_dot: Optional[str] = None,
                     replace_unknown: bool = False, unicode_font: Optional[str] = None,
                     only_font: Optional[str] = None, all_text: bool = False,
                     sinhala_zwj: Optional[str] = None, devanagari_zwj: Optional[str] = None,
                     bengali_va: Optional[str] = None,
                     script_font: Optional[str] = None) -> Result:
    """Converts the document held in data, of the format its name gives (.docx, .docm, .dotx,
    .dotm, .odt, .ott), as akkharin-convert converts the file of that name: Result(bytes,
    warnings)."""
    if isinstance(data, str):
        raise TypeError("a document is bytes, not str")
    made, said = _akkharin.convert_document(
        data, name, source, target, m_dot=m_dot, replace_unknown=replace_unknown,
        unicode_font=unicode_font, only_font=only_font, all_text=all_text,
        sinhala_zwj=sinhala_zwj, devanagari_zwj=devanagari_zwj, bengali_va=bengali_va,
        script_font=script_font)
    return Result(made, said)


def detect(data: Union[str, bytes, bytearray, memoryview],
           name: Optional[str] = None) -> Detection:
    """The scheme of the text, or with a document's name the fonts of the document, as
    akkharin-convert --detect says it."""
    return _akkharin.detect(_input(data), name)


class Converter:
    """A text converted as it comes: convert(chunk) gives what the chunks so far make, finish()
    the rest. Chunks may be cut anywhere, inside a character or a typed letter or between CR and
    LF: the output is the whole text's. str chunks give str (bytes into a font), bytes give
    bytes. Memory stays bounded by a chunk, whatever the length of the text."""

    def __init__(self, source: str, target: str = "unicode", *, m_dot: Optional[str] = None,
                 line_end: Optional[str] = None, replace_unknown: bool = False,
                 sinhala_zwj: Optional[str] = None, devanagari_zwj: Optional[str] = None,
                 bengali_va: Optional[str] = None, name: str = "text") -> None:
        self._source = source
        self._font_out = _is_font(target)
        self._stream = _akkharin.TextStream(source, target, m_dot=m_dot, line_end=line_end,
                                            replace_unknown=replace_unknown,
                                            sinhala_zwj=sinhala_zwj,
                                            devanagari_zwj=devanagari_zwj, bengali_va=bengali_va,
                                            name=name)
        self._as_text: Optional[bool] = None
        self._held = b""  # the start of a UTF-8 sequence that the next chunk completes
        self.warnings: list[str] = []

    def _type_of(self, chunk: object) -> bool:
        as_text = isinstance(chunk, str)
        if as_text:
            _check_text(chunk, self._source)
        if self._as_text is None:
            self._as_text = as_text
        elif self._as_text != as_text:
            raise TypeError("chunks of one text are all str or all bytes")
        return as_text

    def _out(self, made: bytes, said: list[str], last: bool) -> Union[str, bytes]:
        self.warnings += said
        _warn(said, 3)
        if not self._as_text or self._font_out:
            return made
        # A chunk's output may end inside a character: its end waits for the next.
        made = self._held + made
        cut = len(made) if last else _complete_utf8(made)
        self._held = made[cut:]
        return made[:cut].decode("utf-8")

    def convert(self, chunk: Union[str, bytes, bytearray, memoryview]) -> Union[str, bytes]:
        """Takes the next chunk; gives what can be written of the text so far."""
        self._type_of(chunk)
        made, said = self._stream.push(_input(chunk))
        return self._out(made, said, False)

    def finish(self) -> Union[str, bytes]:
        """Ends the text; gives the rest of its output."""
        made, said = self._stream.finish()
        return self._out(made, said, True)


def _complete_utf8(data: bytes) -> int:
    """How many bytes of data end on a whole UTF-8 character."""
    end = len(data)
    back = 1
    while back <= min(3, end):
        byte = data[end - back]
        if byte & 0xC0 != 0x80:  # the first byte of the last character
            length = 2 if byte >= 0xC0 else 1
            length = 3 if byte >= 0xE0 else length
            length = 4 if byte >= 0xF0 else length
            return end if length <= back else end - back
        back += 1
    return end


def _is_document(path: str) -> bool:
    return os.path.splitext(path)[1].lower() in (".docx", ".docm", ".dotx", ".dotm", ".odt",
                                                 ".ott")


def convert_file(src: Union[str, os.PathLike[str]], dst: Union[str, os.PathLike[str]],
                 source: str, target: str = "unicode", *, m_dot: Optional[str] = None,
                 line_end: Optional[str] = None, replace_unknown: bool = False,
                 sinhala_zwj: Optional[str] = None, devanagari_zwj: Optional[str] = None,
                 bengali_va: Optional[str] = None, unicode_font: Optional[str] = None,
                 only_font: Optional[str] = None, all_text: bool = False,
                 script_font: Optional[str] = None) -> None:
    """Converts the file src into the file dst, as akkharin-convert src dst does: a text a block
    at a time, in bounded memory, a document (.docx, .odt ...) whole. dst is written in full or
    not at all: on a failure an existing dst is left as it was. Warnings go to warnings."""
    src, dst = os.fspath(src), os.fspath(dst)
    if os.path.exists(dst) and os.path.samefile(src, dst):
        raise ValueError(f"cannot convert {src} into itself")
    folder = os.path.dirname(os.path.abspath(dst))
    with open(src, "rb") as reader, tempfile.NamedTemporaryFile(
            dir=folder, prefix=".akkharin-", delete=False) as writer:
        try:
            if _is_document(src):
                result = convert_document(reader.read(), src, source, target, m_dot=m_dot,
                                          replace_unknown=replace_unknown,
                                          unicode_font=unicode_font, only_font=only_font,
                                          all_text=all_text, sinhala_zwj=sinhala_zwj,
                                          devanagari_zwj=devanagari_zwj, bengali_va=bengali_va,
                                          script_font=script_font)
                writer.write(result.data)  # type: ignore[arg-type]
                _warn(result.warnings, 2)
            else:
                # A document's options are refused for a text, as the command line refuses them.
                _stream_file(reader, writer, source, target, m_dot=m_dot, line_end=line_end,
                             replace_unknown=replace_unknown, sinhala_zwj=sinhala_zwj,
                             devanagari_zwj=devanagari_zwj, bengali_va=bengali_va, name=src,
                             only_font=only_font, all_text=all_text)
            writer.flush()
            os.fsync(writer.fileno())
        except BaseException:
            writer.close()
            os.unlink(writer.name)
            raise
    if os.path.exists(dst):
        os.chmod(writer.name, os.stat(dst).st_mode & 0o7777)
    else:
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(writer.name, 0o666 & ~umask)
    os.replace(writer.name, dst)


def _stream_file(reader: IO[bytes], writer: IO[bytes], source: str, target: str,
                 **options: Any) -> None:
    converter = _akkharin.TextStream(source, target, **options)
    while chunk := reader.read(_CHUNK):
        made, said = converter.push(chunk)
        writer.write(made)
        _warn(said, 3)
    made, said = converter.finish()
    writer.write(made)
    _warn(said, 3)
