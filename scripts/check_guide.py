#!/usr/bin/env python3
"""Checks what the guide says against the program, where a script can:

- every key chord a page names (Ctrl+Shift+L) is a default chord, and one
  written right after a command's or a menu entry's name, as in
  `View › Contact Sheet Layout (Ctrl+Shift+L)`, is that one's chord;
- every menu path a page names (`File › Export Notes as CSV...`) is in the
  menu bar;
- every environment variable and every command-line option a page names is
  read by the code;
- every variable the programs' code reads (std::getenv and GetEnvironmentValue,
  with a literal name, a named constant, a loop over names or a function that
  passes its name on) is listed in --help, and every variable --help lists is
  read by the code.

Usage: check_guide.py FACTS_PROGRAM [--code FOLDER] [PAGE.md]...
(pages by default: README.md and docs/guide/*.md; the code by default: this
checkout). FACTS_PROGRAM is build/docs/generators/dovrane_guide_facts. Exits 1
with one line per wrong claim.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ARROW = " \u203a "
MODIFIER = r"(?:Ctrl|Shift|Alt)"
CHORD = re.compile(rf"\b{MODIFIER}(?:\+{MODIFIER})*\+(?!{MODIFIER}\b)([A-Za-z0-9]+|[\[\]\\,./`;'=-])")
# Chords that are no command of the key map: pointer gestures, keys of a text
# field, and the jump between drawn frames, which is Ctrl held on the
# frame-step keys.
NOT_COMMANDS = {"Ctrl+click", "Shift+click", "Alt+drag", "Alt+arrows", "Ctrl+Enter", "Ctrl+Left", "Ctrl+Right"}
# The environment's names: the program's own prefixes and the system's
# variables it reads, in backticks or after a "$".
PREFIXES = r"(?:DOVRANE|DOVRANEPLAYER|QJ|KVOR|XDG|LC|LP|CCACHE|SSL|HTTPS?|NO|DBUS|WAYLAND)"
NAME = rf"(?:{PREFIXES}(?:_[A-Z0-9]+|_<[A-Z]+>)+_?\*?|HOME|PATH|USER|APPDATA|LOCALAPPDATA|DISPLAY|LANG|TMPDIR)"
VARIABLE = re.compile(rf"`\$?({NAME})`|\$({NAME})\b")
OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*)")


def facts_of(program):
    keys, menus, options = {}, {}, set()
    Facts.variables = set()
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        kind, _, rest = line.partition("\t")
        if kind == "key":
            chord, _, command = rest.partition("\t")
            keys.setdefault(chord, set()).add(command)
        elif kind == "menu":
            path, _, shortcut = rest.partition("\t")
            menus[path] = shortcut
        elif kind == "option":
            options.add(rest)
        elif kind == "variable":
            Facts.variables.add(rest)
    return keys, menus, options


def source_texts():
    """Every file of the tree but the documents and the test bodies: what
    "read by the code" is checked against."""
    texts = []
    for folder in ROOT.iterdir():
        if folder.name.startswith((".", "build")) or folder.name == "docs" or folder.suffix == ".md":
            continue
        files = [folder] if folder.is_file() else folder.rglob("*")
        for path in files:
            if path.stem.endswith("_test"):
                continue
            if path.is_file() and path.suffix in (".cpp", ".h", ".sh", ".cmake", ".txt", ".py", ".in"):
                texts.append(path.read_text(encoding="utf-8", errors="replace"))
    return "\n".join(texts)


def plain(text):
    return text.replace("**", "").replace("`", "").replace('"', "")


def check_menus(block, menus, titles, wrong):
    """The menu paths the block names, each with the text after it."""
    text = plain(block)
    for title in titles:
        for found in re.finditer(re.escape(title + ARROW), text):
            start = found.start()
            if (start > 0 and text[start - 1].isalnum()) or text[:start].endswith(ARROW.lstrip()):
                continue
            path, rest = title, text[start + len(title):]
            while rest.startswith(ARROW):
                children = [m for m in menus if m.startswith(path + ARROW) and ARROW not in m[len(path + ARROW):]]
                if not children:
                    break  # an entry that opens a window: what follows names the window's parts
                rest = rest[len(ARROW):]
                labels = sorted((m[len(path + ARROW):] for m in children), key=len, reverse=True)
                label = next((l for l in labels if rest.startswith(l)), None)
                if label is None:
                    wrong.append(f"no menu entry {path}{ARROW}{rest[:40]}")
                    break
                path, rest = path + ARROW + label, rest[len(label):]
            yield path, rest


def chord_after(rest):
    match = re.match(r"\s*\((" + CHORD.pattern + r")", rest)
    return match.group(1) if match else None


def check_block(block, facts, commands, titles, wrong):
    keys, menus, options = facts
    for path, rest in check_menus(block, menus, titles, wrong):
        chord = chord_after(rest)
        shown = menus.get(path, "")
        if chord and shown not in ("", "Unbound") and chord not in shown.split("  or  "):
            wrong.append(f"{path} is {shown}, not {chord}")
    text = plain(block)
    for match in CHORD.finditer(text):
        chord = match.group(0)
        if chord in NOT_COMMANDS or text[match.end():match.end() + 1].isalpha():
            continue
        if chord not in keys:
            wrong.append(f"{chord} is no default key")
            continue
        before = text[:match.start()].rstrip()
        if not before.endswith("("):
            continue
        before = before[:-1].rstrip()
        for name, chords in commands.items():
            if before.endswith(name) and chord not in chords:
                wrong.append(f"{chord} is not the key of {name} ({' or '.join(sorted(chords))})")
    for match in VARIABLE.finditer(block):
        name = match.group(1) or match.group(2)
        probe = name.split("<")[0].rstrip("*")
        if probe not in facts.code:
            wrong.append(f"the variable {name} is read nowhere")
    for match in OPTION.finditer(block):
        option = match.group(1)
        if option not in options and option not in facts.code:
            wrong.append(f"the option {option} is read nowhere")


def blocks_of(page):
    """The page's paragraphs, list items and table rows, each as one text with
    its first line's number; code blocks are left out."""
    block, first, fenced = [], 0, False
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines() + [""], 1):
        if line.startswith("```"):
            fenced = not fenced
            continue
        starts = not line.strip() or line.startswith("|") or re.match(r"\s*([-*]|\d+\.) ", line) or line.startswith("#")
        if block and starts:
            yield first, " ".join(part.strip() for part in block)
            block = []
        if fenced or not line.strip() or (not block and line.startswith("    ")):
            continue
        if not block:
            first = number
        block.append(line)


