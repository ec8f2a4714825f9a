#!/usr/bin/env python3
"""Writes the seed corpus of the input-records harness: python3 fuzz/make_input_records_seeds.py"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "input_records")
os.makedirs(here, exist_ok=True)


def state_record(fields, key):
    return bytes(fields) + b"\0\0\0" + struct.pack("<I", key)


def changes(keys, records):
    return bytes([len(keys)]) + bytes(keys) + bytes([len(records)]) + b"".join(bytes(r) for r in records)


def snapshot(left, middle, right, x, y, inside, moved, visible):
    return bytes(left + middle + right) + b"\0" + struct.pack("<ii", x, y) + bytes([inside, moved, visible, 0])


def header(last_x, last_y, moved, x, y):
    return struct.pack("<iiBii", last_x, last_y, moved, x, y)


down = [1, 1, 1, 1, 0]
up = [0, 0, 0, 0, 1]
seeds = {
    # Keyboard: state records, or frame changes read from the same bytes.
    "keyboard_state_records": b"\0" + state_record(down, 0x41) + state_record(up, 0x43) + state_record(down, 300),
    "keyboard_frame_changes": b"\0" + changes([0x41, 0x43, 0x1B], [down, [1, 0, 1, 0, 0], up]),
    "keyboard_unequal_changes": b"\0" + changes([0x41, 0x43], [down]),
    # Mouse: a snapshot, or frame changes with their header.
    "mouse_snapshot": b"\1" + snapshot(down, [0] * 5, up, 123, 456, 1, 1, 1),
    "mouse_frame_changes": b"\1" + changes([0, 2], [down, up]) + header(10, 20, 1, 30, 40),
    "mouse_bad_buttons": b"\1" + changes([3, 255, 1], [down, down, down]) + header(-1, -1, 0, 2**31 - 1, -2**31),
}
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out:
        out.write(data)
