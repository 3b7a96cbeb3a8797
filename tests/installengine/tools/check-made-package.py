#!/usr/bin/env python3
"""The INI file and the link of the machine a package was made on (after.*)
and of the machine it was applied on (applied.*), read by Python's
configparser and Debian's lnkinfo: the two must read the same. The link's
times are those of its target file on each machine and are left out.

    tests/installengine/tools/check-made-package.py OUTPUT_DIR
"""
import configparser
import os
import re
import subprocess
import sys

folder = sys.argv[1]


def ini_entries(name):
    parser = configparser.ConfigParser()
    parser.optionxform = str
    with open(os.path.join(folder, name), encoding="latin-1") as ini:
        parser.read_file(ini)
    return {(s, k): v for s in parser.sections() for k, v in parser.items(s)}


def link_lines(name):
    printed = subprocess.run(["lnkinfo", os.path.join(folder, name)], capture_output=True, text=True,
                             check=True).stdout
    lines = [re.sub(r"\s*:\s+", ": ", line.strip()) for line in printed.splitlines()]
    return [line for line in lines if line and "time" not in line.lower() and not line.startswith("lnkinfo")]


failures = []
made, applied = ini_entries("after.ini"), ini_entries("applied.ini")
if made != applied:
    failures.append(f"INI entries differ: made on {made}, applied {applied}")
if ("Added", "New") not in made:
    failures.append(f"the INI file lacks the program's entry: {made}")
made, applied = link_lines("after.lnk"), link_lines("applied.lnk")
if made != applied:
    failures.append("links differ:\n  made on: " + "\n    ".join(made) + "\n  applied: " + "\n    ".join(applied))
if not any("tool.exe" in line for line in made):
    failures.append("the link does not lead to the program: " + "; ".join(made))
for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(made)} link properties and the INI entries compared")
sys.exit(1 if failures else 0)
