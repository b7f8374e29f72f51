#!/usr/bin/env python3
# Draws the golden film reel decoration (a tilted reel with a strip of film
# trailing off it) as a 62x70 animated GIF with a transparent background,
# and writes it to film_reel.gif next to this script.  Over ten frames the
# reel turns by one hole spacing, so the animation loops seamlessly.
#
# Run with any Python 3 that has Pillow (Debian: python3-pil):
#     python3 ui/resources/draw_film_reel.py

import math
from pathlib import Path

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 62, 70
SCALE = 8  # draw oversized, then box-filter down for smooth edges
FRAMES = 10
FRAME_MS = 100

# Reel geometry in final-pixel units.
REEL_CX, REEL_CY = 30.5, 23.5
REEL_A, REEL_B = 28.0, 19.5  # semi-axes of the foreshortened face
REEL_TILT = math.radians(-8.0)  # turn the ellipse a little for a livelier look
REEL_DEPTH = 6.0  # how far the back flange sits behind the front one
HOLE_COUNT = 5
HOLE_ORBIT = 0.57
HOLE_RADIUS = 0.22
HUB_RADIUS = 0.27
OUTLINE = 1.0

# Film strip centre line (cubic Bezier) and its sprocket layout.
FILM_PATH = ((44.0, 40.0), (44.0, 60.0), (24.0, 56.0), (4.0, 65.5))
FILM_WIDTH = 10.5
SPROCKET_STEP = 4.2
SPROCKET_SIZE = (2.0, 1.5)  # along, across the strip
FILM_TRAVEL = 3  # sprocket spacings the film moves during one loop

OUTLINE_DARK = (74, 44, 8)
FILM_OUTLINE = (24, 18, 14)
FILM_BASE = (52, 40, 32)
FILM_FRAME = (122, 92, 52)
SPROCKET = (236, 226, 204)
FACE_STOPS = ((0.0, (255, 238, 150)), (0.45, (250, 188, 48)), (1.0, (196, 120, 18)))
RIM_STOPS = ((0.0, (200, 128, 26)), (0.5, (240, 176, 52)), (1.0, (255, 228, 130)))
BAND_STOPS = ((0.0, (112, 66, 12)), (0.35, (176, 112, 28)), (0.7, (150, 92, 20)), (1.0, (96, 56, 10)))
HUB_STOPS = ((0.0, (116, 70, 14)), (1.0, (184, 120, 34)))
HOLE_DARK = (46, 26, 6)
HOLE_WALL = (132, 82, 18)
GROOVE = (150, 92, 18)
SPINDLE = (34, 20, 6)
BOSS = (232, 172, 58)
HIGHLIGHT = (255, 248, 206)


def s(value):
    return value * SCALE


def lerp(a, b, t):
    return a + (b - a) * t


