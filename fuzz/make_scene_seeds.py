#!/usr/bin/env python3
"""Writes the seeds of the engine_scene_records harness into fuzz/corpus/engine_scene_records/.

Run from the repository root: python3 fuzz/make_scene_seeds.py
Each seed is one object stream, written here field by field and independently of the engine, so
the tests that read these files check the engine's record layouts against a second writer:
  good_*  load, and save back byte for byte;
  bad_*   are damaged records that must be refused without harm.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "engine_scene_records")

IDENTITY = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]


def u8(v):
    return struct.pack("<B", v)


def i32(v):
    return struct.pack("<i", v)


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def string(text):
    data = text.encode("latin-1")
    return u32(len(data)) + data


def matrix(values):
    """Sixteen floats in storage order (column-major, translation in 12..14)."""
    return b"".join(f32(v) for v in values)


def translation(x, y, z, scale=1.0):
    m = [scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1.0]
    return m


def new(class_name, object_id, state):
    return u8(1) + string(class_name) + i32(object_id) + state


def ref(class_name, object_id):
    return u8(1) + string(class_name) + i32(object_id)


NULL = u8(0)


def node_record(m, parent, flags, name):
    return matrix(m) + parent + b"".join(u8(f) for f in flags) + string(name)


def group_record(m, parent, flags, name, children):
    return node_record(m, parent, flags, name) + i32(len(children)) + b"".join(children)


def animation_record(frames, name, texture, loop_start, loop_end, width, height):
    body = i32(len(frames))
    for column, row, delay in frames:
        body += i32(column) + i32(row) + f32(delay)
    return body + string(name) + string(texture) + i32(loop_start) + i32(loop_end) + i32(width) + i32(height)


def sprite_record(m, parent, flags, name, animations, color, opacity, timer, speed, frame, animation, sprite_flags):
    body = node_record(m, parent, flags, name) + i32(len(animations)) + b"".join(animations)
    body += b"".join(f32(c) for c in color) + f32(opacity) + f32(timer) + f32(speed)
    body += u32(frame) + u32(animation) + b"".join(u8(f) for f in sprite_flags)
    return body


NODE = "Engine::Node"
GROUP = "Engine::Group"
TGROUP = "Engine::TransformationGroup"
SPRITE = "Engine::Sprite"
ANIMATION = "Engine::SpriteAnimation"

WALK_FRAMES = [(0, 0, 0.1), (1, 0, 0.1), (0, 1, 0.25)]


def seeds():
    s = {}
    s["good_node"] = new(NODE, 1, node_record(translation(3.0, -4.0, 5.0, 2.0), NULL, [1, 0, 1, 0, 1], "hero"))
    s["good_node_default"] = new(NODE, 1, node_record(IDENTITY, NULL, [1, 1, 0, 1, 0], ""))

    # A leaf added twice is listed twice; the children name the group as their parent.
    child_a = new(NODE, 2, node_record(IDENTITY, ref(GROUP, 1), [1, 1, 0, 1, 0], "a"))
    child_b = new(NODE, 3, node_record(IDENTITY, ref(GROUP, 1), [1, 0, 0, 0, 0], "b"))
    s["good_group"] = new(GROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "root",
                                                  [child_a, child_b, ref(NODE, 2)]))

    leaf = new(NODE, 3, node_record(translation(1, 2, 3), ref(TGROUP, 2), [1, 1, 1, 1, 0], "leaf"))
    inner = new(TGROUP, 2, group_record(translation(10, 20, 0), ref(TGROUP, 1), [1, 1, 0, 1, 0], "inner", [leaf])
                + matrix(translation(5, 6, 7)) + matrix(translation(0, 0, 1)) + matrix(translation(0, 0, 2)))
    s["good_transformation_group"] = new(
        TGROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "mover", [inner])
        + matrix(translation(100, 50, 0, 3.0)) + matrix(translation(-1, -2, -3)) + matrix(translation(9, 8, 7, 0.5)))

    walk = new(ANIMATION, 2, animation_record(WALK_FRAMES, "walk", "", 0, 2, 64, 32))
    idle = new(ANIMATION, 3, animation_record([], "idle", "", 0, 0, 16, 16))
    s["good_sprite"] = new(SPRITE, 1, sprite_record(
        translation(7, 8, 9), NULL, [1, 1, 0, 1, 1], "player", [walk, idle, ref(ANIMATION, 2)],
        [0.25, 0.5, 0.75, 1.0], 0.5, 0.0625, 1.5, 2, 0, [0, 1, 1, 0, 1, 0]))
    s["good_sprite_empty"] = new(SPRITE, 1, sprite_record(
        IDENTITY, NULL, [1, 1, 0, 1, 0], "", [], [0.0, 0.0, 0.0, 1.0], 1.0, 0.0, 1.0, 0, 0, [0, 1, 0, 0, 0, 0]))
    s["good_animation"] = new(ANIMATION, 1, animation_record(
        [(0, 0, 0.1), (1, 0, 0.1), (2, 0, 0.1), (3, 1, 0.5)], "jump", "", 1, 2, 48, 48))
    # Needs a renderer to come back with its texture name.
    s["texture_animation"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "walk", "walk sheet.png", 0, 2, 64, 32))

    # Damaged records.
    s["bad_group_negative_count"] = new(GROUP, 1, node_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g") + i32(-1))
    s["bad_group_huge_count"] = new(GROUP, 1, node_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g") + i32(0x7FFFFFFF)
                                    + NULL)
    s["bad_group_null_child"] = new(GROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g", [NULL]))
    s["bad_group_contains_itself"] = new(GROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g",
                                                                 [ref(GROUP, 1)]))
    inner_cycle = new(GROUP, 2, group_record(IDENTITY, ref(GROUP, 1), [1, 1, 0, 1, 0], "h", [ref(GROUP, 1)]))
    s["bad_group_cycle"] = new(GROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g", [inner_cycle]))
    twice = new(GROUP, 2, group_record(IDENTITY, ref(GROUP, 1), [1, 1, 0, 1, 0], "h", []))
    s["bad_group_listed_twice"] = new(GROUP, 1, group_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "g",
                                                              [twice, ref(GROUP, 2)]))
    s["bad_group_child_not_node"] = new(GROUP, 1, group_record(
        IDENTITY, NULL, [1, 1, 0, 1, 0], "g", [new(ANIMATION, 2, animation_record([], "", "", 0, 0, 1, 1))]))
    s["bad_node_parent_not_group"] = new(NODE, 1, node_record(
        IDENTITY, new(ANIMATION, 2, animation_record([], "", "", 0, 0, 1, 1)), [1, 1, 0, 1, 0], "n"))
    s["bad_node_name_too_long"] = new(NODE, 1, matrix(IDENTITY) + NULL + bytes(5) + u32(1000) + b"short")
    s["bad_node_short"] = new(NODE, 1, matrix(IDENTITY)[:40])
    s["bad_sprite_negative_count"] = new(SPRITE, 1, node_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "s") + i32(-5))
    s["bad_sprite_animation_index"] = new(SPRITE, 1, sprite_record(
        IDENTITY, NULL, [1, 1, 0, 1, 0], "s", [new(ANIMATION, 2, animation_record(WALK_FRAMES, "w", "", 0, 2, 8, 8))],
        [1, 1, 1, 1], 1, 0, 1, 0, 1, [0, 1, 0, 0, 0, 0]))
    s["bad_sprite_frame_index"] = new(SPRITE, 1, sprite_record(
        IDENTITY, NULL, [1, 1, 0, 1, 0], "s", [new(ANIMATION, 2, animation_record(WALK_FRAMES, "w", "", 0, 2, 8, 8))],
        [1, 1, 1, 1], 1, 0, 1, 3, 0, [0, 1, 0, 0, 0, 0]))
    s["bad_sprite_not_animation"] = new(SPRITE, 1, sprite_record(
        IDENTITY, NULL, [1, 1, 0, 1, 0], "s", [new(NODE, 2, node_record(IDENTITY, NULL, [1, 1, 0, 1, 0], "x"))],
        [1, 1, 1, 1], 1, 0, 1, 0, 0, [0, 1, 0, 0, 0, 0]))
    s["bad_animation_negative_count"] = new(ANIMATION, 1, i32(-3))
    s["bad_animation_huge_count"] = new(ANIMATION, 1, i32(0x10000000) + bytes(24))
    s["bad_animation_loop_end"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "", 0, 3, 8, 8))
    s["bad_animation_loop_start"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "", -1, 2, 8, 8))
    s["bad_animation_texture_up"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "../secret.png", 0, 2, 8, 8))
    s["bad_animation_texture_absolute"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "/etc/passwd", 0, 2,
                                                                              8, 8))
    # A sheet in a subfolder is named by its path below the folder; one that climbs out, or has an
    # empty part or a drive, is refused.
    s["bad_animation_texture_climbs"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "sub\\..\\..\\sheet.png",
                                                                            0, 2, 8, 8))
    s["bad_animation_texture_empty_part"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "sub\\\\sheet.png",
                                                                                0, 2, 8, 8))
    s["bad_animation_texture_drive"] = new(ANIMATION, 1, animation_record(WALK_FRAMES, "w", "C:\\sheet.png", 0, 2,
                                                                           8, 8))

    # Groups nested far deeper than any scene: refused before the stack runs short.
    depth = 80
    nested = b""
    for level in range(depth, 0, -1):
        parent = NULL if level == 1 else ref(GROUP, level - 1)
        children = [nested] if nested else []
        nested = new(GROUP, level, group_record(IDENTITY, parent, [1, 1, 0, 1, 0], "", children))
    s["bad_deep_nesting"] = nested
    return s


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(seeds().items()):
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)
    with open(os.path.join(OUT, "README"), "w") as out:
        out.write("Seeds of the engine_scene_records harness, written by: python3 fuzz/make_scene_seeds.py\n")


if __name__ == "__main__":
    main()
