#!/usr/bin/env python3
"""Compiles the level descriptions of tools/levels/*.level into what the game reads at run time.

Run from anywhere with Debian's Python (no packages beyond the standard library):
    python3 tools/make_levels.py            # writes every level
    python3 tools/make_levels.py --check    # writes nothing; lists, per level, the names it holds
    python3 tools/make_levels.py --only level3
    python3 tools/make_levels.py --verify   # fails when a shipped file is not what its description gives

For each description tools/levels/<name>.level it writes
    Resources/Scripts/<Level>.lua             the level script: its Constructor builds the level
    Resources/Levels/<Level>/static.txt       the static collision of the world layer
    Resources/Levels/<Level>/<map>.tmap       the drawn cells of each tile map
    Resources/Levels/<Level>/<map>.cmap       the collision cells of each tile map
The level factory creates the level object (of the level's class), sets its script name to
"<Level>.lua" and runs it; the script's Constructor then does everything else.

The description format, one statement per line, '#' to the end of a line is a comment:

    include FILE                                the lines of another file of tools/levels
    level NAME class=LEVELCLASS index=N player=PLAYERCLASS
    clear R,G,B
    layer INDEX z=Z [scale=S] [name=N]          layers in index order; one named "world" holds the
                                                static collision, one named "hud" the screen-space
                                                objects (HUD objects are drawn with the origin at the
                                                screen's centre, one unit a pixel)
    grid X,Y W H                                the world layer's collision grid
    seg [z=G] [id=U] [draw=D] : X,Y X,Y ...     static segments along a polyline (world layer); a flat
                                                floor (id 0, group 0) is drawn with ground tiles down
                                                to the level's bottom (draw=ground), draw=ledge draws
                                                one row of platform, draw=none nothing
    bottom Y                                    where drawn ground ends (default -760)
    circle X,Y R [z=G] [id=U]                   a static circle
    camera NAME CLASS X,Y [z=DIST] [fov=DEG]    the level's camera, seen through viewport 0
    map NAME CLASS X,Y [layer=L] [z=G]          a tile map; rows of the picture follow, top row
        ROW...                                  first, one character per 32 x 32 cell (see TILES);
    end                                         X,Y is the lower-left corner of the bottom-left cell
    obj NAME CLASS X,Y anims=A,B,...|@SET [layer=L] [shape=SHAPE] [z=G] [body=MASS]
        [hud] [hidden] [opacity=O] [flip] [once] [refuse=G,G] [gravity=G] [scale=S|SX,SY] [thick=T]
                                                a sprite of a game class (or "Sprite"); SHAPE is one
                                                of SHAPES or box:W:H:IDS with IDS the user ids of its
                                                bottom, right, top and left sides (e.g. 1:3:1:3);
                                                T its collision thickness: how far below a floor's
                                                face it may start a frame and still meet that floor
    text NAME CLASS X,Y "TEXT" [layer=L] [font=F] [hud]

Every dynamic object may collide with the groups 0 to 20 at first; the game's classes switch
the groups their rules name (refuse=... turns some off from the start). The compiler checks that
every class is a class of the game or of the framework, every animation is in
Resources/Animations/manifest.txt, and that the level holds the names its classes look up.
"""
import argparse
import os
import re
import shlex
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCES = os.path.join(ROOT, "tools", "levels")
RESOURCES = os.path.join(ROOT, "Resources")
MANIFEST = os.path.join(RESOURCES, "Animations", "manifest.txt")
TILE = 32                      # the tile bank tiles.png is 16 x 16 tiles of 32 pixels
BANK = "Resources\\Animations\\tiles.png"
FONT = "DefaultFont"
GROUPS = range(0, 21)          # collision groups a dynamic object collides with at first

# Tile characters of a map picture: (bank Column, bank Row, tile value under a hot spot). The
# drawn cell shows bank tile Column * 16 + Row; the collision cell refers to collision tile
# Row * 16 + Column, as SetTile numbers them, so run-time SetTile calls meet the same values.
# The engine keeps a sheet's pixel rows bottom row first, so bank rows count from the sheet's
# bottom: the picture row p of tiles.png (counted from its top, as make_art.py paints it and the
# manifest lists it) is bank Row 15 - p.
SHEET_ROWS = 16


def sheet_tile(column, picture_row, value):
    return (column, SHEET_ROWS - 1 - picture_row, value)


TILES = {
    "H": sheet_tile(0, 1, 2),   # ladder
    "T": sheet_tile(1, 1, 2),   # ladder top
    "V": sheet_tile(0, 2, 3),   # vine
    "v": sheet_tile(1, 2, 3),   # vine top
    "e": sheet_tile(2, 2, 3),   # vine end
    "R": sheet_tile(0, 3, 3),   # rope
    "r": sheet_tile(1, 3, 3),   # rope top
    "^": sheet_tile(0, 5, 4),   # spikes: danger
    "=": sheet_tile(0, 0, 0),   # ground top
    "#": sheet_tile(1, 0, 0),   # ground fill
    "[": sheet_tile(2, 0, 0),   # ground left edge
    "]": sheet_tile(3, 0, 0),   # ground right edge
    "p": sheet_tile(0, 4, 0),   # platform, first man's look
    "q": sheet_tile(1, 4, 0),   # platform, second man's look
}

# Collision shapes of sprites, relative to the sprite's centre: segments (x1, y1, x2, y2, id),
# circles (x, y, r, id), hot spots (x, y) and the bounding rectangle (top, left, right, bottom).
# A segment collides only on its front, the left of its direction (y up), and only while it moves
# front first: a box's sides run clockwise so that every front faces out. Wound the other way, a
# man's right side would face into him and never meet a wall or a boulder he walks into.
def box(w, h, ids=(2, 2, 2, 2), cy=0.0, hotspot=None):
    b, r, t, l = ids
    x0, x1, y0, y1 = -w / 2.0, w / 2.0, cy - h / 2.0, cy + h / 2.0
    return {
        "segments": [(x1, y0, x0, y0, b), (x1, y1, x1, y0, r), (x0, y1, x1, y1, t), (x0, y0, x0, y1, l)],
        "circles": [],
        "hotspots": [hotspot] if hotspot else [],
        "rect": (y1, x0, x1, y0),
    }


