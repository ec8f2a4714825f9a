#!/usr/bin/env python3
"""Writes the damaged seeds of the tavrin_saved_game harness from its whole seed, saved_game (the
saved-game test writes that one, see fuzz/Tavrin_SavedGame_fuzz.cpp): its game object "thing" given
itself as its child (own_child) and a cycle of three (cycle_of_three); chain(600, b"") would make
records nested deeper than the object stream reads (too large a seed: the tests cover it).
A record is the marker 1, the class name (u32 length, bytes), the int32 id and the state; new
objects take the ids in order, so objects put in shift the ids of every object read after them.
Run: python3 fuzz/make_saved_game_seeds.py"""
import os
import re
import struct

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "tavrin_saved_game")
CLASS = b"Tavrin::GameObject"


def header(object_id):
    return b"\x01" + struct.pack("<I", len(CLASS)) + CLASS + struct.pack("<i", object_id)


def renumber(data, start, first_id, added):
    """Every reference from `start` on to an object of id first_id or more takes an id `added` higher."""
    out = bytearray(data)
    i = start
    while i + 9 < len(out):
        if out[i] == 1:
            (length,) = struct.unpack_from("<I", out, i + 1)
            name = bytes(out[i + 5:i + 5 + length])
            if 4 <= length <= 64 and i + 5 + length + 4 <= len(out) and b"::" in name \
                    and re.fullmatch(rb"[A-Za-z0-9_:]+", name):
                (object_id,) = struct.unpack_from("<i", out, i + 5 + length)
                if object_id >= first_id:
                    struct.pack_into("<i", out, i + 5 + length, object_id + added)
                i += 5 + length + 4
                continue
        i += 1
    return bytes(out)


def main():
    whole = open(os.path.join(FOLDER, "saved_game"), "rb").read()
    start = whole.index(header(0)[:-4])
    (root_id,) = struct.unpack_from("<i", whole, start + len(header(0)) - 4)
    state = start + len(header(0))
    pose = whole[state:state + 20]
    child_count = state + 20
    assert whole[child_count:child_count + 5] == b"\0\0\0\0\0"   # no children, no parent
    layer_reference = 1 + 4 + len(b"Tavrin::Layer") + 4
    tail_start = child_count + 5 + layer_reference
    (name_length,) = struct.unpack_from("<I", whole, tail_start)
    # Name, three floats, colour, visible, three floats, three ids, five flags, the script name,
    # two flags and the absent script block.
    tail = whole[tail_start:tail_start + 4 + name_length + 12 + 16 + 1 + 12 + 12 + 5 + 4 + 1 + 1 + 1]

    def chain(count, innermost):
        out = b""
        for k in range(1, count + 1):
            out += header(root_id + k) + pose + struct.pack("<i", 1 if k < count or innermost else 0)
        out += innermost
        for k in range(count, 0, -1):
            out += header(root_id + k - 1) + b"\0" + tail
        return out

    def with_root_child(children, added):
        before = whole[:child_count] + struct.pack("<i", 1) + children
        return before + renumber(whole[child_count + 4:], 0, root_id + 1, added)

    seeds = {
        "own_child": with_root_child(header(root_id), 0),
        "cycle_of_three": with_root_child(chain(2, header(root_id)), 2),
    }
    for name, data in seeds.items():
        with open(os.path.join(FOLDER, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
