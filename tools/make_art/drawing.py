"""Drawing helpers: a pen whose coordinates are final pixels drawn at SS times the size, colour
arithmetic, the filter down to the final size, and the top and rim lights of figures."""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .common import SS, STYLE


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