SHAPES = {
    # A man or the girl: feet 61 below the centre (cells of 96 x 128, feet 3 pixels above the
    # cell's bottom edge); hot spot 0 at the feet for the ladder, vine and danger tiles.
    "man": box(40, 110, (2, 2, 2, 2), cy=-6, hotspot=(0.0, -59.0)),
    "girl": box(36, 104, (2, 2, 2, 2), cy=-9, hotspot=(0.0, -59.0)),
    "enemy": box(44, 110, (2, 2, 2, 2), cy=-6),
    # A boulder: its top (id 1) blocks pushing while anything stands on it; its sides (id 3) take
    # the push; its bottom (id 2) rests on the floor.
    "boulder": box(84, 84, (2, 3, 1, 3)),
    # Solid things others stand on: the top is a floor on sprites (id 1).
    "platform": box(128, 24, (2, 2, 1, 2)),
    "wall": box(32, 128, (2, 1, 1, 1)),
    "tallwall": box(32, 256, (2, 1, 1, 1)),
    "plate": box(56, 12, (2, 2, 2, 2), cy=-8),
    "checkpoint": box(40, 90),
    "door": box(70, 150, (2, 2, 2, 2)),
    "spikes": box(60, 18, (4, 4, 4, 4), cy=-6),
    "arrow": box(40, 8, (5, 5, 5, 5)),
    "hazard": box(30, 30, (4, 4, 4, 4)),
    "stalactite": box(22, 56, (4, 4, 4, 4)),
    "bullet": box(16, 16, (4, 4, 4, 4)),
    "shooter": box(40, 40, (2, 2, 2, 2)),
    "hitbox": box(56, 120, (2, 2, 2, 2)),
    "trigger": box(64, 256, (2, 2, 2, 2)),
    "cursor": box(4, 4, (0, 0, 0, 0)),
    "button": box(240, 56, (0, 0, 0, 0)),
    "toggle": box(300, 56, (0, 0, 0, 0)),
    "panel": box(500, 370, (0, 0, 0, 0)),
}
# The pause menu's own panel: its bounding rectangle only. Its class shows its collision shapes,
# which as lines in its layer would stand in the world, not on the screen where the menu is.
SHAPES["menupanel"] = dict(SHAPES["panel"], segments=[])
for _shape in ("cursor", "button", "toggle", "panel", "menupanel"):
    SHAPES[_shape]["brect"] = True     # menus test bounding rectangles only


def parse_box(spec):
    _, w, h, ids = spec.split(":")
    return box(float(w), float(h), tuple(int(i) for i in ids.split(",")))


# Animation lists by the index the classes play.
PLAYER1 = ["man1_stand", "man1_walk", "man2_stand", "man2_walk", "man1_ladder_rest", "man2_ladder_rest",
           "man1_ladder_climb", "man2_ladder_climb", "man2_jump", "man1_jump", "man2_vine_climb", "man1_push",
           "man2_vine_hold", "man2_push"]
ANIM_SETS = {
    "player": PLAYER1,
    "player2": PLAYER1[:10] + ["man1_push", "man2_push"],
    "player4": ["man1_fall", "man2_fall", "man1_stand", "man1_walk", "man1_ladder_rest", "man1_jump",
                "man1_ladder_climb", "man1_ladder_climb", "man2_jump", "man1_jump", "man2_vine_climb",
                "man1_push", "man2_vine_hold", "man2_push"],
}

# Framework classes a level script may name, and the game's classes (their script tables).
FRAMEWORK_CLASSES = {"Sprite", "TileMap", "Text", "Camera", "Layer", "Viewport", "SpriteAnimation", "TileBank",
                     "TileBankEntry", "CollisionActor", "CollisionAnimation", "CollisionFrame", "DynamicObject",
                     "CollisionTileMap", "TavRect", "MassProperties", "GravityForce"}


