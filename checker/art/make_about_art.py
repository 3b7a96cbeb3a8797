#!/usr/bin/env python3
"""Draws the about box's picture and writes it as an 8-bit BMP file:

  aboutpic.bmp   the product's name in large letters under a sign of two
                 overlapping circles, on a blue gradient

Usage: make_about_art.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pictures import Canvas, indexed_bmp, write  # noqa: E402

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


def text(canvas, words, top, scale, spacing, colour, shadow=None):
    """words centred, in GLYPHS scale times as large, over their shadow."""
    width = len(words) * (5 * scale + spacing) - spacing
    left = (canvas.width - width) // 2
    for offset, ink in ((2, shadow), (0, colour)):
        if ink is None:
            continue
        for index, letter in enumerate(words):
            x0 = left + index * (5 * scale + spacing) + offset
            canvas.glyph(x0, top + offset, GLYPHS[letter], ink, scale)


def draw():
    canvas = Canvas(WIDTH, HEIGHT)
    for y in range(HEIGHT):
        canvas.rect(0, y, WIDTH, y + 1, GRADIENT_STEPS * y // HEIGHT)
    # Two packages meeting: where the circles overlap is the conflict.
    centre_y, radius = 78, 46
    canvas.disc(WIDTH // 2 - 28, centre_y, radius, ORANGE)
    for y in range(centre_y - radius, centre_y + radius + 1):
        for x in range(WIDTH // 2 + 28 - radius, WIDTH // 2 + 28 + radius + 1):
            if (x - WIDTH // 2 - 28) ** 2 + (y - centre_y) ** 2 <= radius * radius:
                canvas.put(x, y, SPARK if canvas.pixels[y][x] == ORANGE else TEAL)
    text(canvas, "COLLIDEX", 146, 7, 8, WHITE, SHADOW)
    text(canvas, "PROFESSIONAL", 212, 3, 5, PALE)
    return canvas


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "aboutpic.bmp"), indexed_bmp(draw(), COLOURS))


if __name__ == "__main__":
    main()
