"""Writing: every registered sheet, the manifest, the strips cut from the sheets, the screens, the
contact sheets for looking at, and the command line (with --verify)."""
import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

from . import common
from .common import FEET_MARGIN, FONT_DIR, SHEETS, save_png
from .screens import SCREEN_STRIPS, make_form_picture, make_icon, make_screens

# Each part enters its sheets as it loads, in this order; the characters' sheets come last.
from . import world, menus, backgrounds, story  # noqa: F401
from . import players

players.register_sheets()


def contact_sheet(sheets, background=None, scale=2):
    """Every animation's frames side by side, labelled, on grey or on a background picture."""
    font = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans.ttf"), 12)
    rows = []
    for sheet in sheets:
        for name, images, _, _ in sheet.rows:
            rows.append((name, images, sheet.cell_w, sheet.cell_h))
    if not rows:
        return None
    s = lambda w: w * scale if w <= 128 else w
    width = 160 + max(sum(s(w) + 4 for _ in imgs) for _, imgs, w, _ in rows)
    width = min(width, 4000)
    height = sum(s(h) + 8 for _, _, _, h in rows) + 8
    out = Image.new("RGBA", (width, height), (128, 128, 128, 255))
    if background is not None:
        bg = background.resize((width, int(background.height * width / background.width)), Image.BILINEAR)
        for y in range(0, height, bg.height):
            out.paste(bg, (0, y))
    draw = ImageDraw.Draw(out)
    y = 8
    for name, images, w, h in rows:
        draw.text((6, y + 4), name, fill=(255, 255, 255, 255), font=font, stroke_width=2, stroke_fill=(0, 0, 0, 255))
        x = 160
        for im in images:
            big = im.resize((s(w), s(h)), Image.NEAREST) if s(w) != w else im
            if x + big.width <= width:
                out.alpha_composite(big, (x, y))
            x += big.width + 4
        y += s(h) + 8
    return out


def write_strips():
    """Cuts every animation of the manifest out of its sheet into Strips/<name>.png, its frames in
    one row. The engine's animation record takes its frames from the top-left cell of an image on,
    row by row, so an animation that does not start there needs an image of its own."""
    os.makedirs(common.STRIPS, exist_ok=True)
    sheets = {}
    count = 0
    with open(os.path.join(common.OUT, "manifest.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, file, cw, ch, _cols, _rows, row, first, frames = line.split()[:9]
            cw, ch, row, first, frames = int(cw), int(ch), int(row), int(first), int(frames)
            if file not in sheets:
                sheets[file] = Image.open(os.path.join(common.OUT, file)).convert("RGBA")
            box = (first * cw, row * ch, (first + frames) * cw, (row + 1) * ch)
            save_png(sheets[file].crop(box), os.path.join(common.STRIPS, name + ".png"))
            count += 1
    print("%d strips in %s" % (count, common.STRIPS))


def main(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--only", nargs="*", help="sheet names to make (all when absent; manifest left alone)")
    parser.add_argument("--shots", help="folder for contact sheets")
    parser.add_argument("--strips", action="store_true",
                        help="only cut the strips of Animations/Strips from the sheets already made")
    parser.add_argument("--verify", action="store_true",
                        help="write nothing; fail when a checked-in file is not what a full run makes"
                             " (pictures compared pixel by pixel)")
    args = parser.parse_args()
    if args.verify:
        if args.only or args.shots or args.strips:
            parser.error("--verify makes everything and nothing else")
        sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        import content_check
        shipped = common.ROOT

        def generate(scratch):
            common.set_root(scratch)
            make(args)

        return content_check.verify("tools/make_art.py", generate, shipped)
    make(args)
    return 0


def make(args):
    if args.strips:
        write_strips()
        return
    names = args.only or list(SHEETS)
    screens_only = args.only is not None and names == ["screens"]
    if screens_only:
        names = SCREEN_STRIPS
    made = []
    for name in names:
        sheet = SHEETS[name]()
        save_png(sheet.image(), os.path.join(common.OUT, sheet.file))
        made.append(sheet)
        print("%-14s %s %dx%d cells of %dx%d" % (name, sheet.file, sheet.columns(), len(sheet.rows),
                                                 sheet.cell_w, sheet.cell_h))
    if not args.only or screens_only:
        make_screens([sheet for sheet, name in zip(made, names) if name in SCREEN_STRIPS])
        print("screens        %s" % common.SCREENS)
        print("icon           %s" % make_icon())
        print("form picture   %s" % make_form_picture())
    if not args.only:
        lines = ["# Sprite sheets made by tools/make_art.py; one line per animation.",
                 "# name file cell_width cell_height columns rows row first_column frames frame_time loop",
                 "# Frames run left to right from (first_column, row); loop is \"loop\" or \"once\".",
                 "# Characters face right with their feet %d pixels above the cell's bottom edge." % FEET_MARGIN,
                 "# Player animation lists by index, first man man1, second man2:",
                 "#   PlayerClass, Player3Class, Player5Class: 0 man1_stand 1 man1_walk 2 man2_stand"
                 " 3 man2_walk 4 man1_ladder_rest 5 man2_ladder_rest 6 man1_ladder_climb 7 man2_ladder_climb"
                 " 8 man2_jump 9 man1_jump 10 man2_vine_climb 11 man1_push 12 man2_vine_hold 13 man2_push",
                 "#   Player2Class: 0 man1_stand 1 man1_walk 2 man2_stand 3 man2_walk 4 man1_ladder_rest"
                 " 5 man2_ladder_rest 6 man1_ladder_climb 7 man2_ladder_climb 8 man2_jump 9 man1_jump"
                 " 10 man1_push 11 man2_push",
                 "#   Player4Class: 0 man1_fall 1 man2_fall (the fall); after the landing one look for both men:"
                 " 2 stand 3 walk 4 ladder_rest 5 jump 6/7 ladder_climb 11/13 push; provide 0-13",
                 "# Tile bank tiles.png: SetTile draws bank cell column * 16 + row, bank rows counted from the"
                 " sheet's bottom: a tile_ line's picture row p (from the top) is bank Row 15 - p.",
                 "# cursor.png: the pointer's tip is the cell's centre (the sprite is drawn centred on the mouse)."]
        for sheet in made:
            lines.extend(sheet.manifest_lines())
        with open(os.path.join(common.OUT, "manifest.txt"), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
        write_strips()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        grey = contact_sheet(made)
        if grey:
            grey.save(os.path.join(args.shots, "contact_grey.png"))
        bgfile = os.path.join(common.OUT, "bg_level1.png")  # its first variant is the top half
        if os.path.exists(bgfile):
            bg = Image.open(bgfile).convert("RGBA")
            bg = bg.crop((0, 0, bg.width, bg.height // 2))
            on_bg = contact_sheet(made, bg)
            on_bg.save(os.path.join(args.shots, "contact_bg.png"))