def read_game_classes():
    """The game's classes: the one list, in src/game/Quorrin_ClassList.h (X(Class) per class)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "game", "Quorrin_ClassList.h")
    with open(path) as f:
        return set(re.findall(r"^\s+X\((\w+)\)", f.read(), re.M))


GAME_CLASSES = read_game_classes()

# What the classes look up by name, per level class of player: (name, class it is found as).
# "Sprite" accepts any sprite-based class. A name with a "|" needs one of its alternatives.
PAUSE_MENU = [("menu", "PauseClass"), ("cursor", "CursorClass")] + [
    (n, "Sprite") for n in ("resume", "rs_checkpoint", "tutorial", "option", "main", "bgmenu", "back",
                            "option_menu", "isfull", "ismute", "confirmation", "yes", "no")]
REQUIRED = {
    "PlayerClass": PAUSE_MENU + [
        ("player", "PlayerClass"), ("timer", "timerClass"), ("hitbox", "hitClass"),
        ("ladder", "LadderClass"), ("ladder1", "LadderClass"), ("vine", "Rope1Class"),
        ("wall", "Sprite"), ("wall2", "Sprite"), ("boulder", "Sprite"), ("boulder1", "Sprite"),
        ("sboulder", "Sprite"), ("placeholder", "Sprite"), ("boulder2", "boulderClass"),
        ("enemy", "enemy1Class"), ("switch2", "SwitchClass"), ("switch1", "Switch1Class"),
        ("first", "Sprite"), ("second", "Sprite"), ("transition", "TransitionClass"),
        ("masterArrow", "ArrowClass"), ("masterHazard", "HazardClass"), ("master2Hazard", "HazardVisClass"),
        ("checkpoint", "CheckClass"), ("door", "DoorClass")],
    "Player2Class": PAUSE_MENU + [
        ("player", "Player2Class"), ("lover", "LoverClass"), ("timer", "timerClass"), ("hitbox", "hit2Class"),
        ("ladder", "LadderClass"), ("ladder1", "LadderClass"), ("wall", "Sprite"), ("wall1", "Sprite"),
        ("boulder", "boulder2Class"), ("boulder1", "boulder2Class"), ("switch1", "Switch2Class"),
        ("switch2", "Switch2Class"), ("switch3", "Switch21Class"), ("crumb", "Sprite"), ("ground", "Sprite"),
        ("enemy", "Sprite"), ("first", "Sprite"), ("second", "Sprite"), ("transition", "TransitionClass"),
        ("masterHazard", "Hazard2Class"), ("master2Hazard", "Hazard2VisClass")],
    "Player3Class": PAUSE_MENU + [
        ("player", "Player3Class"), ("timer", "timerClass"), ("hitbox", "hit3Class"),
        ("ladder", "LadderClass"), ("ladder1", "LadderClass"), ("ladder2", "LadderClass"), ("vine", "Rope3Class"),
        ("wall", "Sprite"), ("wall1", "Sprite"), ("teleporterin", "Sprite"),
        ("boulder", "boulder3Class"), ("boulder1", "boulder3Class"), ("boulder2", "boulder3Class"),
        ("boulder3", "boulder3Class"), ("switch", "Switch3Class"), ("first", "Sprite"), ("second", "Sprite"),
        ("masterArrow", "Arrow2Class|Arrow3Class"), ("masterBullet", "diagonalBulletClass"),
        ("master2Hazard", "Hazard2VisClass")],
    "Player4Class": PAUSE_MENU + [
        ("player", "Player4Class"), ("camera0", "Camera4Class"), ("friend", "Friend_Class"), ("timer", "timerClass"),
        ("ladder", "LadderClass"), ("ladder1", "LadderClass"), ("ladder2", "LadderClass"), ("vine", "Rope3Class"),
        ("checkpoint", "Check4Class"), ("checkpoint1", "Check4Class"), ("masterHazard", "Hazard4VisClass"),
        ("transition", "TransitionClass")],
    "Player5Class": PAUSE_MENU + [
        ("player", "Player5Class"), ("ladder", "LadderClass"), ("ladder1", "LadderClass"),
        ("ladder2", "LadderClass"), ("vine", "Rope3Class")],
}
# Classes a level of each player class needs at least one of (family members found by class).
REQUIRED_CLASSES = {
    "PlayerClass": ["CameraClass", "HUDclass", "ShooterClass", "HazardShooterClass", "HazardVisShooterClass",
                    "SpikeClass", "HiddenClass", "bgClass"],
    "Player2Class": ["Camera2Class", "HUD2class", "Check2Class", "Door2Class", "Hidden2Class", "bg2Class",
                     "Hazard2ShooterClass", "Hazard2VisShooterClass"],
    "Player3Class": ["Camera3Class", "HUD3class", "Check3Class", "bg3Class", "diagonalShooterClass",
                     "Hazard3VisShooterClass", "Shooter2Class|Shooter3Class"],
    "Player4Class": ["bg4Class", "boulder4Class", "Hazard4VisShooterClass", "DoorClass"],
    "Player5Class": ["Camera5Class"],
}
SPRITE_CLASSES = GAME_CLASSES - {"ClickAnyKey", "inquoteClass", "inquote1Class", "inquote2Class", "inquote3Class",
                                 "inquote4Class", "inquote5Class", "inquote6Class", "inquote7Class", "inquote8Class",
                                 "myFps", "timerClass", "CameraClass", "Camera2Class", "Camera3Class", "Camera4Class",
                                 "Camera5Class", "LadderClass", "RopeClass", "Rope1Class", "Rope3Class",
                                 "Main_Class", "Level_Class", "Last_Level", "SoundClass", "MyForm0"} | {"Sprite"}


class LevelError(Exception):
    pass


def read_manifest(path=MANIFEST):
    anims = {}
    with open(path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, file, cw, ch, _c, _r, row, first, frames, frame_time, loop = line.split()
            anims[name] = {"frames": int(frames), "time": float(frame_time), "loop": loop == "loop",
                           "w": int(cw), "h": int(ch), "file": file, "row": int(row), "first": int(first)}
    return anims


def point(text, where):
    try:
        x, y = text.split(",")
        return float(x), float(y)
    except ValueError:
        raise LevelError("%s: expected X,Y, not %r" % (where, text))


FLAGS = {"hud", "hidden", "flip", "once"}


def parse_scale(where, text):
    """scale=S scales both axes alike; scale=SX,SY each its own."""
    parts = text.split(",")
    try:
        values = [float(v) for v in parts]
    except ValueError:
        raise LevelError("%s: scale is S or SX,SY, not %r" % (where, text))
    if len(values) == 1:
        return (values[0], values[0])
    if len(values) != 2:
        raise LevelError("%s: scale is S or SX,SY, not %r" % (where, text))
    return (values[0], values[1])


def options(tokens, where):
    opts, flags, rest = {}, set(), []
    for token in tokens:
        if "=" in token:
            key, value = token.split("=", 1)
            opts[key] = value
        elif token in FLAGS:
            flags.add(token)
        else:
            rest.append(token)
    return opts, flags, rest


class Level:
    def __init__(self, source):
        self.source = source
        self.name = None
        self.level_class = None
        self.index = None
        self.player = None
        self.clear = (0.0, 0.0, 0.0)
        self.layers = []          # (index, z, scale, name)
        self.grid = None
        self.segments = []        # (x1, y1, x2, y2, z, id)
        self.segment_lines = []   # "file:line" of each segment
        self.circles = []         # (x, y, r, z, id)
        self.terrain = []         # (x1, x2, y, "ground" or "ledge"): floors drawn with ground tiles
        self.bottom = -760.0      # ground is drawn from its floor down to here
        self.camera = None
        self.maps = []
        self.objects = []         # dicts
        self.errors = []

    def layer_index(self, name):
        for index, _z, _s, lname in self.layers:
            if lname == name:
                return index
        raise LevelError("%s: no layer named %r" % (self.source, name))


def expand(path, depth=0):
    """The lines of a description with its 'include FILE' lines replaced by that file's lines."""
    if depth > 4:
        raise LevelError("%s: includes nested too deep" % path)
    out = []
    with open(path) as f:
        text = f.read()
    for line in text.split("\n"):
        words = line.split()
        if len(words) == 2 and words[0] == "include":
            out += expand(os.path.join(os.path.dirname(path), words[1]), depth + 1)
        else:
            out.append(line)
    return out


