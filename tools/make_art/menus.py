"""Menus: two-frame buttons (normal, highlighted), toggles, panels, cursor, HUD, fog, loading,
transition, marker, quote plate and team logo."""
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from .common import CELL_H, CELL_W, FONT_DIR, SS, STYLE, Sheet, register
from .drawing import Pen, canvas, finish, rgba
from .players import CHARACTERS, draw_side, pose_stand
from .world import GLOW, IRON


def font(size, bold=False):
    return ImageFont.truetype(os.path.join(FONT_DIR, STYLE["font_bold" if bold else "font"]), int(size * SS))


def text_centered(image, box, text, size, color, bold=False):
    draw = ImageDraw.Draw(image)
    f = font(size, bold)
    x0, y0, x1, y1 = [v * SS for v in box]
    l, t, r, b = draw.textbbox((0, 0), text, font=f)
    draw.text(((x0 + x1 - (r - l)) / 2 - l, (y0 + y1 - (b - t)) / 2 - t), text, font=f, fill=rgba(color))


def button_frame(text, w, h, highlighted):
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((2, 4, w - 2, h - 4), STYLE["menu_edge"], 10)
    pen.rect((3.5, 5.5, w - 3.5, h - 5.5), STYLE["menu_plate_hi" if highlighted else "menu_plate"], 9)
    if highlighted:
        pen.rect((3.5, h - 9, w - 3.5, h - 5.5), STYLE["menu_accent"], 2)
        # A small lantern flame marks the chosen line.
        pen.ellipse((20, h / 2), 3.2, 5.5, STYLE["menu_warm"])
        pen.ellipse((w - 20, h / 2), 3.2, 5.5, STYLE["menu_warm"])
    text_centered(img, (0, 0, w, h - 2), text, h * 0.42, STYLE["menu_text_hi" if highlighted else "menu_text"])
    return finish(img, w, h)


BUTTONS = [("start", "Start"), ("tutorial", "Tutorial"), ("option", "Options"), ("credit", "Credits"),
           ("quit", "Quit"), ("resume", "Resume"), ("rs_checkpoint", "Checkpoint"), ("main", "Main menu"),
           ("back", "Back"), ("yes", "Yes"), ("no", "No")]


@register("buttons")
def sheet_buttons():
    sheet = Sheet("buttons.png", 256, 64)
    for name, text in BUTTONS:
        sheet.add("button_" + name, [button_frame(text, 256, 64, False), button_frame(text, 256, 64, True)], 0.1, False)
    return sheet


@register("toggles")
def sheet_toggles():
    sheet = Sheet("toggles.png", 320, 64)
    for name, label in (("isfull", "Full screen"), ("ismute", "Mute")):
        for state in ("off", "on"):
            text = "%s: %s" % (label, "On" if state == "on" else "Off")
            sheet.add("%s_%s" % (name, state), [button_frame(text, 320, 64, False), button_frame(text, 320, 64, True)],
                      0.1, False)
    return sheet


def panel(w, h, title=None, lines=()):
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((0, 0, w, h), STYLE["menu_edge"], 14)
    pen.rect((2, 2, w - 2, h - 2), (26, 31, 43, 238), 12)
    pen.rect((24, 58, w - 24, 59.5), STYLE["menu_accent"])
    if title:
        text_centered(img, (0, 8, w, 56), title, 26, STYLE["menu_text_hi"])
    y = 76
    for line in lines:
        text_centered(img, (0, y, w, y + 26), line, 16, STYLE["menu_text"])
        y += 28
    return finish(img, w, h)


@register("panels")
def sheet_panels():
    sheet = Sheet("panels.png", 512, 384)
    sheet.add("bgmenu", [panel(512, 384, "Paused")], 1.0, True)
    sheet.add("option_menu", [panel(512, 384, "Options")], 1.0, True)
    sheet.add("bgoption", [panel(512, 384, "Options")], 1.0, True)
    # The pause menu's "Main menu": it leaves the level for the main menu, keeping nothing of it.
    sheet.add("confirmation", [panel(512, 384, "Back to the main menu?",
                                     ["", "", "", "Your way through this level is not kept."])], 1.0, True)
    sheet.add("tutorialscreen", [panel(512, 384, "How to play", [
        "Arrow keys: walk, climb ladders and vines", "Space: jump", "C: change who you are",
        "The first man can push boulders;", "the second climbs vines.",
        "Lanterns keep your place; R: back to the last one.", "Escape: pause"])], 1.0, True)
    sheet.add("creditscreen", [panel(512, 384, "Credits", ["Quorrin", "", "Pictures drawn by tools/make_art.py",
                                                           "Music and sounds by tools/make_sounds.py",
                                                           "", "Thank you for playing."])], 1.0, True)
    return sheet


