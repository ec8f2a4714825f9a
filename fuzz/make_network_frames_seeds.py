#!/usr/bin/env python3
"""Writes the seed corpus of the network-frames harness: python3 fuzz/make_network_frames_seeds.py"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "network_frames")
os.makedirs(here, exist_ok=True)


def frame(kind, payload):
    return struct.pack("<ii", kind, len(payload) + 8) + payload


def header(kind, total):
    return struct.pack("<ii", kind, total)


# The first byte is the control byte: odd picks a small cap, even the engine's own.
seeds = {
    "one_frame": b"\x00" + frame(7, b"\xaa\xbb\xcc"),
    "empty_frame": b"\x02" + frame(0, b""),
    "two_frames_and_a_partial_header": b"\x04" + frame(1, b"abc") + frame(2, b"") + frame(3, b"x" * 40)[:4],
    "frame_split_in_header": b"\x06" + frame(9, bytes(range(60))),
    "length_below_header": b"\x00" + frame(1, b"ok") + header(2, 4) + b"\x00" * 8,
    "negative_length": b"\x00" + header(2, -1) + b"\x01" * 12,
    "above_small_cap": b"\x01" + frame(1, b"y" * 20) + header(4, 4000) + b"\x02" * 30,
    "datagram_with_trailing_bytes": b"\x08" + frame(5, b"hello") + b"\xee\xee",
    "datagram_announcing_more": b"\x0a" + header(5, 100) + b"\x03" * 10,
    "many_small_frames": b"\x0c" + b"".join(frame(i, bytes([i]) * (i % 5)) for i in range(20)),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
with open(os.path.join(here, "README"), "w") as f:
    f.write("Seeds made by: python3 fuzz/make_network_frames_seeds.py\n")
