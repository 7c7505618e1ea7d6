#!/usr/bin/env python3
"""The conversions of bench/compare.sh as a Python developer would write them with the standard
library: typed text with one re.sub over all the patterns, a font to another with bytes.translate,
everything else with str.translate, and Unicode to Unicode with unicodedata.normalize. It reads
and writes a line at a time (a font's bytes in blocks), so that memory stays small.
Usage: bench/translate.py TABLES.json FROM-TO INPUT OUTPUT (FROM-TO as in tables.json, or
unicode-unicode)"""

import json, re, sys, unicodedata

tables_file, direction, input_name, output_name = sys.argv[1:]
with open(tables_file, encoding='ascii') as f:
    table = [(bytes.fromhex(k), bytes.fromhex(v)) for k, v in json.load(f).get(direction, [])]
source, target = direction.split('-')

with open(input_name, 'rb') as src, open(output_name, 'wb') as dst:
    if source == 'ascii':
        # A capital before its doubled vowel stays itself: "Aaa" is A and the long a.
        replacements = dict(table)
        pattern = re.compile(rb'[AIU](?=aa|ii|uu)|' + b'|'.join(map(re.escape, replacements)))
        for line in src:
            dst.write(pattern.sub(lambda m: replacements.get(m[0], m[0]), line))
    elif direction == 'leedsbit-csx':
        byte_map = bytes.maketrans(b''.join(k for k, _ in table), b''.join(v for _, v in table))
        while block := src.read(1 << 20):
            dst.write(block.translate(byte_map))
    elif direction == 'unicode-unicode':
        for line in src:
            dst.write(unicodedata.normalize('NFC', line.decode('utf-8')).encode('utf-8'))
    elif source == 'unicode' and target != 'ascii':
        # the font's bytes as the Latin-1 characters of the same numbers
        letters = str.maketrans({k.decode('utf-8'): v.decode('latin-1') for k, v in table})
        for line in src:
            dst.write(line.decode('utf-8').translate(letters).encode('latin-1'))
    else:
        letters = str.maketrans({k.decode('utf-8' if source == 'unicode' else 'latin-1'): v.decode('utf-8')
                                 for k, v in table})
        for line in src:
            dst.write(line.decode('utf-8' if source == 'unicode' else 'latin-1').translate(letters).encode('utf-8'))
