#!/usr/bin/env python3
"""Draws the command client's notification-area icons and writes each as an
.ico file with a 16 x 16 and a 32 x 32 picture, 32 bits a pixel with an
alpha channel:

  tray160.ico ... tray167.ico  taking a picture: a camera, its flash turning
  tray168.ico ... tray175.ico  finding changes: two pages, a lens moving
  tray176.ico ... tray183.ico  installing a package: a box, an arrow going in
  tray192.ico ... tray199.ico  removing a package: a box, an arrow coming out
  trayA.ico                    the client at rest: a blue tile with an "A"

Every pixel is opaque.

Each animation's eight frames also carry a ring of eight dots around the
picture, one of them lit, moving on by one place a frame, so that every
frame differs visibly from the one before.

Usage: make_tray_icons.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
SILVER = (192, 192, 192)
NAVY = (0, 0, 128)
BLUE = (40, 90, 200)
YELLOW = (255, 220, 0)
ORANGE = (240, 140, 0)
BROWN = (150, 95, 40)
TAN = (210, 170, 110)
GREEN = (0, 150, 60)
RED = (210, 30, 30)
PAPER = (236, 236, 236)

# The letter A on a 7 x 9 grid.
LETTER_A = [
    "..###..",
    ".#...#.",
    "#.....#",
    "#.....#",
    "#######",
    "#.....#",
    "#.....#",
    "#.....#",
    "#.....#",
]


class Canvas:
    """A 16 x 16 picture, opaque: a notification area may draw a new icon
    over the old one without clearing it first."""

    def __init__(self, background=PAPER):
        self.pixels = [[background] * 16 for _ in range(16)]

    def put(self, x, y, colour):
        if 0 <= x < 16 and 0 <= y < 16:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def disc(self, cx, cy, r, colour):
        for y in range(16):
            for x in range(16):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)


def ring(c, lit):
    """Eight dots around the picture, dot lit in yellow, the others grey."""
    for step in range(8):
        angle = math.pi * 2 * step / 8 - math.pi / 2
        x = round(7.5 + 7 * math.cos(angle))
        y = round(7.5 + 7 * math.sin(angle))
        colour = ORANGE if step == lit else SILVER
        c.put(x, y, colour)
        if step == lit:
            c.put(x + (1 if x < 8 else -1), y, colour)
            c.put(x, y + (1 if y < 8 else -1), colour)


def camera(c, frame):
    c.frame(3, 5, 12, 11, GREY, BLACK)
    c.rect(5, 4, 7, 4, BLACK)
    c.disc(7.5, 8, 2, NAVY)
    c.put(7, 7, WHITE)
    if frame % 2 == 0:
        c.rect(10, 6, 11, 6, YELLOW)


def pages(c, frame):
    c.frame(2, 3, 8, 12, WHITE, BLACK)
    c.frame(7, 4, 13, 13, WHITE, BLACK)
    lens_x = 4 + (frame % 4) * 2
    c.disc(lens_x, 8, 1.6, BLUE)
    c.put(lens_x + 2, 10, BLACK)


def box_with_arrow(c, frame, inward):
    """A box; an arrow moving down into it or up out of it."""
    offset = frame % 4
    colour = GREEN if inward else RED
    if inward:
        top = 1 + offset
        c.rect(7, top, 8, top + 2, colour)
        c.rect(5, top + 3, 10, top + 3, colour)
        c.rect(6, top + 4, 9, top + 4, colour)
    else:
        top = 4 - offset
        c.rect(6, top, 9, top, colour)
        c.rect(5, top + 1, 10, top + 1, colour)
        c.rect(7, top + 2, 8, top + 4, colour)
    c.frame(3, 9, 12, 14, TAN, BROWN)


def rest_icon(c):
    c.frame(1, 1, 14, 14, BLUE, NAVY)
    for row, line in enumerate(LETTER_A):
        for column, mark in enumerate(line):
            if mark == "#":
                c.put(4 + column, 3 + row, WHITE)


def scaled(c, factor):
    return [[c.pixels[y // factor][x // factor] for x in range(16 * factor)] for y in range(16 * factor)]


def dib(pixels):
    """An icon image: BITMAPINFOHEADER, 32-bit BGRA rows bottom-up, an AND
    mask of zeros (nothing transparent)."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pixels):
        for pixel in row:
            colour += bytes((pixel[2], pixel[1], pixel[0], 255))
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + bytes(colour) + mask


def write_icon(path, canvas):
    images = [dib(canvas.pixels), dib(scaled(canvas, 2))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image, size in zip(images, (16, 32)):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, "wb") as f:
        f.write(out)


ANIMATIONS = [
    (160, camera),
    (168, pages),
    (176, lambda c, frame: box_with_arrow(c, frame, True)),
    (192, lambda c, frame: box_with_arrow(c, frame, False)),
]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for first, draw in ANIMATIONS:
        for frame in range(8):
            c = Canvas()
            draw(c, frame)
            ring(c, frame)
            write_icon(os.path.join(folder, "tray%d.ico" % (first + frame)), c)
    c = Canvas(NAVY)
    rest_icon(c)
    write_icon(os.path.join(folder, "trayA.ico"), c)


if __name__ == "__main__":
    main()
