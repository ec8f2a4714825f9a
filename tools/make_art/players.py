"""The characters: body plans, the skeleton drawn side-on and from the back, the poses of each
motion by phase, and the sheets of their animations (and the friend's landing)."""
import math

from PIL import Image

from .common import CELL_H, CELL_W, FEET_MARGIN, SHEETS, STYLE, Sheet
from .drawing import Pen, canvas, finish, rim_light, shade, top_light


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
# Sheets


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


def register_sheets():
    """Enters the characters' sheets, after every other sheet (the manifest keeps this order)."""
    for name in ("man1", "man2", "lover", "friend", "enemy"):
        SHEETS[name] = (lambda n: (lambda: character_sheet(n)))(name)
    SHEETS["friend_landing"] = friend_landing_sheet
