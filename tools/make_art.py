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

The drawing lives in the package tools/make_art/, one module per part: common (paths, palette,
the register of sheets), drawing (the pen and the lights), players, world, menus, backgrounds,
story, screens, and manifest (writing everything, the command line).
"""
import os
import sys

try:
    import PIL  # noqa: F401
except ImportError:
    sys.exit("make_art.py needs Pillow: apt-get install python3-pil, and run it with Debian's /usr/bin/python3")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_art import manifest  # noqa: E402


if __name__ == "__main__":
    sys.exit(manifest.main(__doc__.splitlines()[0]))
