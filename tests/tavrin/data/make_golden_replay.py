#!/usr/bin/env python3
"""Writes golden_replay.bin, the replay data file of the four frames the replay test records by
hand (the fourth, the last recorded, is not written), laid out field by field from the format:
int32 count; per entry the keyboard's changed byte [int32 n, n key bytes, int32 m, m records of
5 bytes], the mouse's changed byte [the same for buttons], int32 cursor x, int32 cursor y,
float32 dt; little-endian.  Run: python3 tests/tavrin/data/make_golden_replay.py"""
import os
import struct

PRESSED_NOW = bytes([1, 1, 1, 1, 0])   # pressed, triggered, held, down, released
HELD = bytes([1, 0, 1, 0, 0])

frames = [
    # keyboard (keys, records) or None, mouse (buttons, records) or None, x, y, dt
    (([0x41], [PRESSED_NOW]), None, 10, 20, 1.0 / 60.0),
    (([0x41, 0x20], [HELD, PRESSED_NOW]), ([0], [PRESSED_NOW]), -5, 300, 0.02),
    (None, ([], []), 7, 8, 0.5),
]

def change_set(entry):
    keys, records = entry
    return struct.pack("<i", len(keys)) + bytes(keys) + struct.pack("<i", len(records)) + b"".join(records)

out = struct.pack("<i", len(frames))
for keyboard, mouse, x, y, dt in frames:
    out += bytes([1]) + change_set(keyboard) if keyboard else bytes([0])
    out += bytes([1]) + change_set(mouse) if mouse else bytes([0])
    out += struct.pack("<iif", x, y, dt)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden_replay.bin"), "wb") as f:
    f.write(out)
