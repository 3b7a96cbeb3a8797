#!/usr/bin/env python3
"""The INI file the install engine's end-to-end test installed, read by
Python's configparser: the package's keys merged into the file, the file's
own key kept.

    tests/installengine/tools/check-ini.py OUTPUT_DIR
"""
import configparser
import os
import sys

path = os.path.join(sys.argv[1], "apptest.ini")
parser = configparser.ConfigParser()
parser.optionxform = str
with open(path, encoding="latin-1") as ini:
    parser.read_file(ini)
expected = {("Settings", "Keep"): "1", ("Settings", "Key"): "New", ("AppTest", "Added"): "2"}
failures = [f"[{s}] {k}: {parser.get(s, k, fallback=None)!r}, expected {v!r}"
            for (s, k), v in expected.items() if parser.get(s, k, fallback=None) != v]
for failure in failures:
    print(failure, file=sys.stderr)
print(f"{len(expected) - len(failures)} of {len(expected)} INI entries as expected")
sys.exit(1 if failures else 0)
