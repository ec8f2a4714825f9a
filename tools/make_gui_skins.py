#!/usr/bin/env python3
"""Writes the GUI's default content: every Default...Skin (a .png sheet and its .gui descriptor),
the plain images White.png and Gray.png, the overlay arrows, and the cursors.

Run from anywhere: python3 tools/make_gui_skins.py [OUTPUT_RESOURCES_FOLDER]
(default: Resources/ of this repository). Only the standard library is used.
    python3 tools/make_gui_skins.py --verify   # writes nothing; fails when a checked-in file differs

The look is one dark slate theme with a blue accent, chosen so that the GUI's defaults read well:
text is white unless a control says otherwise, so controls are dark; forms are tinted by their
modulation colour (a strong blue when active, a pale blue when not), so the form frame is drawn in
light greys that take the tint. To restyle, change the palette and the shape constants below and
run the script again; every state's nine-slice insets are written with it.

A .gui descriptor is little-endian: uint32 state count, then per state eight float32 in texture
pixels: x, y of the state's origin (y counted from the image's bottom row up, as textures are
addressed), width, height, inner left, inner right (from the state's left edge), inner bottom,
inner top (from the state's bottom edge). The state counts and their meanings are the ones the
GUI's controls select; each skin's function below lists them.
"""
import math
import os
import struct
import sys
import zlib

# ----------------------------------------------------------------------------------------------
# Palette and shape

ACCENT = (61, 139, 253)
ACCENT_LIGHT = (128, 182, 255)
ACCENT_DARK = (34, 92, 190)
OUTLINE = (20, 24, 31)
PANEL_TOP, PANEL_BOTTOM = (84, 96, 116), (62, 72, 89)
HOVER_TOP, HOVER_BOTTOM = (102, 117, 141), (74, 86, 106)
PRESSED_TOP, PRESSED_BOTTOM = (40, 47, 60), (52, 61, 77)
DISABLED_FILL, DISABLED_EDGE = (58, 62, 69), (44, 47, 53)
FIELD_TOP, FIELD_BOTTOM = (18, 21, 27), (24, 28, 35)
FIELD_EDGE = (78, 90, 110)
TRACK, TRACK_EDGE, TRACK_PRESSED, TRACK_DISABLED = (26, 30, 38), (42, 48, 58), (44, 52, 66), (34, 36, 40)
THUMB, THUMB_HOVER, THUMB_DISABLED = (104, 117, 139), (130, 145, 170), (66, 70, 77)
GLYPH, GLYPH_DISABLED = (228, 233, 241), (112, 120, 132)
FRAME_LINE = (104, 116, 138)
CLOSE_HOVER, CLOSE_PRESSED = (214, 58, 58), (150, 32, 32)
# Form frame: light greys, tinted blue by the form's modulation colour.
FORM_TOP, FORM_BOTTOM, FORM_EDGE, FORM_OUTLINE, FORM_INNER = (255, 255, 255), (214, 214, 214), (226, 226, 226), (70, 70, 70), (150, 150, 150)
CLIENT_TOP, CLIENT_BOTTOM = (60, 64, 72), (49, 53, 60)

RADIUS = 4.0