def parse(path, manifest):
    level = Level(path)
    lines = expand(path)
    i = 0
    while i < len(lines):
        raw = lines[i]
        where = "%s:%d" % (os.path.basename(path), i + 1)
        i += 1
        try:
            tokens = shlex.split(raw, comments=True)
        except ValueError as error:
            raise LevelError("%s: %s" % (where, error))
        if not tokens:
            continue
        kind, args = tokens[0], tokens[1:]
        opts, flags, rest = options(args, where)
        if kind == "level":
            level.name = args[0]
            level.level_class = opts.get("class", "Level_Class")
            level.index = int(opts.get("index", "-1"))
            level.player = opts.get("player")
        elif kind == "bottom":
            level.bottom = float(args[0])
        elif kind == "clear":
            level.clear = tuple(float(v) for v in args[0].split(","))
        elif kind == "layer":
            level.layers.append((int(args[0]), float(opts.get("z", "0")), float(opts.get("scale", "1")),
                                 opts.get("name", "layer%s" % args[0])))
        elif kind == "grid":
            level.grid = (point(args[0], where), int(args[1]), int(args[2]))
        elif kind == "seg":
            if ":" not in args:
                raise LevelError("%s: seg needs ':' before its points" % where)
            cut = args.index(":")
            opts, _f, _r = options(args[:cut], where)
            pts = [point(p, where) for p in args[cut + 1:]]
            if len(pts) < 2:
                raise LevelError("%s: a segment needs two points" % where)
            for a, b in zip(pts, pts[1:]):
                seg = (a[0], a[1], b[0], b[1], int(opts.get("z", "0")), int(opts.get("id", "0")))
                level.segments.append(seg)
                level.segment_lines.append(where)
                flat = a[1] == b[1] and a[0] != b[0]
                draw = opts.get("draw", "ground" if flat and seg[5] == 0 and seg[4] == 0 else "none")
                if draw not in ("ground", "ledge", "none"):
                    raise LevelError("%s: draw= is ground, ledge or none" % where)
                if draw != "none" and not flat:
                    raise LevelError("%s: only flat segments are drawn" % where)
                if draw != "none" and abs(b[0] - a[0]) < TILE:
                    raise LevelError("%s: a drawn floor is at least a tile (%d) wide" % (where, TILE))
                if draw != "none":
                    level.terrain.append((min(a[0], b[0]), max(a[0], b[0]), a[1], draw))
        elif kind == "circle":
            c = point(rest[0], where)
            level.circles.append((c[0], c[1], float(rest[1]), int(opts.get("z", "0")), int(opts.get("id", "0"))))
        elif kind == "camera":
            name, cls, at = rest[0], rest[1], point(rest[2], where)
            level.camera = {"name": name, "class": cls, "at": at, "z": float(opts.get("z", "927")),
                            "fov": float(opts.get("fov", "45"))}
            level.objects.append({"kind": "camera", "name": name, "class": cls, "layer": "world"})
        elif kind == "map":
            name, cls, at = rest[0], rest[1], point(rest[2], where)
            rows = []
            while i < len(lines) and lines[i].strip() != "end":
                rows.append(lines[i].rstrip("\n"))
                i += 1
            if i >= len(lines):
                raise LevelError("%s: map %s has no 'end'" % (where, name))
            i += 1
            # Rows are written left-aligned after the indentation of the first row.
            indent = min(len(r) - len(r.lstrip()) for r in rows if r.strip()) if any(r.strip() for r in rows) else 0
            rows = [r[indent:] for r in rows]
            for r in rows:
                for ch in r:
                    if ch not in TILES and ch not in " .":
                        raise LevelError("%s: map %s: unknown tile %r" % (where, name, ch))
            level.maps.append({"name": name, "class": cls, "at": at, "rows": rows, "layer": opts.get("layer", "world"),
                               "z": int(opts.get("z", "0"))})
            level.objects.append({"kind": "map", "name": name, "class": cls, "layer": opts.get("layer", "world")})
        elif kind == "obj":
            name, cls, at = rest[0], rest[1], point(rest[2], where)
            anims_opt = opts.get("anims", "")
            if anims_opt.startswith("@"):
                if anims_opt[1:] not in ANIM_SETS:
                    raise LevelError("%s: unknown animation set %s" % (where, anims_opt))
                anims = list(ANIM_SETS[anims_opt[1:]])
            else:
                anims = [a for a in anims_opt.split(",") if a]
            for a in anims:
                if a not in manifest:
                    raise LevelError("%s: %s: animation %r is not in the manifest" % (where, name, a))
            shape = opts.get("shape")
            if shape and shape not in SHAPES and not shape.startswith("box:"):
                raise LevelError("%s: %s: unknown shape %r" % (where, name, shape))
            level.objects.append({
                "kind": "sprite", "name": name, "class": cls, "at": at, "anims": anims,
                "layer": opts.get("layer", "hud" if "hud" in flags else "world"), "shape": shape,
                "z": int(opts.get("z", "0")), "body": float(opts["body"]) if "body" in opts else None,
                "hud": "hud" in flags, "hidden": "hidden" in flags, "flip": "flip" in flags,
                "once": "once" in flags, "opacity": float(opts["opacity"]) if "opacity" in opts else None,
                "refuse": [int(g) for g in opts.get("refuse", "").split(",") if g],
                "scale": parse_scale(where, opts["scale"]) if "scale" in opts else None,
                "gravity": float(opts["gravity"]) if "gravity" in opts else None,
                "thick": float(opts["thick"]) if "thick" in opts else None,
                "where": where})
        elif kind == "text":
            name, cls, at, text = rest[0], rest[1], point(rest[2], where), rest[3]
            level.objects.append({"kind": "text", "name": name, "class": cls, "at": at, "text": text,
                                  "font": opts.get("font", FONT), "hud": "hud" in flags,
                                  "layer": opts.get("layer", "hud" if "hud" in flags else "world")})
        else:
            raise LevelError("%s: unknown statement %r" % (where, kind))
    if not level.name:
        raise LevelError("%s: no 'level' statement" % path)
    return level


