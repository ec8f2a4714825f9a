#!/usr/bin/env python3
"""Writes the seed corpus of the text-breaker record harness: python3 fuzz/make_gui_text_breaker_seeds.py

fuzz/corpus/gui_text_breaker_record/: valid records (no line, one line, three lines with a
selection and a current line) and damaged ones the loader must refuse: truncated, mismatched
counts, a negative selection, a selection past the text, a huge current line, a huge line count,
a NaN width.
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "gui_text_breaker_record")
os.makedirs(out, exist_ok=True)


def string(text):
    data = text.encode("latin-1")
    return struct.pack("<I", len(data)) + data


def record(lines, sel_start=0, sel_length=0, current=0, contexts=None, widths=None, text="", line_count=None,
           opacity=1.0):
    data = struct.pack("<3i", sel_start, sel_length, current)
    data += struct.pack("<4f", 0, 0, 0, 1)
    data += string(text) + string("")
    data += struct.pack("<4f", 0, 0, 640, 480) + struct.pack("<4f", 0, 0, 640, 480)
    data += struct.pack("<4f", opacity, 0, 40, 15 * len(lines))
    data += struct.pack("<I", len(lines) if line_count is None else line_count)
    for line in lines:
        data += string(line)
    data += struct.pack("<I", len(lines) if contexts is None else contexts)
    widths = [8.0 * len(line) for line in lines] if widths is None else widths
    data += struct.pack("<I", len(widths))
    for width in widths:
        data += struct.pack("<f", width)
    return data


three = ["abc", "de", "fgh"]
seeds = {
    "valid_empty.rec": record([]),
    "valid_one_line.rec": record(["hello"], text="hello"),
    "valid_three_lines.rec": record(three, sel_start=2, sel_length=4, current=2, text="abc\nde\nfgh"),
    "valid_blank_lines.rec": record(["", "", "x", ""], current=3),
    "truncated.rec": record(three)[:-3],
    "mismatched_contexts.rec": record(three, contexts=1),
    "mismatched_widths.rec": record(three, widths=[1.0]),
    "negative_selection.rec": record(three, sel_start=-1, sel_length=2),
    "selection_past_text.rec": record(three, sel_start=6, sel_length=9),
    "huge_current_line.rec": record(three, current=0x7FFFFFFF),
    "huge_line_count.rec": record(three, line_count=0xFFFFFFFF),
    "nan_width.rec": record(three, widths=[float("nan"), 1.0, 2.0]),
    "infinite_opacity.rec": record(three, opacity=float("inf")),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