# ----------------------------------------------------------------------------------------------
# A small anti-aliased rasteriser: shapes are signed distances in pixels (negative inside), and a
# pixel's cover is the distance clamped across one pixel at the pixel's centre.

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, rgba, cover):
        """Source-over with straight alpha; `rgba` channels 0..255, alpha 0..1 scaled by cover."""
        a = rgba[3] * cover if len(rgba) > 3 else cover
        if a <= 0.0:
            return
        p = self.px[y * self.width + x]
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (rgba[i] * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def clear(self, x0, y0, x1, y1):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y * self.width + x] = [0.0, 0.0, 0.0, 0.0]

    def paint(self, distance, colour, inset=None):
        """Fills where distance(x, y) < 0; `colour` is a tuple or a function of (x, y). With
        `inset`, only a band of that width inside the edge (a stroke)."""
        for y in range(self.height):
            for x in range(self.width):
                cx, cy = x + 0.5, y + 0.5
                d = distance(cx, cy)
                cover = clamp01(0.5 - d)
                if inset is not None:
                    cover *= clamp01(0.5 + d + inset)
                if cover > 0.0:
                    c = colour(cx, cy) if callable(colour) else colour
                    self.blend(x, y, with_alpha(c), cover)

    def blit(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                self.px[(top + y) * self.width + left + x] = list(other.px[y * other.width + x])

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                r, g, b, a = self.px[y * self.width + x]
                raw += bytes((byte(r), byte(g), byte(b), byte(a * 255.0)))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def byte(v):
    return max(0, min(255, int(round(v))))


def with_alpha(c):
    return c if len(c) > 3 else (c[0], c[1], c[2], 1.0)


def mix(a, b, t):
    out = tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
    if len(a) > 3 or len(b) > 3:
        out += (with_alpha(a)[3] + (with_alpha(b)[3] - with_alpha(a)[3]) * t,)
    return out


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / max(1e-6, y1 - y0)))


def horizontal(left, right, x0, x1):
    return lambda x, y: mix(left, right, clamp01((x - x0) / max(1e-6, x1 - x0)))


def round_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(points, thickness):
    """A polyline of round-capped strokes."""
    half = thickness / 2.0

    def d(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
            t = clamp01((px * vx + py * vy) / (vx * vx + vy * vy))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
        return best - half
    return d


def polygon(points):
    """Exact signed distance to a simple polygon."""
    def d(x, y):
        best = 1e18
        sign = 1.0
        n = len(points)
        j = n - 1
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[j]
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey))
            best = min(best, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            c1, c2, c3 = y >= ay, y < by, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best)
    return d


def grown(distance, amount):
    """The shape widened by `amount` pixels (narrowed for a negative amount)."""
    return lambda x, y: distance(x, y) - amount


# ----------------------------------------------------------------------------------------------
# A state: its picture and its insets (inner left, right from the left edge; bottom, top from the
# bottom edge), in the state's own pixels.

class State:
    def __init__(self, canvas, inner_left, inner_right, inner_bottom, inner_top):
        self.canvas = canvas
        self.inner = (inner_left, inner_right, inner_bottom, inner_top)


def insets(canvas, left, right, bottom, top):
    """Borders given as sizes: the fixed columns and rows at each side."""
    return State(canvas, left, canvas.width - right, bottom, canvas.height - top)


def panel(width, height, top, bottom, edge=OUTLINE, radius=RADIUS, highlight=40, ring=None):
    c = Canvas(width, height)
    outer = round_rect(0, 0, width, height, radius)
    c.paint(outer, edge)
    inner = round_rect(1, 1, width - 1, height - 1, radius - 1)
    c.paint(inner, vertical(top, bottom, 1, height - 1))
    if highlight:
        c.paint(lambda x, y: -1.0 if 1 <= y < 2 and radius <= x < width - radius else 1.0, (255, 255, 255, highlight / 255.0))
    if ring:
        c.paint(round_rect(1, 1, width - 1, height - 1, radius - 1), ring, inset=1.0)
    return c


# ----------------------------------------------------------------------------------------------
# Shared parts

def button_states(width=32, height=24):
    """normal, pressed, hover, focused, disabled."""
    normal = panel(width, height, PANEL_TOP, PANEL_BOTTOM)
    pressed = panel(width, height, PRESSED_TOP, PRESSED_BOTTOM, highlight=0)
    hover = panel(width, height, HOVER_TOP, HOVER_BOTTOM, highlight=60)
    focused = panel(width, height, PANEL_TOP, PANEL_BOTTOM, ring=ACCENT)
    disabled = panel(width, height, DISABLED_FILL, DISABLED_FILL, edge=DISABLED_EDGE, highlight=0)
    border = 6
    return [insets(c, border, border, border, border) for c in (normal, pressed, hover, focused, disabled)]


