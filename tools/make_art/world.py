"""The world objects' sheets: boulders, lanterns, doors, switches, arrows, hazards, spikes,
shooters, crumbling ground, platforms, the lookout, walls and the tile bank."""
import math
import random

from PIL import Image, ImageFilter

from .common import SS, STYLE, Sheet, register
from .drawing import Pen, canvas, finish, rim_light, shade


STONE = (88, 80, 86)
STONE_DARK = (58, 52, 60)
WOOD = (92, 64, 46)
IRON = (70, 72, 80)
GLOW = (255, 196, 128)
MOSS = (70, 88, 62)


def stone_blob(pen, cx, cy, rx, ry, rng, color, bumps=11, rough=0.12):
    pts = []
    for i in range(bumps):
        a = i / bumps * 2 * math.pi
        k = 1.0 + rng.uniform(-rough, rough)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    pen.polygon(pts, color)
    return pts


# A boulder is a hewn block whose picture fills its square collision shape, 84 of its 96-pixel
# cell, to the corner: wherever a man stands on its top, the stone shows under his feet. Pushed, it
# does not turn (its body never does); grit kicks up at its foot instead.
BOULDER_SIDE = 84


def boulder_frame(dust=None, size=96):
    w = h = 96
    m = (w - BOULDER_SIDE) / 2.0
    x0, y0, x1, y1 = m, m, w - m, h - m
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((x0, y0, x1, y1), STONE)
    # Chisel-cut faces: the top and the right catch the light, the bottom and the left fall away.
    pen.polygon([(x0, y0), (x1, y0), (x1 - 7, y0 + 7), (x0 + 7, y0 + 7)], shade(STONE, 1.22))
    pen.polygon([(x1, y0), (x1, y1), (x1 - 7, y1 - 7), (x1 - 7, y0 + 7)], shade(STONE, 1.1))
    pen.polygon([(x0, y1), (x1, y1), (x1 - 7, y1 - 7), (x0 + 7, y1 - 7)], shade(STONE, 0.72))
    pen.polygon([(x0, y0), (x0 + 7, y0 + 7), (x0 + 7, y1 - 7), (x0, y1)], shade(STONE, 0.84))
    # Weathering: darker and lighter patches of the stone, cracks from the edges, lichen, chisel
    # marks on the face.
    rng = random.Random(7)
    for _ in range(7):
        cx, cy = rng.uniform(x0 + 14, x1 - 14), rng.uniform(y0 + 14, y1 - 14)
        stone_blob(pen, cx, cy, rng.uniform(5, 10), rng.uniform(4, 8), rng, shade(STONE, rng.uniform(0.9, 1.08)), 9, 0.2)
    for pts in (((x0 + 12, y0 + 7), (x0 + 22, y0 + 24), (x0 + 19, y0 + 38)),
                ((x1 - 7, y0 + 46), (x1 - 20, y0 + 52), (x1 - 26, y0 + 66)),
                ((x0 + 40, y1 - 7), (x0 + 44, y1 - 20))):
        pen.line(list(pts), 1.6, STONE_DARK)
    for cx, cy, r in ((x0 + 60, y0 + 14, 5), (x0 + 66, y0 + 18, 4), (x0 + 14, y1 - 16, 5)):
        pen.circle((cx, cy), r, MOSS)
    for _ in range(9):
        cx, cy = rng.uniform(x0 + 14, x1 - 14), rng.uniform(y0 + 14, y1 - 14)
        pen.line([(cx - 2.5, cy - 1), (cx + 2.5, cy + 1)], 1.0, shade(STONE, 0.8))
    img = rim_light(img, width=3.0)
    if dust is not None:
        # Grit at the foot, on both sides (it may be pushed either way), rising and thinning.
        grit = canvas(w, h)
        gp = Pen(grit)
        for side in (-1, 1):
            for i in range(5):
                t = (dust + i / 5.0) % 1.0
                x = (x0 if side < 0 else x1) + side * (1 + 5 * t) + rng.uniform(-1, 1)
                y = y1 - 2 - 9 * t
                gp.circle((x, y), 1.6 + 2.2 * t, (158, 144, 124, int(220 * (1 - t))))
        img.alpha_composite(grit)
    return finish(img, size, size)


