"""What the content generators' --verify shares: the generator writes into a temporary copy of the
repository's layout, and every file it made is held against the checked-in file at the same place.

PNG files are compared by what they show (size and every pixel's RGBA, within a tolerance of a
few levels per channel, so that another zlib or Pillow version does not fail them); Ogg Vorbis files
by what the player reads from them (channels, rate and length in samples: the encoder's version
may change the bytes); every other file byte for byte.
"""
import os
import shutil
import struct
import sys
import tempfile

PIXEL_TOLERANCE = 2


def _png_problem(made, shipped, tolerance):
    try:
        from PIL import Image
    except ImportError:
        sys.exit("--verify needs Pillow: apt-get install python3-pil")
    a = Image.open(made).convert("RGBA")
    b = Image.open(shipped).convert("RGBA")
    if a.size != b.size:
        return "is %dx%d, the generator makes %dx%d" % (b.width, b.height, a.width, a.height)
    pa, pb = a.tobytes(), b.tobytes()
    if pa == pb:
        return None
    worst, at = 0, 0
    for i, (x, y) in enumerate(zip(pa, pb)):
        if abs(x - y) > worst:
            worst, at = abs(x - y), i
    if worst <= tolerance:
        return None
    pixel = at // 4
    return "differs at pixel (%d, %d) by %d levels" % (pixel % a.width, pixel // a.width, worst)


def _ogg_facts(path):
    """(channels, rate, samples) of an Ogg Vorbis file: the identification header and the last
    page's granule position."""
    with open(path, "rb") as f:
        data = f.read()
    head = data.find(b"\x01vorbis")
    if not data.startswith(b"OggS") or head < 0 or head + 16 > len(data):
        return None
    channels = data[head + 11]
    rate = struct.unpack_from("<I", data, head + 12)[0]
    last = data.rfind(b"OggS")
    if last < 0 or last + 14 > len(data):
        return None
    samples = struct.unpack_from("<q", data, last + 6)[0]
    return channels, rate, samples


def _ogg_problem(made, shipped):
    a, b = _ogg_facts(made), _ogg_facts(shipped)
    if a is None or b is None:
        return "is not an Ogg Vorbis file"
    if a != b:
        return "holds %d channels at %d Hz, %d samples; the generator makes %d, %d Hz, %d" % (b + a)
    return None


def compare(made_root, shipped_root, tolerance=PIXEL_TOLERANCE):
    """Problems (one line each) of the files under made_root against those under shipped_root."""
    problems = []
    count = 0
    for folder, _dirs, files in os.walk(made_root):
        for name in sorted(files):
            made = os.path.join(folder, name)
            relative = os.path.relpath(made, made_root)
            shipped = os.path.join(shipped_root, relative)
            count += 1
            if not os.path.isfile(shipped):
                problems.append("%s: not checked in" % relative)
                continue
            if name.lower().endswith(".png"):
                problem = _png_problem(made, shipped, tolerance)
            elif name.lower().endswith(".ogg"):
                problem = _ogg_problem(made, shipped)
            else:
                with open(made, "rb") as f1, open(shipped, "rb") as f2:
                    problem = None if f1.read() == f2.read() else "differs from what the generator makes"
            if problem:
                problems.append("%s: %s" % (relative, problem))
    if count == 0:
        problems.append("the generator made nothing")
    return problems


def verify(tool, generate, shipped_root, tolerance=PIXEL_TOLERANCE):
    """Runs generate(temporary_root), which writes what the tool makes below temporary_root in the
    layout of shipped_root, and reports. Returns the exit status."""
    scratch = tempfile.mkdtemp(prefix="verify-")
    try:
        generate(scratch)
        problems = compare(scratch, shipped_root, tolerance)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for problem in problems:
        print("error: %s" % problem, file=sys.stderr)
    if problems:
        print("error: the checked-in files are not what %s makes; run it and check in the result" % tool,
              file=sys.stderr)
        return 1
    print("%s: the checked-in files are what it makes" % tool)
    return 0
