#!/usr/bin/env python3
"""Writes the seeds of the engine_font_file and engine_tile_bank_file harnesses.

Run from the source tree: python3 fuzz/make_leaf_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def font(face="Seed", header=(0, 2, 0, 16, 0, 3, 20, 0), glyph=lambda k: (k % 7 + 4, k % 5 + 6, 10, 1.0, 0, k % 3)):
    out = struct.pack("<i", len(face)) + face.encode("utf-16-le")
    out += struct.pack("<8i", *header)
    for k in range(96):
        width, advance, height, offset, bearing, box = glyph(k)
        out += struct.pack("<h", 32 + k) + struct.pack("<5i", width, advance, height, 0, 0)
        out += struct.pack("<f2i", offset, bearing, box)
    return out


def bank(path=b"", animations=None):
    animations = animations or {}
    out = struct.pack("<i", len(path)) + path
    for tile in range(256):
        frames = animations.get(tile, [])
        out += struct.pack("<i", len(frames))
        for index, duration in frames:
            out += struct.pack("<Bf", index, duration)
    return out


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def main():
    write("engine_font_file", "fixture.fbf", font())
    write("engine_font_file", "no_face.fbf", font(face=""))
    write("engine_font_file", "bearings.fbf", font(glyph=lambda k: (8, 9, 12, 1.5, k % 3 - 1, -2)))
    write("engine_font_file", "short.fbf", font()[:1000])
    write("engine_font_file", "zero_line.fbf", font(header=(0, 0, 0, 16, 0, 0, 0, 0)))
    default = os.path.join(HERE, "..", "Resources", "Fonts", "DefaultFont", "DefaultFont.fbf")
    if os.path.exists(default):
        with open(default, "rb") as f:
            write("engine_font_file", "default.fbf", f.read())
    write("engine_tile_bank_file", "plain.bank", bank())
    write("engine_tile_bank_file", "sheet.bank", bank(b"TileMaps\\Forest\\Sheet.png"))
    write("engine_tile_bank_file", "animated.bank",
          bank(b"TileMaps\\Forest\\Sheet.png", {0x13: [(5, 0.1), (6, 0.2)], 255: [(0, 0.0), (1, 1.0), (2, 2.5)]}))
    write("engine_tile_bank_file", "escape.bank", bank(b"..\\..\\etc\\passwd"))
    with open(os.path.join(HERE, "corpus", "engine_font_file", "README"), "w") as f:
        f.write("Seeds of the engine_font_file harness, written by: python3 fuzz/make_leaf_seeds.py\n")
    with open(os.path.join(HERE, "corpus", "engine_tile_bank_file", "README"), "w") as f:
        f.write("Seeds of the engine_tile_bank_file harness, written by: python3 fuzz/make_leaf_seeds.py\n")


if __name__ == "__main__":
    main()