@register("boulder")
def sheet_boulder():
    sheet = Sheet("boulder.png", 96, 96)
    sheet.add("boulder", [boulder_frame()], 1.0, True)
    sheet.add("boulder_roll", [boulder_frame(dust=i / 8) for i in range(8)], 0.08, True)
    return sheet


# A lantern's cell: the lantern stands on the cell's bottom edge, 61 below the cell's centre, as a
# man's feet stand below his; a checkpoint is placed where a man respawning at it stands.
LANTERN_DROP = 26


def lantern(lit, flicker=0.0):
    w, h = 48, 96 + LANTERN_DROP
    img = canvas(w, h)
    pen = Pen(img, (0, LANTERN_DROP))
    if lit:
        glow = canvas(w, h)
        Pen(glow, (0, LANTERN_DROP)).circle((24, 30), 11 + flicker * 1.5, GLOW[:3] + (int(110 + 40 * flicker),))
        glow = glow.filter(ImageFilter.GaussianBlur(4 * SS))
        img.alpha_composite(glow)
    pen.rect((21, 34, 27, 94), WOOD)          # post
    pen.rect((14, 92, 34, 96), STONE_DARK, 1)  # foot stone
    pen.capsule((24, 14), (24, 9), 2.0, IRON)
    pen.polygon([(16, 18), (32, 18), (30, 14), (18, 14)], IRON)
    pen.rect((17, 18, 31, 40), IRON, 2)
    pen.rect((19, 21, 29, 37), (255, 214, 150) if lit else (40, 44, 56), 1)
    if lit:
        pen.ellipse((24, 30 - flicker), 3.0, 5.0 + flicker, (255, 250, 220))
    pen.rect((15, 40, 33, 43), IRON, 1)
    out = rim_light(img, width=1.5)
    return finish(out, w, h)


@register("checkpoint")
def sheet_checkpoint():
    sheet = Sheet("checkpoint.png", 48, 96 + LANTERN_DROP)
    sheet.add("checkpoint_untaken", [lantern(False)], 1.0, True)
    sheet.add("checkpoint_taken", [lantern(True, f) for f in (0.0, 0.6, 1.0, 0.4)], 0.12, True)
    return sheet


def door_frame(open_k):
    w, h = 96, 160
    img = canvas(w, h)
    pen = Pen(img)
    # Stone arch, a dark way behind, the wooden leaf swinging inward (narrowing as it opens).
    pen.polygon([(4, 160), (4, 40), (14, 16), (48, 4), (82, 16), (92, 40), (92, 160)], STONE)
    inner = [(18, 160), (18, 46), (26, 28), (48, 20), (70, 28), (78, 46), (78, 160)]
    pen.polygon(inner, (18, 16, 24))
    if open_k > 0:
        light = canvas(w, h)
        Pen(light).polygon(inner, GLOW[:3] + (int(200 * open_k),))
        img.alpha_composite(light.filter(ImageFilter.GaussianBlur(3 * SS)))
    leaf_w = 60 * (1 - open_k)
    if leaf_w > 0.5:
        leaf = canvas(w, h)
        lp = Pen(leaf)
        lp.polygon([(18, 160), (18, 46), (26, 28), (48, 20), (70, 28), (78, 46), (78, 160)], WOOD)
        for x in (33, 48, 63):
            lp.rect((x - 0.6, 22, x + 0.6, 160), shade(WOOD, 0.7))
        for y in (60, 120):
            lp.rect((18, y, 78, y + 4), IRON)
        lp.circle((70, 96), 2.5, (180, 150, 90))
        leaf = leaf.crop((18 * SS, 0, 78 * SS, h * SS)).resize((max(1, int(leaf_w * SS)), h * SS), Image.BILINEAR)
        img.alpha_composite(leaf, (18 * SS, 0))
    for y in range(40, 160, 22):
        pen.rect((4, y, 18, y + 1.2), STONE_DARK)
        pen.rect((78, y + 11, 92, y + 12.2), STONE_DARK)
    return finish(rim_light(img, width=2.0), w, h)


