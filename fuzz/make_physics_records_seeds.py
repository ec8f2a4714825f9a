#!/usr/bin/env python3
"""Writes the seed corpus of the physics records harness: python3 fuzz/make_physics_records_seeds.py"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "physics_records")
os.makedirs(here, exist_ok=True)

next_id = [0]


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def obj(class_name, record):
    next_id[0] += 1
    name = class_name.encode()
    return b"\1" + struct.pack("<I", len(name)) + name + struct.pack("<i", next_id[0]) + record


def vector(values):
    return struct.pack("<I", len(values)) + floats(*values)


def solver(method, state):
    scratch = {"Euler": 0, "Heun": 1, "RungeKuttaN4": 4}[method]
    record = vector(state) + vector(state) + floats(0.5) + vector(state) * scratch
    return obj("Physics2D::ODESolver" + method, record)


def force_base(position=(0, 0), vec=(0, 0), local=(0, 0), ttl=0.0):
    return floats(*position, *vec, *local, 0, 0, 0.1, ttl, 0, 0, 0)


# Forces are made lazily, so that their object ids follow the order in which they are written.
def constant(mode, position=(0, 0), vec=(1, 0), ttl=0.0):
    return lambda: obj("Physics2D::ConstantForce", force_base(position, vec, position, ttl) + struct.pack("<i", mode))


def gravity():
    return lambda: obj("Physics2D::GravityForce", force_base() + floats(0, -1, 9.8))


def drag():
    return lambda: obj("Physics2D::DragForce", force_base() + floats(0.5, 1.0))


def null():
    return lambda: b"\0"


IDENTITY = floats(1, 0, 0, 0, 1, 0, 0, 0, 1)


def body(method, kind, forces, free=()):
    next_id[0] += 1
    body_id = next_id[0]
    record = floats(2, 0.5, 4, 0.25, 0, 0)
    record += struct.pack("<i", len(free)) + b"".join(struct.pack("<I", i) for i in free)
    record += struct.pack("<i", len(forces)) + b"".join(make() for make in forces)
    record += floats(0, 0, 0, 1, 0, 0.5, 3, 4, 0.1) + IDENTITY * 3 + floats(3, 4, 6.2831855) + struct.pack("<i", kind)
    record += solver(method, [1, 0, 0.5]) + solver(method, [3, 4, 0.1])
    name = b"Physics2D::RigidBody"
    return b"\1" + struct.pack("<I", len(name)) + name + struct.pack("<i", body_id) + record


def reset():
    next_id[0] = 0


seeds = {}
reset()
seeds["euler_body"] = b"\0" + body("Euler", 0, [])
reset()
seeds["heun_body_with_forces"] = b"\0" + body("Heun", 1, [constant(2, (1, 0), (0, 1)), null(), gravity(), drag()], free=(1,))
reset()
seeds["runge_kutta_body_torque"] = b"\0" + body("RungeKuttaN4", 2, [constant(1, vec=(5, 5), ttl=1.0)])
reset()
first = body("Euler", 0, [constant(0)])
seeds["two_bodies"] = b"\0" + first + body("Heun", 1, [])
settings = struct.pack("<iBf", 150, 1, 1.0)
reset()
seeds["settings_and_forces"] = b"\1" + settings + struct.pack("<iI", 1, 1) + struct.pack("<i", 3) + constant(1)() + b"\0" + drag()()
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out:
        out.write(data)
with open(os.path.join(here, "README"), "w") as out:
    out.write("Seeds made by: python3 fuzz/make_physics_records_seeds.py\n")
