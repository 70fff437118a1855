#!/usr/bin/env python3
"""Finds automation answers built by hand instead of by the shared builders
of foundation/command_answer.h (CommandOk, StatusFirstOk, CommandOutcome,
CommandRefusal and their object forms CommandOkObject and
CommandRefusalObject),
which keep every command's answer in one voice: the members' order, the
"reason" and "message" rules, the text written whatever the bytes. The
libraries below app/ answer commands too (the cache, the tracker,
dictation, ...), so every product folder is read.

These forms are caught, however they are laid out:
  - a JSON member written as {"status", ...} whose value names "ok" or "error";
  - a member set as ["status"] = ..., .at("status") = ... or
    .emplace("status", ...) to a value naming "ok" or "error";
  - a string literal holding "status":"ok" or "status":"error", alone, as
    a piece of a concatenation or spread over literals that follow each
    other (which the compiler joins into one), that is not a reference
    example (the answer that follows an entry's example request after a
    comma).
A value names "ok" or "error" when it holds either literal, or a constant of
the product initialised to one of them. A "status" member of a record that
is not an answer (a row's review status, the export window's status line)
has other values and is not caught.

Usage: scripts/hand_built_answers.py [FILE...]. Without files it reads every
.cpp and .h of the product (not tests/, bench/, fuzz/, build/ or hidden
folders). Prints each finding as path:line and exits 1 when there is one."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Folders that hold no product code.
NOT_PRODUCT = {"tests", "bench", "fuzz"}  # and every build folder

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
OUTCOMES = ("ok", "error")
# How a constant's value is written: = value; (or , for the next name), {value}, (value).
DECLARED = {("=", ";"), ("=", ","), ("{", "}"), ("(", ")")}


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


def declared_constant(toks, k):
    """Whether the name toks[k] is declared const or constexpr: a word of
    that name among the type's words before it."""
    while k > 0 and (toks[k - 1][0] == "word" or toks[k - 1][1] in "*&:<>"):
        k -= 1
        if toks[k][1] in ("const", "constexpr"):
            return True
    return False


def outcome_constants(toks):
    """Constants declared with "ok" or "error" as their value: NAME = "ok";,
    NAME[] = "ok";, NAME{"ok"} or NAME("ok")."""
    names = set()
    for k, (kind, name, _) in enumerate(toks):
        if kind != "word":
            continue
        at = k + 1 + (2 if [token_at(toks, k + 1)[1], token_at(toks, k + 2)[1]] == ["[", "]"] else 0)
        opener, literal, closer = token_at(toks, at), token_at(toks, at + 1), token_at(toks, at + 2)
        if (literal[0] == "lit" and literal[1] in OUTCOMES and (opener[1], closer[1]) in DECLARED
                and declared_constant(toks, k)):
            names.add(name)
    return names


def value_names_outcome(toks, start, constants):
    """Whether the value from `start` (after {"status", or ["status"] =) up to
    the end of the member or statement names "ok" or "error", as a literal
    or through a constant that holds one."""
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
        elif kind == "lit" and value in OUTCOMES:
            return True
        elif kind == "word" and value in constants:
            return True
    return False


def token_at(toks, k):
    return toks[k] if 0 <= k < len(toks) else ("", "", 0)


def expression_start(toks, k):
    """The first token of the concatenation that holds toks[k]: back over
    literals, names, "+", "." and "::" and whole bracketed groups."""
    depth = 0
    while k > 0:
        kind, value, _ = toks[k - 1]
        if kind == "punct" and value in ")]":
            depth += 1
        elif kind == "punct" and value in "([" and depth > 0:
            depth -= 1
        elif depth == 0 and not (kind in ("lit", "word") or value in "+.:"):
            break
        k -= 1
    return k


def is_example_request(toks, comma):
    """Whether the expression before the comma at toks[comma] starts with a
    request line ({"cmd":... without a status), as an entry's example does."""
    first = token_at(toks, expression_start(toks, comma - 1) if comma > 0 else 0)
    return first[0] == "lit" and first[1].lstrip().startswith('{"cmd"') and not ANSWER_TEXT.search(first[1])


