#!/usr/bin/env python3
"""Finds the function-local mutable statics of the product code that nothing
guards: a `static` inside a function body whose object can change (not
const or constexpr all the way down, not thread_local, not an atomic, a
once flag, a mutex or a condition variable). `static Foo* const x = new Foo`
counts: the pointer stays, the Foo it points at changes.

Such a static is shared by every thread that calls its function. Each one is
either declared for the main thread, its next statement being
DOVRANE_MAIN_THREAD_STATIC(name) (platform/main_thread.h checks every pass in the
builds with the check on), or listed in scripts/function-statics.allow as
path<TAB>name<TAB>why (a lock guards it, or its type is safe across threads).
An entry that no longer matches a static fails the check too.

Product code is every .cpp, .h and .inc outside tests/, bench/, fuzz/,
brand/ (build-time programs) and the build trees.

Usage: scripts/function_statics.py [--all]. Prints each unguarded static as
path:line: name and exits 1 when there is one; --all prints every mutable
function-local static with how it is guarded."""
import os
import re
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from allow_lists import read_allow_list  # noqa: E402


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALLOW = os.path.join(ROOT, "scripts", "function-statics.allow")
SKIPPED = {"tests", "bench", "fuzz", "brand", "scripts", "docs", "packaging", "cmake", "Testing"}
MARK = "DOVRANE_MAIN_THREAD_STATIC"
SAFE_TYPES = re.compile(
    r"\b(atomic|atomic_flag|once_flag|mutex|shared_mutex|recursive_mutex|timed_mutex|"
    r"condition_variable|condition_variable_any)\b")
CLASS_HEAD = re.compile(r"\b(class|struct|union|enum)\b")
NAMESPACE_HEAD = re.compile(r"\bnamespace\b|\bextern\s*$")


def blanked(text):
    """The text with comments, string and character literals and preprocessor
    lines replaced by spaces, every newline kept, so offsets and lines hold."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    j += 1
                j += 1
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c == '"' or (c == "'" and not (i and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def without_template_arguments(text):
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"<[^<>;{}]*>", " ", text)
    return text


def declaration_end(text, start):
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == ";" and depth == 0:
            return i
    return len(text)


def declared(declaration):
    """(name, mutable) of a `static ...` declaration's first declarator."""
    head = declaration
    match = re.search(r"[={;]", head)
    if match:
        head = head[:match.start()]
    # Template arguments first: std::function<void(int)> holds a parenthesis.
    head = without_template_arguments(head)
    match = re.search(r"[(\[]", head)
    if match:
        head = head[:match.start()]
    words = re.findall(r"[A-Za-z_]\w*|[*&]", head)
    if len(words) < 2:
        return None, False
    name = words[-1]
    specifiers = words[1:-1]
    if "thread_local" in specifiers or "constexpr" in specifiers:
        return name, False
    if SAFE_TYPES.search(" ".join(specifiers)) and "*" not in specifiers:
        return name, False
    made = re.search(r"=\s*new\s+([\w:]+)", declaration)
    if made and SAFE_TYPES.search(made.group(1)) and "*" in specifiers and "const" in specifiers:
        return name, False
    # Every level must be const: the object, and what each pointer points at
    # (a reference is fixed by itself; what it names must be const).
    levels = [[]]
    for word in specifiers:
        if word in "*&":
            levels.append([word])
        else:
            levels[-1].append(word)
    for level in levels:
        fixed = "const" in level or level[:1] == ["&"]
        if not fixed:
            return name, True
    return name, False


def scopes(text):
    """Yields (offset, kind) for every `{`, kind being function, class,
    namespace or other, from what stands before it."""
    stack = []
    last = 0
    for i, c in enumerate(text):
        if c == ";":
            last = i + 1
        elif c == "{":
            before = text[last:i]
            inside = stack[-1] if stack else "namespace"
            if inside == "function":
                kind = "function"
            elif NAMESPACE_HEAD.search(before) and "(" not in before:
                kind = "namespace"
            elif CLASS_HEAD.search(before) and "(" not in before:
                kind = "class"
            elif re.search(r"=\s*$", before):
                kind = "other"
            elif re.search(r"[)\]]", before) or (inside == "class" and before.strip() == ""):
                kind = "function"
            else:
                kind = "other"
            stack.append(kind)
            yield i, kind
            last = i + 1
        elif c == "}":
            if stack:
                stack.pop()
            yield i, "end"
            last = i + 1


def statics_of(text):
    """[(line, name, marked)] for the mutable function-local statics."""
    clean = blanked(text)
    found = []
    # The outermost function bodies: a lambda or a local class inside one is part of it.
    function_ranges = []
    open_at = []
    for offset, kind in scopes(clean):
        if kind == "end":
            if open_at:
                start, k = open_at.pop()
                if k == "function" and not any(s == "function" for _, s in open_at):
                    function_ranges.append((start, offset))
        else:
            open_at.append((offset, kind))
    for start, end in function_ranges:
        body = clean[start:end]
        for match in re.finditer(r"(?<![\w:])static\b(?!_)", body):
            at = start + match.start()
            before = clean[:at].rstrip()
            if before and before[-1] not in ";{}:)":
                continue
            stop = declaration_end(clean, at)
            declaration = clean[at:stop]
            if re.match(r"static\s+[\w:<>,\s*&]*\b\w+\s*\([^=]*\)\s*(const\s*)?(noexcept\s*)?$", declaration):
                continue  # a function declared in a body
            name, mutable = declared(declaration)
            if not name or not mutable:
                continue
            following = clean[stop + 1:stop + 1 + 200]
            marked = re.match(r"\s*" + MARK + r"\s*\(\s*" + re.escape(name) + r"\s*\)", following) is not None
            found.append((clean.count("\n", 0, at) + 1, name, marked))
    return found


def product_files():
    for folder, dirs, files in os.walk(ROOT):
        rel_folder = os.path.relpath(folder, ROOT)
        if rel_folder == ".":
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED and not d.startswith(("build", ".")))
        else:
            dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".inc")):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def allowed():
    return read_allow_list(ALLOW, missing_ok=True)


def main():
    show_all = "--all" in sys.argv[1:]
    allow = allowed()
    seen = set()
    bad = 0
    for rel in product_files():
        with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for line, name, marked in statics_of(text):
            listed = (rel, name) in allow
            if listed:
                seen.add((rel, name))
            if show_all:
                how = "main thread" if marked else ("listed" if listed else "UNGUARDED")
                print(f"{rel}:{line}: {name}: {how}")
            elif not marked and not listed:
                print(f"{rel}:{line}: the static \"{name}\" is shared by every thread that calls its function: "
                      f"follow it with {MARK}({name}); or list it with the lock that guards it")
                bad += 1
    for path, name in sorted(set(allow) - seen):
        print(f"{ALLOW}: {path} \"{name}\" is no longer an unmarked mutable static: take it off the list")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
