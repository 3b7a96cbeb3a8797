#!/usr/bin/env python3
"""Draws the pictures of the progress dialogs and links and writes them in
the forms the resource compiler takes:

  taskanim.avi   the progress animation: a sheet of paper flying from one
                 folder into another, uncompressed 8-bit frames ('DIB '), one
                 video stream and an index, as the animation control plays it
  handcur.cur    the pointing hand, a 32 x 32 monochrome cursor
  sample.bmp     a small 8-bit picture (a framed landscape) for the bitmap tests

Usage: make_task_art.py OUTPUT_FOLDER
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pictures import Canvas, avi_file, bitmap_info, cur_file, indexed_bmp, indexed_rows, write  # noqa: E402

# The animation's palette; index 0 is the dialog face, the colour the
# control makes transparent.
FACE, BLACK, WHITE, YELLOW, DARK_YELLOW, BLUE, GREY = range(7)
PALETTE = [
    (192, 192, 192), (0, 0, 0), (255, 255, 255), (255, 224, 96),
    (176, 144, 32), (32, 64, 192), (128, 128, 128),
]
ANIM_WIDTH, ANIM_HEIGHT, ANIM_FRAMES = 96, 40, 12
FRAME_MICROSECONDS = 100000


def draw_folder(canvas, x, y):
    canvas.frame(x, y, x + 9, y + 4, YELLOW, DARK_YELLOW)       # tab
    canvas.frame(x, y + 3, x + 24, y + 20, YELLOW, DARK_YELLOW)  # body
    canvas.rect(x + 1, y + 19, x + 24, y + 20, BLACK)           # shadow edge


def draw_sheet(canvas, x, y):
    canvas.frame(x, y, x + 11, y + 14, WHITE, BLACK)
    for line in range(3, 12, 2):
        canvas.rect(x + 2, y + line, x + 9, y + line + 1, BLUE)
    canvas.rect(x + 11, y + 1, x + 12, y + 15, GREY)
    canvas.rect(x + 1, y + 14, x + 12, y + 15, GREY)


def anim_frame(index):
    canvas = Canvas(ANIM_WIDTH, ANIM_HEIGHT, FACE)
    draw_folder(canvas, 2, 18)
    draw_folder(canvas, 70, 18)
    # The sheet rises out of the left folder and falls into the right one on
    # a parabola over the frames.
    t = index / (ANIM_FRAMES - 1)
    x = int(8 + t * (76 - 8))
    y = int(16 - 56 * t * (1 - t))
    draw_sheet(canvas, x, y)
    return canvas


def make_avi():
    frames = [indexed_rows(anim_frame(i)) for i in range(ANIM_FRAMES)]
    return avi_file(ANIM_WIDTH, ANIM_HEIGHT, PALETTE, frames, FRAME_MICROSECONDS)


# The hand: '#' black, '.' white, anything else transparent. Hot spot at the
# tip of the pointing finger.
HAND = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..##
     #..#..#..#.#
  ## #........#.#
 #..##..........#
 #...#..........#
  #..#..........#
   #............#
   #...........#
    #..........#
    #..........#
     #........#
     #........#
     ##########
"""
HAND_HOTSPOT = (6, 0)


def make_cursor():
    rows = HAND.strip("\n").split("\n")
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size):
        line = rows[y] if y < len(rows) else ""
        xor_bits = and_bits = 0
        for x in range(size):
            mark = line[x] if x < len(line) else " "
            bit = 1 << (size - 1 - x)
            if mark == ".":
                xor_bits |= bit
            elif mark != "#":
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    image = bitmap_info(size, size * 2, 1, [(0, 0, 0), (255, 255, 255)], 0)
    image += b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    return cur_file(size, size, HAND_HOTSPOT, image)


def make_sample():
    colours = [(40, 96, 200), (250, 250, 255), (30, 140, 50), (90, 60, 30), (255, 210, 0), (0, 0, 0)]
    sky, cloud, grass, trunk, sun, edge = range(6)
    canvas = Canvas(48, 32, sky)
    canvas.rect(0, 22, 48, 32, grass)
    canvas.rect(36, 4, 42, 10, sun)
    canvas.rect(6, 6, 18, 9, cloud)
    canvas.rect(10, 14, 13, 24, trunk)
    canvas.rect(6, 9, 17, 15, grass)
    canvas.rect(0, 0, 48, 1, edge)
    canvas.rect(0, 31, 48, 32, edge)
    canvas.rect(0, 0, 1, 32, edge)
    canvas.rect(47, 0, 48, 32, edge)
    return indexed_bmp(canvas, colours)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in (("taskanim.avi", make_avi()), ("handcur.cur", make_cursor()), ("sample.bmp", make_sample())):
        write(os.path.join(folder, name), data)


if __name__ == "__main__":
    main()