class Facts(tuple):
    code = ""
    variables = set()


# Folders of the checkout that are not the three programs: what they read of
# the environment is no business of --help.
NOT_PROGRAMS = {"docs", "tests", "bench", "fuzz", "scripts", "brand", "cmake", "packaging"}
ENVIRONMENT_CALL = re.compile(r"(?:\bstd::)?\b(getenv|GetEnvironmentValue)\s*\(")
LITERAL = re.compile(r'^"([A-Za-z_][A-Za-z0-9_]*)"$')
NAME_PIECE = re.compile(r'"([A-Z0-9_]+)"')


def program_sources(root):
    """The programs' C++ files under `root`, as {path: text}."""
    sources = {}
    for folder in sorted(root.iterdir()):
        if not folder.is_dir() or folder.name.startswith((".", "build")) or folder.name in NOT_PROGRAMS:
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                sources[path] = path.read_text(encoding="utf-8", errors="replace")
    return sources


def arguments_at(text, start):
    """The top-level arguments of the call whose "(" is just before `start`."""
    depth, quoted, items, current = 0, False, [], ""
    for at in range(start, len(text)):
        c = text[at]
        if quoted:
            quoted = not (c == '"' and text[at - 1] != "\\")
        elif c == '"':
            quoted = True
        elif c in "({[":
            depth += 1
        elif c in ")}]":
            if depth == 0:
                return items + [current.strip()]
            depth -= 1
        elif c == "," and depth == 0:
            items.append(current.strip())
            current = ""
            continue
        current += c
    return items + [current.strip()]


