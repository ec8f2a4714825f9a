#!/usr/bin/env python3
"""Writes the seed corpus of the object-stream harness: python3 fuzz/make_object_stream_seeds.py"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "core_object_stream")
os.makedirs(here, exist_ok=True)


def name(text):
    return struct.pack("<I", len(text)) + text.encode()


def node(ident, value, label, left=b"\0", right=b"\0"):
    return b"\1" + name("FuzzNode") + struct.pack("<iI", ident, value) + name(label) + left + right


def ref(ident):
    return b"\1" + name("FuzzNode") + struct.pack("<i", ident)


cycle = node(1, 7, "root", node(2, 8, "child", ref(1), node(3, 9, "")), ref(3))


def nested(depth):
    """`depth` nodes, each the left child of the one before: deeper than the stream reads."""
    data = b"\0"
    for ident in range(depth, 0, -1):
        data = b"\1" + name("FuzzNode") + struct.pack("<iI", ident, ident) + name("") + data + b"\0"
    return data

seeds = {
    "null_memory": b"\0\0",
    "object_memory": b"\0" + b"\1" + name("Object") + struct.pack("<i", 1),
    "cycle_memory": b"\0" + cycle,
    "cycle_disk": b"\1" + cycle,
    "nested_600_deep_memory": b"\0" + nested(600),
    "two_roots_memory": b"\0" + node(1, 1, "a") + ref(1) + node(2, 2, "b"),
}
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out:
        out.write(data)
