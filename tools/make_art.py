#!/usr/bin/env python3
"""Draws the game's pictures: character and object sprite sheets, menu sprites, backgrounds.

Run from anywhere with Debian's Python and Pillow (python3-pil):
    python3 tools/make_art.py [--only NAME ...] [--shots DIR]
    python3 tools/make_art.py --verify   # writes nothing; fails when a checked-in picture differs

Everything is drawn here from code: figures are skeletons of capsules posed by small functions
(a walk is a phase-driven gait whose hip height follows the lower foot), objects and menus are
shapes and text, backgrounds are seeded layers of hills, trees and fog. Drawing happens at
SS times the final size and is filtered down, so edges are smooth. The same run makes the same
bytes every time.

Output: one PNG per character or object under Resources/Animations/ (a sheet of equally sized
cells: one row per animation, frames left to right) and Resources/Animations/manifest.txt, one
line per animation:
    name file cell_width cell_height columns rows row first_column frames frame_time loop
`loop` is "loop" or "once" (stops on the last frame). Characters (cells of 96 x 128) stand with
their feet FEET_MARGIN pixels above the cell's bottom edge, facing right; the sprite is mirrored to
face left. A warning is printed when a pose reaches a cell's edge. --only NAME ... remakes some
sheets and leaves the manifest alone; --only screens remakes the screens' strips
(Resources/Animations/Screens/ with its own manifest.txt), the window icon
(Resources/GameIcon/GameIcon.ico) and the form's picture (Resources/Forms/MyForm0/MyForm0.png),
which every full run makes too.

To restyle: STYLE holds the palette and light; CHARACTERS the body plans and colours; the pose
functions the motion. --shots DIR writes contact sheets of every animation (on grey and on a
level background) for looking at.
"""
import argparse
import math
import os
import random
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("make_art.py needs Pillow: apt-get install python3-pil, and run it with Debian's /usr/bin/python3")

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "Resources", "Animations")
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


# ----------------------------------------------------------------------------------------------
# Drawing helpers (all coordinates in final pixels; scaled by SS when drawn)

def lerp(a, b, t):
    return a + (b - a) * t


def shade(color, k):
    return tuple(max(0, min(255, int(round(c * k)))) for c in color[:3]) + (color[3] if len(color) > 3 else 255,)


def mix(c1, c2, t):
    a = tuple(int(round(lerp(x, y, t))) for x, y in zip(c1[:3], c2[:3]))
    return a + (255,)


def rgba(color):
    return tuple(color) if len(color) == 4 else tuple(color) + (255,)


class Pen:
    """An ImageDraw at SS scale whose coordinates are given in final pixels, offset by `origin`."""

    def __init__(self, image, origin=(0.0, 0.0)):
        self.image = image
        self.draw = ImageDraw.Draw(image)
        self.ox, self.oy = origin

    def p(self, pt):
        return ((pt[0] + self.ox) * SS, (pt[1] + self.oy) * SS)

    def circle(self, c, r, color):
        x, y = self.p(c)
        r *= SS
        self.draw.ellipse((x - r, y - r, x + r, y + r), fill=rgba(color))

    def ellipse(self, c, rx, ry, color):
        x, y = self.p(c)
        self.draw.ellipse((x - rx * SS, y - ry * SS, x + rx * SS, y + ry * SS), fill=rgba(color))

    def capsule(self, a, b, w0, color, w1=None):
        """A limb from a to b, w0 wide at a and w1 at b, with round ends."""
        w1 = w0 if w1 is None else w1
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        n = math.hypot(dx, dy) or 1e-6
        nx, ny = -dy / n, dx / n
        poly = [(ax + nx * w0 / 2, ay + ny * w0 / 2), (bx + nx * w1 / 2, by + ny * w1 / 2),
                (bx - nx * w1 / 2, by - ny * w1 / 2), (ax - nx * w0 / 2, ay - ny * w0 / 2)]
        self.polygon(poly, color)
        self.circle(a, w0 / 2, color)
        self.circle(b, w1 / 2, color)

    def polygon(self, pts, color):
        self.draw.polygon([self.p(q) for q in pts], fill=rgba(color))

    def line(self, pts, w, color):
        for a, b in zip(pts, pts[1:]):
            self.capsule(a, b, w, color)

    def rect(self, box, color, radius=0):
        x0, y0 = self.p(box[:2])
        x1, y1 = self.p(box[2:])
        if radius:
            self.draw.rounded_rectangle((x0, y0, x1, y1), radius=radius * SS, fill=rgba(color))
        else:
            self.draw.rectangle((x0, y0, x1, y1), fill=rgba(color))


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(image, w, h):
    """Filters the supersampled drawing down to w x h with premultiplied alpha."""
    return image.convert("RGBa").resize((w, h), Image.LANCZOS).convert("RGBA")


def top_light(image, low=0.78):
    """Darkens the shape toward its feet, so figures are lit from above and sit in the ground."""
    w, h = image.size
    ramp = Image.linear_gradient("L").resize((w, h)).point(lambda v: int(255 - (255 - 255 * low) * v / 255))
    rgb = ImageChops.multiply(image.convert("RGB"), Image.merge("RGB", (ramp, ramp, ramp)))
    out = rgb.convert("RGBA")
    out.putalpha(image.getchannel("A"))
    return out


