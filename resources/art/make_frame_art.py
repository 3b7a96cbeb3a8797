#!/usr/bin/env python3
"""Draws the main window's pictures and writes them in the forms the resource
compiler takes:

  cxpro.ico    the program's icon, 16 x 16 and 32 x 32, 32-bit: two package
               boxes that overlap, red where they collide
  toolbar.bmp  the tool bar's buttons, 16 x 16 each in one 24-bit strip, in
               the tool bar's order (BUTTONS names each picture's command);
               light grey (192, 192, 192) is the background the tool bar
               replaces by the button face

Usage: make_frame_art.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pictures import Canvas, alpha_icon_image, ico_file, true_colour_bmp, write  # noqa: E402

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


def draw_icon(size):
    """Transparent pixels are None."""
    c = Canvas(size, size, None)
    s = size / 16.0
    p = lambda v: int(round(v * s))
    c.frame(p(1), p(4), p(10), p(13), BLUE, DARK_BLUE)
    c.rect(p(1), p(7), p(10), p(7) + max(1, p(1) // 1), DARK_BLUE)
    c.frame(p(6), p(1), p(15), p(10), ORANGE, DARK_ORANGE)
    c.rect(p(6), p(4), p(15), p(4) + max(1, p(1) // 1), DARK_ORANGE)
    c.frame(p(6), p(4), p(10), p(10), RED, DARK_ORANGE)
    return c


def draw_add(c, x):
    """A package with a green plus."""
    c.frame(x + 1, 5, x + 11, 15, BLUE, DARK_BLUE)
    c.rect(x + 9, 1, x + 11, 9, GREEN); c.rect(x + 6, 4, x + 14, 6, GREEN)


def draw_remove(c, x):
    """A package with a red cross."""
    c.frame(x + 1, 5, x + 11, 15, BLUE, DARK_BLUE)
    c.line([(x + 7, 1), (x + 14, 8)], RED, 2); c.line([(x + 14, 1), (x + 7, 8)], RED, 2)


def draw_start(c, x):
    """A green triangle."""
    for y in range(2, 14):
        half = min(y - 2, 13 - y)
        c.rect(x + 4, y, x + 5 + half, y + 1, GREEN)


def draw_stop(c, x):
    """A red square."""
    c.rect(x + 3, 3, x + 13, 13, FACE)
    c.frame(x + 3, 3, x + 13, 13, RED, BLACK)


def draw_report(c, x):
    """A page with lines."""
    c.frame(x + 3, 1, x + 13, 15, WHITE, BLACK)
    for y in range(4, 13, 2):
        c.rect(x + 5, y, x + 11, y + 1, BLUE)


def draw_about(c, x):
    """A blue disc with a white "i"."""
    c.disc(x + 8, 8, 7, BLUE)
    c.rect(x + 7, 3, x + 9, 5, WHITE)
    c.rect(x + 7, 6, x + 9, 13, WHITE)


# The pictures in the strip's order, each with the command of its button;
# the toolbar_pictures test holds this to the tool bar's order.
BUTTONS = [
    ("ID_FILE_ADD", draw_add),
    ("ID_FILE_REMOVE", draw_remove),
    ("ID_CHECK_START", draw_start),
    ("ID_CHECK_STOP", draw_stop),
    ("ID_CHECK_REPORT", draw_report),
    ("ID_APP_ABOUT", draw_about),
]


def draw_buttons():
    c = Canvas(16 * len(BUTTONS), 16, FACE)
    for slot, (_, draw) in enumerate(BUTTONS):
        draw(c, 16 * slot)
    return c


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    icons = [draw_icon(16), draw_icon(32)]
    write(os.path.join(folder, "cxpro.ico"), ico_file([(i.width, i.height, 0, 32, alpha_icon_image(i)) for i in icons]))
    write(os.path.join(folder, "toolbar.bmp"), true_colour_bmp(draw_buttons(), FACE))


if __name__ == "__main__":
    main()