# ------------------------------------------------------------------------------------------------
# Checks

def check(level, manifest):
    """Problems of a parsed level: unknown classes, names its classes look up but it lacks."""
    problems = []
    for obj in level.objects:
        cls = obj["class"]
        if cls not in GAME_CLASSES and cls not in FRAMEWORK_CLASSES:
            problems.append("%s: %s has the unknown class %s" % (level.name, obj["name"], cls))
    if level.level_class not in GAME_CLASSES and level.level_class != "Level":
        problems.append("%s: unknown level class %s" % (level.name, level.level_class))
    held = {}
    for obj in level.objects:
        held.setdefault(obj["name"], []).append(obj["class"])
    for name, wanted in REQUIRED.get(level.player, []):
        classes = held.get(name, [])
        ok = False
        for alternative in wanted.split("|"):
            if alternative == "Sprite":
                ok = ok or any(c in SPRITE_CLASSES for c in classes)
            else:
                ok = ok or alternative in classes
        if not ok:
            problems.append("%s: no %s named %r" % (level.name, wanted, name))
    present = {obj["class"] for obj in level.objects}
    for wanted in REQUIRED_CLASSES.get(level.player, []):
        if not any(c in present for c in wanted.split("|")):
            problems.append("%s: no object of class %s" % (level.name, wanted))
    names = [l[3] for l in level.layers]
    for needed in ("world", "hud"):
        if needed not in names:
            problems.append("%s: no layer named %s" % (level.name, needed))
    if not any(l[0] == 1 for l in level.layers):
        problems.append("%s: no layer with index 1 (the level's sounds go there)" % level.name)
    if level.camera is None:
        problems.append("%s: no camera" % level.name)
    problems += winding_problems(level)
    return problems


# A static segment collides only on its front, the left of its direction (y up): every face must
# be wound to face the room it bounds, or a body meets it from the rock and passes it from the
# room. What a face bounds is read from its id and the ground around it:
#  - a floor (id 0) faces up;
#  - a flat face of another id with ground close above it (a face looking up, within a ledge's
#    thickness) is an underside and faces down;
#  - an upright face whose lower end meets a floor on one side only bounds the room on that side
#    (a pit's wall, a step's riser); else, whose upper end meets a floor ending on one side only,
#    it is the flank of the rock under that floor and faces away from it (a ledge's end); an
#    upright face with a twin wound the other way along it is a wall that holds from both sides.
# A wall stops up to 3 short of the floor it rises to (see the levels), hence the reach of an end.
END_REACH = 4.0
UNDERSIDE_DEPTH = 40.0


def face_normal(s):
    dx, dy = s[2] - s[0], s[3] - s[1]
    length = (dx * dx + dy * dy) ** 0.5
    return (-dy / length, dx / length) if length > 0 else (0.0, 0.0)


def floor_sides_at(level, x, y):
    """The sides (-1 left, +1 right) on which a floor (id 0, flat) runs from the point (x, y)."""
    sides = set()
    for t in level.segments:
        if t[5] != 0 or t[1] != t[3] or abs(t[1] - y) > END_REACH:
            continue
        lo, hi = min(t[0], t[2]), max(t[0], t[2])
        if lo - END_REACH <= x <= hi + END_REACH:
            if hi > x + END_REACH:
                sides.add(1)
            if lo < x - END_REACH:
                sides.add(-1)
    return sides


def winding_problems(level):
    problems = []
    for s, where in zip(level.segments, level.segment_lines):
        nx, ny = face_normal(s)
        text = "%s: the face %s,%s %s,%s" % (where, fmt(s[0]), fmt(s[1]), fmt(s[2]), fmt(s[3]))
        if s[5] == 0:
            if ny <= 0.0:
                problems.append("%s is a floor (id 0) wound facing %s: a floor faces up (wind it left to right)"
                                % (text, "down" if ny < 0 else "sideways"))
            continue
        if s[1] == s[3]:
            lo, hi, y = min(s[0], s[2]), max(s[0], s[2]), s[1]
            above = [t for t in level.segments if t is not s and face_normal(t)[1] > 0.7
                     and min(t[0], t[2]) < hi and max(t[0], t[2]) > lo and y < min(t[1], t[3]) <= y + UNDERSIDE_DEPTH]
            if above and ny > 0.0:
                problems.append("%s is the underside of the ground above it but faces up (wind it right to left)" % text)
        elif s[0] == s[2]:
            x, low, high = s[0], min(s[1], s[3]), max(s[1], s[3])
            if any(t[0] == t[2] == x and (t[3] - t[1]) * (s[3] - s[1]) < 0 and min(t[1], t[3]) < high
                   and max(t[1], t[3]) > low for t in level.segments):
                continue    # one side of a wall that holds from both
            room = floor_sides_at(level, x, low)
            if len(room) != 1:
                over = floor_sides_at(level, x, high)
                room = {-side for side in over} if len(over) == 1 else set()
            if len(room) == 1:
                side = room.pop()
                if nx * side <= 0.0:
                    problems.append("%s faces %s, away from the room it bounds (wind it %s)"
                                    % (text, "left" if nx < 0 else "right", "downwards" if side > 0 else "upwards"))
    return problems


def listing(level):
    lines = ["%s (index %d, %s, player %s)" % (level.name, level.index, level.level_class, level.player)]
    held = {}
    for obj in level.objects:
        held.setdefault(obj["name"], []).append(obj["class"])
    for name, wanted in REQUIRED.get(level.player, []):
        lines.append("  %-14s %-24s %s" % (name, wanted, "held as " + "/".join(held[name]) if name in held
                                           else "MISSING"))
    return "\n".join(lines)


# ------------------------------------------------------------------------------------------------
# Output

