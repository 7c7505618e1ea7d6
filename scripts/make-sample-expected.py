#!/usr/bin/env python3
"""Writes the expected LeedsBit conversion of a sample, without using the converter itself.

The LeedsBit PaliTranslit rows, in the order in which they are applied, come from the copy of the
printed tables that the engine's tests keep apart from the engine (see leedsbit_rows.py).
bytes.replace takes occurrences leftmost first without overlap, as the converter does, so applying
the rows one after the other gives the converter's result. The sample must use CR LF line ends only
and end with one: then the converter's line handling changes nothing and the conversion can run
over the whole file at once.

Usage: scripts/make-sample-expected.py [INPUT [OUTPUT]]
"""

import sys

from leedsbit_rows import leedsbit_rows


def check_line_ends(text):
    if not text.endswith(b'\r\n'):
        sys.exit('the sample must end with CR LF')
    if text.count(b'\n') != text.count(b'\r\n') or text.count(b'\r') != text.count(b'\r\n'):
        sys.exit('the sample must use CR LF line ends and no other CR or LF')
    if b'\x1a' in text:
        sys.exit('the sample must not hold the end-of-file byte 0x1A')


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else 'samples/dhammapada.txt'
    target = sys.argv[2] if len(sys.argv) > 2 else source[:-len('.txt')] + '.leedsbit.txt'
    with open(source, 'rb') as f:
        text = f.read()
    check_line_ends(text)
    for pattern, byte in leedsbit_rows():
        text = text.replace(pattern, bytes([byte]))
    with open(target, 'wb') as f:
        f.write(text)


if __name__ == '__main__':
    main()
