#!/usr/bin/env python3
# Draws the application icon: the first frame of the window's film reel
# (draw_film_reel.py), centred on a square with a little margin, with smooth
# edges, at the hicolor theme's usual sizes.  Writes icons/film_reel_<N>.png
# next to this script; the build embeds those up to 64 pixels as the window
# icon and installs them all under the application id.
#
# Run with any Python 3 that has Pillow (Debian: python3-pil):
#     python3 ui/resources/draw_icon.py

from pathlib import Path

from PIL import Image

import draw_film_reel as reel

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MARGIN = 2  # picture pixels of empty border on each side


def square_canvas():
    """The oversized reel on a transparent square."""
    picture = reel.draw_frame(0)
    side = reel.s(max(reel.WIDTH, reel.HEIGHT) + 2 * MARGIN)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(picture, ((side - picture.width) // 2, (side - picture.height) // 2))
    return square


def main():
    # Area-average with premultiplied alpha, so edge colours stay true and
    # the edges keep their partial transparency.
    square = square_canvas().convert("RGBa")
    folder = Path(__file__).resolve().parent / "icons"
    folder.mkdir(exist_ok=True)
    for size in SIZES:
        icon = square.resize((size, size), Image.BOX).convert("RGBA")
        path = folder / f"film_reel_{size}.png"
        icon.save(path, optimize=True)
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
