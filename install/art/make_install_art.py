#!/usr/bin/env python3
"""Draws the pictures of the install's message dialog and writes them in the
forms the resource compiler takes:

  applymsg.bmp   the default picture above a message: an open parcel on a
                 blue band, 8-bit
  applymsg.avi   the animation under the during-message: a parcel sends its
                 contents, one piece after the other, into a computer;
                 uncompressed 8-bit frames ('DIB '), as the animation control
                 plays them

Usage: make_install_art.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pictures import Canvas, avi_file, indexed_bmp, indexed_rows, write  # noqa: E402

# One palette for both; index 0 is the dialog face, the colour the animation
# control makes transparent.
FACE, BLACK, WHITE, CARTON, CARTON_DARK, TAPE, BLUE, BLUE_DARK, SCREEN, GREY, GREEN = range(11)
PALETTE = [
    (192, 192, 192), (0, 0, 0), (255, 255, 255), (214, 164, 96), (150, 104, 48), (244, 226, 160),
    (48, 96, 184), (24, 52, 120), (96, 200, 240), (128, 128, 128), (40, 160, 72),
]

ANIM_WIDTH, ANIM_HEIGHT, ANIM_FRAMES = 160, 40, 16
FRAME_MICROSECONDS = 90000


def draw_parcel(canvas, x, y, open_flaps):
    """A carton 28 wide and 20 high with its top at y."""
    canvas.frame(x, y, x + 28, y + 20, CARTON, CARTON_DARK)
    canvas.rect(x + 12, y + 1, x + 16, y + 19, TAPE)
    if open_flaps:
        canvas.line([(x, y), (x - 6, y - 6)], CARTON_DARK, 2)
        canvas.line([(x + 27, y), (x + 33, y - 6)], CARTON_DARK, 2)


def draw_computer(canvas, x, y):
    """A monitor 30 wide and 22 high on a foot, its top at y."""
    canvas.frame(x, y, x + 30, y + 22, GREY, BLACK)
    canvas.frame(x + 3, y + 3, x + 27, y + 18, SCREEN, BLACK)
    canvas.rect(x + 12, y + 22, x + 18, y + 26, GREY)
    canvas.frame(x + 6, y + 26, x + 24, y + 29, GREY, BLACK)


def draw_piece(canvas, x, y, colour):
    canvas.frame(x, y, x + 7, y + 7, colour, BLACK)


def anim_frame(index):
    canvas = Canvas(ANIM_WIDTH, ANIM_HEIGHT, FACE)
    draw_parcel(canvas, 10, 16, True)
    draw_computer(canvas, 120, 8)
    # Two pieces travel at once, half a trip apart, on a flat arc.
    for offset, colour in ((0.0, BLUE), (0.5, GREEN)):
        t = (index / ANIM_FRAMES + offset) % 1.0
        x = int(20 + t * (128 - 20))
        y = int(18 - 48 * t * (1 - t))
        draw_piece(canvas, x, y, colour)
    return canvas


def make_avi():
    frames = [indexed_rows(anim_frame(i)) for i in range(ANIM_FRAMES)]
    return avi_file(ANIM_WIDTH, ANIM_HEIGHT, PALETTE, frames, FRAME_MICROSECONDS)


def make_picture():
    canvas = Canvas(200, 72, BLUE)
    canvas.rect(0, 60, 200, 72, BLUE_DARK)
    canvas.rect(0, 0, 200, 1, BLUE_DARK)
    # The parcel, opened, three pieces rising out of it.
    canvas.frame(72, 30, 128, 66, CARTON, CARTON_DARK)
    canvas.rect(96, 31, 104, 65, TAPE)
    canvas.line([(72, 30), (60, 18)], CARTON_DARK, 3)
    canvas.line([(125, 30), (137, 18)], CARTON_DARK, 3)
    for x, y, colour in ((82, 14, SCREEN), (96, 6, WHITE), (110, 16, GREEN)):
        canvas.frame(x, y, x + 10, y + 10, colour, BLACK)
    return indexed_bmp(canvas, PALETTE)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "applymsg.avi"), make_avi())
    write(os.path.join(folder, "applymsg.bmp"), make_picture())


if __name__ == "__main__":
    main()