def gradient_colour(stops, t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            k = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(round(lerp(a, b, k)) for a, b in zip(c0, c1))
    return stops[-1][1]


def linear_gradient(size, start, end, stops):
    """RGB image shaded along the line start -> end (in canvas pixels)."""
    width, height = size
    # Shade a 256-entry palette once, then pick entries by projected position.
    palette = []
    for i in range(256):
        palette.extend(gradient_colour(stops, i / 255))
    dx, dy = end[0] - start[0], end[1] - start[1]
    length_sq = dx * dx + dy * dy
    data = []
    for y in range(height):
        base = (y - start[1]) * dy
        for x in range(width):
            t = ((x - start[0]) * dx + base) / length_sq
            data.append(min(255, max(0, int(t * 255))))
    index = Image.new("L", size)
    index.putdata(data)
    image = index.convert("P")
    image.putpalette(palette)
    return image.convert("RGB")


def face_point(u, v, depth=0.0):
    """Map reel-face coordinates (unit disc) to oversized canvas pixels."""
    cos_t, sin_t = math.cos(REEL_TILT), math.sin(REEL_TILT)
    x = u * REEL_A
    y = v * REEL_B
    px = REEL_CX + x * cos_t - y * sin_t - sin_t * depth
    py = REEL_CY + x * sin_t + y * cos_t + cos_t * depth
    return s(px), s(py)


def face_ellipse(cu, cv, radius, depth=0.0, steps=96):
    return [
        face_point(cu + radius * math.cos(a), cv + radius * math.sin(a), depth)
        for a in (2 * math.pi * i / steps for i in range(steps))
    ]


def face_ellipse_grown(radius, grow, depth=0.0, steps=160):
    """Face ellipse pushed outwards by `grow` canvas pixels (for outlines)."""
    cx, cy = face_point(0, 0, depth)
    points = []
    for x, y in face_ellipse(0, 0, radius, depth, steps):
        dx, dy = x - cx, y - cy
        dist = math.hypot(dx, dy)
        points.append((x + dx / dist * s(grow), y + dy / dist * s(grow)))
    return points


def mask_of(size, polygons):
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    for polygon in polygons:
        draw.polygon(polygon, fill=255)
    return mask


def subtract(mask, other):
    return Image.composite(Image.new("L", mask.size, 0), mask, other)


def paint(canvas, mask, fill):
    if isinstance(fill, tuple):
        fill = Image.new("RGBA", canvas.size, fill + (255,))
    else:
        fill = fill.convert("RGBA")
    canvas.paste(fill, (0, 0), mask)


def bezier(points, t):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    m = 1 - t
    x = m * m * m * x0 + 3 * m * m * t * x1 + 3 * m * t * t * x2 + t * t * t * x3
    y = m * m * m * y0 + 3 * m * m * t * y1 + 3 * m * t * t * y2 + t * t * t * y3
    return x, y


def film_samples(count=400):
    """Points along the film centre line with arc length and unit normal."""
    points = [bezier(FILM_PATH, i / count) for i in range(count + 1)]
    samples = []
    length = 0.0
    for i, (x, y) in enumerate(points):
        if i:
            length += math.dist(points[i - 1], (x, y))
        ax, ay = points[max(0, i - 1)]
        bx, by = points[min(count, i + 1)]
        tx, ty = bx - ax, by - ay
        norm = math.hypot(tx, ty)
        samples.append((length, x, y, tx / norm, ty / norm))
    return samples


def film_point_at(samples, distance):
    for (l0, x0, y0, tx0, ty0), (l1, x1, y1, tx1, ty1) in zip(samples, samples[1:]):
        if l0 <= distance <= l1:
            k = (distance - l0) / (l1 - l0)
            tx, ty = lerp(tx0, tx1, k), lerp(ty0, ty1, k)
            norm = math.hypot(tx, ty)
            return lerp(x0, x1, k), lerp(y0, y1, k), tx / norm, ty / norm
    return None


def film_quad(samples, start, end, offset_a, offset_b):
    """Polygon covering [start, end] along the strip between two offsets."""
    left, right = [], []
    steps = max(2, int((end - start) * 2))
    for i in range(steps + 1):
        hit = film_point_at(samples, lerp(start, end, i / steps))
        if hit is None:
            continue
        x, y, tx, ty = hit
        nx, ny = -ty, tx
        left.append((s(x + nx * offset_a), s(y + ny * offset_a)))
        right.append((s(x + nx * offset_b), s(y + ny * offset_b)))
    return left + right[::-1]


def draw_film(canvas, phase):
    size = canvas.size
    samples = film_samples()
    total = samples[-1][0]
    half = FILM_WIDTH / 2

    outline = film_quad(samples, 0, total, -half - OUTLINE, half + OUTLINE)
    # Square off the free end with an outline cap as well.
    x, y, tx, ty = film_point_at(samples, total)
    cap = [
        (s(x - ty * (half + OUTLINE)), s(y + tx * (half + OUTLINE))),
        (s(x - ty * (half + OUTLINE) + tx * OUTLINE), s(y + tx * (half + OUTLINE) + ty * OUTLINE)),
        (s(x + ty * (half + OUTLINE) + tx * OUTLINE), s(y - tx * (half + OUTLINE) + ty * OUTLINE)),
        (s(x + ty * (half + OUTLINE)), s(y - tx * (half + OUTLINE))),
    ]
    paint(canvas, mask_of(size, [outline, cap]), FILM_OUTLINE)
    paint(canvas, mask_of(size, [film_quad(samples, 0, total, -half, half)]), FILM_BASE)

    # Picture frames down the middle, separated by thin bars.
    frame_len = SPROCKET_STEP * 2
    frames = []
    d = phase % frame_len - frame_len
    while d < total:
        a, b = max(0.0, d + 0.5), min(total, d + frame_len - 0.5)
        if b - a > 0.3:
            frames.append(film_quad(samples, a, b, -half + 2.6, half - 2.6))
        d += frame_len
    paint(canvas, mask_of(size, frames), FILM_FRAME)

    sprockets = []
    along, across = SPROCKET_SIZE
    d = phase % SPROCKET_STEP - SPROCKET_STEP
    while d < total:
        a, b = max(0.0, d), min(total, d + along)
        if b - a > 0.3:
            for side in (-1, 1):
                inner, outer = side * (half - 0.7 - across), side * (half - 0.7)
                sprockets.append(film_quad(samples, a, b, inner, outer))
        d += SPROCKET_STEP
    paint(canvas, mask_of(size, sprockets), SPROCKET)


def draw_reel(canvas, angle):
    size = canvas.size
    steps = 16

    back = [face_ellipse(0, 0, 1.0, REEL_DEPTH * i / steps, 160) for i in range(steps + 1)]
    grown = [face_ellipse_grown(1.0, OUTLINE, REEL_DEPTH * i / steps) for i in range(steps + 1)]
    paint(canvas, mask_of(size, grown), OUTLINE_DARK)

    # Side of the reel: the edge band between the front and back flanges.
    left = face_point(-1.2, 0)
    right = face_point(1.2, 0)
    band_fill = linear_gradient(size, left, right, BAND_STOPS)
    paint(canvas, mask_of(size, back), band_fill)
    # A dark seam along the band where the wound film sits between flanges.
    seam = mask_of(size, [face_ellipse(0, 0, 1.0, REEL_DEPTH * 0.55, 160)])
    seam = subtract(seam, mask_of(size, [face_ellipse(0, 0, 1.0, REEL_DEPTH * 0.35, 160)]))
    paint(canvas, seam, (92, 54, 10))

    # Front flange: raised rim around a slightly sunken face.
    face = mask_of(size, [face_ellipse(0, 0, 1.0)])
    paint(canvas, face, OUTLINE_DARK)
    rim_fill = linear_gradient(size, face_point(0.7, 0.9), face_point(-0.7, -0.9), RIM_STOPS)
    paint(canvas, mask_of(size, [face_ellipse(0, 0, 0.975)]), rim_fill)
    paint(canvas, mask_of(size, [face_ellipse(0, 0, 0.875)]), GROOVE)
    face_fill = linear_gradient(size, face_point(-0.7, -0.9), face_point(0.7, 0.9), FACE_STOPS)
    inner = mask_of(size, [face_ellipse(0, 0, 0.845)])
    paint(canvas, inner, face_fill)

    # Highlight glinting off the upper-left of the rim.
    glint = []
    for i in range(41):
        a = math.radians(lerp(192, 250, i / 40))
        glint.append(face_point(0.93 * math.cos(a), 0.93 * math.sin(a)))
    ImageDraw.Draw(canvas).line(glint, fill=HIGHLIGHT + (255,), width=int(s(1.0)), joint="curve")

    # Holes through the face; the far wall of each shows as a sliver.
    holes_outline, holes, walls = [], [], []
    for k in range(HOLE_COUNT):
        a = angle + 2 * math.pi * k / HOLE_COUNT
        cu, cv = HOLE_ORBIT * math.cos(a), HOLE_ORBIT * math.sin(a)
        holes_outline.append(face_ellipse(cu, cv, HOLE_RADIUS + 0.035))
        holes.append(face_ellipse(cu, cv, HOLE_RADIUS))
        walls.append(face_ellipse(cu, cv, HOLE_RADIUS, REEL_DEPTH * 0.35))
    paint(canvas, mask_of(size, holes_outline), OUTLINE_DARK)
    hole_mask = mask_of(size, holes)
    paint(canvas, hole_mask, HOLE_WALL)
    paint(canvas, Image.composite(mask_of(size, walls), Image.new("L", size, 0), hole_mask), HOLE_DARK)

    # Hub: a raised boss around the spindle hole.
    paint(canvas, mask_of(size, [face_ellipse(0, 0, HUB_RADIUS + 0.04)]), OUTLINE_DARK)
    hub_fill = linear_gradient(size, face_point(-0.3, -0.3), face_point(0.3, 0.3), HUB_STOPS)
    paint(canvas, mask_of(size, [face_ellipse(0, 0, HUB_RADIUS)]), hub_fill)
    paint(canvas, mask_of(size, [face_ellipse(0, 0, 0.15)]), BOSS)
    paint(canvas, mask_of(size, [face_ellipse(0, 0, 0.075)]), SPINDLE)


def draw_frame(index):
    """Frame `index` drawn oversized (SCALE canvas pixels to a pixel)."""
    size = (s(WIDTH), s(HEIGHT))
    canvas = Image.new("RGBA", size, (0, 0, 0, 0))
    turn = index / FRAMES
    draw_film(canvas, turn * FILM_TRAVEL * SPROCKET_STEP)
    draw_reel(canvas, math.radians(-20) + turn * 2 * math.pi / HOLE_COUNT)
    return canvas


def render_frame(index):
    canvas = draw_frame(index)

    # Box-filter down with premultiplied alpha so edge colours stay true,
    # then snap alpha to fully on or off: GIF has no partial transparency.
    small = canvas.convert("RGBa").resize((WIDTH, HEIGHT), Image.BOX).convert("RGBA")
    alpha = small.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    small.putalpha(alpha)
    return small


def build_gif(frames, path):
    transparent = 255
    # One shared palette for every frame keeps the colours steady while turning.
    sheet = Image.new("RGB", (WIDTH * len(frames), HEIGHT), OUTLINE_DARK)
    for i, frame in enumerate(frames):
        sheet.paste(frame.convert("RGB"), (i * WIDTH, 0), frame.getchannel("A"))
    shared = sheet.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = shared.getpalette()[: 255 * 3]
    palette += [0, 0, 0] * (256 - len(palette) // 3)
    palette[transparent * 3: transparent * 3 + 3] = [255, 0, 255]
    reference = Image.new("P", (1, 1))
    reference.putpalette(palette[: 255 * 3] + list(palette[:3]))

    indexed = []
    for frame in frames:
        opaque = frame.convert("RGB").quantize(palette=reference, dither=Image.Dither.NONE)
        hole = frame.getchannel("A").point(lambda a: 255 if a == 0 else 0)
        opaque.paste(transparent, (0, 0), hole)
        opaque.putpalette(palette)
        opaque.info["transparency"] = transparent
        indexed.append(opaque)

    indexed[0].save(
        path,
        save_all=True,
        append_images=indexed[1:],
        duration=FRAME_MS,
        loop=0,
        disposal=2,
        transparency=transparent,
        optimize=False,
    )


def main():
    out = Path(__file__).resolve().parent / "film_reel.gif"
    build_gif([render_frame(i) for i in range(FRAMES)], out)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
