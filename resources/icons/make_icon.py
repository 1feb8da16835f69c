#!/usr/bin/env python3
"""Draws the vexarview window icon and writes it as a multi-image .ico.

The picture: two camera bodies side by side, each with a lens, whose viewing
rays meet in a small target in front of them. Every size is drawn from the
same vector description with 4 x 4 supersampling, so the small images stay
crisp. Output: 16, 24, 32, 48 px square and one 215 x 210 px image, all as
32-bit BGRA bitmaps with alpha. Standard library only.

    python3 resources/icons/make_icon.py [output.ico]
"""

import math
import struct
import sys
from pathlib import Path

SIZES = [(16, 16), (24, 24), (32, 32), (48, 48), (215, 210)]
SUPERSAMPLE = 4

BODY = (38, 62, 92)        # dark slate blue
LENS = (120, 190, 235)     # light blue glass
RIM = (230, 236, 242)      # lens rim
RAY = (240, 150, 40)       # orange viewing rays and target


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) - half_width


def camera(px, py, cx):
    """Colour of one camera at unit-square point (px, py), or None."""
    if circle(px, py, cx, 0.66, 0.105) <= 0:
        return LENS
    if circle(px, py, cx, 0.66, 0.145) <= 0:
        return RIM
    body = rounded_box(px, py, cx, 0.66, 0.2, 0.17, 0.05)
    finder = rounded_box(px, py, cx - 0.07, 0.47, 0.07, 0.04, 0.02)
    if min(body, finder) <= 0:
        return BODY
    return None


def shade(px, py):
    """RGBA colour of the picture at a point of the unit square (y down)."""
    for cx in (0.26, 0.74):
        colour = camera(px, py, cx)
        if colour:
            return colour + (255,)
    target = (0.5, 0.13)
    if circle(px, py, *target, 0.075) <= 0 and circle(px, py, *target, 0.035) > 0:
        return RAY + (255,)
    for cx in (0.26, 0.74):
        if segment(px, py, cx, 0.5, target[0], target[1] + 0.075, 0.022) <= 0:
            return RAY + (255,)
    return (0, 0, 0, 0)


def render(width, height):
    """Rows of premultiplied-free RGBA tuples, top row first."""
    scale = float(max(width, height))
    off_x = (scale - width) / 2.0
    off_y = (scale - height) / 2.0
    n = SUPERSAMPLE
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    px = (x + off_x + (sx + 0.5) / n) / scale
                    py = (y + off_y + (sy + 0.5) / n) / scale
                    cr, cg, cb, ca = shade(px, py)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(a / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(width, height, rows):
    """ICO image data: BITMAPINFOHEADER, bottom-up BGRA pixels, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(pixels) + bytes(mask)


def write_ico(path, images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for (width, height), data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(data), offset)
        offset += len(data)
    Path(path).write_bytes(directory + entries + b"".join(data for _, data in images))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("orv.ico")
    images = [((w, h), bitmap(w, h, render(w, h))) for w, h in SIZES]
    write_ico(out, images)
    print(f"wrote {out} with {len(images)} images")


if __name__ == "__main__":
    main()
