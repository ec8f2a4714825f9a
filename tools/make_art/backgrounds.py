"""Backgrounds: two variants per level (the first man's warm world, the second's cool one), the
fourth level's shaft of open sky and the menu's background."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from .common import SHEETS, Sheet, register
from .drawing import Pen, canvas, finish, mix
from .players import CHARACTERS, draw_side, pose_stand
from .menus import text_centered


BG_W, BG_H = 1280, 768

LEVELS = {
    # sky top, sky horizon, far hills, near hills, kind of near shapes, seed
    "level1": dict(kind="forest", seed=1),
    "level2": dict(kind="ruins", seed=2),
    "level3": dict(kind="cliffs", seed=3),
    "level4": dict(kind="chasm", seed=4),
    "level5": dict(kind="meadow", seed=5),
    "menu": dict(kind="meadow", seed=9),
}

MOODS = {
    0: dict(sky_top=(44, 38, 58), sky_low=(214, 150, 110), sun=(255, 208, 150), layers=[(120, 92, 100), (84, 64, 78), (52, 40, 54), (30, 24, 34)]),
    1: dict(sky_top=(18, 26, 46), sky_low=(92, 122, 160), sun=(210, 226, 246), layers=[(70, 88, 116), (50, 64, 90), (34, 44, 66), (20, 26, 42)]),
}


def ridge(rng, y, amp, freqs):
    phases = [rng.uniform(0, 6.283) for _ in freqs]
    return lambda x: y + sum(amp / (i + 1) * math.sin(x * f + p) for i, (f, p) in enumerate(zip(freqs, phases)))


def background(level, variant):
    cfg, mood = LEVELS[level], MOODS[variant]
    rng = random.Random(cfg["seed"] * 31 + 7)
    sky = Image.new("RGB", (1, BG_H))
    for y in range(BG_H):
        t = min(1.0, y / (BG_H * 0.72))
        sky.putpixel((0, y), mix(mood["sky_top"], mood["sky_low"], t ** 1.6)[:3])
    img = sky.resize((BG_W, BG_H)).convert("RGBA")
    if variant == 1:
        layer = Image.new("RGBA", (BG_W, BG_H), (0, 0, 0, 0))
        stars = ImageDraw.Draw(layer)
        for _ in range(160):
            x, y = rng.uniform(0, BG_W), rng.uniform(0, BG_H * 0.5) ** 1.0
            a = int(rng.uniform(60, 200) * (1 - y / (BG_H * 0.5)))
            r = rng.choice((0.6, 0.8, 1.2))
            stars.ellipse((x - r, y - r, x + r, y + r), fill=(226, 232, 246, a))
        img.alpha_composite(layer)
    glow = Image.new("RGBA", (BG_W // 4, BG_H // 4), (0, 0, 0, 0))
    sx = rng.uniform(0.3, 0.7) * BG_W
    sy = BG_H * 0.5
    ImageDraw.Draw(glow).ellipse(((sx - 90) / 4, (sy - 90) / 4, (sx + 90) / 4, (sy + 90) / 4), fill=mood["sun"] + (200,))
    glow = glow.filter(ImageFilter.GaussianBlur(14)).resize((BG_W, BG_H), Image.BILINEAR)
    img.alpha_composite(glow)
    big = Image.new("RGBA", (BG_W * 2, BG_H * 2), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    step = 8
    for li, col in enumerate(mood["layers"]):
        base = BG_H * (0.52 + li * 0.1)
        amp = 30 + li * 14
        if cfg["kind"] == "cliffs":
            amp *= 2.2
        if cfg["kind"] == "chasm":
            base -= 80
        # Whole periods across the width: the picture wraps, so it can scroll and repeat for parallax.
        f = ridge(rng, base, amp, [2 * math.pi * k / BG_W for k in (1 + li % 2, 3 + li, 6 + li)])
        pts = [(x * 2, f(x) * 2) for x in range(0, BG_W + step, step)]
        d.polygon(pts + [(BG_W * 2, BG_H * 2), (0, BG_H * 2)], fill=col + (255,))
        if li >= 1:
            for _ in range(14 + li * 6):
                x0 = rng.uniform(0, BG_W)
                y = f(x0)
                shapes = []   # polygons (x relative to the shape's foot) and rectangles
                if cfg["kind"] in ("forest", "meadow", "chasm"):
                    hgt = rng.uniform(30, 70) * (1 + li * 0.4)
                    if cfg["kind"] == "meadow" and li < 3:
                        hgt *= 0.45
                    shapes.append(("p", [(-hgt * 0.5, y * 2 + 10), (0, (y - hgt) * 2), (hgt * 0.5, y * 2 + 10)]))
                    shapes.append(("r", (-3, y * 2, 3, y * 2 + 30)))
                elif cfg["kind"] == "ruins" and rng.random() < 0.5:
                    hw, hh = rng.uniform(10, 26), rng.uniform(40, 120)
                    top = (y - hh) * 2
                    # A column broken off at a slant; now and then its capital still stands.
                    shapes.append(("p", [(-hw, y * 2 + 20), (-hw, top + rng.uniform(0, 24)), (0, top + rng.uniform(-6, 10)),
                                         (hw, top + rng.uniform(10, 40)), (hw, y * 2 + 20)]))
                    if rng.random() < 0.3:
                        shapes.append(("r", (-hw * 1.8, top - 10, hw * 1.8, top + 4)))
                elif cfg["kind"] == "cliffs":
                    hw = rng.uniform(20, 50)
                    shapes.append(("p", [(-hw, y * 2 + 40), (-hw * 0.3, (y - rng.uniform(60, 160)) * 2), (hw * 0.6, y * 2 + 40)]))
                for shift in (-BG_W, 0, BG_W):
                    x = (x0 + shift) * 2
                    for kind, shape in shapes:
                        if kind == "p":
                            d.polygon([(x + px, py) for px, py in shape], fill=col + (255,))
                        else:
                            d.rectangle((x + shape[0], shape[1], x + shape[2], shape[3]), fill=col + (255,))
        # Fog between the layers.
        fog = Image.new("RGBA", (BG_W * 2, BG_H * 2), (0, 0, 0, 0))
        ImageDraw.Draw(fog).rectangle((0, (base - 20) * 2, BG_W * 2, (base + 60) * 2), fill=mood["sky_low"] + (34,))
        big.alpha_composite(fog.filter(ImageFilter.GaussianBlur(70)))
    img.alpha_composite(big.resize((BG_W, BG_H), Image.LANCZOS))
    return img


def make_background(level):
    sheet = Sheet("bg_%s.png" % level, BG_W, BG_H)
    sheet.add("bg_%s_first" % level, [background(level, 0)], 1.0, True)
    sheet.add("bg_%s_second" % level, [background(level, 1)], 1.0, True)
    return sheet


for _level in ("level1", "level2", "level3", "level4", "level5"):
    SHEETS["bg_" + _level] = (lambda n: (lambda: make_background(n)))(_level)


def open_sky(variant, seed):
    """Sky alone in the colour of a background's top row, so that it continues that background
    upward and stacks on itself without a seam; the night's stars are strewn over all of it."""
    mood = MOODS[variant]
    # A faint glow in the middle of each picture, back to the top row's colour at both ends.
    sky = Image.new("RGB", (1, BG_H))
    for y in range(BG_H):
        sky.putpixel((0, y), mix(mood["sky_top"], mood["sky_low"], 0.12 * math.sin(math.pi * y / BG_H) ** 2)[:3])
    img = sky.resize((BG_W, BG_H)).convert("RGBA")
    rng = random.Random(seed)
    layer = Image.new("RGBA", (BG_W, BG_H), (0, 0, 0, 0))
    stars = ImageDraw.Draw(layer)
    for _ in range(120 if variant == 1 else 40):
        x, y = rng.uniform(2, BG_W - 2), rng.uniform(2, BG_H - 2)
        r = rng.choice((0.6, 0.8, 1.2))
        stars.ellipse((x - r, y - r, x + r, y + r), fill=(226, 232, 246, int(rng.uniform(40, 140) * (1 if variant else 0.5))))
    img.alpha_composite(layer)
    return img


