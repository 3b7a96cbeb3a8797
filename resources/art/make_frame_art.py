#!/usr/bin/env python3
"""Draws the main window's pictures and writes them in the forms the resource
compiler takes:

  cxpro.ico    the program's icon, 16 x 16 and 32 x 32, 32-bit: two package
               boxes that overlap, red where they collide
  toolbar.bmp  the tool bar's buttons, 16 x 16 each in one 24-bit strip, in
               the tool bar's order: Add, Remove, Start, Stop, Report, About;
               light grey (192, 192, 192) is the background the tool bar
               replaces by the button face

Usage: make_frame_art.py OUTPUT_FOLDER
"""
import os
import struct
import sys

FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (40, 90, 200)
DARK_BLUE = (20, 40, 120)
ORANGE = (240, 150, 30)
DARK_ORANGE = (150, 80, 10)
RED = (210, 30, 30)
GREEN = (30, 150, 50)
GREY = (110, 110, 110)
YELLOW = (250, 220, 80)


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def box(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x, y, x + width, y + width, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)


def draw_icon(size):
    """Transparent pixels are None."""
    c = Canvas(size, size, None)
    s = size / 16.0
    p = lambda v: int(round(v * s))
    c.box(p(1), p(4), p(10), p(13), BLUE, DARK_BLUE)
    c.rect(p(1), p(7), p(10), p(7) + max(1, p(1) // 1), DARK_BLUE)
    c.box(p(6), p(1), p(15), p(10), ORANGE, DARK_ORANGE)
    c.rect(p(6), p(4), p(15), p(4) + max(1, p(1) // 1), DARK_ORANGE)
    c.box(p(6), p(4), p(10), p(10), RED, DARK_ORANGE)
    return c


def draw_buttons():
    c = Canvas(16 * 6, 16, FACE)
    # Add: a package with a green plus.
    c.box(1, 5, 11, 15, BLUE, DARK_BLUE)
    c.rect(9, 1, 11, 9, GREEN); c.rect(6, 4, 14, 6, GREEN)
    # Remove: a package with a red cross.
    x = 16
    c.box(x + 1, 5, x + 11, 15, BLUE, DARK_BLUE)
    c.line(x + 7, 1, x + 14, 8, RED, 2); c.line(x + 14, 1, x + 7, 8, RED, 2)
    # Start: a green triangle.
    x = 32
    for y in range(2, 14):
        half = min(y - 2, 13 - y)
        c.rect(x + 4, y, x + 5 + half, y + 1, GREEN)
    # Stop: a red square.
    x = 48
    c.rect(x + 3, 3, x + 13, 13, FACE)
    c.box(x + 3, 3, x + 13, 13, RED, BLACK)
    # Report: a page with lines.
    x = 64
    c.box(x + 3, 1, x + 13, 15, WHITE, BLACK)
    for y in range(4, 13, 2):
        c.rect(x + 5, y, x + 11, y + 1, BLUE)
    # About: a blue disc with a white "i".
    x = 80
    c.disc(x + 8, 8, 7, BLUE)
    c.rect(x + 7, 3, x + 9, 5, WHITE)
    c.rect(x + 7, 6, x + 9, 13, WHITE)
    return c


def bgr_rows(canvas, background):
    pad = (-canvas.width * 3) % 4
    rows = []
    for row in reversed(canvas.pixels):
        data = b"".join(bytes((b, g, r)) for (r, g, b) in (px or background for px in row))
        rows.append(data + b"\0" * pad)
    return b"".join(rows)


def write_bmp(path, canvas):
    pixels = bgr_rows(canvas, FACE)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


def icon_image(canvas):
    """A 32-bit DIB with alpha, then the AND mask (1 = transparent)."""
    size = canvas.width
    colour = b"".join(
        b"".join(bytes((px[2], px[1], px[0], 255)) if px else b"\0\0\0\0" for px in row)
        for row in reversed(canvas.pixels))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(canvas.pixels):
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def write_ico(path, canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_ico(os.path.join(folder, "cxpro.ico"), [draw_icon(16), draw_icon(32)])
    write_bmp(os.path.join(folder, "toolbar.bmp"), draw_buttons())


if __name__ == "__main__":
    main()