def field(width=24, height=24, edge=FIELD_EDGE):
    c = Canvas(width, height)
    c.paint(round_rect(0, 0, width, height, 3.0), edge)
    c.paint(round_rect(1, 1, width - 1, height - 1, 2.0), vertical(FIELD_TOP, FIELD_BOTTOM, 1, height - 1))
    # An inner shadow under the top edge.
    c.paint(lambda x, y: -1.0 if 1 <= y < 2 and 1 <= x < width - 1 else 1.0, (0, 0, 0, 0.35))
    return insets(c, 4, 4, 4, 4)


def scroll_bar_states(vertical_bar):
    """The twenty frames of a scroll bar: decrement arrow normal, pressed, hover, disabled (0-3);
    increment arrow the same (4-7); track pressed (8), unused (9-11), track (12), unused (13-14),
    track disabled (15); thumb (16), dragged (17), hovered (18), disabled (19). The arrow glyphs
    are overlays drawn over the arrow buttons."""
    a = 16

    def arrow_button(top, bottom, edge=OUTLINE, highlight=40):
        return insets(panel(a, a, top, bottom, edge=edge, radius=3.0, highlight=highlight), 4, 4, 4, 4)

    arrows = [arrow_button(PANEL_TOP, PANEL_BOTTOM), arrow_button(PRESSED_TOP, PRESSED_BOTTOM, highlight=0),
              arrow_button(HOVER_TOP, HOVER_BOTTOM, highlight=60),
              arrow_button(DISABLED_FILL, DISABLED_FILL, edge=DISABLED_EDGE, highlight=0)]

    def track(fill):
        c = Canvas(a, a)
        c.paint(lambda x, y: -1.0, fill)
        if vertical_bar:
            c.paint(lambda x, y: -1.0 if x < 1 or x > a - 1 else 1.0, TRACK_EDGE)
            return State(c, 2, a - 2, 0, a)
        c.paint(lambda x, y: -1.0 if y < 1 or y > a - 1 else 1.0, TRACK_EDGE)
        return State(c, 0, a, 2, a - 2)

    def thumb(colour, edge=OUTLINE):
        c = Canvas(a, a)
        light = mix(colour, (255, 255, 255), 0.18)
        if vertical_bar:
            shape, shade = round_rect(2, 0, a - 2, a, 4.0), horizontal(light, colour, 2, a - 2)
        else:
            shape, shade = round_rect(0, 2, a, a - 2, 4.0), vertical(light, colour, 2, a - 2)
        c.paint(shape, edge)
        c.paint(grown(shape, -1.0), shade)
        return insets(c, 5, 5, 5, 5)

    plain = track(TRACK)
    return (arrows + arrows + [track(TRACK_PRESSED), plain, plain, plain, plain, plain, plain, track(TRACK_DISABLED)]
            + [thumb(THUMB), thumb(ACCENT, ACCENT_DARK), thumb(THUMB_HOVER), thumb(THUMB_DISABLED, DISABLED_EDGE)])


def check_states(radio):
    """focused, normal, disabled, hovered, pressed; unchecked (0-4) then checked (5-9)."""
    s = 13
    looks = [  # fill top, fill bottom, edge, mark
        (FIELD_TOP, FIELD_BOTTOM, ACCENT, None),
        (FIELD_TOP, FIELD_BOTTOM, FRAME_LINE, None),
        (DISABLED_FILL, DISABLED_FILL, DISABLED_EDGE, None),
        ((34, 40, 50), (30, 35, 44), (150, 164, 190), None),
        ((12, 14, 18), (16, 19, 24), ACCENT, None),
    ]
    checked = [
        (ACCENT_LIGHT, ACCENT, (200, 225, 255), (255, 255, 255)),
        (ACCENT_LIGHT, ACCENT, ACCENT_DARK, (255, 255, 255)),
        (DISABLED_FILL, DISABLED_FILL, DISABLED_EDGE, GLYPH_DISABLED),
        ((160, 200, 255), (90, 160, 255), ACCENT_DARK, (255, 255, 255)),
        (ACCENT, ACCENT_DARK, ACCENT_DARK, (225, 235, 250)),
    ]
    states = []
    for top, bottom, edge, mark in looks + checked:
        c = Canvas(s, s)
        shape = circle(6.5, 6.5, 6.3) if radio else round_rect(0, 0, s, s, 2.5)
        c.paint(shape, edge)
        c.paint(grown(shape, -1.0), vertical(top, bottom, 1, s - 1))
        if mark:
            if radio:
                c.paint(circle(6.5, 6.5, 2.6), mark)
            else:
                c.paint(capsule([(3.3, 6.6), (5.6, 9.0), (9.8, 3.9)], 1.9), mark)
        states.append(insets(c, 4, 4, 4, 4))
    return states


