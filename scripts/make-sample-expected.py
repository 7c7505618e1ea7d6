#!/usr/bin/env python3
"""Writes the expected LeedsBit conversion of a sample, without using the converter itself.

The rows below were copied by hand from the printed LeedsBit PaliTranslit table, in the order in
which they are applied. bytes.replace takes occurrences leftmost first without overlap, as the
converter does, so applying the rows one after the other gives the converter's result. The sample
must use CR LF line ends only and end with one: then the converter's line handling changes nothing
and the conversion can run over the whole file at once.

Usage: scripts/make-sample-expected.py [INPUT [OUTPUT]]
"""

import sys

LEEDSBIT_ROWS = [
    (b'aa', 0x8C),
    (b'Aa', 0xEE),
    (b'uu', 0xE8),
    (b'Uu', 0xF2),
    (b'ii', 0xB4),
    (b'Ii', 0xE7),
    (b'.l', 0xC2),
    (b'.L', 0xE2),
    (b'.m', 0xB5),
    (b'.M', 0xC8),
    (b'"m', 0xB5),
    (b'"M', 0xC8),
    (b'.d', 0xB6),
    (b'.D', 0xDF),
    (b'.t', 0xCA),
    (b'.T', 0xE9),
    (b'.n', 0xF6),
    (b'.N', 0xEF),
    (b'~n', 0x96),
    (b'~N', 0x84),
    (b'"n', 0xBA),
    (b'"N', 0xDC),
]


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
    for pattern, byte in LEEDSBIT_ROWS:
        text = text.replace(pattern, bytes([byte]))
    with open(target, 'wb') as f:
        f.write(text)


if __name__ == '__main__':
    main()