@register("bg_level4_shaft")
def sheet_level4_shaft():
    """The fourth level's shaft: the pictures stacked over its background while the camera climbs."""
    sheet = Sheet("bg_level4_shaft.png", BG_W, BG_H)
    sheet.add("bg_level4_shaft_first", [open_sky(0, 41)], 1.0, True)
    sheet.add("bg_level4_shaft_second", [open_sky(1, 42)], 1.0, True)
    return sheet


@register("bg_menu")
def sheet_menu_background():
    img = background("menu", 0)
    pen_img = canvas(BG_W, BG_H)
    pen = Pen(pen_img)
    # The three of them on the hill: the girl between the two men, all looking at the low sun.
    text_centered(pen_img, (0, 90, BG_W, 190), "Quorrin", 84, (246, 232, 212))
    img.alpha_composite(finish(pen_img, BG_W, BG_H))
    for name, x in (("man1", 520), ("lover", 610), ("man2", 700)):
        fig = draw_side(CHARACTERS[name], pose_stand(0.0, CHARACTERS[name]))
        fig = fig.resize((fig.width * 2, fig.height * 2), Image.LANCZOS)
        if name == "man2":
            fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
        img.alpha_composite(fig, (x - fig.width // 2, 600 - fig.height))
    sheet = Sheet("bg_menu.png", BG_W, BG_H)
    sheet.add("bg_menu", [img], 1.0, True)
    return sheet
