#!/usr/bin/env python3
"""Draws the about box's picture and writes it as an 8-bit BMP file:

  aboutpic.bmp   the product's name in large letters under a sign of two
                 overlapping circles, on a blue gradient

Usage: make_about_art.py OUTPUT_FOLDER
"""
import os
import struct
import sys

# A little wider than the about box, which shows it centred and unscaled.
WIDTH, HEIGHT = 500, 254

# Palette: a 64-step blue gradient for the background, then the colours of
# the sign and the lettering.
GRADIENT_STEPS = 64
TOP, BOTTOM = (12, 34, 92), (46, 104, 184)
ORANGE, TEAL, SPARK, WHITE, PALE, SHADOW = range(GRADIENT_STEPS, GRADIENT_STEPS + 6)
COLOURS = [tuple(TOP[c] + (BOTTOM[c] - TOP[c]) * i // (GRADIENT_STEPS - 1) for c in range(3))
           for i in range(GRADIENT_STEPS)]
COLOURS += [(240, 140, 40), (40, 180, 170), (255, 236, 150), (255, 255, 255), (180, 210, 250), (8, 20, 60)]

# Capitals five pixels wide and seven high; '#' is ink.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "C": [" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    " ": ["     "] * 7,
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[GRADIENT_STEPS * y // height for _ in range(width)] for y in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def disc(self, cx, cy, radius, colour, only_over=None):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
                    continue
                if only_over is None or self.pixels[y][x] == only_over:
                    self.put(x, y, colour)

    def text(self, words, top, scale, spacing, colour, shadow=None):
        width = len(words) * (5 * scale + spacing) - spacing
        left = (self.width - width) // 2
        for offset, ink in ((2, shadow), (0, colour)):
            if ink is None:
                continue
            for index, letter in enumerate(words):
                x0 = left + index * (5 * scale + spacing) + offset
                for row, line in enumerate(GLYPHS[letter]):
                    for column, mark in enumerate(line):
                        if mark != "#":
                            continue
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x0 + column * scale + dx, top + offset + row * scale + dy, ink)

    def dib_rows(self):
        """Bottom-up rows, each padded to four bytes."""
        pad = (-self.width) % 4
        return b"".join(bytes(row) + b"\0" * pad for row in reversed(self.pixels))


def draw():
    canvas = Canvas(WIDTH, HEIGHT)
    # Two packages meeting: where the circles overlap is the conflict.
    centre_y, radius = 78, 46
    canvas.disc(WIDTH // 2 - 28, centre_y, radius, ORANGE)
    for y in range(centre_y - radius, centre_y + radius + 1):
        for x in range(WIDTH // 2 + 28 - radius, WIDTH // 2 + 28 + radius + 1):
            if (x - WIDTH // 2 - 28) ** 2 + (y - centre_y) ** 2 <= radius * radius:
                canvas.put(x, y, SPARK if canvas.pixels[y][x] == ORANGE else TEAL)
    canvas.text("COLLIDEX", 146, 7, 8, WHITE, SHADOW)
    canvas.text("PROFESSIONAL", 212, 3, 5, PALE)
    return canvas


def bmp(canvas):
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, 0, 0, 0, len(COLOURS), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in COLOURS)
    rows = canvas.dib_rows()
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + table + rows


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "aboutpic.bmp"), "wb") as out:
        out.write(bmp(draw()))


if __name__ == "__main__":
    main()
