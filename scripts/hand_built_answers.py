#!/usr/bin/env python3
"""Finds automation answers built by hand instead of by the shared builders
of foundation/command_answer.h (CommandOk, StatusFirstOk, CommandOutcome,
CommandRefusal and their object forms CommandOkObject and
CommandRefusalObject),
which keep every command's answer in one voice: the members' order, the
"reason" and "message" rules, the text written whatever the bytes. The
libraries below app/ answer commands too (the cache, the tracker,
dictation, ...), so every product folder is read.

Three forms are caught, however they are laid out:
  - a JSON member written as {"status", ...} whose value names "ok" or "error";
  - a member set as ["status"] = ... to a value naming "ok" or "error";
  - a string literal holding "status":"ok" or "status":"error" that is not a
    reference example or text (those follow the example request in an
    entry after a comma, or a piece of their text after "+" or a literal).
A "status" member of a record that is not an answer (a row's review status,
the export window's status line) has other values and is not caught.

Usage: scripts/hand_built_answers.py [FILE...]. Without files it reads every
.cpp and .h of the product (not tests/, bench/, fuzz/, build/ or hidden
folders). Prints each finding as path:line and exits 1 when there is one."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Folders that hold no product code.
NOT_PRODUCT = {"tests", "bench", "fuzz", "build"}

# Files that write the answer line themselves, and why.
EXEMPT = {
    # The builders.
    "foundation/command_answer.cpp",
    # "status" answers the whole snapshot, written with its members' kept
    # texts spliced in rather than read back into JSON.
    "app/automation/status/status_snapshot.cpp",
}

RAW = re.compile(r'R"([^(\s]{0,16})\(')
ANSWER_TEXT = re.compile(r'"status"\s*:\s*"(ok|error)"')


def tokens(text):
    """(kind, value, offset): kind "lit" (the literal's text, escapes kept
    as written but \\" read as "), or "punct"/"word"; comments are skipped."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif (raw := RAW.match(text, i)) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, raw.end())
            end = n if end < 0 else end
            yield "lit", text[raw.end():end], i
            i = end + len(close)
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield "lit", text[i + 1:j].replace('\\"', '"'), i
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c.isspace():
            i += 1
        elif c.isalnum() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            yield "word", text[i:j], i
            i = j
        else:
            yield "punct", c, i
            i += 1


def value_names_outcome(toks, start):
    """Whether the value from `start` (after {"status", or ["status"] =) up to
    the end of the member or statement names "ok" or "error"."""
    depth = 0
    for kind, value, _ in toks[start:]:
        if kind == "punct" and value in "{([":
            depth += 1
        elif kind == "punct" and value in "})]":
            if depth == 0:
                return False
            depth -= 1
        elif kind == "punct" and value in ",;" and depth == 0:
            return False
        elif kind == "lit" and value in ("ok", "error"):
            return True
    return False


def findings(text):
    toks = list(tokens(text))
    for k, (kind, value, offset) in enumerate(toks):
        before = toks[k - 1] if k > 0 else ("", "", 0)
        after = toks[k + 1] if k + 1 < len(toks) else ("", "", 0)
        if kind == "lit" and value == "status":
            if before[1] == "{" and after[1] == "," and value_names_outcome(toks, k + 2):
                yield offset, '{"status", ...} member'
            elif (before[1] == "[" and after[1] == "]" and k + 2 < len(toks) and toks[k + 2][1] == "="
                  and toks[k + 3][1] != "=" and value_names_outcome(toks, k + 3)):
                yield offset, '["status"] = ...'
        elif kind == "lit" and ANSWER_TEXT.search(value) and not (before[0] == "lit" or before[1] in ",+"):
            yield offset, "answer text in a literal"


def check(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    rel = os.path.relpath(path, ROOT)
    for offset, what in findings(text):
        yield f"{rel}:{text.count(chr(10), 0, offset) + 1}: {what}"


def product_files(root):
    """Every .cpp and .h of the product below `root`."""
    paths = []
    for folder, subfolders, names in os.walk(root):
        if folder == root:
            subfolders[:] = [name for name in subfolders if name not in NOT_PRODUCT]
        subfolders[:] = sorted(name for name in subfolders if not name.startswith("."))
        paths += [os.path.join(folder, name) for name in sorted(names) if name.endswith((".cpp", ".h"))]
    return paths


def main(argv):
    paths = argv[1:] or product_files(ROOT)
    found = []
    for path in sorted(paths):
        if os.path.relpath(os.path.abspath(path), ROOT) not in EXEMPT:
            found += check(path)
    for line in found:
        print(line)
    if found:
        print(f"answers built by hand: {len(found)}; CommandOk, StatusFirstOk, CommandOutcome, CommandRefusal and "
              "their object forms build them",
              file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
