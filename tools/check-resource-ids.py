#!/usr/bin/env python3
"""Fails when the resource scripts one program pulls together collide.

A program's script (cxpro.exe's, iwinstlb.dll's, a test program's) includes
the scripts of the layers it links. The resource compiler keeps the first of
two strings under one number without a word, and of two resources of one
type and name it only warns: either way one layer's text or dialog is lost to
the other's. So every string number and every resource (dialog, menu,
bitmap, icon...) by type and name must be one part's alone. An id name (a
control's, a string's, a dialog's, a command's) that two parts' own headers
both define makes the one part's code reach for the other's resource, so
that is a collision too. Control ids by number are each dialog's own: two
layers' dialogs may well use the same.

Each script is read as the resource compiler reads it, through the cross
preprocessor. A program's script is one that includes the script of
another folder; its parts are the scripts it includes, and its own
resources count as one more part.

Usage: check-resource-ids.py SOURCE_ROOT PREPROCESSOR
"""
import pathlib
import re
import subprocess
import sys

RESOURCE_TYPES = {"ACCELERATORS", "AVI", "BITMAP", "CURSOR", "DIALOG", "DIALOGEX", "FONT", "HTML", "ICON", "MENU",
                  "MENUEX", "MESSAGETABLE", "RCDATA", "TOOLBAR", "VERSIONINFO"}
SAME_TYPE = {"DIALOGEX": "DIALOG", "MENUEX": "MENU"}
# Statements of a dialog's or the script's head, never a resource's name.
STATEMENTS = {"CAPTION", "CHARACTERISTICS", "CLASS", "EXSTYLE", "FONT", "LANGUAGE", "MENU", "STYLE", "VERSION"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DEFINE = re.compile(r"^\s*#\s*define\s+(ID[A-Z]?_\w+)\b", re.M)
STRING = re.compile(r'^\s*([^",]+?)\s*,?\s*"')


def value(text):
    """An id as the preprocessor left it: a number (or a sum of numbers) as
    its value, a name in capitals without its quotes."""
    if re.fullmatch(r"[\s\d()+\-*|xXa-fA-FlL]+", text) and re.match(r"\s*\(*\s*\d", text):
        return eval(re.sub(r"(?<=[\da-fA-F])[lL]\b", "", text), {"__builtins__": {}})   # digits and operators only
    return text.strip('"').upper()


def preprocessed(root, preprocessor, script):
    command = [preprocessor, "-E", "-P", "-xc", "-DRC_INVOKED", "-I", str(root), "-I", str(root / "platform"),
               str(root / script)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def resources(text):
    """The string numbers and the (type, name) of every other resource of a
    preprocessed script, each as often as it occurs."""
    found = []
    depth = 0
    in_strings = False
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words == ["BEGIN"] or words == ["{"]:
            depth += 1
            continue
        if words == ["END"] or words == ["}"]:
            depth -= 1
            in_strings = in_strings and depth > 0
            continue
        if depth == 0:
            in_strings = words[0] == "STRINGTABLE"
            if len(words) >= 2 and words[0] not in STATEMENTS and (
                    words[1] in RESOURCE_TYPES or (len(words) == 2 and words[1].isdigit())):
                found.append(("resource " + SAME_TYPE.get(words[1], words[1]), value(words[0])))
        elif depth == 1 and in_strings:
            match = STRING.match(line)
            if match:
                found.append(("string", value(match.group(1))))
    return found


def included_scripts(root, script):
    return [include for include in INCLUDE.findall((root / script).read_text(encoding="latin-1"))
            if include.endswith(".rc") and (root / include).is_file()]


def own_headers(root, script):
    """The headers of the script's own folder that it includes, through the
    scripts it includes."""
    folder = str(pathlib.PurePosixPath(script).parent) + "/"
    found, pending, seen = set(), [script], set()
    while pending:
        current = pending.pop()
        for include in INCLUDE.findall((root / current).read_text(encoding="latin-1")):
            if include in seen or not (root / include).is_file():
                continue
            seen.add(include)
            if include.endswith(".rc"):
                pending.append(include)
            elif include.startswith(folder):
                found.add(include)
    return found


def id_names(root, script):
    return {name for header in own_headers(root, script)
            for name in DEFINE.findall((root / header).read_text(encoding="latin-1"))}


def collisions(program, parts, owners):
    """owners: {part: list of ids}; each id that more than one part holds,
    or one part twice."""
    faults = []
    ids = sorted({i for held in owners.values() for i in held}, key=str)
    for shared in ids:
        holders = [part for part in parts for i in owners[part] if i == shared]
        if len(holders) > 1:
            kind, name = shared
            faults.append(f"{program}: {kind} {name} is in {', '.join(holders)}")
    return faults


def programs(root):
    """Every script outside the build that pulls in another folder's script;
    a layer's script split in files of its own folder is one layer's."""
    for script in sorted(root.rglob("*.rc")):
        relative = script.relative_to(root).as_posix()
        if relative.split("/", 1)[0] == "build":
            continue
        folder = pathlib.PurePosixPath(relative).parent
        parts = included_scripts(root, relative)
        if any(pathlib.PurePosixPath(part).parent != folder for part in parts):
            yield relative, parts


def check(root, preprocessor, program, parts):
    whole = resources(preprocessed(root, preprocessor, program))
    owners = {part: resources(preprocessed(root, preprocessor, part)) for part in parts}
    # The program's own resources: what the whole holds beyond its parts.
    own = list(whole)
    for held in owners.values():
        for i in held:
            if i in own:
                own.remove(i)
    owners[program] = own
    faults = collisions(program, parts + [program], owners)
    names = {part: [("id name", name) for name in id_names(root, part)] for part in parts}
    return faults + collisions(program, parts, names)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    preprocessor = sys.argv[2]
    faults = []
    count = 0
    for program, parts in programs(root):
        faults += check(root, preprocessor, program, parts)
        count += 1
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults or not count:
        return 1
    print(f"resource ids: no two parts of {count} programs' scripts share one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
