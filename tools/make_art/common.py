"""What every part of the drawing shares: where the files go, the palette and light, the cell size
of the characters, the register of sheets (in the order the manifest lists them) and the Sheet.

The paths are read at call time as `common.OUT` and so on: --verify points them at a scratch copy."""
import os

from PIL import Image


ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "Resources", "Animations")
# The screens' strips and the strips cut from the sheets.
SCREENS = os.path.join(OUT, "Screens")
STRIPS = os.path.join(OUT, "Strips")


def set_root(root):
    """Makes everything under `root` instead of the repository (what --verify does)."""
    global ROOT, OUT, SCREENS, STRIPS
    ROOT = root
    OUT = os.path.join(ROOT, "Resources", "Animations")
    SCREENS = os.path.join(OUT, "Screens")
    STRIPS = os.path.join(OUT, "Strips")


SS = 4  # supersampling factor
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

STYLE = {
    # Warm rim light from the upper right on dark, slightly coloured silhouettes.
    "rim": (255, 196, 128),
    "rim_strength": 0.85,
    "rim_width": 2.0,          # pixels at final size
    "far_shade": 0.72,         # far limbs are darker
    # Hidden geometry and backgrounds: the first man's world is warm, the second's cool.
    "tint_first": (214, 150, 96),
    "tint_second": (110, 150, 200),
    # Menus sit beside the dark slate-blue GUI with its blue accent.
    "menu_plate": (36, 43, 58, 215),
    "menu_plate_hi": (48, 60, 84, 235),
    "menu_edge": (70, 82, 104, 255),
    "menu_accent": (92, 146, 222, 255),
    "menu_text": (200, 208, 222, 255),
    "menu_text_hi": (246, 238, 222, 255),
    "menu_warm": (255, 196, 128, 255),
    "font": "DejaVuSerif.ttf",
    "font_bold": "DejaVuSerif-Bold.ttf",
}

CELL_W, CELL_H = 96, 128
FEET_MARGIN = 3

SHEETS = {}   # name -> function returning a Sheet


def register(name):
    def wrap(fn):
        SHEETS[name] = fn
        return fn
    return wrap



class Sheet:
    """Rows of equally sized cells; each row one animation."""

    def __init__(self, file, cell_w, cell_h):
        self.file, self.cell_w, self.cell_h = file, cell_w, cell_h
        self.rows = []   # (name, images, frame_time, loop)
        self.fixed = None    # (image, columns, rows) of a sheet laid out by hand, such as a tile bank
        self.entries = []    # its animations: (name, row, first_column, frames, frame_time, loop)

    def add(self, name, images, frame_time, loop):
        for im in images:
            assert im.size == (self.cell_w, self.cell_h), (name, im.size)
        self.rows.append((name, images, frame_time, loop))

    def columns(self):
        if self.fixed:
            return self.fixed[1]
        return max(len(r[1]) for r in self.rows)

    def image(self):
        if self.fixed:
            return self.fixed[0]
        cols = self.columns()
        out = Image.new("RGBA", (cols * self.cell_w, len(self.rows) * self.cell_h), (0, 0, 0, 0))
        for r, (_, images, _, _) in enumerate(self.rows):
            for c, im in enumerate(images):
                out.paste(im, (c * self.cell_w, r * self.cell_h))
        return out

    def manifest_lines(self):
        cols = self.columns()
        if self.fixed:
            for name, row, col, frames, dt, loop in self.entries:
                yield "%s %s %d %d %d %d %d %d %d %.3f %s" % (name, self.file, self.cell_w, self.cell_h, cols,
                                                            self.fixed[2], row, col, frames, dt,
                                                            "loop" if loop else "once")
            return
        for r, (name, images, dt, loop) in enumerate(self.rows):
            yield "%s %s %d %d %d %d %d 0 %d %.3f %s" % (name, self.file, self.cell_w, self.cell_h, cols,
                                                        len(self.rows), r, len(images), dt,
                                                        "loop" if loop else "once")


def save_png(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, "PNG", optimize=True)
