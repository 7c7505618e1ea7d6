#!/usr/bin/env python3
"""Writes the tables that bench/compare.sh gives the other tools, learnt from the converter itself
by converting small files of one entry a line: tables.json for bench/translate.py, a sed script for
each direction, the two byte sets of tr for LeedsBit to CSX and uconv rules for Unicode to typed
text. The typed rows for LeedsBit come from the engine tests' own copy of the printed tables
instead, so that sed's LeedsBit output checks the converter rather than repeating it.
Run from the repository root: bench/make_tables.py CONVERTER FOLDER"""

import json, subprocess, sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'scripts'))
from leedsbit_rows import leedsbit_rows

converter, folder = sys.argv[1], Path(sys.argv[2])
rows = leedsbit_rows()
patterns = [pattern for pattern, _ in rows]
high_bytes = [bytes([b]) for b in range(0x80, 0x100)]


def learn(entries, *options):
    """What the converter makes of each entry on a line of its own, None where it has no answer."""
    text = b''.join(entry + b'\r\n' for entry in entries)
    run = subprocess.run([converter, *options, '--replace-unknown', '-', '-'], input=text,
                         capture_output=True, check=True)
    lines = run.stdout.split(b'\r\n')
    if len(lines) != len(entries) + 1 or lines[-1]:
        raise SystemExit(f'{converter} {" ".join(options)}: not one line out for each line in')
    return [None if line == b'?' else line for line in lines[:-1]]


typed_unicode = learn(patterns, '--to', 'unicode')
letters = sorted(set(typed_unicode), key=typed_unicode.index)
tables = {
    'ascii-leedsbit': [(p, bytes([b])) for p, b in rows],
    'ascii-unicode': list(zip(patterns, typed_unicode)),
    'leedsbit-unicode': list(zip(high_bytes, learn(high_bytes, '--from', 'leedsbit', '--to', 'unicode'))),
    'leedsbit-csx': list(zip(high_bytes, learn(high_bytes, '--from', 'leedsbit', '--to', 'csx'))),
    'leedsbit-ascii': list(zip(high_bytes, learn(high_bytes, '--from', 'leedsbit', '--to', 'ascii'))),
    'unicode-leedsbit': list(zip(letters, learn(letters, '--from', 'unicode', '--to', 'leedsbit'))),
    'unicode-ascii': list(zip(letters, learn(letters, '--from', 'unicode', '--to', 'ascii'))),
}
# A byte that is no letter of one font and cannot be written in the other has no entry: tr and
# bytes.translate pass it unchanged where the converter stops.
tables = {name: [(k, v) for k, v in pairs if v is not None and k != v] for name, pairs in tables.items()}

with open(folder / 'tables.json', 'w', encoding='ascii') as out:
    json.dump({name: [(k.hex(), v.hex()) for k, v in pairs] for name, pairs in tables.items()}, out)


def sed_bytes(data, special):
    """Bytes for sed under LC_ALL=C: past ASCII as escapes, a character that sed would read
    otherwise behind a backslash."""
    return ''.join(f'\\x{b:02X}' if b >= 0x80 else '\\' * (chr(b) in special) + chr(b) for b in data)


def windows_1252(byte):
    # the five bytes that Windows-1252 leaves out are read as the C1 controls, as the converter does
    return byte.decode('cp1252', errors='surrogateescape').replace('\udc81', '\x81') \
        .replace('\udc8d', '\x8d').replace('\udc8f', '\x8f').replace('\udc90', '\x90') \
        .replace('\udc9d', '\x9d').encode()


def sed_rows(name, pairs):
    """The rows of sed's script in an order in which no row rewrites what an earlier one wrote.
    From a font's bytes to several, only the font's own letters: the bytes that Windows-1252 reads
    (each some other byte's continuation) cannot all be ordered so."""
    if not name.startswith('leedsbit-'):
        return pairs
    pairs = [(k, v) for k, v in pairs if v != windows_1252(k)]
    ordered = []
    while pairs:
        free = [p for p in pairs if not any(k in p[1] for k, _ in pairs if k != p[0])]
        if not free:
            raise SystemExit(f'{name}: no order of sed rows in which none rewrites another')
        ordered += free
        pairs = [p for p in pairs if p not in free]
    return ordered


for name, pairs in tables.items():
    if name == 'leedsbit-csx':
        continue  # a byte for a byte is tr's work; one s command after another would rewrite each other's
    with open(folder / f'{name}.sed', 'w', encoding='ascii') as out:
        for key, value in sed_rows(name, pairs):
            regex, replacement = sed_bytes(key, '.*^$[]/\\'), sed_bytes(value, '/&\\')
            out.write(f's/{regex}/{replacement}/g\n')

with open(folder / 'leedsbit-csx.tr', 'w', encoding='ascii') as out:
    pairs = tables['leedsbit-csx']
    for side in (0, 1):
        out.write(''.join(f'\\{pair[side][0]:03o}' for pair in pairs) + '\n')

with open(folder / 'unicode-ascii.rules', 'w', encoding='utf-8') as out:
    for letter, typed in tables['unicode-ascii']:
        out.write(f"{letter.decode()} > '{typed.decode()}';\n")