def rim_light(image, color=None, strength=None, width=None, direction=(1.0, -1.0)):
    """Lights the edges of the shape that face `direction` (x right, y down), at SS scale."""
    color = STYLE["rim"] if color is None else color
    strength = STYLE["rim_strength"] if strength is None else strength
    width = STYLE["rim_width"] if width is None else width
    alpha = image.getchannel("A")
    d = width * SS
    dx, dy = direction
    n = math.hypot(dx, dy)
    shifted = ImageChops.offset(alpha, int(round(-dx / n * d)), int(round(-dy / n * d)))
    edge = ImageChops.subtract(alpha, shifted)
    edge = edge.filter(ImageFilter.GaussianBlur(SS * 0.6))
    edge = ImageChops.multiply(edge, alpha)
    edge = edge.point(lambda v: int(v * strength))
    lit = Image.new("RGBA", image.size, rgba(color))
    out = Image.composite(lit, image, edge)
    out.putalpha(alpha)
    return out


# ----------------------------------------------------------------------------------------------
# Figures

CHARACTERS = {
    # The first man: broad and heavy, long coat and wide-brimmed hat, warm umber. He pushes boulders.
    "man1": dict(
        head_r=6.6, neck=3.0, torso=29.0, thigh=23.0, shin=22.0, foot=9.0, upper_arm=18.0, forearm=17.0,
        hip_w=15.0, chest_w=19.0, arm_w=7.0, hand_w=6.0, leg_w=8.0, shin_w=6.5,
        skin=(58, 40, 38), body=(86, 52, 40), legs=(50, 36, 36), accent=(150, 86, 52),
        hat="brim", coat=24.0, scarf=None, hair=None, dress=None,
    ),
    # The second man: tall and slender, short jacket, a long scarf that trails, slate blue.
    "man2": dict(
        head_r=6.0, neck=3.5, torso=30.0, thigh=25.5, shin=24.5, foot=8.5, upper_arm=19.0, forearm=18.0,
        hip_w=11.0, chest_w=13.5, arm_w=5.2, hand_w=4.6, leg_w=6.2, shin_w=5.0,
        skin=(40, 48, 60), body=(44, 66, 88), legs=(32, 40, 52), accent=(96, 150, 176),
        hat=None, coat=6.0, scarf="long", hair="tousled", dress=None,
    ),
    # The girl both love: smaller, long hair and a pale dress that catches the light.
    "lover": dict(
        head_r=5.6, neck=3.0, torso=24.0, thigh=20.0, shin=19.5, foot=7.0, upper_arm=15.0, forearm=14.0,
        hip_w=10.0, chest_w=10.5, arm_w=4.2, hand_w=3.8, leg_w=5.0, shin_w=4.0,
        skin=(70, 52, 58), body=(196, 170, 160), legs=(70, 52, 58), accent=(120, 60, 64),
        hat=None, coat=0.0, scarf=None, hair="long", dress=(214, 188, 172),
    ),
    # The friend of the fourth level: short and round, knitted cap, a satchel, moss green.
    "friend": dict(
        head_r=6.4, neck=2.0, torso=23.0, thigh=18.5, shin=17.5, foot=8.0, upper_arm=14.5, forearm=13.5,
        hip_w=15.0, chest_w=16.0, arm_w=6.0, hand_w=5.0, leg_w=7.0, shin_w=5.8,
        skin=(52, 54, 40), body=(74, 86, 52), legs=(46, 46, 38), accent=(140, 110, 60),
        hat="cap", coat=8.0, scarf=None, hair=None, dress=None, satchel=True,
    ),
    # The patrolling enemy: a hunched hooded shape with a spear and one ember eye.
    "enemy": dict(
        head_r=6.4, neck=1.0, torso=27.0, thigh=21.0, shin=21.0, foot=8.0, upper_arm=17.0, forearm=16.0,
        hip_w=14.0, chest_w=17.0, arm_w=6.0, hand_w=5.0, leg_w=7.0, shin_w=5.5,
        skin=(28, 24, 30), body=(40, 32, 42), legs=(30, 26, 32), accent=(255, 110, 60),
        hat="hood", coat=22.0, scarf=None, hair=None, dress=None, spear=True,
    ),
}


def at(p, angle_deg, length):
    """The point `length` away from p at `angle_deg` from straight down, positive toward +x."""
    a = math.radians(angle_deg)
    return (p[0] + length * math.sin(a), p[1] + length * math.cos(a))


def side_joints(spec, pose):
    """Joint positions of a side-view pose with the hip at (0, 0)."""
    hip = (0.0, 0.0)
    lean = pose.get("lean", 0.0)
    neck = at(hip, 180 - lean, spec["torso"])
    shoulder = at(hip, 180 - lean, spec["torso"] - 3)
    head = at(neck, 180 - lean - pose.get("head", 0.0), spec["neck"] + spec["head_r"])
    legs = []
    for thigh, knee, *rest in pose["legs"]:
        k = at(hip, thigh, spec["thigh"])
        shin_angle = thigh - knee
        a = at(k, shin_angle, spec["shin"])
        ankle = rest[0] if rest else 0.0
        toe = at(a, 90 + shin_angle * 0.5 + ankle, spec["foot"])
        legs.append((hip, k, a, toe))
    arms = []
    for upper, elbow in pose["arms"]:
        e = at(shoulder, upper, spec["upper_arm"])
        h = at(e, upper + elbow, spec["forearm"])
        arms.append((shoulder, e, h))
    return dict(hip=hip, neck=neck, shoulder=shoulder, head=head, legs=legs, arms=arms, lean=lean)


