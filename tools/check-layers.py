#!/usr/bin/env python3
"""Fails when a source includes a header from a layer above its own.

Layers, lowest first: platform, foundation, packagefiles, gui, then the
checker, the installation library and the install engine side by side, and
the command layer on top. tests/fixtures builds family files from their byte
layouts alone, so it may include nothing of the product.
"""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "platform": {"platform"},
    "foundation": {"platform"},
    "packagefiles": {"platform", "foundation"},
    "gui": {"platform", "foundation", "packagefiles"},
    "checker": {"platform", "foundation", "packagefiles", "gui"},
    "instlib": {"platform", "foundation", "packagefiles", "gui"},
    "install": {"platform", "foundation", "packagefiles", "gui"},
    "script": {"platform", "foundation", "packagefiles", "gui", "install"},
    "tests/fixtures": set(),
}
PRODUCT = {"foundation", "packagefiles", "gui", "checker", "instlib", "install",
           "script", "package", "resources", "tests", "bench"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(root, include):
    """The layer an include names: its first folder, platform for the
    stand-ins (included as "mfc/...", "dcl/..."), or local for a bare name."""
    if "/" not in include:
        return "local"
    top = include.split("/", 1)[0]
    if top in PRODUCT:
        return top
    if (root / "platform" / include).exists():
        return "platform"
    return "unknown"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    faults = 0
    for folder, allowed in ALLOWED.items():
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".rc") or not path.is_file():
                continue
            lines = path.read_text(encoding="latin-1").splitlines()
            for number, text in enumerate(lines, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                layer = layer_of(root, match.group(1))
                if layer in allowed or layer in ("local", folder):
                    continue
                print(f"{path.relative_to(root)}:{number}: includes \"{match.group(1)}\" ({layer}), above {folder}",
                      file=sys.stderr)
                faults += 1
    if faults:
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