# ----------------------------------------------------------------------------------------------
# The skins

def form_skin():
    """caption (0), left border (1), right border (2), bottom border (3), close button normal (4),
    pressed (5), hovered (6)."""
    w, cap = 64, 32
    caption = Canvas(w, cap)
    top_shape = round_rect(0, 0, w, cap + 10, 7.0)
    caption.paint(lambda x, y: top_shape(x, y) if y < cap else 1.0, FORM_OUTLINE)
    inner_shape = round_rect(1, 1, w - 1, cap + 10, 6.0)
    caption.paint(lambda x, y: inner_shape(x, y) if y < cap else 1.0, vertical(FORM_TOP, FORM_BOTTOM, 1, cap))
    caption.paint(lambda x, y: -1.0 if 1 <= y < 2 and 6 <= x < w - 6 else 1.0, (255, 255, 255, 0.9))
    # The line between the caption and the client area.
    caption.paint(lambda x, y: -1.0 if cap - 1 <= y and 7 <= x < w - 7 else 1.0, FORM_INNER)

    def side(left):
        c = Canvas(8, 16)
        c.paint(lambda x, y: -1.0, FORM_EDGE)
        outer, inner = (0, 7) if left else (7, 0)
        c.paint(lambda x, y: -1.0 if int(x) == outer else 1.0, FORM_OUTLINE)
        c.paint(lambda x, y: -1.0 if int(x) == inner else 1.0, FORM_INNER)
        return State(c, 1, 7, 0, 16)

    bottom = Canvas(w, 8)
    bottom_shape = round_rect(0, -10, w, 8, 7.0)
    bottom.paint(bottom_shape, FORM_OUTLINE)
    bottom.paint(round_rect(1, -10, w - 1, 7, 6.0), vertical(FORM_EDGE, FORM_BOTTOM, 0, 8))
    bottom.paint(lambda x, y: -1.0 if y < 1 and 7 <= x < w - 7 else 1.0, FORM_INNER)

    def close(background, cross):
        s = 20
        c = Canvas(s, s)
        if background:
            c.paint(round_rect(0, 0, s, s, 4.0), background)
        c.paint(capsule([(6.0, 6.0), (14.0, 14.0)], 2.0), cross)
        c.paint(capsule([(14.0, 6.0), (6.0, 14.0)], 2.0), cross)
        return insets(c, 5, 5, 5, 5)

    return [State(caption, 8, w - 8, 4, cap - 8), side(True), side(False), State(bottom, 8, w - 8, 0, 8),
            close((255, 255, 255, 0.12), (255, 255, 255, 0.92)), close(CLOSE_PRESSED, (255, 235, 235)),
            close(CLOSE_HOVER, (255, 255, 255))]


def progress_skin():
    """frame (0), one fill block (1); blocks are drawn 16 pixels wide side by side."""
    frame = field(24, 24, edge=FIELD_EDGE)
    block = Canvas(16, 16)
    shape = round_rect(1, 1, 15, 15, 2.0)
    block.paint(shape, vertical(ACCENT_LIGHT, ACCENT, 1, 15))
    block.paint(shape, (255, 255, 255, 0.25), inset=1.0)
    return [frame, insets(block, 3, 3, 4, 4)]


