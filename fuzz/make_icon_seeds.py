#!/usr/bin/env python3
"""Writes the seed corpus of the icon harness: python3 fuzz/make_icon_seeds.py"""
import os
import struct
import zlib

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "pal_icon")
os.makedirs(here, exist_ok=True)


def dib(width, height, bit_count, palette, rows, mask_rows):
    """rows and mask_rows are bytes per row, bottom row first, already padded."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bit_count, 0, 0, 0, 0, len(palette), 0)
    return header + b"".join(struct.pack("<I", c) for c in palette) + b"".join(rows) + b"".join(mask_rows)


def png(width, height, rgba_rows, idat_claim=None):
    def chunk(kind, data, claim=None):
        length = len(data) if claim is None else claim
        return struct.pack(">I", length) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw), idat_claim) + chunk(b"IEND", b""))


def ico(entries):
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, bit_count, image in entries:
        out += struct.pack("<BBBBHHII", width & 0xFF, height & 0xFF, 0, 0, 1, bit_count, len(image), offset)
        offset += len(image)
    return out + b"".join(image for _, _, _, image in entries)


mask4 = [b"\x50\0\0\0"] * 4
true_color = dib(4, 4, 32, [], [b"".join(bytes([x * 60, y * 60, 200, 255 - x]) for x in range(4)) for y in range(4)], mask4)
palette = dib(4, 4, 8, [0x000000, 0xFF0000, 0x00FF00], [bytes([0, 1, 2, 7]) for _ in range(4)], mask4)
mono = dib(8, 2, 1, [0x000000, 0xFFFFFF], [b"\xAA\0\0\0", b"\x55\0\0\0"], [b"\x0F\0\0\0"] * 2)
seeds = {
    "bitmap_32": ico([(4, 4, 32, true_color)]),
    "bitmap_8": ico([(4, 4, 8, palette)]),
    "bitmap_1": ico([(8, 2, 1, mono)]),
    "png": ico([(2, 2, 32, png(2, 2, [b"\1\2\3\xff\4\5\6\x80", b"\7\x08\x09\0\x0a\x0b\x0c\x40"]))]),
    "three_entries": ico([(4, 4, 8, palette), (4, 4, 32, true_color), (8, 2, 1, mono)]),
    # Found by libFuzzer: a data chunk claiming 922 MB made the decoder allocate it (seconds under
    # AddressSanitizer) before it found the file short.
    "png_chunk_claims_922_mb": ico([(2, 2, 32, png(2, 2, [b"\1\2\3\xff\4\5\6\x80", b"\7\x08\x09\0\x0a\x0b\x0c\x40"],
                                                   idat_claim=0x37000000))]),
}
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out:
        out.write(data)