class EnvironmentReads:
    """The variables the programs read, each with a file that reads it; a name
    built around a value reads as DOVRANE_TRACKER_<>_SECRET."""

    def __init__(self, sources):
        self.sources = sources
        self.everything = "\n".join(sources.values())
        self.names = {}

    def collect(self):
        for path, text in self.sources.items():
            for call in ENVIRONMENT_CALL.finditer(text):
                arguments = arguments_at(text, call.end())
                argument = arguments[0] if call.group(1) == "getenv" else arguments[-1]
                for name in self.resolve(argument, path, text, call.start(), set()):
                    self.names.setdefault(name, path)
        return self.names

    def resolve(self, expression, path, text, at, seen):
        expression = expression.removesuffix(".c_str()").strip()
        literal = LITERAL.match(expression)
        if literal:
            return {literal.group(1)}
        if "const char" in expression or "std::string" in expression:
            return set()  # the declaration of a function that takes a name
        called = re.match(r"^(\w+)\s*\(", expression)
        if called:
            return self.built_name(called.group(1))
        if not re.match(r"^\w+$", expression):
            return set()
        loop = re.search(rf"for\s*\(\s*const char\s*\*\s*{expression}\s*:\s*(\{{[^}}]*\}}|\w+)\s*\)", text[:at])
        if loop and loop.group(1).startswith("{"):
            return set(re.findall(r'"([A-Za-z_][A-Za-z0-9_]*)"', loop.group(1)))
        if loop:
            return self.resolve(loop.group(1), path, text, loop.start(), seen)
        names = self.passed_on(expression, text, at, seen)
        if names is not None:
            return names
        constant = re.search(rf"(?:char\s*\*|char|\bauto)\s+{expression}\s*(?:\[\])?\s*=\s*\"([A-Za-z_][A-Za-z0-9_]*)\"",
                             self.everything)
        return {constant.group(1)} if constant else set()

    def built_name(self, function):
        """The name a function makes around a value: its body's upper-case pieces."""
        head = re.search(rf"\b{function}\s*\([^()]*\)\s*\{{", self.everything)
        if not head:
            return set()
        body = ",".join(arguments_at(self.everything, head.end()))
        pieces = NAME_PIECE.findall(body)
        return {"<>".join(pieces)} if pieces else set()

    def passed_on(self, parameter, text, at, seen):
        """A parameter of the function around `at`: the names its callers
        pass; None when `parameter` is no parameter there."""
        heads = list(re.finditer(rf"([\w\]])\s*\(([^()]*\b{parameter}\b[^()]*)\)\s*(?:const\s*)?(?:->[^{{;]*)?\{{",
                                 text[:at]))
        heads = [head for head in heads if not re.search(r"\b(?:for|if|while|switch)\s*$", text[:head.start(2) - 1])]
        if not heads:
            return None
        head = heads[-1]
        if head.group(1) == "]":
            return set()  # a lambda that stands in for the environment: its callers name nothing
        function = re.search(r"(\w+)\s*$", text[:head.start(2) - 1]).group(1)
        if function in seen:
            return set()
        parameters = head.group(2).split(",")
        position = next(i for i, p in enumerate(parameters) if re.search(rf"\b{parameter}\b", p))
        names = set()
        for path, caller_text in self.sources.items():
            for call in re.finditer(rf"\b{function}\s*\(", caller_text):
                arguments = arguments_at(caller_text, call.end())
                if position < len(arguments):
                    argument = arguments[position]
                    if argument.startswith("{"):
                        names |= set(re.findall(r'"([A-Za-z_][A-Za-z0-9_]*)"', argument))
                    else:
                        names |= self.resolve(argument, path, caller_text, call.start(), seen | {function})
        return names


def listed_form(name):
    """HTTPS_PROXY and https_proxy are one entry; DOVRANE_TRACKER_<SITE>_SECRET is DOVRANE_TRACKER_<>_SECRET."""
    return re.sub(r"<[A-Z]+>", "<>", name).upper()


def check_environment(root, listed):
    """Every variable the programs read is listed in --help, and every one listed is read."""
    reads = {listed_form(name): path for name, path in EnvironmentReads(program_sources(root)).collect().items()}
    listed = {listed_form(name) for name in listed}
    problems = []
    for name, path in sorted(reads.items()):
        if name not in listed:
            shown = path.relative_to(root) if path.is_relative_to(root) else path
            problems.append(f"{shown}: reads {name.replace('<>', '<...>')}, which no --help lists")
    for name in sorted(listed - set(reads)):
        problems.append(f"--help lists {name.replace('<>', '<...>')}, which the code reads nowhere")
    return problems


def check_page(page, facts):
    keys, menus, _ = facts
    titles = sorted({m for m in menus if ARROW not in m}, key=len, reverse=True)
    commands = {}
    for chord, names in keys.items():
        for name in names:
            commands.setdefault(name, set()).add(chord)
    problems = []
    for number, block in blocks_of(page):
        wrong = []
        check_block(block, facts, commands, titles, wrong)
        shown = page.relative_to(ROOT) if page.is_relative_to(ROOT) else page
        problems += [f"{shown}:{number}: {text}" for text in wrong]
    return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    facts = Facts(facts_of(sys.argv[1]))
    facts.code = source_texts()
    arguments = sys.argv[2:]
    code = ROOT
    if arguments[:1] == ["--code"] and len(arguments) > 1:
        code, arguments = pathlib.Path(arguments[1]).resolve(), arguments[2:]
    pages = [pathlib.Path(p).resolve() for p in arguments]
    pages = pages or [ROOT / "README.md", *sorted((ROOT / "docs" / "guide").glob("*.md"))]
    problems = [problem for page in pages for problem in check_page(page, facts)]
    problems += check_environment(code, facts.variables)
    for problem in problems:
        print(problem)
    print(f"check_guide: {len(pages)} pages, {len(problems)} wrong claims")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
