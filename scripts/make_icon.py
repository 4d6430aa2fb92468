#!/usr/bin/env python3
"""Writes the programs' icon: packaging/irdump.ico (Windows, 16 to 256
pixels) and packaging/irdump.png (the Linux desktop entry, 256 pixels).

A remote control sending its infrared waves, drawn on a 16 x 16 grid in the
program's own palette and scaled by whole factors, so that every size stays
as sharp as the text screen. Run once by hand; the build uses the files:
    python3 scripts/make_icon.py packaging
"""

import struct
import sys
import zlib
from pathlib import Path

# The grid: each letter a colour of the program's palette, "." transparent.
GRID = [
    "................",
    "...........c....",
    ".........c..c...",
    "..........c..c..",
    "..kkkkk....c.c..",
    ".kwwwwwk...c..c.",
    ".kwrrrwk...c..c.",
    ".kwwwwwk..c..c..",
    ".kwgwbwk.c..c...",
    ".kwwwwwk...c....",
    ".kwgwbwk........",
    ".kwwwwwk........",
    ".kwywywk........",
    ".kwwwwwk........",
    "..kkkkk.........",
    "................",
]
COLOURS = {
    "k": (0, 0, 0, 255),  # black
    "w": (85, 85, 85, 255),  # dark grey: the case
    "r": (255, 85, 85, 255),  # light red: the power key
    "g": (85, 255, 85, 255),  # light green
    "b": (85, 85, 255, 255),  # light blue
    "y": (255, 255, 85, 255),  # yellow
    "c": (255, 85, 85, 255),  # light red: the infrared waves
    ".": (0, 0, 0, 0),
}
ICO_SIZES = (16, 32, 48, 256)
PNG_SIZE = 256


def pixels(size):
    """Rows of RGBA tuples, top row first, the grid scaled to `size`."""
    scale = size // len(GRID)
    return [[COLOURS[GRID[y // scale][x // scale]] for x in range(size)] for y in range(size)]


def dib(size):
    """An icon image as Windows keeps it: a 32-bit bitmap, bottom row first,
    of twice the height (the colour part, then the 1-bit mask)."""
    rows = pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico():
    # The largest image as PNG, as Windows takes it, a fraction of the bitmap's size.
    images = [png(size) if size == 256 else dib(size) for size in ICO_SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(ICO_SIZES, images):
        side = size % 256  # 0 stands for 256
        data += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(images)


def png(size):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "packaging")
    (folder / "irdump.ico").write_bytes(ico())
    (folder / "irdump.png").write_bytes(png(PNG_SIZE))


if __name__ == "__main__":
    main()