def group_box_skin():
    """body (0): the frame without its top edge, which the caption interrupts; title (1): the top
    edge alone, drawn from right of the caption."""
    s, top = 32, 3
    body = Canvas(s, s)
    body.paint(round_rect(0.5, 0.5, s - 0.5, s - 0.5, 3.0), FRAME_LINE, inset=1.0)
    body.clear(4, 0, s - 4, top)
    title = Canvas(s, s)
    title.paint(lambda x, y: -1.0 if y < 1 else 1.0, FRAME_LINE)
    return [insets(body, 4, 4, 4, top), State(title, 0, s, 0, s - top)]


def picture_box_skin():
    c = Canvas(24, 24)
    c.paint(round_rect(0, 0, 24, 24, 3.0), FIELD_EDGE)
    c.paint(round_rect(1, 1, 23, 23, 2.0), (12, 14, 18))
    c.paint(round_rect(3, 3, 21, 21, 1.0), vertical(FIELD_TOP, FIELD_BOTTOM, 3, 21))
    return [insets(c, 4, 4, 4, 4)]


def label_skin():
    c = Canvas(24, 24)
    c.paint(round_rect(0, 0, 24, 24, 4.0), (40, 46, 56, 0.75))
    return [insets(c, 5, 5, 5, 5)]


def list_skin(frame_before_scroll_bar):
    """frame (0), copies of it up to the combo box's list frame (5), then the vertical scroll
    bar's twenty frames (6-25), which the list's scroll bar selects with a frame base of 6."""
    frame = field()
    return [frame] * frame_before_scroll_bar + scroll_bar_states(True)


def combo_skin():
    """text box frame (0), button normal, pressed, hovered, disabled (1-4), list frame (5), the
    vertical scroll bar (6-25)."""
    buttons = button_states(16, 20)
    normal, pressed, hover, _focused, disabled = buttons
    return [field(), normal, pressed, hover, disabled, field()] + scroll_bar_states(True)


SKINS = {
    "DefaultFormSkin": form_skin,
    "DefaultButtonSkin": lambda: button_states(),
    "DefaultTextBoxSkin": lambda: [field()],
    "DefaultTextEditSkin": lambda: [field()],
    "DefaultListSkin": lambda: list_skin(6),
    "DefaultVerticalScroolbarSkin": lambda: scroll_bar_states(True),
    "DefaultHorizontalScroolbarSkin": lambda: scroll_bar_states(False),
    "DefaultComboBoxSkin": combo_skin,
    "DefaultProgressBarSkin": progress_skin,
    "DefaultCheckBoxSkin": lambda: check_states(False),
    "DefaultRadioButtonSkin": lambda: check_states(True),
    "DefaultPictureBoxSkin": picture_box_skin,
    "DefaultGroupBoxSkin": group_box_skin,
    "DefaultLabelSkin": label_skin,
}


# ----------------------------------------------------------------------------------------------
# Sheets: states packed in shelves into a power-of-two image, two transparent pixels apart, so
# that no state's slices sample a neighbour.

def pow2(n):
    p = 1
    while p < n:
        p *= 2
    return p


def pack(states):
    gap = 2
    widest = max(s.canvas.width for s in states)
    width = pow2(max(64, widest + gap))
    while True:
        places, x, y, shelf = [], 0, 0, 0
        for s in states:
            if x + s.canvas.width > width:
                x, y, shelf = 0, y + shelf + gap, 0
            places.append((x, y))
            x += s.canvas.width + gap
            shelf = max(shelf, s.canvas.height)
        height = pow2(y + shelf)
        if height <= width * 2:
            return width, height, places
        width *= 2


