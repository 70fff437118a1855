"""Reads the allow-lists of the tree's checks: one entry a line,
"path<TAB>name<TAB>why", with "#" lines and blank lines left out. An entry
without its reason stops the check, naming it."""
import sys


def read_allow_list(file, missing_ok=False):
    entries = {}
    try:
        listing = open(file, encoding="utf-8")
    except FileNotFoundError:
        if missing_ok:
            return entries
        raise
    with listing:
        for line in listing:
            if not line.strip() or line.startswith("#"):
                continue
            path, name, why = (line.rstrip("\n").split("\t") + ["", ""])[:3]
            if not why.strip():
                sys.exit(f"{file}: {path} {name}: give the reason it may stay")
            entries[(path, name)] = why
    return entries