def ik(root, target, a, b, bend):
    """Two-bone chain from root reaching for target; the middle joint bends to the `bend` side."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = max(1e-3, min(math.hypot(dx, dy), a + b - 1e-3))
    cos_a = max(-1.0, min(1.0, (a * a + d * d - b * b) / (2 * a * d)))
    base = math.atan2(dy, dx)
    ang = base + bend * math.acos(cos_a)
    mid = (root[0] + a * math.cos(ang), root[1] + a * math.sin(ang))
    ux, uy = dx / math.hypot(dx, dy) if (dx or dy) else 0, dy / math.hypot(dx, dy) if (dx or dy) else 1
    end = (root[0] + ux * d, root[1] + uy * d)
    return mid, end


def draw_leg(pen, spec, leg, color):
    hip, k, a, toe = leg
    pen.capsule(hip, k, spec["leg_w"], color, spec["leg_w"] * 0.85)
    pen.capsule(k, a, spec["leg_w"] * 0.85, color, spec["shin_w"])
    pen.capsule(a, toe, spec["shin_w"] * 0.9, color, spec["shin_w"] * 0.6)


def draw_arm(pen, spec, arm, color, hand_color, outline=None):
    s, e, h = arm
    if outline:
        # A dark edge keeps an arm in front of the trunk readable.
        pen.capsule(s, e, spec["arm_w"] + 1.6, outline, spec["arm_w"] * 0.85 + 1.6)
        pen.capsule(e, h, spec["arm_w"] * 0.85 + 1.6, outline, spec["arm_w"] * 0.7 + 1.6)
        pen.circle(h, spec["hand_w"] / 2 + 0.8, outline)
    pen.capsule(s, e, spec["arm_w"], color, spec["arm_w"] * 0.85)
    pen.capsule(e, h, spec["arm_w"] * 0.85, color, spec["arm_w"] * 0.7)
    pen.circle(h, spec["hand_w"] / 2, hand_color)


def torso_poly(spec, hip, shoulder, lean, front_bias=0.0):
    """The trunk as a quad from the hips to the shoulders, a little deeper in the chest."""
    a = math.radians(lean)
    ux, uy = math.sin(a), -math.cos(a)   # up along the spine
    nx, ny = -uy, ux                      # toward the front
    hw, cw = spec["hip_w"] / 2, spec["chest_w"] / 2
    top = (shoulder[0] - ux * 1.5, shoulder[1] - uy * 1.5)
    return [(hip[0] - nx * hw, hip[1] - ny * hw), (hip[0] + nx * hw, hip[1] + ny * hw),
            (top[0] + nx * (cw + front_bias), top[1] + ny * (cw + front_bias)),
            (top[0] - nx * cw * 0.9, top[1] - ny * cw * 0.9)]


def draw_head_side(pen, spec, j, swing, t):
    head = j["head"]
    r = spec["head_r"]
    lean = j["lean"]
    skin = spec["skin"]
    hair_col = shade(spec["legs"], 0.8)
    if spec.get("hair") == "long":
        # Hair falls down the back and sways a little with the step.
        back = at(head, -70 + swing * 6, r * 1.2)
        pen.polygon([at(head, -100, r * 0.9), at(head, 170, r * 0.8), (back[0] - 2.5, back[1] + 12),
                     (back[0] + 2.0, back[1] + 13), at(head, 60, r * 0.4)], hair_col)
    pen.circle(head, r, skin)
    # Nose and chin show which way the face turns.
    pen.circle(at(head, 95 - lean, r * 0.92), r * 0.28, skin)
    pen.circle(at(head, 40 - lean, r * 0.7), r * 0.42, skin)
    hat = spec.get("hat")
    if hat == "brim":
        crown_base = at(head, 180, r * 0.45)
        tilt = -lean * 0.6
        brim_l, brim_r = at(crown_base, -90 + tilt, r * 1.55), at(crown_base, 90 + tilt, r * 1.75)
        pen.capsule(brim_l, brim_r, 2.4, shade(spec["body"], 0.7))
        pen.polygon([at(crown_base, -90 + tilt, r * 0.95), at(crown_base, 90 + tilt, r * 0.95),
                     at(at(crown_base, 90 + tilt, r * 0.75), 180 + tilt, r * 0.95),
                     at(at(crown_base, -90 + tilt, r * 0.7), 180 + tilt, r * 0.85)], shade(spec["body"], 0.7))
        pen.capsule(at(crown_base, -90 + tilt, r * 0.9), at(crown_base, 90 + tilt, r * 0.9), 1.4, spec["accent"])
    elif hat == "cap":
        pen.ellipse((head[0] - 0.5, head[1] - r * 0.45), r * 1.05, r * 0.75, spec["accent"])
        pen.circle((head[0] - r * 0.6, head[1] - r * 1.15), r * 0.35, spec["accent"])
    elif hat == "hood":
        pen.polygon([at(head, -60, r * 1.3), at(head, -150, r * 1.5), at(head, 160, r * 1.35),
                     at(head, 120, r * 1.1), at(head, 60, r * 1.2)], spec["body"])
        pen.circle(at(head, 100 - lean, r * 0.55), 1.1, spec["accent"])
    if spec.get("hair") == "tousled":
        for k, ang in enumerate((-150, -120, -95, 170, 150)):
            pen.circle(at(head, ang + math.sin(t * 6.28 + k) * 3, r * 0.75), r * 0.5, hair_col)


def draw_scarf_side(pen, spec, j, t, flow):
    """A scarf round the neck whose two ends stream back and ripple."""
    neck = j["neck"]
    col = spec["accent"]
    pen.capsule(at(neck, -90, 3.0), at(neck, 90, 3.5), 4.0, col)
    for end, length in ((0, 22.0), (1, 17.0)):
        pts = [at(neck, -90, 2.5)]
        for i in range(1, 6):
            f = i / 5.0
            wave = math.sin(t * 6.283 * 1.0 + f * 3.2 + end * 1.3) * 2.2 * f
            x = pts[0][0] - f * length * flow
            y = pts[0][1] + f * length * (1.0 - flow * 0.75) + wave
            pts.append((x, y))
        for a, b in zip(pts, pts[1:]):
            pen.capsule(a, b, 3.6 - end * 0.6, shade(col, 0.92 - end * 0.15))


def draw_side(spec, pose, t=0.0, swing=0.0, flow=0.3, scale=1):
    """One side-view frame as a finished cell image (`scale` times the cell's size, from the same
    supersampled drawing)."""
    j = side_joints(spec, pose)
    # Feet on the ground line: the hip rises and falls with the lower foot.
    lowest = max(max(p[1] for p in leg[1:]) for leg in j["legs"])
    ground = CELL_H - FEET_MARGIN - 1.5 - pose.get("lift", 0.0)
    origin = (CELL_W / 2 + pose.get("shift", 0.0), ground - lowest)
    img = canvas(CELL_W, CELL_H)
    pen = Pen(img, origin)
    far = STYLE["far_shade"]
    body, legs_col, skin = spec["body"], spec["legs"], spec["skin"]
    if spec.get("spear"):
        h = j["arms"][1][2]
        pen.capsule(at(h, -150, 22), at(h, 30, 24), 1.8, shade((96, 80, 70), 0.9))
        pen.polygon([at(h, 30, 24), at(at(h, 30, 24), 25, 7), at(at(h, 30, 24), 45, 3)], (150, 140, 130))
    if spec.get("scarf"):
        draw_scarf_side(pen, spec, j, t, flow)
    draw_arm(pen, spec, j["arms"][1], shade(body, far), shade(skin, far))
    draw_leg(pen, spec, j["legs"][1], shade(legs_col, far))
    draw_leg(pen, spec, j["legs"][0], legs_col)
    pen.polygon(torso_poly(spec, j["hip"], j["shoulder"], j["lean"], front_bias=0.8), body)
    if spec["coat"] > 0:
        # The coat's skirt hangs from the hips, swinging back with the stride.
        hw = spec["hip_w"] / 2 + 1.0
        low = spec["coat"]
        a0 = math.radians(j["lean"])
        back_hip = (-hw * math.cos(a0), hw * math.sin(a0) * 0.3)
        front_hip = (hw * math.cos(a0), -hw * math.sin(a0) * 0.3)
        front_leg = max(j["legs"][0][1][0], j["legs"][1][1][0])
        back_leg = min(j["legs"][0][1][0], j["legs"][1][1][0])
        pen.polygon([(back_hip[0], back_hip[1] - 6), (front_hip[0], front_hip[1] - 6),
                     (max(front_hip[0], front_leg * 0.6 + 3), low),
                     (min(back_hip[0], back_leg * 0.6 - 3) - 2 - swing * 1.5, low + 1)], shade(body, 0.92))
    if spec.get("dress"):
        hem = spec["thigh"] + 4
        front = max(j["legs"][0][1][0], j["legs"][1][1][0])
        back = min(j["legs"][0][1][0], j["legs"][1][1][0])
        pen.polygon([(-spec["hip_w"] / 2, -8), (spec["hip_w"] / 2, -8), (max(7.0, front + 3), hem),
                     (min(-8.0, back - 4) - swing * 1.5, hem + 1.5)], spec["dress"])
        pen.polygon(torso_poly(spec, (0, -6), j["shoulder"], j["lean"], 0.8), spec["dress"])
    if spec.get("satchel"):
        s = j["shoulder"]
        pen.capsule(s, (s[0] - 5, s[1] + 20), 1.6, shade(spec["accent"], 0.7))
        pen.rect((s[0] - 11 - swing, s[1] + 16, s[0] - 2 - swing, s[1] + 25), spec["accent"], radius=2)
    # Neck and shoulder round the trunk off under the head.
    pen.capsule(j["shoulder"], at(j["neck"], 180 - j["lean"], 2.0), spec["head_r"] * 0.9, skin)
    pen.circle(j["shoulder"], spec["arm_w"] * 0.75, body)
    draw_head_side(pen, spec, j, swing, t)
    draw_arm(pen, spec, j["arms"][0], shade(spec["dress"] or body, 1.12), skin, outline=shade(body, 0.55))
    return finish(rim_light(top_light(img)), CELL_W * scale, CELL_H * scale)


def draw_back(spec, pose, t=0.0, scale=1):
    """One frame seen from behind (ladders and vines). Hands and feet are given; limbs reach them."""
    img = canvas(CELL_W, CELL_H)
    cx = CELL_W / 2
    hip_y = pose["hip_y"]
    pen = Pen(img, (cx, 0))
    hip = (pose.get("hip_x", 0.0), hip_y)
    shoulder_y = hip_y - spec["torso"] + 3
    neck = (hip[0], hip_y - spec["torso"])
    head = (hip[0], neck[1] - spec["neck"] - spec["head_r"])
    hw, cw = spec["hip_w"] / 2, spec["chest_w"] / 2
    body, legs_col, skin = spec["body"], spec["legs"], spec["skin"]
    # Legs: knees bend outward.
    for side, foot in ((-1, pose["feet"][0]), (1, pose["feet"][1])):
        root = (hip[0] + side * hw * 0.55, hip_y)
        knee_mid, ankle = ik(root, foot, spec["thigh"], spec["shin"], 1 if side < 0 else -1)
        pen.capsule(root, knee_mid, spec["leg_w"], legs_col, spec["leg_w"] * 0.85)
        pen.capsule(knee_mid, ankle, spec["leg_w"] * 0.85, legs_col, spec["shin_w"])
        pen.capsule(ankle, (ankle[0], ankle[1] + 2.5), spec["shin_w"] * 1.05, shade(legs_col, 0.8))
    if spec.get("dress"):
        pen.polygon([(hip[0] - hw, hip_y - 8), (hip[0] + hw, hip_y - 8), (hip[0] + hw + 5, hip_y + spec["thigh"] + 3),
                     (hip[0] - hw - 5, hip_y + spec["thigh"] + 3)], spec["dress"])
    pen.polygon([(hip[0] - hw, hip_y), (hip[0] + hw, hip_y), (hip[0] + cw, shoulder_y - 1.5),
                 (hip[0] - cw, shoulder_y - 1.5)], spec["dress"] or body)
    if spec["coat"] > 0:
        pen.polygon([(hip[0] - hw - 1, hip_y - 6), (hip[0] + hw + 1, hip_y - 6), (hip[0] + hw + 3, hip_y + spec["coat"]),
                     (hip[0] - hw - 3, hip_y + spec["coat"])], shade(body, 0.92))
    # Arms: elbows bend outward.
    for side, hand in ((-1, pose["hands"][0]), (1, pose["hands"][1])):
        root = (hip[0] + side * (cw - 1.5), shoulder_y)
        elbow, h = ik(root, hand, spec["upper_arm"], spec["forearm"], -1 if side < 0 else 1)
        pen.capsule(root, elbow, spec["arm_w"], body, spec["arm_w"] * 0.85)
        pen.capsule(elbow, h, spec["arm_w"] * 0.85, body, spec["arm_w"] * 0.7)
        pen.circle(h, spec["hand_w"] / 2, skin)
    r = spec["head_r"]
    hair_col = shade(spec["legs"], 0.8)
    if spec.get("hair") == "long":
        pen.polygon([(head[0] - r, head[1]), (head[0] + r, head[1]), (head[0] + r * 0.8, head[1] + r + 12),
                     (head[0] - r * 0.8, head[1] + r + 12)], hair_col)
    if spec.get("scarf"):
        pen.capsule((neck[0] - 5, neck[1] + 1), (neck[0] + 5, neck[1] + 1), 4.0, spec["accent"])
        sway = math.sin(t * 6.283) * 2.0
        pen.line([(neck[0] + 2, neck[1] + 2), (neck[0] + 3 + sway * 0.5, neck[1] + 12),
                  (neck[0] + 4 + sway, neck[1] + 22)], 3.4, shade(spec["accent"], 0.85))
    pen.circle(head, r, skin)
    if spec.get("hair") == "long":
        pen.circle((head[0], head[1] - 0.5), r, hair_col)
    if spec.get("hair") == "tousled":
        for ang in (-150, -120, 150, 120, 180, -100, 100):
            pen.circle(at(head, ang, r * 0.7), r * 0.5, hair_col)
    hat = spec.get("hat")
    if hat == "brim":
        pen.ellipse((head[0], head[1] - r * 0.4), r * 1.8, 1.6, shade(body, 0.7))
        pen.rect((head[0] - r * 0.95, head[1] - r * 1.35, head[0] + r * 0.95, head[1] - r * 0.4), shade(body, 0.7), 2)
        pen.rect((head[0] - r * 0.95, head[1] - r * 0.75, head[0] + r * 0.95, head[1] - r * 0.45), spec["accent"])
    elif hat == "cap":
        pen.ellipse((head[0], head[1] - r * 0.4), r * 1.05, r * 0.8, spec["accent"])
    if spec.get("satchel"):
        pen.rect((hip[0] - hw - 4, hip_y - 10, hip[0] - hw + 4, hip_y - 1), spec["accent"], 2)
    return finish(rim_light(top_light(img)), CELL_W * scale, CELL_H * scale)


# ----------------------------------------------------------------------------------------------
# Motion: each function gives the pose at phase t (0..1) of its cycle.

def pose_stand(t, spec):
    b = math.sin(t * 2 * math.pi)
    return dict(lean=1.5 + b * 0.6, head=-2 + b * 1.0, legs=[(5, 3), (-4, 2)],
                arms=[(-4 + b * 1.5, 8 + b * 2), (6 - b * 1.5, 10)], lift=0.0)


def pose_walk(t, spec, stride=25.0, arm=22.0, lean=5.0, knee=48.0):
    phi = t * 2 * math.pi
    legs = []
    for off in (0.0, math.pi):
        f = phi + off
        thigh = stride * math.sin(f)
        bend = 5 + knee * max(0.0, math.cos(f + 0.5)) ** 2
        ankle = -10 * max(0.0, -math.cos(f + 0.6)) if math.sin(f) < 0 else 0.0
        legs.append((thigh, bend, ankle))
    s = math.sin(phi)
    arms = [(-arm * s, 14 + 12 * max(0.0, -s)), (arm * s, 14 + 12 * max(0.0, s))]
    return dict(lean=lean, head=-1.0, legs=legs, arms=arms)


def pose_run(t, spec):
    p = pose_walk(t, spec, stride=40.0, arm=40.0, lean=16.0, knee=90.0)
    p["arms"] = [(a, 60 + e) for a, e in p["arms"]]
    return p


def pose_push(t, spec):
    phi = t * 2 * math.pi
    legs = []
    for off in (0.0, math.pi):
        f = phi + off
        legs.append((-14 + 20 * math.sin(f), 8 + 40 * max(0.0, math.cos(f - 0.3)) ** 2, -10.0))
    b = math.sin(phi * 2) * 3
    return dict(lean=30.0, head=-22.0, legs=legs, arms=[(86 + b, 12), (80 - b, 18)], shift=-10.0)


def pose_jump(i, spec):
    frames = [
        dict(lean=14, head=-6, legs=[(40, 85, 0), (30, 80, 0)], arms=[(-40, 20), (-30, 20)]),      # crouch
        dict(lean=6, head=-4, legs=[(-6, 6, -30), (-12, 10, -30)], arms=[(115, 30), (95, 40)]),      # launch
        dict(lean=4, head=0, legs=[(50, 95, 0), (25, 70, 0)], arms=[(100, 30), (60, 40)]),           # tuck
        dict(lean=-2, head=4, legs=[(18, 30, 10), (-8, 24, 0)], arms=[(125, 20), (95, 30)]),         # fall
    ]
    p = dict(frames[i])
    p["lift"] = [0, 4, 10, 6][i]
    return p


def pose_fall(t, spec):
    """A long fall: arms thrown up and circling, legs bent and kicking."""
    phi = t * 2 * math.pi
    return dict(lean=-6 + 3 * math.sin(phi), head=8, lift=3,
                legs=[(30 + 14 * math.sin(phi), 50 + 20 * math.sin(phi + 1), 10),
                      (-5 - 14 * math.sin(phi), 30 + 20 * math.cos(phi), 0)],
                arms=[(150 + 20 * math.sin(phi), 25), (120 - 20 * math.sin(phi + 0.8), 35)])


def back_ladder(t, spec, climbing=True):
    """Hands on rungs over the head and feet on rungs below, alternating while climbing."""
    base_hip = CELL_H - FEET_MARGIN - spec["thigh"] - spec["shin"] - 2
    phi = t * 2 * math.pi
    s = math.sin(phi) if climbing else 0.0
    lift = 5 * (1 - abs(math.cos(phi))) if climbing else 0.0
    # Hands reach nearly full length above the shoulders: arms straight, elbows a little out.
    top = base_hip - spec["torso"] + 3 - (spec["upper_arm"] + spec["forearm"]) * 0.78
    hands = [(-7.0, top + 6 * s), (7.0, top - 6 * s)] if climbing else [(-7.0, top + 4), (7.0, top - 3)]
    feet = [(-5.5, CELL_H - FEET_MARGIN - 4 - 9 * max(0, -s)), (5.5, CELL_H - FEET_MARGIN - 4 - 9 * max(0, s))]
    return dict(hip_y=base_hip - lift * 0.5, hands=hands, feet=feet)


def back_vine(t, spec, climbing=True):
    base_hip = CELL_H - FEET_MARGIN - spec["thigh"] - spec["shin"] + 2
    phi = t * 2 * math.pi
    s = math.sin(phi)
    top = base_hip - spec["torso"] + 3 - (spec["upper_arm"] + spec["forearm"]) * 0.8
    if climbing:
        hands = [(-2.0, top + 7 * s), (2.0, top - 7 * s)]
        feet = [(-3.0, CELL_H - FEET_MARGIN - 6 - 8 * max(0, -s)), (3.0, CELL_H - FEET_MARGIN - 6 - 8 * max(0, s))]
        return dict(hip_y=base_hip, hands=hands, feet=feet, hip_x=0.0)
    sway = math.sin(phi) * 1.5
    hands = [(-2.0, top - 3), (2.0, top + 4)]
    feet = [(-2.0 + sway, CELL_H - FEET_MARGIN - 4), (4.0 + sway, CELL_H - FEET_MARGIN - 10)]
    return dict(hip_y=base_hip - 2, hands=hands, feet=feet, hip_x=sway * 0.7)


def frames_cycle(n):
    return [i / n for i in range(n)]


def character_animations(name):
    """(animation, frames, frame_time, loop) for one character, in sheet row order."""
    spec = CHARACTERS[name]
    anims = []

    def side(label, poses, dt, loop, flows=None, swings=None, ts=None):
        imgs = [draw_side(spec, p, t=(ts[i] if ts else i / len(poses)), swing=(swings[i] if swings else 0.0),
                          flow=(flows[i] if flows else 0.3)) for i, p in enumerate(poses)]
        anims.append((label, imgs, dt, loop))

    ts4 = frames_cycle(4)
    ts8 = frames_cycle(8)
    if name == "enemy":
        side("stand", [pose_stand(t, spec) | dict(lean=14, head=-10) for t in ts4], 0.3, True, ts=ts4)
        side("run", [pose_run(t, spec) for t in ts8], 0.07, True,
             swings=[math.sin(t * 6.283) for t in ts8], ts=ts8)
        return anims
    side("stand", [pose_stand(t, spec) for t in ts4], 0.35, True, flows=[0.15] * 4, ts=ts4)
    side("walk", [pose_walk(t, spec) for t in ts8], 0.09, True, flows=[0.55] * 8,
         swings=[math.sin(t * 6.283) for t in ts8], ts=ts8)
    if name == "lover":
        side("fall", [pose_fall(t, spec) for t in ts4], 0.1, True, flows=[0.0] * 4, ts=ts4)
    if name in ("lover", "friend"):
        return anims
    anims.append(("ladder_rest", [draw_back(spec, back_ladder(0.0, spec, False), 0.0),
                                  draw_back(spec, back_ladder(0.0, spec, False), 0.5)], 0.6, True))
    t6 = frames_cycle(6)
    anims.append(("ladder_climb", [draw_back(spec, back_ladder(t, spec), t) for t in t6], 0.11, True))
    side("jump", [pose_jump(i, spec) for i in range(4)], 0.1, False, flows=[0.2, 0.1, 0.4, 0.5])
    side("push", [pose_push(t, spec) for t in ts8], 0.13, True, flows=[0.5] * 8, ts=ts8)
    anims.append(("vine_climb", [draw_back(spec, back_vine(t, spec), t) for t in t6], 0.12, True))
    anims.append(("vine_hold", [draw_back(spec, back_vine(t, spec, False), t) for t in ts4], 0.3, True))
    side("fall", [pose_fall(t, spec) for t in ts4], 0.1, True, flows=[0.0] * 4, ts=ts4)
    return anims


# ----------------------------------------------------------------------------------------------
# World objects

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


def boulder_frame(angle, size=96):
    w = h = 96
    img = canvas(w, h)
    pen = Pen(img)
    rng = random.Random(7)
    pts = []
    for i in range(14):
        a = i / 14 * 2 * math.pi + angle
        k = 1.0 + rng.uniform(-0.07, 0.07)
        pts.append((48 + math.cos(a) * 44 * k, 49 + math.sin(a) * 43 * k))
    pen.polygon(pts, STONE)
    # Cracks and lichen turn with the stone.
    for a0, r0, r1 in ((0.3, 10, 36), (2.4, 4, 30), (4.1, 16, 40)):
        a = a0 + angle
        pen.line([(48 + math.cos(a) * r0, 49 + math.sin(a) * r0), (48 + math.cos(a + 0.2) * (r0 + r1) / 2, 49 + math.sin(a + 0.2) * (r0 + r1) / 2),
                  (48 + math.cos(a + 0.05) * r1, 49 + math.sin(a + 0.05) * r1)], 1.6, STONE_DARK)
    for a0, r0 in ((1.2, 30), (1.5, 26), (5.2, 22)):
        a = a0 + angle
        pen.circle((48 + math.cos(a) * r0, 49 + math.sin(a) * r0), 6, MOSS)
    # Shade the lower left, keep the lit side.
    shadow = canvas(w, h)
    Pen(shadow).circle((36, 62), 44, (20, 16, 24, 120))
    img = Image.composite(Image.alpha_composite(img, shadow), img, img.getchannel("A"))
    return finish(rim_light(img, width=3.0), size, size)


@register("boulder")
def sheet_boulder():
    sheet = Sheet("boulder.png", 96, 96)
    sheet.add("boulder", [boulder_frame(0.0)], 1.0, True)
    sheet.add("boulder_roll", [boulder_frame(i / 8 * 2 * math.pi) for i in range(8)], 0.08, True)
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


# ----------------------------------------------------------------------------------------------
# Menus: two-frame buttons (normal, highlighted), toggles, panels, cursor, logo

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
    sheet.add("confirmation", [panel(512, 384, "Leave Quorrin?", ["", "", "", "Your way will wait for you."])], 1.0, True)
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


# ----------------------------------------------------------------------------------------------
# Backgrounds: two variants per level (the first man's warm world, the second's cool one)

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


# ----------------------------------------------------------------------------------------------
# Control hints and story pictures (sprites that fade in over a region of a level)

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
            rock = boulder_frame(0.0).resize((150, 150), Image.LANCZOS) if k == 1 else boulder_frame(0.0, 150 * k)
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


# ----------------------------------------------------------------------------------------------
# Screens: the logo, menus, loading, options, tutorial, credits and quote screens are built by level
# scripts from strips (one animation per file, frames left to right), which is what a script's
# SpriteAnimation reads. Strips of the menu sheets above are cut from them; the rest is drawn here.

SCREENS = os.path.join(OUT, "Screens")
# Animations of the sheets above that the screens use, cut into strips of the same name.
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
    save_png(strip, os.path.join(SCREENS, name + ".png"))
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
    with open(os.path.join(SCREENS, "manifest.txt"), "w", newline="\n") as f:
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
    path = os.path.join(ROOT, "Resources", "GameIcon", "GameIcon.ico")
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
    path = os.path.join(ROOT, "Resources", "Forms", "MyForm0", "MyForm0.png")
    save_png(img, path)
    return path


# ----------------------------------------------------------------------------------------------
# Sheets and manifest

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


def touches_edge(image):
    """True when the drawing reaches the cell's border, where the next cell would cut it off."""
    alpha = image.getchannel("A")
    w, h = image.size
    edges = [alpha.crop((0, 0, 1, h)), alpha.crop((w - 1, 0, w, h)), alpha.crop((0, 0, w, 1))]
    return any(e.getextrema()[1] > 24 for e in edges)