@register("door")
def sheet_door():
    sheet = Sheet("door.png", 96, 160)
    sheet.add("door_closed", [door_frame(0.0)], 1.0, True)
    sheet.add("door_opening", [door_frame(k / 7) for k in range(8)], 0.1, False)
    return sheet


def switch_frame(pressed):
    w, h = 64, 32
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((2, 24, 62, 32), STONE_DARK, 2)
    top = 22 if pressed else 14
    pen.rect((10, top, 54, 26), STONE, 2)
    pen.rect((14, top + 2, 50, top + 4), GLOW if pressed else (120, 150, 190), 1)
    return finish(rim_light(img, width=1.5), w, h)


@register("switch")
def sheet_switch():
    sheet = Sheet("switch.png", 64, 32)
    sheet.add("switch_up", [switch_frame(False)], 1.0, True)
    sheet.add("switch_pressed", [switch_frame(True)], 1.0, True)
    return sheet


def arrow_frame(k):
    w, h = 48, 16
    img = canvas(w, h)
    pen = Pen(img)
    pen.capsule((4, 8), (40, 8), 1.8, WOOD)
    pen.polygon([(38, 4.5), (47, 8), (38, 11.5)], (170, 170, 176))
    for dy in (-1, 1):
        pen.polygon([(3, 8), (12, 8), (9 - k, 8 + dy * 5), (1 - k, 8 + dy * 5)], (200, 180, 160))
    return finish(rim_light(img, width=1.0), w, h)


@register("arrow")
def sheet_arrow():
    sheet = Sheet("arrow.png", 48, 16)
    sheet.add("arrow", [arrow_frame(0), arrow_frame(1)], 0.08, True)
    return sheet


def hazard_frame(angle, size=40):
    img = canvas(size, size)
    pen = Pen(img)
    rng = random.Random(11)
    c = size / 2
    pts = []
    for i in range(7):
        a = i / 7 * 2 * math.pi + angle
        k = 1.0 + rng.uniform(-0.25, 0.1)
        pts.append((c + math.cos(a) * c * 0.85 * k, c + math.sin(a) * c * 0.85 * k))
    pen.polygon(pts, shade(STONE, 0.9))
    pen.line([(c + math.cos(angle) * 4, c + math.sin(angle) * 4), (c + math.cos(angle + 1) * 12, c + math.sin(angle + 1) * 12)], 1.2, STONE_DARK)
    return finish(rim_light(img, width=1.5), size, size)


def icicle_frame(k):
    w, h = 32, 64
    img = canvas(w, h)
    pen = Pen(img)
    pen.polygon([(4, 0), (28, 0), (24, 12), (18, 60 + k), (14, 60 + k), (8, 12)], (150, 146, 150))
    pen.polygon([(10, 2), (16, 2), (15, 40)], (196, 190, 190))
    return finish(rim_light(img, width=1.5), w, h)


@register("hazard")
def sheet_hazard():
    sheet = Sheet("hazard.png", 40, 40)
    sheet.add("hazard", [hazard_frame(i / 6 * 2 * math.pi) for i in range(6)], 0.08, True)
    return sheet


@register("stalactite")
def sheet_stalactite():
    sheet = Sheet("stalactite.png", 32, 64)
    sheet.add("stalactite", [icicle_frame(0)], 1.0, True)
    sheet.add("stalactite_shake", [icicle_frame(0), icicle_frame(1), icicle_frame(0), icicle_frame(-1)], 0.05, True)
    return sheet


def bullet_frame(k):
    w = h = 24
    img = canvas(w, h)
    glow = canvas(w, h)
    Pen(glow).circle((12, 12), 8 + k, (255, 150, 80, 150))
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(3 * SS)))
    Pen(img).circle((12, 12), 4.0, (255, 226, 180))
    Pen(img).circle((13, 11), 2.0, (255, 255, 240))
    return finish(img, w, h)


