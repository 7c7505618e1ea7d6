#!/usr/bin/env python3
"""Writes tests/engine/data/short-pastes.tsv: for each old font, 100 short lines of the benchmark
corpus (three to six words of one of its lines, the alphabet's rows of syllables among them), each
holding a letter that the font writes past ASCII. A row is the font's name, a tab and the line as
typed Pali; the test converts it into the font. Run once from the repository root, with the
command line built: tests/engine/data/make_short_pastes.py build/native/cli/akkharin-convert"""

import random, subprocess, sys, tempfile
from pathlib import Path

convert = sys.argv[1]
fonts = ['csx', 'leedsbit', 'times-norman', 'vriromanpali', 'skt-times']
with tempfile.TemporaryDirectory() as work:
    subprocess.run([sys.executable, 'bench/make_corpus.py', work, '1'], check=True)
    lines = [l for l in Path(work, 'corpus.txt').read_bytes().decode('ascii').split('\r\n') if l]
rng = random.Random(38)
candidates = []
while len(candidates) < 2000:
    words = rng.choice(lines).split()
    length = rng.randint(3, 6)
    first = rng.randint(0, max(0, len(words) - length))
    candidates.append(' '.join(words[first:first + length]))


def in_font(font):
    made = subprocess.run([convert, '--from', 'ascii', '--to', font, '-', '-o', '-'],
                          input=('\r\n'.join(candidates) + '\r\n').encode('ascii'),
                          capture_output=True, check=True).stdout
    return made.split(b'\r\n')


rows = []
for font in fonts:
    chosen = [typed for typed, made in zip(candidates, in_font(font)) if max(made, default=0) >= 0x80]
    rows += [f'{font}\t{typed}' for typed in chosen[:100]]
Path('tests/engine/data/short-pastes.tsv').write_text('\n'.join(rows) + '\n', encoding='ascii')