def character_sheet(name):
    sheet = Sheet(name + ".png", CELL_W, CELL_H)
    for label, imgs, dt, loop in character_animations(name):
        for i, im in enumerate(imgs):
            if touches_edge(im):
                print("warning: %s_%s frame %d reaches the cell's edge" % (name, label, i))
        sheet.add(name + "_" + label, imgs, dt, loop)
    return sheet


for _name in ("man1", "man2", "lover", "friend", "enemy"):
    SHEETS[_name] = (lambda n: (lambda: character_sheet(n)))(_name)

# The friend at the foot of the fourth level's fall. The game shows it at the landed man's centre
# and sinks it to 110 below that centre, which is 49 under the man's floor: these cells draw the
# friend 110 higher than its place (and 60 to the man's left), so it comes down beside him and
# ends standing on his floor.
LANDING_RISE, LANDING_LEFT = 110, 60


def friend_landing_sheet():
    w, h = CELL_W + 2 * LANDING_LEFT, CELL_H + 2 * LANDING_RISE
    sheet = Sheet("friend_landing.png", w, h)
    label, imgs, dt, loop = character_animations("friend")[0]
    assert label == "stand"
    cells = []
    for im in imgs:
        cell = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        cell.paste(im, ((w - CELL_W) // 2 - LANDING_LEFT, (h - CELL_H) // 2 - LANDING_RISE))
        cells.append(cell)
    sheet.add("friend_landing_stand", cells, dt, loop)
    return sheet


SHEETS["friend_landing"] = friend_landing_sheet


def save_png(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, "PNG", optimize=True)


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


STRIPS = os.path.join(OUT, "Strips")


def write_strips():
    """Cuts every animation of the manifest out of its sheet into Strips/<name>.png, its frames in
    one row. The engine's animation record takes its frames from the top-left cell of an image on,
    row by row, so an animation that does not start there needs an image of its own."""
    os.makedirs(STRIPS, exist_ok=True)
    sheets = {}
    count = 0
    with open(os.path.join(OUT, "manifest.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, file, cw, ch, _cols, _rows, row, first, frames = line.split()[:9]
            cw, ch, row, first, frames = int(cw), int(ch), int(row), int(first), int(frames)
            if file not in sheets:
                sheets[file] = Image.open(os.path.join(OUT, file)).convert("RGBA")
            box = (first * cw, row * ch, (first + frames) * cw, (row + 1) * ch)
            save_png(sheets[file].crop(box), os.path.join(STRIPS, name + ".png"))
            count += 1
    print("%d strips in %s" % (count, STRIPS))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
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
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import content_check
        shipped = ROOT

        def generate(scratch):
            global ROOT, OUT, SCREENS, STRIPS
            ROOT = scratch
            OUT = os.path.join(ROOT, "Resources", "Animations")
            SCREENS = os.path.join(OUT, "Screens")
            STRIPS = os.path.join(OUT, "Strips")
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
        save_png(sheet.image(), os.path.join(OUT, sheet.file))
        made.append(sheet)
        print("%-14s %s %dx%d cells of %dx%d" % (name, sheet.file, sheet.columns(), len(sheet.rows),
                                                 sheet.cell_w, sheet.cell_h))
    if not args.only or screens_only:
        make_screens([sheet for sheet, name in zip(made, names) if name in SCREEN_STRIPS])
        print("screens        %s" % SCREENS)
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
        with open(os.path.join(OUT, "manifest.txt"), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
        write_strips()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        grey = contact_sheet(made)
        if grey:
            grey.save(os.path.join(args.shots, "contact_grey.png"))
        bgfile = os.path.join(OUT, "bg_level1.png")  # its first variant is the top half
        if os.path.exists(bgfile):
            bg = Image.open(bgfile).convert("RGBA")
            bg = bg.crop((0, 0, bg.width, bg.height // 2))
            on_bg = contact_sheet(made, bg)
            on_bg.save(os.path.join(args.shots, "contact_bg.png"))


if __name__ == "__main__":
    sys.exit(main())
