#!/usr/bin/env python3
"""Writes the seed corpus of the skin-descriptor harness: python3 fuzz/make_gui_seeds.py

fuzz/corpus/gui_skin_descriptor/: every default skin's descriptor from Resources/Skins (made by
tools/make_gui_skins.py), small valid descriptors, and damaged ones the reader must refuse: empty,
truncated, a count beyond the file, a huge count, NaN, infinite and negative edges, crossed inner
edges, and a state outside a 64 x 64 texture.
"""
import glob
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "gui_skin_descriptor")
os.makedirs(out, exist_ok=True)


def descriptor(states, count=None):
    data = struct.pack("<I", len(states) if count is None else count)
    for state in states:
        data += struct.pack("<8f", *state)
    return data


nan, inf = float("nan"), float("inf")
good = (0, 0, 64, 64, 8, 56, 8, 56)
seeds = {
    "valid_one_state.gui": descriptor([good]),
    "valid_three_states.gui": descriptor([good, (0, 0, 32, 32, 4, 28, 4, 28), (32, 32, 32, 32, 0, 32, 0, 32)]),
    "valid_no_states.gui": descriptor([]),
    "empty.gui": b"",
    "short_count.gui": b"\x01\x00",
    "truncated.gui": descriptor([good, good])[:-3],
    "count_beyond_file.gui": descriptor([good], count=3),
    "huge_count.gui": descriptor([good], count=0xFFFFFFFF),
    "nan_edge.gui": descriptor([(0, 0, 64, nan, 8, 56, 8, 56)]),
    "infinite_edge.gui": descriptor([(inf, 0, 64, 64, 8, 56, 8, 56)]),
    "negative_edge.gui": descriptor([(0, 0, 64, 64, -8, 56, 8, 56)]),
    "crossed_inner_edges.gui": descriptor([(0, 0, 64, 64, 40, 20, 8, 56)]),
    "outside_small_texture.gui": descriptor([(100, 0, 64, 64, 8, 56, 8, 56)]),
}
for path in sorted(glob.glob(os.path.join(here, "..", "Resources", "Skins", "*", "*.gui"))):
    with open(path, "rb") as f:
        seeds["skin_" + os.path.basename(path)] = f.read()
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
