#!/usr/bin/env python3
"""Writes the engine demo's tile image, Resources/Demo/DemoTile.png (128 x 128 RGBA).

Run from the repository root: python3 tools/make_demo_texture.py
Only the standard library is used: the PNG is written chunk by chunk with zlib.
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(__file__), "..", "Resources", "Demo", "DemoTile.png")


def clamp(v):
    return max(0, min(255, int(round(v))))


def coverage(distance_inside):
    """Anti-aliased edge: 1 well inside, 0 well outside, linear across one pixel."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def in_letter(x, y):
    """A bold 'T' centred in the tile, in tile coordinates (0..SIZE, y down)."""
    bar = 36 <= y <= 52 and 34 <= x <= 94
    stem = 36 <= y <= 96 and 56 <= x <= 72
    return bar or stem


def pixel(px, py):
    cx = cy = SIZE / 2.0
    x, y = px + 0.5, py + 0.5
    r = math.hypot(x - cx, y - cy)
    outer = 60.0
    alpha = coverage(outer - r)
    if alpha == 0.0:
        return (0, 0, 0, 0)
    t = r / outer
    # Warm amber in the middle to deep crimson at the rim, lit from the upper left.
    light = 0.75 + 0.25 * max(-1.0, min(1.0, ((cx - x) + (cy - y)) / outer))
    red = (255 * (1 - t) + 180 * t) * light
    green = (190 * (1 - t) + 40 * t) * light
    blue = (60 * (1 - t) + 70 * t) * light
    # A white ring just inside the rim.
    ring = coverage(2.5 - abs(r - 52.0))
    red, green, blue = (c * (1 - ring) + 250 * ring for c in (red, green, blue))
    # The letter, dark with a soft edge.
    if in_letter(x, y):
        red, green, blue = 40, 24, 60
    return (clamp(red), clamp(green), clamp(blue), clamp(255 * alpha))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # no filter
        for x in range(SIZE):
            rows.extend(pixel(x, y))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(OUT, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
