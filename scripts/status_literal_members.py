#!/usr/bin/env python3
"""Finds members of the automation reports (the "status" answer and the
records it is made of) that are answered by a literal: a member whose every
write in its file gives the same one of nullptr, true, false, json(),
json::array(), "" or a bare number, so that it says the same whatever the
interface drew. A member also written from a value, or given two different
literals (an early {"open", false} beside {"open", true}), is not caught.

These writes are read, however they are spaced:
  - {"name", literal} inside a brace list;
  - ["name"] = literal;
and a member pushed to or indexed later (["name"].push_back(...),
["name"][...]) counts as written from a value.

Every .cpp of app/ is read: that is where the reports are put together.
scripts/status-literal-members.allow lists the members that may stay, one a
line as path<TAB>member<TAB>why; an entry that no longer matches a finding
fails the check too, so the list keeps only what is still true.

Usage: scripts/status_literal_members.py. Prints each finding as
path:line: member and exits 1 when there is one."""
import os
import re
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from allow_lists import read_allow_list  # noqa: E402


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALLOW = os.path.join(ROOT, "scripts", "status-literal-members.allow")

LITERAL = r'(nullptr|true|false|json\(\)|(?:nlohmann::)?json::array\(\)|""|-?\d+(?:\.\d+)?f?)'
IN_BRACES = re.compile(r'\{\s*"([a-z_][a-z0-9_]*)"\s*,\s*' + LITERAL + r'\s*\}')
ASSIGNED = re.compile(r'\[\s*"([a-z_][a-z0-9_]*)"\s*\]\s*=\s*' + LITERAL + r'\s*;')
# Any write of a member: the name, then its value.
ANY_BRACES = re.compile(r'\{\s*"([a-z_][a-z0-9_]*)"\s*,\s*([^{}]*?|\{[^{}]*\})\s*\}')
ANY_ASSIGNED = re.compile(r'\[\s*"([a-z_][a-z0-9_]*)"\s*\]\s*=\s*([^;]+);')
# A member filled after it is made: pushed to, or its own members set.
FILLED = re.compile(r'\[\s*"([a-z_][a-z0-9_]*)"\s*\]\s*(?:\.\s*(?:push_back|emplace_back|update|insert)\s*\(|\[)')


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def normal(value):
    return re.sub(r"\s+", "", value).replace("nlohmann::", "")


def findings_of(path, text):
    """[(line, member)] for the members whose every write is one literal."""
    text = without_comments(text)
    values = {}
    for pattern in (ANY_BRACES, ANY_ASSIGNED):
        for match in pattern.finditer(text):
            values.setdefault(match.group(1), set()).add(normal(match.group(2)))
    for match in FILLED.finditer(text):
        values.setdefault(match.group(1), set()).add("filled")
    found = []
    for pattern in (IN_BRACES, ASSIGNED):
        for match in pattern.finditer(text):
            name = match.group(1)
            if values.get(name) == {normal(match.group(2))}:
                found.append((text.count("\n", 0, match.start()) + 1, name))
    return sorted(set(found))


def allowed():
    return read_allow_list(ALLOW)


def main():
    allow = allowed()
    seen = set()
    bad = 0
    for folder, dirs, files in os.walk(os.path.join(ROOT, "app")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".cpp"):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, ROOT)
            with open(full, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for line, member in findings_of(rel, text):
                if (rel, member) in allow:
                    seen.add((rel, member))
                    continue
                print(f"{rel}:{line}: \"{member}\" is answered by a literal, not from what was drawn")
                bad += 1
    for path, member in sorted(set(allow) - seen):
        print(f"{ALLOW}: {path} \"{member}\" is no longer answered by a literal: take it off the list")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