def is_reference_example(toks, k):
    """Whether the literal toks[k] is a piece of an entry's example answer."""
    start = expression_start(toks, k)
    return token_at(toks, start - 1)[1] == "," and is_example_request(toks, start - 1)


def status_member_value(toks, k):
    """Where the value set to the "status" literal at toks[k] starts, when
    toks[k] names a member being written; None otherwise."""
    before, after = token_at(toks, k - 1), token_at(toks, k + 1)
    if before[1] == "{" and after[1] == ",":
        return k + 2
    if before[1] == "[" and after[1] == "]" and token_at(toks, k + 2)[1] == "=" and token_at(toks, k + 3)[1] != "=":
        return k + 3
    if before[1] == "(" and token_at(toks, k - 2)[0] == "word":
        call = token_at(toks, k - 2)[1]
        if call in ("emplace", "try_emplace") and after[1] == ",":
            return k + 2
        if (call == "at" and after[1] == ")" and token_at(toks, k + 2)[1] == "="
                and token_at(toks, k + 3)[1] != "="):
            return k + 3
    return None


def joined_literals(toks, k):
    """The text of the literal toks[k] and of those that follow it with nothing
    between: the compiler joins them into one string."""
    pieces = []
    while token_at(toks, k)[0] == "lit":
        pieces.append(toks[k][1])
        k += 1
    return "".join(pieces)


MEMBER_FORMS = {"{": '{"status", ...} member', "[": '["status"] = ...', "(": '.emplace/.at("status") ...'}


def findings(text, constants=frozenset(), toks=None):
    """(offset, form) of each answer built by hand in `text`; `constants` are
    the outcome constants declared in other files."""
    toks = list(tokens(text)) if toks is None else toks
    constants = set(constants) | outcome_constants(toks)
    for k, (kind, value, offset) in enumerate(toks):
        if kind != "lit":
            continue
        if value == "status":
            start = status_member_value(toks, k)
            if start is not None and value_names_outcome(toks, start, constants):
                yield offset, MEMBER_FORMS[toks[k - 1][1]]
        elif token_at(toks, k - 1)[0] != "lit" and ANSWER_TEXT.search(joined_literals(toks, k)):
            if not is_reference_example(toks, k):
                yield offset, "answer text in a literal"


def check(path, text, toks, constants):
    rel = os.path.relpath(path, ROOT)
    for offset, what in findings(text, constants, toks):
        yield f"{rel}:{text.count(chr(10), 0, offset) + 1}: {what}"


def product_files(root):
    """Every .cpp and .h of the product below `root`."""
    paths = []
    for folder, subfolders, names in os.walk(root):
        if folder == root:
            subfolders[:] = [name for name in subfolders if name not in NOT_PRODUCT and not name.startswith("build")]
        subfolders[:] = sorted(name for name in subfolders if not name.startswith("."))
        paths += [os.path.join(folder, name) for name in sorted(names) if name.endswith((".cpp", ".h"))]
    return paths


def main(argv):
    paths = sorted({os.path.abspath(path) for path in argv[1:] or product_files(ROOT)})
    # A constant declared in a header counts in every file that reads it.
    texts = {path: open(path, encoding="utf-8", errors="replace").read()
             for path in set(paths) | set(product_files(ROOT))}
    toks = {path: list(tokens(text)) for path, text in texts.items()}
    constants = set().union(*(outcome_constants(t) for t in toks.values()))
    found = []
    for path in paths:
        if os.path.relpath(path, ROOT) not in EXEMPT:
            found += check(path, texts[path], toks[path], constants)
    for line in found:
        print(line)
    if found:
        print(f"answers built by hand: {len(found)}; CommandOk, StatusFirstOk, CommandOutcome, CommandRefusal and "
              "their object forms build them",
              file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