def write_skin(folder, name, states):
    width, height, places = pack(states)
    sheet = Canvas(width, height)
    records = b""
    for state, (x, top) in zip(states, places):
        sheet.blit(state.canvas, x, top)
        w, h = state.canvas.width, state.canvas.height
        bottom_up = height - (top + h)
        records += struct.pack("<8f", x, bottom_up, w, h, *state.inner)
    os.makedirs(os.path.join(folder, name), exist_ok=True)
    with open(os.path.join(folder, name, name + ".png"), "wb") as f:
        f.write(sheet.png())
    with open(os.path.join(folder, name, name + ".gui"), "wb") as f:
        f.write(struct.pack("<I", len(states)) + records)


def write_png(path, canvas):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


# ----------------------------------------------------------------------------------------------
# Plain images, overlays and cursors

def solid(width, height, colour):
    c = Canvas(width, height)
    c.paint(lambda x, y: -1.0, colour)
    return c


def gray():
    c = Canvas(64, 64)
    c.paint(lambda x, y: -1.0, vertical(CLIENT_TOP, CLIENT_BOTTOM, 0, 64))
    return c


def chevron(direction, colour):
    """A 16 x 16 chevron pointing up, down, left or right."""
    c = Canvas(16, 16)
    pts = [(4.5, 10.0), (8.0, 6.0), (11.5, 10.0)]   # up, in image rows (y down)
    turn = {"up": lambda x, y: (x, y), "down": lambda x, y: (x, 16 - y),
            "left": lambda x, y: (y, x), "right": lambda x, y: (16 - y, x)}[direction]
    c.paint(capsule([turn(x, y) for x, y in pts], 2.2), colour)
    return c


def arrow_cursor():
    """The pointer: its tip on the image's top-left pixel, where the hot spot (0, 32) lies."""
    c = Canvas(32, 32)
    outline = [(0.6, 0.6), (0.6, 17.5), (4.6, 13.8), (7.6, 20.6), (10.4, 19.4), (7.5, 12.7), (12.8, 12.7)]
    shape = polygon(outline)
    c.paint(lambda x, y: shape(x - 1.2, y - 1.4) - 0.6, (0, 0, 0, 0.28))   # soft shadow
    c.paint(grown(shape, 0.7), (16, 18, 22))
    c.paint(grown(shape, -0.55), (250, 251, 253))
    return c


def edit_cursor():
    """An I-beam near the top-left corner, so the hot spot (0, 32) sits at its top."""
    c = Canvas(32, 32)
    beam = [[(1.0, 1.0), (3.0, 1.0), (4.0, 2.0), (5.0, 1.0), (7.0, 1.0)],
            [(4.0, 2.0), (4.0, 16.0)],
            [(1.0, 17.0), (3.0, 17.0), (4.0, 16.0), (5.0, 17.0), (7.0, 17.0)]]
    for line in beam:
        c.paint(capsule(line, 3.2), (16, 18, 22))
    for line in beam:
        c.paint(capsule(line, 1.3), (250, 251, 253))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if sys.argv[1:] == ["--verify"]:
        sys.path.insert(0, here)
        import content_check
        return content_check.verify("tools/make_gui_skins.py", write, os.path.join(here, "..", "Resources"))
    write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Resources"))
    return 0


def write(root):
    skins = os.path.join(root, "Skins")
    for name, make in SKINS.items():
        write_skin(skins, name, make())
    write_png(os.path.join(skins, "White.png"), solid(8, 8, (255, 255, 255)))
    write_png(os.path.join(skins, "Gray.png"), gray())
    overlays = os.path.join(skins, "Overlays")
    for name, direction in (("Up", "up"), ("Down", "down"), ("Left", "left"), ("Right", "right"), ("ComboDown", "down")):
        write_png(os.path.join(overlays, name + ".png"), chevron(direction, GLYPH))
        write_png(os.path.join(overlays, name + "Disabled.png"), chevron(direction, GLYPH_DISABLED))
    cursors = os.path.join(root, "Cursors")
    write_png(os.path.join(cursors, "Arrow.png"), arrow_cursor())
    write_png(os.path.join(cursors, "EditCursor.png"), edit_cursor())
    write_png(os.path.join(cursors, "Caret.png"), solid(4, 32, (240, 244, 250)))


if __name__ == "__main__":
    sys.exit(main())
