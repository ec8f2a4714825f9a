#!/usr/bin/env python3
"""Draws the particle textures into Resources/ParticleSystems/.

Run from anywhere with Debian's Python and Pillow (python3-pil):
    python3 tools/make_particle_textures.py
    python3 tools/make_particle_textures.py --verify   # fails when a shipped texture is not what it draws

Every texture is white with its shape in the alpha channel, so a particle system tints it with
the colours it gives its particles. The same run makes the same bytes every time:
  Spark.png  32 x 32, a soft round glow (sparks, embers, magic);
  Drop.png   32 x 32, a round drop with a firm edge and a bright core (water, rain);
  Smoke.png  64 x 64, a soft, uneven puff (smoke, dust, steam).
"""
import math
import os
import random
import sys

try:
    from PIL import Image, ImageFilter
except ImportError:
    sys.exit("make_particle_textures.py needs Pillow: apt-get install python3-pil, and run it with Debian's /usr/bin/python3")

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "Resources", "ParticleSystems")


def radial(size, alpha_at):
    """A white image whose alpha at each pixel is alpha_at(distance from the centre / radius)."""
    image = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    pixels = image.load()
    centre = (size - 1) / 2.0
    radius = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - centre, y - centre) / radius
            a = max(0.0, min(1.0, alpha_at(d)))
            pixels[x, y] = (255, 255, 255, int(round(a * 255)))
    return image


def spark():
    # Gaussian fall-off, cut to nothing at the edge so quads never show their corners.
    return radial(32, lambda d: math.exp(-d * d * 4.0) * max(0.0, 1.0 - d))


def drop():
    def alpha(d):
        if d >= 0.85:
            return 0.0
        edge = min(1.0, (0.85 - d) / 0.15)
        return edge * (0.75 + 0.25 * max(0.0, 1.0 - d * 2.0))
    return radial(32, alpha)


def smoke():
    size = 64
    rng = random.Random(33)
    image = Image.new("L", (size, size), 0)
    pixels = image.load()
    # A few soft blobs around the centre make the puff uneven; blurring joins them.
    blobs = [(size / 2 + rng.uniform(-10, 10), size / 2 + rng.uniform(-10, 10), rng.uniform(9, 16)) for _ in range(7)]
    for y in range(size):
        for x in range(size):
            a = 0.0
            for bx, by, r in blobs:
                d = math.hypot(x - bx, y - by) / r
                a = max(a, 1.0 - d)
            edge = max(0.0, 1.0 - math.hypot(x - size / 2, y - size / 2) / (size / 2))
            pixels[x, y] = int(round(max(0.0, min(1.0, a)) * min(1.0, edge * 2.0) * 200))
    image = image.filter(ImageFilter.GaussianBlur(3))
    out = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    out.putalpha(image)
    return out


def write(out):
    os.makedirs(out, exist_ok=True)
    for name, make in (("Spark", spark), ("Drop", drop), ("Smoke", smoke)):
        path = os.path.join(out, name + ".png")
        make().save(path, optimize=False)
        print(path)


def main():
    if sys.argv[1:] == ["--verify"]:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import content_check
        return content_check.verify("tools/make_particle_textures.py",
                                    lambda scratch: write(os.path.join(scratch, os.path.relpath(OUT, ROOT))), ROOT)
    if sys.argv[1:]:
        sys.exit("usage: make_particle_textures.py [--verify]")
    write(OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
