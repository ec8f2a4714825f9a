#!/usr/bin/env python3
"""Writes the seed corpora of two harnesses: python3 fuzz/make_tilemap_seeds.py

fuzz/corpus/collision_tilemap_text/: tile-map collision text files (the seeds named valid_* are
well formed; the others break the layout and must be refused).

fuzz/corpus/collision_object_records/: the records of a dynamic object (first byte 0), a
broad-phase grid (1) and a tile map (2). Collision_TileMap_test loads every one of them and checks
that it saves back unchanged.
"""
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write_all(folder, seeds):
    here = os.path.join(root, folder)
    os.makedirs(here, exist_ok=True)
    for file_name, data in seeds.items():
        with open(os.path.join(here, file_name), "wb") as out:
            out.write(data)


def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def u8(*values):
    return bytes(values)


# Tile-map text: labels of 3, 3, 5 and 12 characters, per tile a heading line and labels of 5, 11,
# 13 and 4 characters, then a label of 12 characters before the entries.
def tile_text(frames):
    durations = " ".join(d for d, _, _ in frames)
    images = " ".join(str(i) for _, i, _ in frames)
    ids = " ".join(str(i) for _, _, i in frames)
    return ("Tile\nNbr: %d\nDurations: %s\nImage index: %s\nId: %s\n\n"
            % (len(frames), durations, images, ids))


def map_text(columns, rows, size, tiles, entries):
    text = "C: %d\nR: %d\nDim: %d\nTile count: %d\n\n" % (columns, rows, size, len(tiles))
    text += "".join(tile_text(frames) for frames in tiles)
    text += "Cell count: %d\n" % len(entries)
    text += "".join("(%d,%d,%d)\n" % entry for entry in entries)
    return text


fixture = map_text(4, 3, 32, [[("0.5", 3, 1), ("0.25", 4, 2)], [("1", 7, 300)]],
                   [(0, 0, 0), (3, 2, 1), (1, 2, 0)])
animated = map_text(12, 8, 16,
                    [[("0.1", 1, 10), ("0.1", 2, 11), ("0.2", 3, 12)], [("1.5e-1", 4, 20)],
                     [(".05", 5, 30), ("2", 6, 31)]],
                    [(c, r, (c + r) % 3) for c in range(12) for r in range(8) if (c * 7 + r) % 3 == 0])

write_all("collision_tilemap_text", {
    "valid_fixture": fixture.encode(),
    "valid_fixture_crlf": fixture.replace("\n", "\r\n").encode(),
    "valid_no_last_newline": fixture.rstrip("\n").encode(),
    "valid_animated": animated.encode(),
    "valid_no_tiles": map_text(2, 5, 10, [], []).encode(),
    "broken_entry_outside": fixture.replace("(3,2,1)", "(4,2,1)").encode(),
    "broken_short": fixture[:60].encode(),
    "broken_long_field": fixture.replace("Dim: 32", "Dim: 123456789012").encode(),
})


# Records: a fresh results record (five lists with their sizes and no committed records, then the
# delta and the spare).
def fresh_results():
    data = b""
    for size in (5, 5, 5, 5, 20):
        data += i32(size, 0)
    return data + i32(5, 20)


def dynamic_object(candidates, can_collide, variants=(0, 0, 0)):
    data = i32(0, 2, 1, 20, 7) + u8(3)               # kind, animation, frame, max interpolation, slot, z
    data += f32(10, 20, 13, 24, 12, 23)               # old position, position, step position
    data += f32(5, 15)                                # orientations
    data += f32(0, 0, 0)                              # reserved vector and float
    data += f32(3, 4, 10) + f32(0.6, 0.8, 2) + u8(1)  # motion, step motion, update on idle
    data += i32(*variants) + f32(10, -10, 10, -10)    # variant counts, local rectangle
    data += u8(1, 0, 1) + i32(5)                      # flips, moved, sub-step count
    data += bytes(can_collide)                        # all 256 entries
    data += i32(1, 2, 3, 4)                           # cell range
    capacity = 5 * (len(candidates) // 5 + 1)
    data += i32(capacity, len(candidates)) + i32(*candidates)
    data += u8(1) + f32(2.5)                          # collision type, thickness
    return data + fresh_results() + u8(0)


def grid_list(ids, capacity):
    return i32(capacity, len(ids)) + i32(*ids)


def grid(origin, rows, columns, size, lists):
    data = f32(*origin) + i32(int(columns * size), int(rows * size), rows, columns) + f32(size)
    for column in range(columns):
        for row in range(rows):
            dynamic, circles, segments = lists.get((column, row), ((), (), ()))
            data += grid_list(dynamic, 10 * ((len(dynamic) + 9) // 10))
            data += grid_list(circles, 10 * ((len(circles) + 9) // 10))
            data += grid_list(segments, 10 * ((len(segments) + 9) // 10))
            x0, x1, y0, y1 = column * size, (column + 1) * size, row * size, (row + 1) * size
            data += f32(x0, y1, x1, y1) + f32(x0, y0, x0, y1) + f32(x1, y1, x1, y0) + f32(x1, y0, x0, y0)
    return data


def tile_record(frames, current=0, elapsed=0.0, active=1):
    data = i32(len(frames))
    for image, duration, ident in frames:
        data += i32(image) + f32(duration) + u8(ident)
    return data + i32(current) + f32(elapsed) + u8(active)


def tile_map_record(columns, rows, tiles, cells, counter=3, serial=1):
    data = i32(6, counter, serial) + f32(96, 0, 128, 0) + f32(45, 55) + u8(255)
    data += i32(32, 32 * columns, 32 * rows, rows, columns, len(tiles))
    data += b"".join(tiles)
    for column in range(columns):
        for row in range(rows):
            index, used = cells.get((column, row), (-1, 0))
            data += i32(index) + u8(used)
    return data


can_collide = [0] * 256
can_collide[0] = can_collide[7] = can_collide[255] = 1

write_all("collision_object_records", {
    "dynamic_object_plain": b"\0" + dynamic_object([], [0] * 256),
    "dynamic_object_candidates": b"\0" + dynamic_object([9, 8, 7, 6, 5, 4], can_collide, (3, 1, 2)),
    "grid_unbuilt": b"\1" + f32(0, 0) + i32(0, 0, 0, 0) + f32(0),
    "grid_filled": b"\1" + grid((-20, 30), 3, 4, 60.0, {
        (0, 0): ((5,), (), (2,)),
        (1, 2): (tuple(range(1, 13)), (1,), ()),
        (2, 1): ((), (1,), (2,)),
    }),
    "tile_map_empty": b"\2" + tile_map_record(0, 0, [], {}, counter=2),
    "tile_map_fixture": b"\2" + tile_map_record(
        4, 3,
        [tile_record([(3, 0.5, 1), (4, 0.25, 2)], current=1), tile_record([(7, 1.0, 44)], active=0)],
        {(0, 0): (0, 1), (3, 2): (1, 1), (1, 2): (0, 1), (2, 0): (-1, 1)}),
})
