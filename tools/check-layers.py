#!/usr/bin/env python3
"""Fails when a source includes a header from a layer above its own.

Layers, lowest first: platform, foundation, packagefiles, gui, then the
checker, the installation library and the install engine side by side, and
the command layer on top. The programs stand on what they hold: cxpro's
resources on everything but the installation library, the package program
on nothing of the product. workloads (made-up input that tests and
benchmarks share) stands on packagefiles, and the benchmarks on any layer and
the workloads, never on the tests, save the test-only driver with which
cxpro_bench works cxpro.exe from outside. tests/fixtures builds family files
from their byte layouts alone, so it may include nothing of the product.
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
    "resources": {"platform", "foundation", "packagefiles", "gui", "checker", "install", "script"},
    "package": set(),
    "workloads": {"platform", "foundation", "packagefiles"},
    "bench": {"platform", "foundation", "packagefiles", "gui", "checker", "instlib", "install", "script",
              "workloads"},
    "tests/fixtures": set(),
}
# Single headers a folder may include beyond its layers.
ALSO_ALLOWED = {
    "bench": {"tests/cxpro/cxdriver.h", "tests/cxpro/cxprowindows.h"},
}
PRODUCT = {"foundation", "packagefiles", "gui", "checker", "instlib", "install",
           "script", "package", "resources", "tests", "bench", "workloads"}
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
                if match.group(1) in ALSO_ALLOWED.get(folder, ()):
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
