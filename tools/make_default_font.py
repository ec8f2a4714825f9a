#!/usr/bin/env python3
"""Makes the engine's default font, Resources/Fonts/DefaultFont/DefaultFont.fbf and .png, from
Debian's DejaVu Sans (fonts-dejavu-core) with the make_font tool the build makes:

    python3 tools/make_default_font.py BUILD/tools/make_font
    python3 tools/make_default_font.py BUILD/tools/make_font --verify   # writes nothing; fails on a change

The metrics file must match byte for byte; the atlas pixel by pixel within a level or two (another
FreeType or stb version may round an edge differently).
"""
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BASE = os.path.join("Resources", "Fonts", "DefaultFont", "DefaultFont")


def write(make_font, root):
    out = os.path.join(root, BASE)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run([make_font, FONT, "15", "20", out], check=True, stdout=subprocess.DEVNULL)


def main():
    args = sys.argv[1:]
    verify = "--verify" in args
    args = [a for a in args if a != "--verify"]
    if len(args) != 1:
        sys.exit("usage: make_default_font.py MAKE_FONT [--verify]")
    if not os.path.isfile(FONT):
        sys.exit("%s is missing: apt-get install fonts-dejavu-core (tools/deps.sh installs it)" % FONT)
    if verify:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import content_check
        return content_check.verify("tools/make_default_font.py", lambda scratch: write(args[0], scratch), ROOT)
    write(args[0], ROOT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