@register("bullet")
def sheet_bullet():
    sheet = Sheet("bullet.png", 24, 24)
    sheet.add("bullet", [bullet_frame(k) for k in (0, 1, 2, 1)], 0.06, True)
    return sheet


@register("spikes")
def sheet_spikes():
    w, h = 64, 32
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((0, 26, 64, 32), STONE_DARK)
    for i in range(6):
        x = 2 + i * 10.4
        pen.polygon([(x, 27), (x + 5.2, 3 + (i % 2) * 4), (x + 10.4, 27)], (132, 128, 136))
        pen.polygon([(x + 5.2, 3 + (i % 2) * 4), (x + 10.4, 27), (x + 7.5, 27)], (70, 66, 74))
    sheet = Sheet("spikes.png", w, h)
    sheet.add("spikes", [finish(rim_light(img, width=1.2), w, h)], 1.0, True)
    return sheet


@register("shooter")
def sheet_shooter():
    w, h = 48, 48
    frames = []
    for k in (0.0, 1.0):
        img = canvas(w, h)
        pen = Pen(img)
        pen.rect((2, 2, 46, 46), STONE, 4)
        pen.rect((6, 6, 42, 42), shade(STONE, 0.85), 3)
        # A stone face with a slit mouth; it glows as it fires.
        pen.ellipse((16, 18), 4, 3, (30, 24, 30))
        pen.ellipse((32, 18), 4, 3, (30, 24, 30))
        pen.rect((12, 30, 46, 35), (30, 24, 30), 2)
        if k:
            pen.rect((30, 31, 46, 34), GLOW, 1)
        frames.append(finish(rim_light(img, width=1.5), w, h))
    sheet = Sheet("shooter.png", w, h)
    sheet.add("shooter", frames[:1], 1.0, True)
    sheet.add("shooter_fire", frames, 0.1, False)
    return sheet


