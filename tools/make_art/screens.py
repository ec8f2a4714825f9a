"""Screens: the logo, menus, loading, options, tutorial, credits and quote screens are built by level
scripts from strips (one animation per file, frames left to right), which is what a script's
SpriteAnimation reads. Strips of the menu sheets are cut from them; the rest is drawn here, with
the window icon and the form's picture."""
import os

from PIL import Image, ImageDraw, ImageFilter

from . import common
from .common import SS, STYLE, save_png
from .drawing import Pen, canvas, finish, rgba
from .world import GLOW
from .menus import font, text_centered
from .backgrounds import BG_H, BG_W, background
from .story import QUOTE_PICTURES, story_picture, story_scenes


# Animations of the other parts' sheets that the screens use, cut into strips of the same name.
SCREEN_STRIPS = ["buttons", "cursor", "loading", "transition", "quote", "teamlogo", "bg_menu", "controls", "story"]


def check_box(w, h, ticked):
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((4, 4, w - 4, h - 4), STYLE["menu_edge"], 6)
    pen.rect((6.5, 6.5, w - 6.5, h - 6.5), (20, 24, 34, 255), 4)
    if ticked:
        pts = [(w * 0.24, h * 0.52), (w * 0.42, h * 0.72), (w * 0.78, h * 0.28)]
        pen.line(pts, 6, STYLE["menu_warm"])
    return finish(img, w, h)


def options_panel(w, h, title, rows, below=0):
    """A panel whose rows end in an empty box; the check marks are sprites of their own laid over
    the boxes (OPTION_BOX_X from the centre of the panel's upper h, rows OPTION_ROW_Y apart from
    OPTION_FIRST_Y). `below` adds room under the rows for a button that lies on the panel."""
    img = canvas(w, h + below)
    pen = Pen(img)
    pen.rect((0, 0, w, h + below), STYLE["menu_edge"], 14)
    pen.rect((2, 2, w - 2, h + below - 2), (26, 31, 43, 238), 12)
    pen.rect((24, 58, w - 24, 59.5), STYLE["menu_accent"])
    text_centered(img, (0, 8, w, 56), title, 26, STYLE["menu_text_hi"])
    box = check_box(48, 48, False)
    for i, label in enumerate(rows):
        cy = h / 2 - OPTION_FIRST_Y + i * OPTION_ROW_Y
        draw = ImageDraw.Draw(img)
        f = font(22)
        l, t, r, b = draw.textbbox((0, 0), label, font=f)
        draw.text((60 * SS - l, cy * SS - (b - t) / 2 - t), label, font=f, fill=rgba(STYLE["menu_text"]))
        big = box.resize((48 * SS, 48 * SS), Image.LANCZOS)
        img.alpha_composite(big, (int((w / 2 + OPTION_BOX_X - 24) * SS), int((cy - 24) * SS)))
    return finish(img, w, h + below)


OPTION_BOX_X = 170     # the boxes' centre, right of the panel's centre
OPTION_FIRST_Y = 80    # the first row's centre, above the panel's centre
OPTION_ROW_Y = 80
# The main menu's options panel reaches this much further down, so its "Back" button lies inside it.
OPTION_BACK_ROOM = 64


def framed_text(w, h, title, lines, size=18):
    img = canvas(w, h)
    pen = Pen(img)
    pen.rect((0, 0, w, h), STYLE["menu_edge"], 14)
    pen.rect((2, 2, w - 2, h - 2), (26, 31, 43, 240), 12)
    pen.rect((24, 58, w - 24, 59.5), STYLE["menu_accent"])
    text_centered(img, (0, 8, w, 56), title, 26, STYLE["menu_text_hi"])
    y = 76
    for line in lines:
        text_centered(img, (0, y, w, y + size + 10), line, size, STYLE["menu_text"])
        y += size + 12
    return finish(img, w, h)


TUTORIAL_LINES = ["Arrow keys: walk, and climb ladders and vines", "Space: jump", "C: change who you are",
                  "The first man pushes boulders;", "the second climbs vines and sees what is hidden.",
                  "Lanterns keep your place; R: back to the last one.", "Escape: pause"]
# Nine lines at most: the menu's "Back" button lies over the panel's lowest part.
CREDIT_LINES = ["A story of two rivals and the girl they love", "",
                "Made by the Quorrin team", "On Tavrin, the team's own 2D engine",
                "Levels laid out with tools/make_levels.py", "Pictures drawn in code by tools/make_art.py",
                "Music and sounds made by tools/make_sounds.py",
                "Thanks to SDL, OpenAL, Ogg Vorbis, Lua and DejaVu", "Thank you for playing."]


