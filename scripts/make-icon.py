#!/usr/bin/env python3
"""Draws the program's icon, a long a ("ā": an a under a macron) on a blue tile, and writes it as
res/akkharin.ico with two 16-colour images, 32x32 and 16x16.

    scripts/make-icon.py [OUTPUT]

Only the standard library is used. Each image is a 4-bit BMP with its 1-bit transparency mask,
the form that Windows has read since its first 32-bit versions."""

import struct
import sys
from pathlib import Path

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, YELLOW, WHITE = 0, 4, 11, 15

# Letter and macron, drawn over the tile. W is the letter, Y the macron, "." leaves the tile.
GLYPH_32 = """
......YYYYYYYYYYYYYY......
......YYYYYYYYYYYYYY......
......YYYYYYYYYYYYYY......
..........................
..........................
.........WWWWWWW..........
.......WWWWWWWWWWW........
.......WWW.....WWWW.......
................WWW.......
................WWW.......
..........WWWWWWWWW.......
........WWWWWWWWWWW.......
.......WWWW.....WWW.......
......WWW.......WWW.......
......WWW.......WWW.......
......WWW......WWWW.......
......WWWW...WWWWWW.......
.......WWWWWWWW.WWWW......
........WWWWW....WWW......
"""

GLYPH_16 = """
...YYYYYYY....
...YYYYYYY....
..............
..............
....WWWWW.....
.........WW...
....WWWWWWW...
...WW....WW...
...WW...WWW...
....WWWW.WW...
"""


def tile(size):
    """A navy square with a black edge and rounded corners; None marks a transparent pixel."""
    radius = size // 8
    pixels = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            # Distance into the corner square, 0 outside the corner regions.
            dx = max(radius - x, x - (size - 1 - radius), 0)
            dy = max(radius - y, y - (size - 1 - radius), 0)
            if dx * dx + dy * dy > radius * radius:
                continue
            outer = (dx + 1) ** 2 + (dy + 1) ** 2 > radius * radius if dx and dy else False
            edge = x in (0, size - 1) or y in (0, size - 1) or outer
            pixels[y][x] = BLACK if edge else NAVY
    return pixels


def draw(size, glyph, top):
    pixels = tile(size)
    rows = glyph.strip("\n").split("\n")
    left = (size - len(rows[0])) // 2
    colours = {"W": WHITE, "Y": YELLOW}
    for dy, row in enumerate(rows):
        for dx, mark in enumerate(row):
            if mark in colours:
                pixels[top + dy][left + dx] = colours[mark]
    return pixels


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bmp_image(pixels):
    """The icon image: header, palette, colour rows and mask rows, both bottom-up."""
    size = len(pixels)
    colour = b""
    mask = b""
    for row in reversed(pixels):
        indices = [BLACK if p is None else p for p in row]
        colour += padded(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2)))
        bits = 0
        mask_row = b""
        for i, p in enumerate(row):
            bits = (bits << 1) | (1 if p is None else 0)
            if i % 8 == 7:
                mask_row += bytes([bits])
                bits = 0
        mask += padded(mask_row)
    # The height counts colour and mask rows together, as icon images do.
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    return header + palette + colour + mask


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, data in images)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "res/akkharin.ico"
    images = [(32, bmp_image(draw(32, GLYPH_32, 6))), (16, bmp_image(draw(16, GLYPH_16, 3)))]
    out.write_bytes(ico(images))


if __name__ == "__main__":
    main()
