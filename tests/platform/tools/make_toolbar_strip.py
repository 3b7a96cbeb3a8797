#!/usr/bin/env python3
"""Draws the picture strip of the tool bar the class-library tests load: four
16 x 16 pictures side by side (a green plus, a red cross, a blue arrow, a
black square), as a 24-bit BMP. The first two stand on light grey, the last
two on magenta: both show the button face.

Usage: make_toolbar_strip.py OUTPUT_FILE
"""
import struct
import sys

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


def pixel(x, y):
    draw, background = PICTURES[x // SIZE]
    return draw(x % SIZE, y) or background


def main():
    width, height = SIZE * len(PICTURES), SIZE
    rows = b""
    for y in reversed(range(height)):   # bottom-up
        for x in range(width):
            red, green, blue = pixel(x, y)
            rows += bytes((blue, green, red))
        rows += b"\0" * ((-width * 3) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(sys.argv[1], "wb") as out:
        out.write(header + info + rows)


if __name__ == "__main__":
    main()