def screen_drawings():
    """(name, frames, frame_time, loop) of the pictures drawn only for the screens."""
    yield "checkmark", [check_box(48, 48, True)], 1.0, True
    yield "bgoption", [options_panel(512, 384, "Options", ["Full screen", "Mute"], OPTION_BACK_ROOM)], 1.0, True
    yield "option_menu", [options_panel(512, 384, "Options", ["Full screen", "Mute"])], 1.0, True
    yield "options_screen", [options_panel(512, 384, "Options", ["Full screen", "Sound"])], 1.0, True
    yield "tutorialscreen", [framed_text(600, 440, "How to play", TUTORIAL_LINES)], 1.0, True
    yield "bgmenu", [framed_text(600, 440, "How to play", TUTORIAL_LINES)], 1.0, True
    yield "creditscreen", [framed_text(600, 440, "Credits", CREDIT_LINES)], 1.0, True
    yield "confirm_quit", [framed_text(600, 260, "Leave Quorrin?", ["Your way will wait for you."])], 1.0, True
    yield "confirm_main", [framed_text(600, 260, "Back to the main menu?",
                                       ["What you did since the last lantern is lost."])], 1.0, True
    yield "pause", [framed_text(360, 520, "Paused", [])], 1.0, True
    yield "shade", [Image.new("RGBA", (64, 64), (8, 10, 16, 170))], 1.0, True
    for name, level, variant, figures, props in story_scenes():
        if name in QUOTE_PICTURES:
            yield name + "_large", [story_picture(level, variant, figures, props, k=2)], 1.0, True


def save_strip(name, frames, frame_time, loop, lines):
    w, h = frames[0].size
    strip = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
    for i, im in enumerate(frames):
        strip.paste(im, (i * w, 0))
    save_png(strip, os.path.join(common.SCREENS, name + ".png"))
    lines.append("%s %s.png %d %d %d %.3f %s" % (name, name, w, h, len(frames), frame_time, "loop" if loop else "once"))


def make_screens(sheets):
    lines = ["# Strips for the screens' level scripts, made by tools/make_art.py: one animation per file,",
             "# frames left to right, all of one size.",
             "# name file frame_width frame_height frames frame_time loop"]
    for sheet in sheets:
        for name, images, dt, loop in sheet.rows:
            save_strip(name, images, dt, loop, lines)
    for name, images, dt, loop in screen_drawings():
        save_strip(name, images, dt, loop, lines)
    with open(os.path.join(common.SCREENS, "manifest.txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return lines


def icon_image(size):
    """The team's mark on a dusk tile: two lanterns leaning toward one flame."""
    s = 256
    img = canvas(s, s)
    pen = Pen(img)
    pen.rect((8, 8, s - 8, s - 8), (30, 30, 52, 255), 48)
    glow = canvas(s, s)
    Pen(glow).circle((128, 110), 60, GLOW[:3] + (170,))
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(20 * SS)))
    for side in (-1, 1):
        pen.capsule((128 + side * 70, 220), (128 + side * 26, 100), 14, (150, 156, 180))
        pen.capsule((128 + side * 26, 100), (128 + side * 10, 88), 10, (150, 156, 180))
    pen.ellipse((128, 104), 18, 32, GLOW)
    pen.ellipse((128, 112), 9, 16, (255, 248, 228))
    return finish(img, s, s).resize((size, size), Image.LANCZOS)


def make_icon():
    path = os.path.join(common.ROOT, "Resources", "GameIcon", "GameIcon.ico")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sizes = [16, 24, 32, 48, 64, 128, 256]
    icon_image(256).save(path, format="ICO", sizes=[(n, n) for n in sizes])
    return path


def make_form_picture():
    """The form's picture: a window of night sky over the hills, with the title."""
    w, h = 656, 680
    img = background("menu", 0).resize((int(BG_W * h / BG_H), h), Image.LANCZOS)
    img = img.crop(((img.width - w) // 2, 0, (img.width - w) // 2 + w, h))
    shade_img = Image.new("RGBA", (w, h), (10, 12, 20, 110))
    img.alpha_composite(shade_img)
    words = canvas(w, h)
    text_centered(words, (0, 40, w, 130), "Quorrin", 64, (246, 232, 212))
    img.alpha_composite(finish(words, w, h))
    path = os.path.join(common.ROOT, "Resources", "Forms", "MyForm0", "MyForm0.png")
    save_png(img, path)
    return path
