#!/usr/bin/env python3
"""Writes the seeds of the tavrin_particle_records harness into fuzz/corpus/tavrin_particle_records/.

Run from the repository root: python3 fuzz/make_particle_seeds.py
Each seed is one object stream holding a particle system (with its game-object record and its
emitter) or an emitter alone, written here field by field and independently of the engine:
  good_*  load, and save back to a stream that loads again;
  bad_*   are damaged records that must be refused without harm.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "tavrin_particle_records")


def u8(v):
    return struct.pack("<B", v)


def i32(v):
    return struct.pack("<i", v)


def u32(v):
    return struct.pack("<I", v)


def f32(*values):
    return b"".join(struct.pack("<f", v) for v in values)


def string(text):
    data = text.encode("latin-1")
    return u32(len(data)) + data


NULL = u8(0)


def new(class_name, object_id, state):
    return u8(1) + string(class_name) + i32(object_id) + state


def game_object(object_id=1, position=(0.0, 0.0), visible=1, script=""):
    """The game object's record: pose, no children, parent or layer, name, looks, flags, script."""
    return (f32(*position) + f32(0, 0) + f32(0) + i32(0) + NULL + NULL + string("fountain") +
            f32(1, 1) + f32(1) + f32(1, 1, 1, 1) + u8(visible) + f32(0) + f32(0) + f32(0) +
            i32(object_id) + u32(0) + i32(0) + u8(0) + u8(0) + u8(1) + u8(0) +
            u8(1 if script else 0) + string(script) + u8(0) + u8(0) + u8(0))


def emitter_record(shape, script="", enabled=0, loaded=0, block=None):
    head = u8(enabled) + string(script) + u8(0) + u8(loaded)
    if block is None:
        return head + u8(0) + shape
    return head + u8(1) + block + shape


SHAPES = {
    "Tavrin::ParticleEmitter": b"",
    "Tavrin::PointEmitter": f32(0, 0) + f32(0, 360),
    "Tavrin::LineEmitter": f32(0, 0) + f32(10, 0),
    "Tavrin::CircleEmitter": f32(5, 5) + f32(100),
    "Tavrin::DiskEmitter": f32(5, 5) + f32(100),
    "Tavrin::RectangleEmitter": f32(0, 0, 100, 0, 100, 100, 0, 100),
    "Tavrin::FilledRectangleEmitter": f32(0, 50, 100, 50, 100, 70, 0, 70),
}


def record(i):
    """One node record: x y z, scale x y, rotation, r g b a."""
    return f32(i, 2 * i, 0, 1, 1, 10 * i, 1, 0.5, 0.25, 1)


def state(i, alive=1):
    """One particle state, 89 bytes."""
    return (f32(1, 1, 1, 1) + f32(0, 0, 1, 0) + f32(i, 2 * i) + f32(0, 0) + f32(10, 20) + f32(1, 1) +
            f32(0.5, 0.5) + f32(0) + f32(0) + f32(1.5) + f32(0.1 * i) + u8(alive))


def system(count=3, states=None, texture="Spark.png", emitter_class="Tavrin::PointEmitter", emitter=None,
           recycle=1, local=1, visible=1, rate=20.0, records=None):
    states = count if states is None else states
    records = count if records is None else records
    base = (game_object(visible=visible) + string(texture) + i32(records) +
            b"".join(record(i) for i in range(max(records, 0) if records < 1000 else 0)) +
            f32(300) + i32(6) + i32(7) + u8(0) + u8(local))
    if emitter is None:
        emitter = NULL if emitter_class is None else new(emitter_class, 2, emitter_record(SHAPES[emitter_class]))
    own = (i32(states) + b"".join(state(i) for i in range(max(states, 0) if states < 1000 else 0)) +
           f32(0, -9.8) + f32(0, 0) + f32(1, 1, 1, 1) * 2 + f32(0, 0, 1, 0) * 2 + f32(1, 1) * 2 + f32(0.5, 0.5) * 2 +
           emitter + i32(0) + u32(0) + u32(0) +
           f32(1, 2, 0, 0, 10, 20, rate, rate, 0.5) + u8(recycle) + u8(1) + u8(1))
    return new("Tavrin::ParticleSystem", 1, base + own)


SEEDS = {
    "good_point": system(),
    "good_empty": system(count=0),
    "good_no_emitter": system(emitter_class=None),
    "good_world_hidden": system(local=0, visible=0, recycle=0),
    "good_base_only": new("Tavrin::ParticleSystemBase", 1, game_object() + string("Smoke.png") + i32(2) + record(0) +
                          record(1) + f32(50) + i32(1) + i32(1) + u8(1) + u8(1)),
    "good_line": system(emitter_class="Tavrin::LineEmitter"),
    "good_circle": system(emitter_class="Tavrin::CircleEmitter"),
    "good_disk": system(emitter_class="Tavrin::DiskEmitter"),
    "good_rectangle": system(emitter_class="Tavrin::RectangleEmitter"),
    "good_filled_rectangle": system(emitter_class="Tavrin::FilledRectangleEmitter"),
    "good_plain_emitter": system(emitter_class="Tavrin::ParticleEmitter"),
    "good_emitter_alone": new("Tavrin::DiskEmitter", 1, emitter_record(SHAPES["Tavrin::DiskEmitter"])),
    # A saved script that cannot run here: its block is refused, not misread.
    "bad_emitter_script_block": new("Tavrin::PointEmitter", 1,
                                    emitter_record(SHAPES["Tavrin::PointEmitter"], "Missing.lua", 1, 1, i32(0))),
    "bad_emitter_script_outside": new("Tavrin::PointEmitter", 1,
                                      emitter_record(SHAPES["Tavrin::PointEmitter"], "../../x.lua", 1, 1)),
    "bad_more_states_than_records": system(count=3, states=4),
    "bad_fewer_states_than_records": system(count=3, states=2),
    "bad_negative_records": system(records=-1, states=0),
    "bad_huge_records": system(records=0x7fffffff, states=0),
    "bad_huge_states": system(count=1, states=0x7fffffff),
    "bad_texture_outside": system(texture="../../../etc/passwd"),
    "bad_texture_absolute": system(texture="/etc/passwd"),
    "bad_emitter_wrong_class": system(emitter=new("Tavrin::GameObject", 2, game_object(2))),
    "bad_emitter_unknown_class": system(emitter=new("Tavrin::NoSuchEmitter", 2, b"")),
    "bad_rate_infinite": system(rate=float("inf")),
    "bad_rate_nan": system(rate=float("nan")),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("%d seeds in %s" % (len(SEEDS), OUT))


if __name__ == "__main__":
    main()
