#!/usr/bin/env python3
"""Writes the seed corpus of the collision-record harness: python3 fuzz/make_collision_seeds.py

The first byte of each seed picks the record: 0 actor, 1 frame, 2 static circle, 3 static line
segment, 4 results. Collision_Model_test loads every seed and checks that it saves back unchanged.
"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "collision_records")
os.makedirs(here, exist_ok=True)

NO_USER_ID = 192038273


def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


# Variants in the order NoFlip, HVFlip, HFlip, VFlip, mirrored about the frame's origin.
def mirror(x, y):
    return [(x, y), (-x, -y), (-x, y), (x, -y)]


def segment(ax, ay, bx, by, user_id):
    a, b = mirror(ax, ay), mirror(bx, by)
    data = f32(ax, ay, bx, by)
    for v in range(1, 4):   # mirrored segments exchange their end points
        data += f32(*b[v], *a[v])
    return data + i32(user_id)


def circle(x, y, r, user_id):
    return b"".join(f32(cx, cy, r) for cx, cy in mirror(x, y)) + i32(user_id)


def hot_spot(x, y):
    return b"".join(f32(px, py) for px, py in mirror(x, y))


def frame(segments=(), circles=(), hot_spots=()):
    data = f32(10, -5, 5, -10) + f32(10, -5, 5, -10) + f32(10, -5, 5, -10) + f32(10, -5, 5, -10)
    data += i32(len(segments)) + b"".join(segments)
    data += i32(len(circles)) + b"".join(circles)
    data += i32(len(hot_spots)) + b"".join(hot_spots)
    return data


def animation(*frames):
    return i32(len(frames)) + b"".join(frames)


def actor(*animations):
    return i32(len(animations)) + b"".join(animations)


def header(ident, x=0.0, y=0.0, orientation=0.0, penetration=0.0):
    return u32(ident) + f32(x, y, orientation, penetration)


def shape_contact(ident, points=1, user_id=0):
    data = header(ident, 1, 2, 30, 0.25)
    for i in range(4):
        data += f32(i, -i, 0, 1) + i32(NO_USER_ID if i >= points else 7, NO_USER_ID)
    return data + i32(points) + u32(user_id)


def geometry(ident):
    data = header(ident, 3, 4)
    data += i32(10, 6) + b"".join(shape_contact(ident, 2) for _ in range(6))
    data += i32(5, 0)
    return data + i32(5)


def tile_map(ident):
    data = header(ident) + u32(5, 1, 2, 20, 20)
    data += struct.pack("<B4i5f", 17, 1, 2, 6, 0, 10, 20, 0, 1, 90)
    data += struct.pack("<B4i", 3, 4, 5, 1, 1) + struct.pack("<B4i", 4, 5, 5, 0, 2)
    return data


def results(brect=(), dgeo=(), cir=(), lns=(), tmap=(), sizes=(5, 5, 5, 5, 20)):
    data = b""
    for size, records in zip(sizes, (brect, dgeo, cir, lns, tmap)):
        data += i32(size, len(records)) + b"".join(records)
    return data + i32(5, 20)


seeds = {
    "actor_two_animations": b"\0" + actor(
        animation(frame([segment(1, 0, 0, -1, 100)], [circle(-1, 0, 3, -100)], [hot_spot(1, 3)])),
        animation(frame(), frame([segment(2, 1, 1, -2, 201)], [], []), frame([], [circle(-3, 2, 5, -302)], [hot_spot(3, 3)])),
    ),
    "actor_empty": b"\0" + actor(),
    "frame_empty": b"\1" + frame(),
    "frame_shapes": b"\1" + frame([segment(1, 2, 5, 6, 7)], [circle(3, 4, 2, 8)], [hot_spot(-7, 2)]),
    "static_circle": b"\2" + i32(2) + f32(1, 2, 3) + i32(5) + u32(4) + i32(-1) + bytes([9, 1]),
    "static_line_segment": b"\3" + i32(3) + f32(1, 2, 3, 4) + i32(2) + u32(1) + i32(12) + bytes([255, 0]),
    "results_fresh": b"\4" + results(),
    "results_filled": b"\4" + results(
        brect=[u32(9536) + f32(4, 1, 3, 2) + f32(5, 6, 45)],
        dgeo=[geometry(9537)],
        cir=[shape_contact(536, 2, 0x80000000), shape_contact(537, 4, 3)],
        lns=[shape_contact(3536, 1, 9)],
        tmap=[tile_map(8536)],
        sizes=(5, 5, 10, 5, 20),
    ),
}
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out:
        out.write(data)