@register("cursor")
def sheet_cursor():
    # The sprite is drawn centred on the mouse, so the pointer's tip sits on the cell's centre.
    w = h = 64
    frames = []
    for hi in (False, True):
        img = canvas(w, h)
        pen = Pen(img)
        tip = (32, 32)
        pts = [tip, (32, 52), (37, 47), (42, 57), (46, 55), (41, 45), (48, 44)]
        pen.polygon([(x + 0.8, y + 1.2) for x, y in pts], (10, 12, 18, 140))
        pen.polygon(pts, STYLE["menu_warm"] if hi else STYLE["menu_text_hi"])
        pen.polygon([tip, (32, 46), (36, 42), (42, 42)], STYLE["menu_accent"])
        frames.append(finish(img, w, h))
    sheet = Sheet("cursor.png", w, h)
    sheet.add("cursor", frames[:1], 1.0, True)
    sheet.add("cursor_pressed", frames[1:], 1.0, True)
    return sheet


@register("hud")
def sheet_hud():
    """The HUD markers "first" and "second": each man's head in a round frame, dim or lit when active."""
    w = h = 64
    sheet = Sheet("hud.png", w, h)
    for name in ("man1", "man2"):
        spec = CHARACTERS[name]
        fig = draw_side(spec, pose_stand(0.0, spec))
        head_y = [y for y in range(CELL_H) if any(fig.getpixel((x, y))[3] > 40 for x in range(CELL_W))][0]
        face = fig.crop((CELL_W // 2 - 20, head_y - 3, CELL_W // 2 + 20, head_y + 37)).resize((60, 60), Image.LANCZOS)
        frames = []
        for active in (False, True):
            img = canvas(w, h)
            pen = Pen(img)
            pen.circle((32, 32), 30, STYLE["menu_accent"] if active else STYLE["menu_edge"])
            pen.circle((32, 32), 27, (26, 31, 43, 235))
            ring = finish(img, w, h)
            mask = Image.new("L", (w, h), 0)
            ImageDraw.Draw(mask).ellipse((6, 6, 58, 58), fill=255)
            inner = Image.new("RGBA", (w, h), (0, 0, 0, 0))
            inner.alpha_composite(face, (2, 6))
            if not active:
                inner.putalpha(inner.getchannel("A").point(lambda v: v * 45 // 100))
            ring.alpha_composite(Image.composite(inner, Image.new("RGBA", (w, h), (0, 0, 0, 0)), mask))
            frames.append(ring)
        sheet.add("hud_" + ("first" if name == "man1" else "second"), frames, 1.0, False)
    return sheet


def fade_edges(img, side=0.3, top=0.45):
    """Thins the picture's alpha to nothing toward its edges (`side` and `top` of its width and
    height), so a band laid over a scene has no rim."""
    w, h = img.size

    def ramp(v):
        v = max(0.0, min(1.0, v))
        return v * v * (3 - 2 * v)

    mask = Image.new("L", (w, h))
    mask.putdata([int(255 * ramp(min(x, w - 1 - x) / (side * w)) * ramp(min(y, h - 1 - y) / (top * h)))
                  for y in range(h) for x in range(w)])
    out = img.copy()
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


@register("fog")
def sheet_fog():
    """A soft drifting band of mist; four frames of slow change."""
    w, h = 512, 128
    sheet = Sheet("fog.png", w, h)
    frames = []
    for i in range(4):
        img = Image.new("RGBA", (w // 4, h // 4), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        rng = random.Random(40)
        for k in range(14):
            x = (rng.uniform(0, w / 4) + i * 4 * (1 + k % 3)) % (w / 4)
            y = rng.uniform(12, 20)
            r = rng.uniform(6, 14)
            for dx in (-w / 4, 0, w / 4):
                d.ellipse((x + dx - r * 2, y - r, x + dx + r * 2, y + r), fill=(220, 214, 222, 60))
        img = img.filter(ImageFilter.GaussianBlur(5)).resize((w, h), Image.BICUBIC)
        frames.append(fade_edges(img))
    sheet.add("fog", frames, 0.5, True)
    return sheet


@register("loading")
def sheet_loading():
    """The loading screen's lantern, its flame breathing, with the word under it."""
    w, h = 256, 192
    sheet = Sheet("loading.png", w, h)
    frames = []
    for i in range(6):
        k = 0.5 + 0.5 * math.sin(i / 6 * 2 * math.pi)
        img = canvas(w, h)
        glow = canvas(w, h)
        Pen(glow).circle((128, 70), 30 + 6 * k, GLOW[:3] + (int(90 + 60 * k),))
        img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(14 * SS)))
        pen = Pen(img)
        pen.capsule((128, 32), (128, 24), 3, IRON)
        pen.rect((110, 40, 146, 98), IRON, 4)
        pen.rect((115, 46, 141, 92), (255, 214, 150), 2)
        pen.ellipse((128, 72 - k), 6, 10 + 2 * k, (255, 250, 224))
        pen.rect((106, 98, 150, 104), IRON, 2)
        text_centered(img, (0, 130, w, 170), "Loading", 24, STYLE["menu_text"])
        frames.append(finish(img, w, h))
    sheet.add("loading", frames, 0.12, True)
    return sheet


@register("transition")
def sheet_transition():
    """The level wipe: one dusk-dark pixel, so that the wipe's scale is its size on screen. The
    levels start it at 1280 x 800, just over the screen, and the game takes 32 and 20 off an update
    until it is gone (and puts them back when a door closes the level)."""
    w, h = 1, 1
    img = Image.new("RGBA", (w, h), (16, 14, 22, 255))
    sheet = Sheet("transition.png", w, h)
    sheet.add("transition", [img], 1.0, True)
    return sheet


@register("marker")
def sheet_marker():
    """The HUD marker over the active man's portrait: a warm chevron pointing down, bobbing."""
    w, h = 48, 40
    frames = []
    for dy in (0, 2, 4, 2):
        img = canvas(w, h)
        pen = Pen(img)
        top = 8 + dy
        pen.polygon([(8, top), (24, top + 16), (40, top), (34, top), (24, top + 10), (14, top)],
                    STYLE["menu_warm"])
        frames.append(finish(img, w, h))
    sheet = Sheet("marker.png", w, h)
    sheet.add("marker", frames, 0.15, True)
    return sheet


@register("quote")
def sheet_quote():
    """The quote screens' frame: a dim band with a thin accent rule above and below; the quote's
    words are a text object drawn over it."""
    w, h = 1024, 256
    img = canvas(w, h)
    band = canvas(w, h)
    Pen(band).rect((40, 40, w - 40, h - 40), (14, 16, 24, 200), 24)
    img.alpha_composite(band.filter(ImageFilter.GaussianBlur(10 * SS)))
    pen = Pen(img)
    for y in (34, h - 36):
        pen.rect((w / 2 - 240, y, w / 2 + 240, y + 1.5), STYLE["menu_accent"])
        pen.ellipse((w / 2, y + 0.75), 3.5, 5.5, STYLE["menu_warm"])
    sheet = Sheet("quote.png", w, h)
    sheet.add("quotelevel", [finish(img, w, h)], 1.0, True)
    return sheet


# The team's name under the logo: left empty until the team chooses one.
TEAM_NAME = ""


@register("teamlogo")
def sheet_teamlogo():
    w, h = 512, 256
    img = canvas(w, h)
    pen = Pen(img)
    # Two lanterns leaning toward one flame: the mark of the team.
    glow = canvas(w, h)
    Pen(glow).circle((256, 100), 46, GLOW[:3] + (150,))
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(18 * SS)))
    for side in (-1, 1):
        base = (256 + side * 60, 200)
        top = (256 + side * 22, 92)
        pen.capsule(base, top, 7, (60, 64, 80))
        pen.capsule(top, (256 + side * 8, 82), 5, (60, 64, 80))
    pen.ellipse((256, 96), 9, 16, GLOW)
    pen.ellipse((256, 100), 4.5, 8, (255, 248, 228))
    pen.rect((150, 204, 362, 208), STYLE["menu_accent"], 2)
    if TEAM_NAME:
        text_centered(img, (0, 212, w, 252), TEAM_NAME, 26, STYLE["menu_text_hi"])
    sheet = Sheet("teamlogo.png", w, h)
    sheet.add("teamlogo", [finish(img, w, h)], 1.0, True)
    return sheet
