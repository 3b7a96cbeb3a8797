#!/usr/bin/env python3
"""Draws the picture strip of the tool bar the class-library tests load: four
16 x 16 pictures side by side (a green plus, a red cross, a blue arrow, a
black square), as a 24-bit BMP. The first two stand on light grey, the last
two on magenta: both show the button face.

Usage: make_toolbar_strip.py OUTPUT_FILE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from pictures import Canvas, true_colour_bmp, write  # noqa: E402

SIZE = 16
GREY, MAGENTA = (192, 192, 192), (255, 0, 255)
GREEN, RED, BLUE, BLACK = (0, 160, 0), (208, 0, 0), (0, 64, 208), (0, 0, 0)


def plus(x, y):
    return GREEN if (6 <= x <= 9 and 2 <= y <= 13) or (2 <= x <= 13 and 6 <= y <= 9) else None


def cross(x, y):
    return RED if 2 <= x <= 13 and 2 <= y <= 13 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1) else None


def arrow(x, y):
    return BLUE if 4 <= x <= 12 and abs(y - 7.5) <= (13 - x) * 0.75 else None


def square(x, y):
    return BLACK if 3 <= x <= 12 and 3 <= y <= 12 else None


PICTURES = [(plus, GREY), (cross, GREY), (arrow, MAGENTA), (square, MAGENTA)]


def draw():
    canvas = Canvas(SIZE * len(PICTURES), SIZE)
    for y in range(canvas.height):
        for x in range(canvas.width):
            draw_picture, background = PICTURES[x // SIZE]
            canvas.put(x, y, draw_picture(x % SIZE, y) or background)
    return canvas


def main():
    write(sys.argv[1], true_colour_bmp(draw(), None))


if __name__ == "__main__":
    main()
