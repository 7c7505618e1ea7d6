"""The LeedsBit rows, in the order in which they are applied, as (pattern, byte) pairs.

They are read from the copy of the printed tables that tests/engine/target_font_test.cpp keeps
apart from the engine, so that the scripts checking the converter never take the bytes from the
converter itself, and the printed tables are written out only once more outside it.
"""

import re
from pathlib import Path

TABLES = Path(__file__).resolve().parent.parent / 'tests' / 'engine' / 'target_font_test.cpp'
LEEDSBIT_COLUMN = 1  # the columns hold codes 1 to 4; LeedsBit is code 2
BYTE = r'(0x[0-9A-Fa-f]{2})'
ROW = re.compile(r'\{"((?:[^"\\]|\\.)+)",\s*\{' + r',\s*'.join([BYTE] * 4) + r'\}\}')


def leedsbit_rows():
    text = TABLES.read_text(encoding='ascii')
    start = text.find('kExpectedCommon[] = {')
    end = text.find('};', start)
    if start < 0 or end < 0:
        raise SystemExit(f'{TABLES}: no table kExpectedCommon')
    rows = []
    for match in ROW.finditer(text, start, end):
        pattern = re.sub(r'\\(.)', r'\1', match.group(1)).encode('ascii')
        rows.append((pattern, int(match.group(2 + LEEDSBIT_COLUMN), 16)))
    if len(rows) != 22 or any(len(pattern) != 2 for pattern, _ in rows):
        raise SystemExit(f'{TABLES}: kExpectedCommon does not read as 22 rows of two-byte patterns')
    return rows