def fmt(v):
    text = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def static_text(level):
    out = ["Static collision of %s: segments x1,y1,x2,y2,z,id then circles x,y,r,z,id" % level.name,
           str(len(level.segments))]
    for s in level.segments:
        out.append("%s,%s,%s,%s,%d,%d" % (fmt(s[0]), fmt(s[1]), fmt(s[2]), fmt(s[3]), s[4], s[5]))
    out.append(str(len(level.circles)))
    for c in level.circles:
        out.append("%s,%s,%s,%d,%d" % (fmt(c[0]), fmt(c[1]), fmt(c[2]), c[3], c[4]))
    return "\n".join(out) + "\n"


def map_cells(m):
    """(column, row, char) of every tile, rows counted from the bottom."""
    rows = m["rows"]
    cells = []
    for text_row, line in enumerate(rows):
        row = len(rows) - 1 - text_row
        for column, ch in enumerate(line):
            if ch in TILES:
                cells.append((column, row, ch))
    return cells


def map_size(m):
    return max((len(r) for r in m["rows"]), default=0), len(m["rows"])


def drawn_map_text(m):
    # Header labels of 3, 3, 5 and 12 characters; no animated tiles; then the cells.
    columns, rows = map_size(m)
    cells = map_cells(m)
    out = ["Col%d" % columns, "Row%d" % rows, "Tsize%d" % TILE, "Definitions:0", "",
           "Cells count:%d" % len(cells)]
    for column, row, ch in cells:
        tc, tr, _value = TILES[ch]
        out.append("(%d,%d,%d,%d)" % (column, row, tc, tr))
    return "\n".join(out) + "\n"


def collision_map_text(m):
    # Labels of 3, 3, 5 and 12 characters; 256 one-frame tiles, tile Row * 16 + Column carrying the
    # value of the bank tile (Column, Row); then the used cells.
    columns, rows = map_size(m)
    values = {}
    for tc, tr, value in TILES.values():
        values[tr * 16 + tc] = value
    out = ["Col%d" % columns, "Row%d" % rows, "Csize%d" % TILE, "Tiles count:256", ""]
    for k in range(256):
        out += ["Tile %d" % k, "Fram:1", "Durations: 0", "Frame tiles: %d" % k, "Ids:%d" % values.get(k, 0), ""]
    cells = map_cells(m)
    out.append("Cells count:%d" % len(cells))
    for column, row, ch in cells:
        tc, tr, _value = TILES[ch]
        out.append("(%d,%d,%d)" % (column, row, tr * 16 + tc))
    return "\n".join(out) + "\n"


