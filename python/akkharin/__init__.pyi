# The types of the package akkharin: every scheme's name and alias as a literal, so that a
# checker (mypy --strict) refuses a misspelt one, and str or bytes out as the input and the target
# make it.

import os
from typing import Literal, NamedTuple, Optional, Union, overload

__version__: str

Text = Literal[
    "ascii",
    "unicode", "utf8", "utf-8", "iast",
    "devanagari", "bengali", "gurmukhi", "gujarati", "telugu", "kannada", "malayalam",
    "sinhala", "sinhalese", "myanmar", "burmese", "thai", "lao", "khmer",
    "tai-tham", "lanna", "tham", "tibetan", "brahmi", "cyrillic",
]
Font = Literal[
    "csx", "1", "leedsbit", "2", "times-norman", "3", "vriromanpali", "4", "skt-times", "5",
]
SchemeName = Union[Text, Font]
Source = Union[SchemeName, Literal["auto"]]
MDot = Literal["below", "above"]
LineEnd = Literal["crlf", "lf"]
SinhalaZwj = Literal["bjt", "none", "common", "all"]
DevanagariZwj = Literal["cst", "none"]
BengaliVa = Literal["cst", "ba"]
Data = Union[bytes, bytearray, memoryview]

class AkkharinWarning(UserWarning): ...

ErrorKind = Literal[
    "bad-option", "unknown-character", "undecided-scheme", "not-pali", "not-a-document",
    "damaged-document", "refused-document", "protected-document", "cannot-pack", "out-of-memory",
    "other",
]

class ConversionError(ValueError):
    warnings: list[str]
    kind: ErrorKind
    line: Optional[int]
    column: Optional[int]
    part: Optional[str]
    paragraph: Optional[int]
    character: Optional[int]
    option: Optional[str]

class Result(NamedTuple):
    data: Union[str, bytes]
    warnings: list[str]

class Scheme:
    @property
    def name(self) -> str: ...
    @property
    def aliases(self) -> list[str]: ...
    @property
    def display(self) -> str: ...
    @property
    def description(self) -> str: ...
    @property
    def font(self) -> bool: ...
    @property
    def script(self) -> bool: ...
    @property
    def language(self) -> str: ...

class Detection:
    @property
    def scheme(self) -> Optional[str]: ...
    @property
    def certainty(self) -> Optional[Literal["sure", "likely"]]: ...
    @property
    def evidence(self) -> str: ...
    @property
    def warnings(self) -> list[str]: ...

def schemes() -> list[Scheme]: ...

@overload
def convert(text: str, source: Union[Text, Literal["auto"]], target: Text = ..., *,
            m_dot: Optional[MDot] = ..., line_end: Optional[LineEnd] = ...,
            replace_unknown: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
            devanagari_zwj: Optional[DevanagariZwj] = ...,
            bengali_va: Optional[BengaliVa] = ...,
            name: str = ...) -> str: ...
@overload
def convert(text: str, source: Union[Text, Literal["auto"]], target: Font, *,
            m_dot: Optional[MDot] = ..., line_end: Optional[LineEnd] = ...,
            replace_unknown: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
            devanagari_zwj: Optional[DevanagariZwj] = ...,
            bengali_va: Optional[BengaliVa] = ...,
            name: str = ...) -> bytes: ...
@overload
def convert(text: Data, source: Source, target: SchemeName = ..., *,
            m_dot: Optional[MDot] = ..., line_end: Optional[LineEnd] = ...,
            replace_unknown: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
            devanagari_zwj: Optional[DevanagariZwj] = ...,
            bengali_va: Optional[BengaliVa] = ...,
            name: str = ...) -> bytes: ...

def convert_text(text: Union[str, Data], source: Source, target: SchemeName = ..., *,
                 m_dot: Optional[MDot] = ..., line_end: Optional[LineEnd] = ...,
                 replace_unknown: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
                 devanagari_zwj: Optional[DevanagariZwj] = ...,
                 bengali_va: Optional[BengaliVa] = ...,
                 name: str = ...) -> Result: ...

def convert_document(data: Data, name: str, source: Source, target: SchemeName = ..., *,
                     m_dot: Optional[MDot] = ..., replace_unknown: bool = ...,
                     unicode_font: Optional[str] = ..., only_font: Optional[str] = ...,
                     all_text: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
                     devanagari_zwj: Optional[DevanagariZwj] = ...,
                     bengali_va: Optional[BengaliVa] = ...,
                     script_font: Optional[str] = ...) -> Result: ...

def convert_file(src: Union[str, os.PathLike[str]], dst: Union[str, os.PathLike[str]],
                 source: Source, target: SchemeName = ..., *, m_dot: Optional[MDot] = ...,
                 line_end: Optional[LineEnd] = ..., replace_unknown: bool = ...,
                 sinhala_zwj: Optional[SinhalaZwj] = ...,
                 devanagari_zwj: Optional[DevanagariZwj] = ...,
                 bengali_va: Optional[BengaliVa] = ..., unicode_font: Optional[str] = ...,
                 only_font: Optional[str] = ..., all_text: bool = ...,
                 script_font: Optional[str] = ...) -> None: ...

def detect(data: Union[str, Data], name: Optional[str] = ...) -> Detection: ...

class Converter:
    warnings: list[str]
    def __init__(self, source: Source, target: SchemeName = ..., *,
                 m_dot: Optional[MDot] = ..., line_end: Optional[LineEnd] = ...,
                 replace_unknown: bool = ..., sinhala_zwj: Optional[SinhalaZwj] = ...,
                 devanagari_zwj: Optional[DevanagariZwj] = ...,
                 bengali_va: Optional[BengaliVa] = ...,
                 name: str = ...) -> None: ...
    def convert(self, chunk: Union[str, Data]) -> Union[str, bytes]: ...
    def finish(self) -> Union[str, bytes]: ...
