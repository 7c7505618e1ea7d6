#!/usr/bin/env python3
"""Writes the benchmark inputs into a folder: corpus.txt, short CR LF lines of the sample shuffled
in a different order for each megabyte, MEGABYTES long; patterns.txt, one 1 MB line made only of
patterns; ordinary.txt, one 1 MB line of ordinary text; leedsbit.sed, the LeedsBit rows as sed
substitutions, in the order in which they are applied. Run from the repository root:
bench/make_corpus.py FOLDER MEGABYTES"""

import random, re, sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'scripts'))
from leedsbit_rows import leedsbit_rows

work, megabytes = sys.argv[1], int(sys.argv[2])
rows = leedsbit_rows()
lines = [l for l in open('samples/dhammapada.txt', 'rb').read().split(b'\r\n') if l]
rng = random.Random(1)
with open(f'{work}/corpus.txt', 'wb') as out:
    written = 0
    while written < megabytes * 10**6:
        rng.shuffle(lines)
        chunk = (b'\r\n'.join(lines) + b'\r\n') * 40
        out.write(chunk)
        written += len(chunk)
    out.truncate(megabytes * 10**6 - 2)
    out.seek(0, 2)
    out.write(b'\r\n')
patterns = b''.join(pattern for pattern, _ in rows)
ordinary = b'ka kha ga gha ca cha ja jha ta tha da dha na pa pha ba bha ma ya ra la va sa ha '
for name, unit in (('patterns', patterns), ('ordinary', ordinary)):
    with open(f'{work}/{name}.txt', 'wb') as out:
        out.write((unit * (10**6 // len(unit) + 1))[:10**6] + b'\r\n')
with open(f'{work}/leedsbit.sed', 'w', encoding='ascii') as out:
    for pattern, byte in rows:
        regex = re.sub(r'([.*^$[\\/])', r'\\\1', pattern.decode('ascii'))
        out.write(f's/{regex}/\\x{byte:02X}/g\n')
