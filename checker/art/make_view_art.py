#!/usr/bin/env python3
"""Draws the icons of the checker's views and writes each as an .ico file
with a 16 x 16 and a 32 x 32 picture, 4 bits a pixel in the 16 standard
colours (the views' image lists hold 16-colour images):

  view131.ico  a picture file: a framed landscape
  view132.ico  never checked: a grey dot
  view133.ico  checked, no conflict: a green tick
  view134.ico  being checked: a clock
  view135.ico  check failed: a red cross
  view136.ico  checked, with conflicts: a yellow warning triangle
  view141.ico  a program file entry (view165 when selected)
  view142.ico  a system file entry (view158 when selected)
  view148.ico  the system file conflicts heading
  view150.ico  a package: a brown box
  view151.ico  a rules package: a box with a red band
  view152.ico  a self-installing program: a window with a box
  view155.ico  the program file conflicts heading
  view168.ico  the registry heading and a key (view169 selected, view170 a
               key with a variable)
  view178.ico  a value of binary data: "01" on a cube
  view179.ico  a text value: "ab" on a cube (view180 selected, view181 a
               value with a variable)

Usage: make_view_art.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pictures import Canvas, four_bit_icon_image, ico_file, write  # noqa: E402

# The 16 colours every 4-bit picture of Windows uses, in their order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
(BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
 GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE) = range(16)
CLEAR = None

# 3 x 5 glyphs for the few letters the icons show.
GLYPHS = {
    "a": ["...", "##.", "..#", "###", "#.#", "###"],
    "b": ["#..", "#..", "##.", "#.#", "#.#", "##."],
    "0": [".#.", "#.#", "#.#", "#.#", "#.#", ".#."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", "###"],
    "!": ["#", "#", "#", "#", ".", "#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#", "#.#"],
}


def text(c, x, y, chars, colour):
    for ch in chars:
        c.glyph(x, y, GLYPHS[ch], colour)
        x += len(GLYPHS[ch][0]) + 1


def page(c, fill=WHITE):
    """A sheet with a folded corner."""
    c.frame(3, 1, 13, 15, fill, BLACK)
    c.rect(10, 1, 13, 4, CLEAR)
    c.line([(10, 1), (10, 4), (13, 4)], BLACK)
    c.line([(10, 1), (13, 4)], GREY)


def program_page(c, title):
    page(c)
    c.rect(4, 6, 12, 8, title)
    c.rect(4, 8, 12, 13, SILVER)
    c.line([(4, 13), (11, 13)], GREY)


def gear(c, cx, cy, colour):
    c.disc(cx, cy, 3, colour)
    for dx, dy in ((0, -4), (0, 4), (-4, 0), (4, 0)):
        c.put(cx + dx, cy + dy, colour)
    c.disc(cx, cy, 1, WHITE)


def system_page(c, shade):
    page(c, shade)
    gear(c, 8, 9, NAVY)


def box(c, body, edge, band=None):
    c.frame(1, 5, 15, 15, body, edge)
    c.rect(1, 3, 15, 6, edge)
    c.rect(2, 4, 14, 5, body)
    c.rect(7, 3, 9, 15, edge)
    if band is not None:
        c.rect(2, 9, 14, 11, band)


def folder(c, fill, edge):
    c.frame(1, 3, 7, 6, fill, edge)
    c.frame(1, 5, 15, 14, fill, edge)


def key(c, colour, edge):
    c.disc(4, 8, 3, colour)
    c.disc(4, 8, 1, edge)
    c.rect(7, 7, 15, 10, colour)
    c.line([(7, 7), (14, 7)], edge)
    c.rect(11, 10, 13, 12, colour)
    c.rect(13, 10, 15, 13, colour)


def cube(c, label, face):
    c.frame(1, 4, 12, 15, face, BLACK)
    c.line([(1, 4), (4, 1), (15, 1), (12, 4)], BLACK)
    c.rect(5, 2, 14, 4, SILVER)
    c.line([(15, 1), (15, 12), (12, 15)], BLACK)
    c.rect(12, 4, 15, 13, GREY)
    text(c, 2, 7, label, BLACK)


def variable_mark(c):
    c.frame(10, 10, 16, 16, YELLOW, BLACK)
    c.put(12, 12, BLACK)
    c.put(13, 13, BLACK)
    c.put(12, 14, BLACK)


def selected_mark(c):
    c.rect(0, 0, 4, 4, CLEAR)
    c.frame(0, 0, 4, 4, AQUA, NAVY)


def draw_picture(c):
    c.frame(0, 2, 16, 14, OLIVE, MAROON)
    c.rect(2, 4, 14, 12, AQUA)
    c.disc(11, 6, 1, YELLOW)
    c.rect(2, 9, 14, 12, GREEN)
    c.line([(2, 9), (6, 6), (9, 9)], GREEN, 2)


def draw_never(c):
    c.disc(7, 8, 4, GREY)
    c.disc(7, 8, 2, SILVER)


def draw_tick(c):
    c.line([(2, 8), (6, 12), (13, 3)], GREEN, 2)


def draw_clock(c):
    c.disc(7, 8, 6, BLACK)
    c.disc(7, 8, 5, WHITE)
    c.line([(7, 8), (7, 4)], BLACK)
    c.line([(7, 8), (10, 10)], BLUE)


def draw_cross(c):
    c.line([(3, 3), (12, 12)], RED, 2)
    c.line([(12, 3), (3, 12)], RED, 2)


def draw_warning(c):
    for row in range(12):
        half = row // 2
        c.rect(7 - half, 2 + row, 9 + half, 3 + row, YELLOW)
    c.line([(7, 2), (1, 14), (14, 14), (8, 2)], OLIVE)
    text(c, 7, 6, "!", BLACK)


def draw_self_installing(c):
    c.frame(0, 1, 16, 15, WHITE, BLACK)
    c.rect(1, 2, 15, 4, NAVY)
    c.frame(4, 7, 12, 14, OLIVE, MAROON)
    c.rect(7, 7, 9, 14, MAROON)


def draw_heading(c, picture):
    folder(c, YELLOW, OLIVE)
    picture(c)


ICONS = {
    131: draw_picture,
    132: draw_never,
    133: draw_tick,
    134: draw_clock,
    135: draw_cross,
    136: draw_warning,
    141: lambda c: program_page(c, NAVY),
    165: lambda c: (program_page(c, NAVY), selected_mark(c)),
    142: lambda c: system_page(c, WHITE),
    158: lambda c: (system_page(c, WHITE), selected_mark(c)),
    148: lambda c: draw_heading(c, lambda c: gear(c, 9, 9, NAVY)),
    155: lambda c: draw_heading(c, lambda c: c.frame(5, 7, 13, 13, SILVER, NAVY)),
    150: lambda c: box(c, OLIVE, MAROON),
    151: lambda c: (box(c, OLIVE, MAROON, RED), text(c, 11, 9, "R", WHITE)),
    152: draw_self_installing,
    168: lambda c: key(c, YELLOW, OLIVE),
    169: lambda c: (key(c, YELLOW, OLIVE), selected_mark(c)),
    170: lambda c: (key(c, YELLOW, OLIVE), variable_mark(c)),
    178: lambda c: cube(c, "01", AQUA),
    179: lambda c: cube(c, "ab", WHITE),
    180: lambda c: (cube(c, "ab", WHITE), selected_mark(c)),
    181: lambda c: (cube(c, "ab", WHITE), variable_mark(c)),
}


def icon_file(canvas):
    """The picture at 16 x 16 and at 32 x 32."""
    images = [canvas, canvas.scaled(2)]
    return ico_file([(i.width, i.height, 16, 4, four_bit_icon_image(i, PALETTE)) for i in images])


def main():
    folder_out = sys.argv[1]
    os.makedirs(folder_out, exist_ok=True)
    for number, draw in ICONS.items():
        canvas = Canvas(16, 16, CLEAR)
        draw(canvas)
        write(os.path.join(folder_out, "view%d.ico" % number), icon_file(canvas))


if __name__ == "__main__":
    main()
