#!/usr/bin/env python3
"""Fails when the tool bar's pictures are not drawn in the tool bar's order:
the commands make_frame_art.py names its pictures by, slot by slot, must be
the buttons of the tool bar resource in cxpro.rc, separators left out.

Usage: check_toolbar_pictures.py
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True   # nothing left in the source tree
sys.path.insert(0, HERE)
from make_frame_art import BUTTONS  # noqa: E402

# "IDR_MAINFRAME 241 BEGIN version, width, height, count, items... END"
TOOLBAR = re.compile(r"^IDR_MAINFRAME\s+241\s*\n\s*BEGIN\s*\n(.*?)\n\s*END", re.S | re.M)


def tool_bar_buttons(script):
    match = TOOLBAR.search(script)
    if not match:
        return None
    items = [item.strip() for item in match.group(1).replace("\n", " ").split(",") if item.strip()]
    return [item for item in items[4:] if item != "0"]


def main():
    with open(os.path.join(HERE, "..", "cxpro.rc"), encoding="latin-1") as script:
        buttons = tool_bar_buttons(script.read())
    pictures = [command for command, _ in BUTTONS]
    if buttons is None:
        print("cxpro.rc has no tool bar", file=sys.stderr)
        return 1
    if buttons != pictures:
        print(f"tool bar buttons {buttons}\nbut pictures for {pictures}", file=sys.stderr)
        return 1
    print(f"toolbar pictures: {len(pictures)} in the tool bar's order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
