#!/usr/bin/env python3
"""Tests of tools/make_levels.py: the description format, the checks and the file texts it writes.
(The written files are also read back through the engine's own readers by the C++ level content
test.) Run: python3 tools/test_make_levels.py"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels  # noqa: E402

MANIFEST = {"man1_stand": {"frames": 4, "time": 0.35, "loop": True, "w": 96, "h": 128},
            "door_closed": {"frames": 1, "time": 1.0, "loop": True, "w": 96, "h": 160},
            "door_opening": {"frames": 8, "time": 0.1, "loop": False, "w": 96, "h": 160}}


def parse(text):
    with tempfile.NamedTemporaryFile("w", suffix=".level", delete=False) as f:
        f.write(text)
    try:
        return make_levels.parse(f.name, MANIFEST)
    finally:
        os.unlink(f.name)


HEAD = "level Test class=Level_Class index=3 player=Player5Class\nlayer 1 z=0 name=world\nlayer 2 name=hud\n"


class Maps(unittest.TestCase):
    def test_rows_count_from_the_bottom_and_the_collision_tile_is_the_transposed_bank_tile(self):
        level = parse(HEAD + "map ladder LadderClass 100,-400\n  T\n  H\nend\n")
        m = level.maps[0]
        drawn = make_levels.drawn_map_text(m).split("\n")
        self.assertEqual(drawn[:6], ["Col1", "Row2", "Tsize32", "Definitions:0", "", "Cells count:2"])
        # The top text row is row 1; the ladder top is bank tile (1, 14), the ladder (0, 14): the
        # sheet's second picture row, bank rows counting from the sheet's bottom.
        self.assertEqual(drawn[6:8], ["(0,1,1,14)", "(0,0,0,14)"])
        cells = make_levels.collision_map_text(m).split("\n")
        self.assertEqual(cells[:5], ["Col1", "Row2", "Csize32", "Tiles count:256", ""])
        # Tile 224 (Row 14 x 16 + Column 0) is the ladder: value 2; tile 225 the ladder top.
        self.assertEqual(cells[5 + 224 * 6: 5 + 225 * 6], ["Tile 224", "Fram:1", "Durations: 0", "Frame tiles: 224",
                                                            "Ids:2", ""])
        self.assertEqual(cells[-4:], ["Cells count:2", "(0,1,225)", "(0,0,224)", ""])

    def test_every_tile_character_names_a_painted_cell_of_the_shipped_sheet(self):
        # The manifest lists the sheet's painted cells by picture row (from the top) and column;
        # the engine numbers bank rows from the sheet's bottom.
        painted = {}
        with open(make_levels.MANIFEST) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 11 and fields[0].startswith("tile_") and fields[1] == "tiles.png":
                    painted[(int(fields[7]), 15 - int(fields[6]))] = fields[0]
        self.assertGreater(len(painted), 10)
        for ch, (column, row, _value) in make_levels.TILES.items():
            self.assertIn((column, row), painted, "tile %r: bank (%d, %d) is an empty cell" % (ch, column, row))
        self.assertEqual(painted[make_levels.TILES["="][:2]], "tile_ground_top")
        self.assertEqual(painted[make_levels.TILES["H"][:2]], "tile_ladder")

    def test_an_unknown_tile_character_is_refused_with_its_line(self):
        with self.assertRaisesRegex(make_levels.LevelError, "unknown tile 'X'"):
            parse(HEAD + "map ladder LadderClass 0,0\n  HX\nend\n")

    def test_a_map_without_end_is_refused(self):
        with self.assertRaisesRegex(make_levels.LevelError, "no 'end'"):
            parse(HEAD + "map ladder LadderClass 0,0\n  H\n")


class StaticCollision(unittest.TestCase):
    def test_polylines_become_segments_and_flat_floors_are_drawn(self):
        level = parse(HEAD + "seg id=0 : 0,0 100,0 100,50\nseg id=2 z=5 : 0,10 0,20\ncircle 5,6 7 id=4\n")
        self.assertEqual(make_levels.static_text(level).split("\n"),
                         ["Static collision of Test: segments x1,y1,x2,y2,z,id then circles x,y,r,z,id", "3",
                          "0,0,100,0,0,0", "100,0,100,50,0,0", "0,10,0,20,5,2", "1", "5,6,7,0,4", ""])
        # Only the flat floor of group 0 gets ground tiles.
        self.assertEqual(level.terrain, [(0.0, 100.0, 0.0, "ground")])

    def test_the_drawn_ground_ends_where_each_floor_ends(self):
        # Whole tiles from a floor's left end overran its right end by up to 31 units (a man flush
        # with a pit's wall was drawn inside the rock); the drawn maps now span the floor exactly.
        manifest = make_levels.read_manifest()
        checked = 0
        for name in sorted(os.listdir(make_levels.SOURCES)):
            if not name.endswith(".level"):
                continue
            level = make_levels.parse(os.path.join(make_levels.SOURCES, name), manifest)
            for (x1, x2, y), spans in make_levels.drawn_spans(level).items():
                self.assertEqual(min(a for a, _b in spans), x1, "%s floor at %s" % (name, y))
                self.assertEqual(max(b for _a, b in spans), x2, "%s floor %s..%s at %s" % (name, x1, x2, y))
                checked += 1
        self.assertGreater(checked, 30)
        # The drops the overrun showed at, by level: the floor's right end.
        level = parse(HEAD + "seg id=0 : 1300,-303 2300,-303\nseg id=0 draw=ledge : 1512,-39 1760,-39\n")
        self.assertEqual(sorted(max(b for _a, b in s) for s in make_levels.drawn_spans(level).values()), [1760, 2300])

    def test_a_tile_map_of_ground_only_is_drawn_with_no_collision_cells(self):
        level = parse(HEAD + "map terrainrock TileMap 0,0\n  ##\n  ##\nend\nmap ladder LadderClass 100,0\n  T\n  H\nend\n"
                      "camera camera0 Camera5Class 0,0\n")
        files = make_levels.outputs(level, MANIFEST)
        names = sorted(os.path.basename(f) for f in files if "/Levels/" in f.replace(os.sep, "/"))
        self.assertEqual(names, ["ladder.cmap", "ladder.tmap", "static.txt", "terrainrock.tmap"])
        script = make_levels.lua_script(level, MANIFEST)
        self.assertIn('Terrain(2, 2, "terrainrock", layers[1], 0, 0)', script)
        self.assertIn('Map(LadderClass, 1, 2, "ladder"', script)

    def test_a_drawn_floor_narrower_than_a_tile_is_refused(self):
        with self.assertRaisesRegex(make_levels.LevelError, "at least a tile"):
            parse(HEAD + "seg id=0 : 0,0 20,0\n")

    def test_a_sloped_segment_cannot_be_drawn(self):
        with self.assertRaisesRegex(make_levels.LevelError, "only flat"):
            parse(HEAD + "seg id=0 draw=ledge : 0,0 100,10\n")


class Winding(unittest.TestCase):
    # A ledge over a pit: its floor, its ends and underside, the pit's walls.
    GOOD = ["seg id=2 : -100,300 -100,0", "seg id=0 : -100,0 200,0", "seg id=2 : 200,0 200,-100",
            "seg id=0 : 200,-100 400,-100", "seg id=2 : 400,-100 400,0", "seg id=0 : 400,0 900,0",
            "seg id=0 draw=ledge : 500,150 700,150", "seg id=2 : 700,150 700,138 500,138 500,150"]

    def problems(self, lines):
        return make_levels.winding_problems(parse(HEAD + "\n".join(lines) + "\n"))

    def test_faces_wound_to_face_their_rooms_pass(self):
        self.assertEqual(self.problems(self.GOOD), [])

    def test_a_face_wound_the_wrong_way_is_refused_with_its_file_and_line(self):
        cases = [
            # (the line replaced, its wrong winding, what is said)
            (7, "seg id=2 : 500,138 700,138", "is the underside of the ground above it but faces up"),
            (1, "seg id=0 : 200,0 -100,0", "is a floor (id 0) wound facing down"),
            (2, "seg id=2 : 200,-100 200,0", "faces left, away from the room it bounds"),
            (4, "seg id=2 : 400,0 400,-100", "faces right, away from the room it bounds"),
            (0, "seg id=2 : -100,0 -100,300", "faces left, away from the room it bounds"),
        ]
        for index, wrong, said in cases:
            lines = list(self.GOOD)
            lines[index] = wrong
            problems = self.problems(lines)
            self.assertEqual(len(problems), 1, (wrong, problems))
            # The description's line: after the three lines of HEAD.
            self.assertRegex(problems[0], r"^tmp\w*\.level:%d: the face " % (index + 4), wrong)
            self.assertIn(said, problems[0], wrong)
        # The refusal reaches the compiler's problems, which write nothing.
        lines = list(self.GOOD)
        lines[7] = cases[0][1]
        level = parse(HEAD + "\n".join(lines) + "\ncamera camera0 Camera5Class 0,0\n")
        self.assertTrue(any("underside" in p for p in make_levels.check(level, MANIFEST)))

    def test_a_wall_that_holds_from_both_sides_is_not_refused(self):
        lines = self.GOOD + ["seg id=2 : 200,-100 200,0"]
        self.assertEqual(self.problems(lines), [])


class Checks(unittest.TestCase):
    def test_missing_names_and_unknown_classes_are_named(self):
        level = parse(HEAD + "obj player NotAClass 0,0 anims=man1_stand\n")
        problems = make_levels.check(level, MANIFEST)
        self.assertIn("Test: player has the unknown class NotAClass", problems)
        self.assertIn("Test: no Player5Class named 'player'", problems)
        self.assertIn("Test: no LadderClass named 'ladder2'", problems)
        self.assertIn("Test: no camera", problems)

    def test_an_animation_outside_the_manifest_is_refused(self):
        with self.assertRaisesRegex(make_levels.LevelError, "not in the manifest"):
            parse(HEAD + "obj player Player5Class 0,0 anims=man9_fly\n")

    def test_a_door_plays_its_opening_once(self):
        level = parse(HEAD + "obj door DoorClass 0,0 anims=door_closed,door_opening shape=door\n"
                      "camera camera0 Camera5Class 0,0\n")
        script = make_levels.lua_script(level, MANIFEST)
        door = script[script.index('o:SetName("door")'):]
        self.assertIn("o:SetLoop(false)", door[:door.index("AddGameObject")])

    def test_a_loaded_level_is_not_built_again(self):
        # A saved game's level runs Constructor again over the layers it loaded: the script must
        # build nothing before it has looked.
        level = parse(HEAD + "camera camera0 Camera5Class 0,0\n")
        script = make_levels.lua_script(level, MANIFEST)
        body = script[script.index("function Constructor()"):].split("\n")
        self.assertEqual(body[1].strip(), "if self:GetLayersCount() > 0 then return end")

    def test_a_thickness_reaches_only_the_object_that_names_it(self):
        level = parse(HEAD + "obj player Player5Class 0,0 anims=man1_stand shape=man thick=8\n"
                      "obj door DoorClass 0,0 anims=door_closed,door_opening shape=door\n"
                      "camera camera0 Camera5Class 0,0\n")
        script = make_levels.lua_script(level, MANIFEST)
        player = script[script.index('o:SetName("player")'):]
        door = script[script.index('o:SetName("door")'):]
        self.assertIn("thickness = 8}", player[:player.index("AddGameObject")])
        self.assertNotIn("thickness", door[:door.index("AddGameObject")])
        self.assertIn("if shape.thickness then dynamic:SetCollisionThickness(shape.thickness) end", script)

    def test_the_shipped_descriptions_hold_every_required_name(self):
        manifest = make_levels.read_manifest()
        for name in sorted(os.listdir(make_levels.SOURCES)):
            if name.endswith(".level"):
                level = make_levels.parse(os.path.join(make_levels.SOURCES, name), manifest)
                self.assertEqual(make_levels.check(level, manifest), [], name)


class Looks(unittest.TestCase):
    def test_what_a_man_stands_on_shows_stone_under_the_whole_of_its_top(self):
        # A sprite's top that bears others (user id 1) is a floor wherever it runs: every frame of
        # every animation the shipped levels give such a sprite is opaque within two pixels below
        # that edge, all along it. (The boulders were round pictures on square shapes: a man on the
        # shape's corner stood beside the stone, on nothing that could be seen.)
        try:
            from PIL import Image
        except ImportError:
            self.skipTest("needs Pillow: apt-get install python3-pil")
        manifest = make_levels.read_manifest()
        sheets = {}
        checked = set()
        for name in sorted(os.listdir(make_levels.SOURCES)):
            if not name.endswith(".level"):
                continue
            level = make_levels.parse(os.path.join(make_levels.SOURCES, name), manifest)
            for obj in level.objects:
                if obj["kind"] != "sprite" or not obj["shape"] or obj["scale"]:
                    continue
                shape = make_levels.SHAPES.get(obj["shape"]) or make_levels.parse_box(obj["shape"])
                tops = [seg for seg in shape["segments"] if seg[4] == 1 and seg[1] == seg[3] and seg[0] < seg[2]]
                for anim in obj["anims"] if tops else []:
                    if (obj["shape"], anim) in checked:
                        continue
                    checked.add((obj["shape"], anim))
                    cell = manifest[anim]
                    file, row, first, frames = cell["file"], cell["row"], cell["first"], cell["frames"]
                    if file not in sheets:
                        sheets[file] = Image.open(os.path.join(make_levels.RESOURCES, "Animations", file)).convert("RGBA")
                    w, h = manifest[anim]["w"], manifest[anim]["h"]
                    for frame in range(frames):
                        left, top = (first + frame) * w, row * h
                        for x1, y, x2, _y, _id in tops:
                            edge = int(h / 2 - y)
                            bare = [x for x in range(int(x1), int(x2))
                                    if all(sheets[file].getpixel((left + int(w / 2 + x), top + edge + dy))[3] < 128
                                           for dy in range(3) if edge + dy < h)]
                            self.assertEqual(bare, [], "%s: %s frame %d shows nothing under its top at these x"
                                             % (obj["name"], anim, frame))
        self.assertIn(("boulder", "boulder"), checked)
        self.assertIn(("boulder", "boulder_roll"), checked)


if __name__ == "__main__":
    unittest.main()
