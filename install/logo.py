#!/usr/bin/env python3
"""Draws orlek.png, the 100 x 50 logo that xboard shows beside the clock:
two pawns, white and black, on a board-green ground. Run it in this folder
after a change; it uses only Python's standard library."""
import struct
import zlib

W, H = 100, 50
GROUND, LIGHT, DARK = (60, 110, 70), (240, 236, 220), (30, 30, 30)


def inpawn(x, y, cx):
    """A pawn of the height of the image, centred on column cx."""
    dx = abs(x + 0.5 - cx)
    if (dx / 7) ** 2 + ((y + 0.5 - 12) / 7) ** 2 <= 1:  # head
        return True
    if 18 <= y < 38:  # body, widening downwards
        return dx <= 4 + (y - 18) * 0.45
    return 38 <= y < 45 and dx <= 16  # base


def pixel(x, y):
    if inpawn(x, y, 30):
        return LIGHT
    if inpawn(x, y, 70):
        return DARK
    return GROUND


rows = b"".join(b"\0" + bytes(c for x in range(W) for c in pixel(x, y)) for y in range(H))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


with open("orlek.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
    out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
    out.write(chunk(b"IEND", b""))