def terrain_maps(level):
    """One drawn tile map per drawn floor: its top row at the floor, ground reaching down to the
    level's bottom, a ledge one row of platform. Tiles are whole, so a floor whose width is no
    whole number of tiles gets one more column of its own, flush with its right end (over the
    last tiles of the first): the drawn ground ends where the floor does, at both ends."""
    maps = []
    for n, (x1, x2, y, draw) in enumerate(level.terrain):
        columns = max(1, int((x2 - x1) // TILE))
        rows = 1 if draw == "ledge" else max(1, min(48, int(-(-(y - level.bottom) // TILE))))
        top = "p" if draw == "ledge" else "="
        picture = [top * columns] + ["#" * columns] * (rows - 1)
        maps.append({"name": "terrain%d" % n, "at": (x1, y - rows * TILE), "rows": picture})
        if x2 - x1 > columns * TILE:
            maps.append({"name": "terrain%dend" % n, "at": (x2 - TILE, y - rows * TILE),
                         "rows": [row[:1] for row in picture]})
    return maps


def drawn_spans(level):
    """Per drawn floor (x1, x2, y), the x spans its terrain maps cover."""
    spans = {}
    maps = {m["name"]: m for m in terrain_maps(level)}
    for n, (x1, x2, y, _draw) in enumerate(level.terrain):
        spans[(x1, x2, y)] = [(m["at"][0], m["at"][0] + map_size(m)[0] * TILE)
                              for name, m in maps.items() if name in ("terrain%d" % n, "terrain%dend" % n)]
    return spans


def drawn_only(m):
    """A map of the framework's TileMap class of ground tiles only (value 0) is drawn ground, like a
    floor's: drawn, with no collision cells (its rock's faces are static segments)."""
    return m["class"] == "TileMap" and all(TILES[ch][2] == 0 for _c, _r, ch in map_cells(m))


def lua_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def res_path(*parts):
    return "Resources\\" + "\\".join(parts)


def lua_shape(shape, thick=None):
    s = SHAPES[shape] if shape in SHAPES else parse_box(shape)
    segs = ", ".join("{%s, %s, %s, %s, %d}" % (fmt(a), fmt(b), fmt(c), fmt(d), u) for a, b, c, d, u in s["segments"])
    hots = ", ".join("{%s, %s}" % (fmt(x), fmt(y)) for x, y in s["hotspots"])
    rect = ", ".join(fmt(v) for v in s["rect"])
    thickness = "" if thick is None else ", thickness = %s" % fmt(thick)
    return "{segments = {%s}, hotspots = {%s}, rect = {%s}, geometry = %s%s}" % (
        segs, hots, rect, "false" if s.get("brect") else "true", thickness)


LUA_HEAD = r'''-- %(name)s, made by tools/make_levels.py from tools/levels/%(source)s: edit the description and
-- run the tool again rather than editing this file.
-- The level factory creates the level (%(level_class)s), names this script and runs it; Constructor
-- builds the layers, the static collision, the tile maps, the objects, the camera and viewport 0.

local function P(x, y) return {X = x, Y = y} end
-- Classes are called to construct (T(...)), which is the same in every binding.

-- One animation from its strip (Animations/Strips holds every animation of the manifest in a row).
local function A(name, frames, delay)
    local delays = {}
    for i = 1, frames do delays[i] = delay end
    local animation = SpriteAnimation("Resources\\Animations\\Strips\\" .. name .. ".png", frames, 1,
                                          unpack(delays))
    animation:SetName(name)
    return animation
end

-- A collision actor with one frame per animation frame, all of the same shape.
local function Actor(frameCounts, shape)
    local actor = CollisionActor()
    for a = 1, #frameCounts do
        local animation = CollisionAnimation()
        for f = 1, frameCounts[a] do
            local frame = CollisionFrame()
            for _, s in ipairs(shape.segments) do
                frame:AddCollisionData(P(s[1], s[2]), P(s[3], s[4]), s[5], true)
            end
            for _, h in ipairs(shape.hotspots) do frame:AddCollisionData(P(h[1], h[2]), true) end
            frame:SetBoundingRectangle(TavRect(shape.rect[1], shape.rect[2], shape.rect[3], shape.rect[4]))
            animation:AddCollisionFrame(frame)
        end
        actor:AddCollisionAnimation(animation)
    end
    return actor
end

-- The game owns the collision actors and a sprite names its actor by its index in the game's
-- list (that is how a saved game binds it again); objects of one shape and the same animation
-- lengths share one actor. Without the game's library the actors stay the level's.
local game = nil
local library = rawget(_G, "Game")
if type(library) == "table" and type(library.Get) == "function" then game = library.Get() end
local actors = {}
local function SharedActor(key, frameCounts, shape)
    local known = actors[key]
    if known then return known.actor, known.index end
    local actor = Actor(frameCounts, shape)
    local index = -1
    if game and game.AddCollisionAssets then
        local assets = game.GetCollisionAssets and game:GetCollisionAssets()
        if type(assets) == "table" then index = #assets end
        game:AddCollisionAssets(actor)
    end
    actors[key] = {actor = actor, index = index}
    return actor, index
end

-- On the screen (idle), an object that stands still is tested all the same, so that a menu
-- button's contacts with the moving cursor are always those of the latest pass.
local function Collide(object, layer, key, frameCounts, shape, group, refused, idle)
    local actor, index = SharedActor(key, frameCounts, shape)
    local dynamic = DynamicObject()
    dynamic:AddCollisionData(actor, 0, 0)
    dynamic:SetCollisionType(shape.geometry)
    dynamic:SetZCollision(group)
    for g = %(group_first)d, %(group_last)d do dynamic:SetCanCollid(g, true) end
    for _, g in ipairs(refused) do dynamic:SetCanCollid(g, false) end
    if idle then dynamic:SetUpdateOnIdle(true) end
    if shape.thickness then dynamic:SetCollisionThickness(shape.thickness) end
    object:AddCollision(dynamic, layer:GetCollisionId())
    if index >= 0 then object:SetCollisionActorIndex(index) end
end

-- A tile map of a game class over the shared bank, drawn from its .tmap file, colliding through
-- its .cmap file.
local function Map(class, columns, rows, name, layer, x, y, group)
    local folder = "Resources\\Levels\\%(name)s\\"
    local map = class(columns, rows, TileBank("%(bank)s"), folder .. name .. ".tmap")
    map:SetName(name)
    map:SetPosition(P(x, y))
    local cells = CollisionTileMap()
    cells:ReadInformation(folder .. name .. ".cmap")
    cells:SetZCollision(group)
    -- The map's own box, which the collision pass tests before any cell: a map read from its file
    -- has none. Rows count upwards from the map's place.
    cells:SetBoundingRectangle(rows * %(tile)d, 0, columns * %(tile)d, 0)
    -- Protected: should the engine refuse the collision tile map, the rest of the level is still
    -- built (the map is then drawn and climbed on by nobody).
    pcall(map.AddCollision, map, cells, layer:GetCollisionId())
    layer:AddGameObject(map)
    return map
end

-- A drawn-only tile map of the ground: no collision (the static segments are the ground's).
local function Terrain(columns, rows, name, layer, x, y)
    local map = TileMap(columns, rows, TileBank("%(bank)s"), "Resources\\Levels\\%(name)s\\" .. name .. ".tmap")
    map:SetName(name)
    map:SetPosition(P(x, y))
    layer:AddGameObject(map)
end

local layers = {}

-- A level read back from a saved game runs Constructor again over what it loaded: it already holds
-- its layers with everything in them, and the game its collision actors, so only a fresh level
-- is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
'''


def lua_script(level, manifest):
    source = os.path.basename(level.source)
    out = [LUA_HEAD % {"name": level.name, "source": source, "level_class": level.level_class,
                       "group_first": GROUPS[0], "group_last": GROUPS[-1], "tile": TILE, "bank": BANK.replace("\\", "\\\\")}]
    w = out.append
    # The shooters draw their timing and speed from the game's one random sequence: starting it
    # afresh with each level makes a level play the same however it was reached (a replay, a
    # level started from the menu or after the one before). A viewer without the game's
    # libraries has no Random.
    w('    if Random then Random.SetSeed(%d) end' % level.index)
    w('    self:SetName(%s)' % lua_string(level.name))
    w('    self:SetClearBackBuffer(true)')
    w('    self:SetClearColor({R = %s, G = %s, B = %s, A = 1})' % tuple(fmt(c) for c in level.clear))
    for index, z, scale, name in sorted(level.layers):
        w('    layers[%d] = Layer(%s)' % (index, fmt(z)))
        w('    layers[%d]:SetName(%s)' % (index, lua_string(name)))
        if scale != 1:
            w('    layers[%d]:SetScale(%s, %s)' % (index, fmt(scale), fmt(scale)))
        w('    self:AddLayer(layers[%d])' % index)
    world = level.layer_index("world")
    if level.grid:
        (gx, gy), gw, gh = level.grid
        w('    layers[%d]:SetCollisionProperties(P(%s, %s), %d, %d)' % (world, fmt(gx), fmt(gy), gw, gh))
    # The screen layer's own grid, the view with a margin, where the cursor meets the menu's
    # buttons (one unit a pixel, the origin at the view's centre).
    w('    layers[%d]:SetCollisionProperties(P(-704, -448), 1408, 896)' % level.layer_index("hud"))
    w('    layers[%d]:ReadInformation_StaticCollision("Resources\\\\Levels\\\\%s\\\\static.txt")' % (world, level.name))
    w('    local o')
    for m in terrain_maps(level):
        columns, rows = map_size(m)
        w('    Terrain(%d, %d, %s, layers[%d], %s, %s)' % (columns, rows, lua_string(m["name"]), world, fmt(m["at"][0]),
                                                        fmt(m["at"][1])))
    for m in level.maps:
        columns, rows = map_size(m)
        if drawn_only(m):
            w('    Terrain(%d, %d, %s, layers[%d], %s, %s)' % (columns, rows, lua_string(m["name"]),
                                                            level.layer_index(m["layer"]), fmt(m["at"][0]), fmt(m["at"][1])))
            continue
        w('    Map(%s, %d, %d, %s, layers[%d], %s, %s, %d)' % (
            m["class"], columns, rows, lua_string(m["name"]), level.layer_index(m["layer"]), fmt(m["at"][0]),
            fmt(m["at"][1]), m["z"]))
    cam = level.camera
    for obj in level.objects:
        layer = "layers[%d]" % level.layer_index(obj["layer"])
        if obj["kind"] == "camera":
            w('    o = %s(%s)' % (cam["class"], fmt(cam["fov"])))
            w('    o:SetName(%s)' % lua_string(cam["name"]))
            w('    o:SetPosition(P(%s, %s))' % (fmt(cam["at"][0]), fmt(cam["at"][1])))
            w('    o:SetZOrder(%s)' % fmt(cam["z"]))
            w('    o:MakeActiveListener()')
            w('    %s:AddGameObject(o)' % layer)
            w('    local viewport = Viewport(0, 0, 1280, 768)')
            w('    viewport:SetName("main")')
            w('    viewport:SetCamera(o)')
            w('    self:AddViewport(viewport)')
        elif obj["kind"] == "text":
            w('    o = %s(%s, %s)' % (obj["class"], lua_string(obj["text"]), lua_string(obj["font"])))
            w('    o:SetName(%s)' % lua_string(obj["name"]))
            w('    o:SetPosition(P(%s, %s))' % (fmt(obj["at"][0]), fmt(obj["at"][1])))
            if obj["hud"]:
                w('    o:SetHUDObject(true)')
            w('    %s:AddGameObject(o)' % layer)
        elif obj["kind"] == "sprite":
            anims = ", ".join('A("%s", %d, %s)' % (a, manifest[a]["frames"], fmt(manifest[a]["time"]))
                              for a in obj["anims"])
            w('    o = %s(%s)' % (obj["class"], anims))
            w('    o:SetName(%s)' % lua_string(obj["name"]))
            w('    o:SetPosition(P(%s, %s))' % (fmt(obj["at"][0]), fmt(obj["at"][1])))
            looping = [manifest[a]["loop"] for a in obj["anims"] if manifest[a]["frames"] > 1]
            if obj["once"] or (looping and not any(looping)):
                w('    o:SetLoop(false)')
            if obj["hud"]:
                w('    o:SetHUDObject(true)')
            if obj["flip"]:
                w('    o:SetFlipHorizontal(true)')
            if obj["scale"] is not None:
                w('    o:SetScale(%s, %s)' % (fmt(obj["scale"][0]), fmt(obj["scale"][1])))
            if obj["opacity"] is not None:
                w('    o:SetOpacity(%s)' % fmt(obj["opacity"]))
            if obj["hidden"]:
                w('    o:SetVisible(false)')
            if obj["shape"]:
                counts = ", ".join(str(manifest[a]["frames"]) for a in obj["anims"]) or "1"
                refused = ", ".join(str(g) for g in obj["refuse"])
                key = "%s/%s" % (obj["shape"], counts.replace(" ", ""))
                w('    Collide(o, %s, %s, {%s}, %s, %d, {%s}%s)' % (layer, lua_string(key), counts, lua_shape(obj["shape"], obj["thick"]),
                                                                     obj["z"], refused, ", true" if obj["hud"] else ""))
            if obj["body"] is not None:
                w('    o:AddPhysicalProperties(MassProperties(%s, 0, P(0, 0)), 0)' % fmt(obj["body"]))
            if obj["gravity"] is not None:
                w('    o:AddForce(GravityForce({X = 0, Y = -1}, %s))' % fmt(obj["gravity"]))
            w('    %s:AddGameObject(o)' % layer)
    w('end')
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def outputs(level, manifest):
    files = {
        os.path.join(RESOURCES, "Scripts", level.name + ".lua"): lua_script(level, manifest),
        os.path.join(RESOURCES, "Levels", level.name, "static.txt"): static_text(level),
    }
    for m in terrain_maps(level):
        files[os.path.join(RESOURCES, "Levels", level.name, m["name"] + ".tmap")] = drawn_map_text(m)
    for m in level.maps:
        files[os.path.join(RESOURCES, "Levels", level.name, m["name"] + ".tmap")] = drawn_map_text(m)
        if not drawn_only(m):
            files[os.path.join(RESOURCES, "Levels", level.name, m["name"] + ".cmap")] = collision_map_text(m)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="write nothing; list what each level holds")
    parser.add_argument("--verify", action="store_true",
                        help="write nothing; fail when a shipped file differs from what its description gives")
    parser.add_argument("--only", nargs="*", help="description names (without .level)")
    parser.add_argument("--manifest", default=MANIFEST)
    args = parser.parse_args()
    manifest = read_manifest(args.manifest)
    names = args.only or sorted(f[:-6] for f in os.listdir(SOURCES) if f.endswith(".level"))
    failed = False
    for name in names:
        try:
            level = parse(os.path.join(SOURCES, name + ".level"), manifest)
        except LevelError as error:
            print("error: %s" % error, file=sys.stderr)
            failed = True
            continue
        problems = check(level, manifest)
        for p in problems:
            print("error: %s" % p, file=sys.stderr)
        failed = failed or bool(problems)
        if args.check:
            print(listing(level))
            continue
        if problems:
            continue
        if args.verify:
            for path, text in outputs(level, manifest).items():
                try:
                    with open(path, newline="") as f:
                        same = f.read() == text
                except OSError:
                    same = False
                if not same:
                    print("error: %s is not what %s.level gives; run tools/make_levels.py" % (path, name),
                          file=sys.stderr)
                    failed = True
            continue
        for path, text in outputs(level, manifest).items():
            write(path, text)
        print("%-12s %d objects, %d segments, %d maps" % (level.name, len(level.objects), len(level.segments),
                                                          len(level.maps)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
