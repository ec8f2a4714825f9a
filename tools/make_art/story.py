"""Control hints and story pictures (sprites that fade in over a region of a level)."""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from .common import FONT_DIR, SS, STYLE, Sheet, register
from .drawing import Pen, canvas, finish, rgba, rim_light
from .players import CHARACTERS, back_vine, draw_back, draw_side, pose_push, pose_stand, pose_walk
from .world import boulder_frame
from .menus import font
from .backgrounds import BG_H, BG_W, background


def keycap(pen, img, box, label, size=20):
    x0, y0, x1, y1 = box
    pen.rect((x0, y0 + 3, x1, y1 + 3), (12, 14, 20, 220), 6)
    pen.rect(box, STYLE["menu_edge"], 6)
    pen.rect((x0 + 2, y0 + 2, x1 - 2, y1 - 4), (52, 60, 80, 255), 5)
    draw = ImageDraw.Draw(img)
    f = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf"), int(size * SS))
    l, t, r, b = draw.textbbox((0, 0), label, font=f)
    draw.text(((x0 + x1) / 2 * SS - (r - l) / 2 - l, (y0 + y1 - 2) / 2 * SS - (b - t) / 2 - t), label, font=f,
              fill=rgba(STYLE["menu_text_hi"]))


CONTROLS = [
    ("control_move", [("\u2190", 44), ("\u2192", 44)], "walk"),
    ("control_climb", [("\u2191", 44), ("\u2193", 44)], "climb"),
    ("control_jump", [("Space", 120)], "jump"),
    ("control_swap", [("C", 44)], "change who you are"),
]


@register("controls")
def sheet_controls():
    w, h = 384, 96
    sheet = Sheet("controls.png", w, h)
    for name, keys, text in CONTROLS:
        img = canvas(w, h)
        pen = Pen(img)
        pen.rect((0, 8, w, h - 8), (20, 24, 34, 170), 16)
        x = 20
        for label, kw in keys:
            keycap(pen, img, (x, 24, x + kw, 68), label, 20 if len(label) > 1 else 24)
            x += kw + 10
        draw_text = ImageDraw.Draw(img)
        f = font(22)
        l, t, r, b = draw_text.textbbox((0, 0), text, font=f)
        draw_text.text(((x + 10) * SS - l, 48 * SS - (b - t) / 2 - t), text, font=f, fill=rgba(STYLE["menu_text"]))
        sheet.add(name, [finish(img, w, h)], 1.0, True)
    return sheet


def story_picture(level, variant, figures, props=(), k=1):
    """A framed little scene: a piece of a level's background with the people drawn at twice size.
    `figures` holds (character, pose, x, mirrored). `k` draws the same scene k times as large from
    the drawings themselves, for a screen that shows it that large (never scaled up: it blurs)."""
    w, h = 512 * k, 288 * k
    bg = background(level, variant).resize((BG_W * k // 2, BG_H * k // 2), Image.LANCZOS)
    scene = bg.crop((60 * k, (384 - 288 - 20) * k, 60 * k + w, (384 - 20) * k))
    for prop, x, y in props:
        if prop == "vine":
            vine = canvas(w, h)
            Pen(vine).line([(x * k + math.sin(yy / (14.0 * k)) * 3 * k, yy) for yy in range(-4 * k, h + 8 * k, 8 * k)],
                           5 * k, (52, 78, 46))
            for yy in range(6 * k, h, 22 * k):
                Pen(vine).ellipse((x * k + (8 * k if (yy // k) % 44 else -8 * k), yy), 7 * k, 3.5 * k, (78, 110, 62))
            scene.alpha_composite(finish(rim_light(vine), w, h))
    for name, pose, x, mirrored in figures:
        spec = CHARACTERS[name]
        if k == 1:
            fig = draw_side(spec, pose) if "hip_y" not in pose else draw_back(spec, pose)
            fig = fig.resize((fig.width * 2, fig.height * 2), Image.LANCZOS)
        else:
            fig = draw_side(spec, pose, scale=2 * k) if "hip_y" not in pose else draw_back(spec, pose, scale=2 * k)
        if mirrored:
            fig = fig.transpose(Image.FLIP_LEFT_RIGHT)
        scene.alpha_composite(fig, (int(x * k - fig.width / 2), h - fig.height - 8 * k))
    for prop, x, y in props:
        if prop == "boulder":
            rock = boulder_frame().resize((150, 150), Image.LANCZOS) if k == 1 else boulder_frame(size=150 * k)
            scene.alpha_composite(rock, (int(x * k), int(y * k)))
    # A soft dark vignette and a thin frame, as if a page of an old book.
    vignette = Image.new("L", (w, h), 0)
    ImageDraw.Draw(vignette).rounded_rectangle((30 * k, 24 * k, w - 30 * k, h - 24 * k), radius=40 * k, fill=255)
    vignette = vignette.filter(ImageFilter.GaussianBlur(28 * k))
    dark = Image.new("RGBA", (w, h), (12, 10, 16, 255))
    scene = Image.composite(scene, dark, vignette)
    mask = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=18 * k * SS, fill=255)
    scene.putalpha(mask.resize((w, h), Image.LANCZOS))
    frame = canvas(w, h)
    fp = Pen(frame)
    fp.rect((0, 0, w, h), STYLE["menu_edge"], 18 * k)
    fp.rect((2 * k, 2 * k, w - 2 * k, h - 2 * k), (0, 0, 0, 0), 16 * k)
    ImageDraw.Draw(frame).rounded_rectangle((2 * k * SS, 2 * k * SS, (w - 2 * k) * SS, (h - 2 * k) * SS),
                                            radius=16 * k * SS, fill=(0, 0, 0, 0))
    scene.alpha_composite(finish(frame, w, h))
    return scene


def story_scenes():
    """(name, level, variant, figures, props) of every story picture."""
    m1, m2, lv = CHARACTERS["man1"], CHARACTERS["man2"], CHARACTERS["lover"]
    stand = lambda spec: pose_stand(0.25, spec)
    pictures = [
        # The girl between the two men, each turned to her.
        ("story_rivals", "level1", 0, [("man1", stand(m1), 150, False), ("lover", stand(lv), 256, False),
                                       ("man2", stand(m2), 362, True)]),
        # She walks away toward the light; both watch her go.
        ("story_leaving", "level5", 0, [("man1", stand(m1), 110, False), ("man2", stand(m2), 190, False),
                                        ("lover", pose_walk(0.25, lv), 400, False)]),
        # The first man and his strength: a stone to move.
        ("story_strength", "level2", 0, [("man1", pose_push(0.25, m1), 200, False)]),
        # The second man climbs where the first cannot.
        ("story_climb", "level3", 1, [("man2", back_vine(0.25, m2), 256, False)]),
        # Alone on the night road.
        ("story_alone", "level4", 1, [("man2", pose_walk(0.5, m2), 256, True)]),
        # Together at dawn, the two men side by side.
        ("story_together", "level5", 1, [("man1", stand(m1), 210, False), ("man2", stand(m2), 300, True)]),
    ]
    props = {"story_strength": [("boulder", 262, 132)], "story_climb": [("vine", 256, 0)]}
    return [(name, level, variant, figures, props.get(name, ())) for name, level, variant, figures in pictures]


@register("story")
def sheet_story():
    sheet = Sheet("story.png", 512, 288)
    for name, level, variant, figures, props in story_scenes():
        sheet.add(name, [story_picture(level, variant, figures, props)], 1.0, True)
    return sheet


# The quote screens show their story picture twice as large, drawn at that size.
QUOTE_PICTURES = ["story_rivals", "story_leaving", "story_climb", "story_alone"]