def ground_slab(img_pen, x0, y0, w, h, rng, top=True):
    pen = img_pen
    pen.rect((x0, y0, x0 + w, y0 + h), (62, 54, 58))
    for i in range(int(w // 12)):
        x = x0 + 4 + i * 12 + rng.uniform(-2, 2)
        pen.rect((x, y0 + rng.uniform(8, h - 4), x + rng.uniform(3, 7), y0 + h), (52, 46, 52))
    if top:
        pen.rect((x0, y0, x0 + w, y0 + 5), (82, 92, 66))
        for i in range(int(w // 4)):
            x = x0 + i * 4 + 2
            pen.polygon([(x - 1.5, y0 + 2), (x + rng.uniform(-1, 1), y0 - rng.uniform(1.5, 4)), (x + 1.5, y0 + 2)], (96, 106, 74))


def crumb_frame(k):
    """A slab of ground (the cell's top half) that cracks and falls apart; k from 0 (whole) to 1.
    The pieces drop into the lower half and fade, so the last frame still shows the dust."""
    w, h = 128, 64
    img = canvas(w, h)
    pieces = [(0, 22), (22, 48), (48, 70), (70, 100), (100, 128)]
    for i, (a, b) in enumerate(pieces):
        drop = max(0.0, k * 1.5 - i * 0.1)
        fall = min(1.0, drop) ** 2 * 30
        tilt = (i - 2) * 0.12 * min(1.0, k * 2)
        piece = canvas(w, h)
        pp = Pen(piece)
        ground_slab(pp, a, 2, b - a, 30, random.Random(i), top=True)
        if k > 0:
            pp.line([(a + 2, 6), (a + (b - a) / 2, 16), (b - 3, 28)], 1.2, (30, 26, 30))
        piece = piece.rotate(math.degrees(tilt), center=((a + b) / 2 * SS, 16 * SS), resample=Image.BICUBIC,
                             translate=(0, fall * SS))
        fade = 1.0 - max(0.0, k - 0.45) * 1.2
        if fade < 1.0:
            piece.putalpha(piece.getchannel("A").point(lambda v: int(v * fade)))
        img.alpha_composite(piece)
    if k > 0.3:
        dust = canvas(w, h)
        dp = Pen(dust)
        rng = random.Random(9)
        for _ in range(18):
            dp.circle((rng.uniform(4, 124), rng.uniform(30, 60) - k * 6), rng.uniform(2, 5) * (0.5 + k),
                      (150, 136, 130, int(120 * (1.2 - k))))
        img.alpha_composite(dust.filter(ImageFilter.GaussianBlur(2 * SS)))
    return finish(rim_light(img, width=1.2), w, h)


@register("crumb")
def sheet_crumb():
    sheet = Sheet("crumb.png", 128, 64)
    sheet.add("crumb_still", [crumb_frame(0.0)], 1.0, True)
    sheet.add("crumb", [crumb_frame(k / 6) for k in range(7)], 0.08, False)
    return sheet


def platform_frame(tint, w, h, vertical=False):
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((0, 0, w, h), shade(tint, 0.55), 3)
    pen.rect((2, 2, w - 2, h - 2), shade(tint, 0.7), 2)
    n = int((h if vertical else w) // 32)
    for i in range(1, n):
        if vertical:
            pen.rect((2, i * 32, w - 2, i * 32 + 1.5), shade(tint, 0.45))
        else:
            pen.rect((i * 32, 2, i * 32 + 1.5, h - 2), shade(tint, 0.45))
    pen.rect((3, 3, w - 3, 6) if not vertical else (3, 3, 6, h - 3), shade(tint, 1.0), 1)
    return finish(rim_light(img, width=1.2), w, h)


@register("platform")
def sheet_platform():
    sheet = Sheet("platform.png", 128, 32)
    sheet.add("platform_first", [platform_frame(STYLE["tint_first"], 128, 32)], 1.0, True)
    sheet.add("platform_second", [platform_frame(STYLE["tint_second"], 128, 32)], 1.0, True)
    return sheet


@register("lookout")
def sheet_lookout():
    """The closing level's lookout, where its last ladder leads: a wooden deck on two posts that
    stand on the top floor, with a hatch over the ladder and a rail. Drawn only; the deck's top is
    LOOKOUT_DECK below the picture's top, the posts' feet at its bottom."""
    w, h = LOOKOUT_W, LOOKOUT_H
    img = canvas(w, h)
    pen = Pen(img)
    dark, light = shade(WOOD, 0.7), shade(WOOD, 1.15)
    deck = LOOKOUT_DECK
    for x in (10, w - 20):
        pen.rect((x, deck, x + 10, h), WOOD)
        pen.rect((x + 7, deck, x + 10, h), dark)
    # Braces from each post's foot up to the deck's outer end, away from the ladder.
    pen.line([(15, h - 40), (2, deck + 12)], 4, dark)
    pen.line([(w - 15, h - 40), (w - 2, deck + 12)], 4, dark)
    hatch = (w / 2 - LOOKOUT_HATCH / 2, w / 2 + LOOKOUT_HATCH / 2)
    for x0, x1 in ((0, hatch[0]), (hatch[1], w)):
        pen.rect((x0, deck, x1, deck + 12), WOOD, 2)
        pen.rect((x0 + 1, deck, x1 - 1, deck + 3), light, 1)
        for x in (x0 + 4, x1 - 8):
            pen.rect((x, 0, x + 4, deck), dark)
    pen.rect((0, 0, hatch[0], 5), WOOD, 2)
    pen.rect((hatch[1], 0, w, 5), WOOD, 2)
    sheet = Sheet("lookout.png", w, h)
    sheet.add("lookout", [finish(rim_light(img, width=1.2), w, h)], 1.0, True)
    return sheet


LOOKOUT_W, LOOKOUT_H = 208, 184   # the closing level places it on the top floor (-90), its deck at 70
LOOKOUT_DECK = 24
LOOKOUT_HATCH = 72


@register("wall")
def sheet_wall():
    sheet = Sheet("wall.png", 32, 128)
    sheet.add("wall_first", [platform_frame(STYLE["tint_first"], 32, 128, True)], 1.0, True)
    sheet.add("wall_second", [platform_frame(STYLE["tint_second"], 32, 128, True)], 1.0, True)
    return sheet


TILE = 32
# Bank cells by (column, row); SetTile draws bank tile column * 16 + row.
TILE_CELLS = {
    "ground_top": (0, 0), "ground_fill": (1, 0), "ground_left": (2, 0), "ground_right": (3, 0),
    "ladder": (0, 1), "ladder_top": (1, 1),
    "vine": (0, 2), "vine_top": (1, 2), "vine_end": (2, 2),
    "rope": (0, 3), "rope_top": (1, 3),
    "platform_first": (0, 4), "platform_second": (1, 4),
    "spikes": (0, 5),
}


def tile_image(kind):
    img = canvas(TILE, TILE)
    pen = Pen(img)
    rng = random.Random(sum(map(ord, kind)))
    if kind.startswith("ground"):
        ground_slab(pen, 0, 0 if kind != "ground_fill" else -8, TILE, TILE + 8, rng, top=kind != "ground_fill")
        if kind == "ground_left":
            pen.rect((0, 0, 3, TILE), (40, 34, 40))
        if kind == "ground_right":
            pen.rect((TILE - 3, 0, TILE, TILE), (40, 34, 40))
    elif kind.startswith("ladder"):
        pen.rect((5, 0 if kind == "ladder" else 4, 9, TILE), WOOD)
        pen.rect((23, 0 if kind == "ladder" else 4, 27, TILE), WOOD)
        for y in (6, 22):
            pen.rect((5, y, 27, y + 3), shade(WOOD, 1.15))
        if kind == "ladder_top":
            pen.circle((7, 4), 2.5, WOOD)
            pen.circle((25, 4), 2.5, WOOD)
    elif kind.startswith("vine"):
        end = TILE if kind != "vine_end" else 20
        # One sway per tile, so stacked vine tiles join.
        pts = [(16 + math.sin(y * 2 * math.pi / TILE) * 2.5, y) for y in range(0 if kind != "vine_top" else 4, end + 1, 4)]
        pen.line(pts, 3.0, (58, 84, 50))
        for i, (x, y) in enumerate(pts[1:-1]):
            side = 1 if i % 2 else -1
            pen.ellipse((x + side * 5, y), 4, 2.2, (84, 116, 66))
    elif kind.startswith("rope"):
        pen.rect((14.5, 0 if kind == "rope" else 6, 17.5, TILE), (150, 120, 84))
        for y in range(0, TILE, 5):
            pen.rect((14.5, y, 17.5, y + 1.5), (110, 86, 60))
        if kind == "rope_top":
            pen.rect((4, 2, 28, 7), IRON, 2)
    elif kind.startswith("platform"):
        tint = STYLE["tint_first"] if kind.endswith("first") else STYLE["tint_second"]
        pen.rect((0, 0, TILE, TILE), shade(tint, 0.55))
        pen.rect((0, 2, TILE, TILE - 2), shade(tint, 0.7))
        pen.rect((0, 3, TILE, 6), tint)
    elif kind == "spikes":
        for i in range(3):
            x = 1 + i * 10
            pen.polygon([(x, TILE), (x + 5, 10), (x + 10, TILE)], (132, 128, 136))
    return finish(rim_light(img, width=1.0), TILE, TILE)


@register("tiles")
def sheet_tiles():
    bank = Image.new("RGBA", (16 * TILE, 16 * TILE), (0, 0, 0, 0))
    for kind, (c, r) in TILE_CELLS.items():
        bank.paste(tile_image(kind), (c * TILE, r * TILE))
    # The bank is one sheet of 16 x 16 cells: one "animation" row per used bank row keeps the
    # Sheet's shape; the manifest lists them by kind.
    sheet = Sheet("tiles.png", TILE, TILE)
    sheet.fixed = (bank, 16, 16)
    for kind, (c, r) in TILE_CELLS.items():
        sheet.entries.append(("tile_" + kind, r, c, 1, 1.0, True))
        sheet.rows.append(("tile_" + kind, [bank.crop((c * TILE, r * TILE, (c + 1) * TILE, (r + 1) * TILE))], 1.0, True))
    return sheet
