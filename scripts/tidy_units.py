#!/usr/bin/env python3
"""clang-tidy over the product's units, each unit checked at most once.

Takes the build folder whose compile_commands.json names the units. Only the
product's units count: test, benchmark and fuzz units are left out, and so
are the units that only build a precompiled header (their headers are checked
in the units that include them). Each unity unit holds several source files,
so a unit parses the headers they share once; .clang-tidy's header filter
takes the source files a unit includes, so their findings are reported.

Most of a unit's cost is its headers and the templates its files use, which
every unit parses and matches again. So clang-tidy reads up to
UNITS_TO_A_CHECK unity units compiled with the same flags (of one library or
of several) joined in one file of the build folder's tidy-units/. The build
needs a file's own names unique only within its unity unit, so units whose
files (or the tree's headers they include) define one name at file scope
twice are not joined; a join that still does not compile is checked as two
halves instead, down to the units themselves, whose findings are then the
same as on their own. The unity units' lists are checked largest first and
the other units after them, so that the processors finish about together.

A unit or join found clean is remembered by what clang-tidy would read: the unit
preprocessed with its comments (a NOLINT counts), its flags, the checks and
the tool's version, with the tree's own folder written out of all of them so
that another clone of the same commit finds it too. A unit with findings is
never remembered; a join that does not compile is remembered as one to
check in halves. The memory lives in DOVRANE_TIDY_CACHE (default
~/.cache/dovrane-tidy); DOVRANE_TIDY_CACHE=off checks every unit afresh.

A fresh clone has no memory of its own, so the tree keeps one too:
scripts/tidy-clean.keys lists the key of every unit or join found clean
(and of every join to check in halves) when it was last written. A key
found there counts as found in the memory; any other unit is analysed, so a
unit whose contents, includes, flags, checks or tool changed always is.
--write-kept rewrites the list with the keys of this run's clean units
(a developer's run, whose list goes in with the change); stale keys thus
leave it, and two branches' lists merge line by line (.gitattributes).

Prints the findings and exits 1 when there are any.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LEFT_OUT = ("/tests/", "/bench/", "/fuzz/")
PCH_INCLUDE = re.compile(r"-include (\S+/cmake_pch\.hxx)")
UNITY_UNIT = re.compile(r"/[^/]+_unity/unit_(\d+)\.cpp$")
# Four units of sixteen files cost about 40 % of the four apart; a join of
# the player's units holds about 800 MB.
UNITS_TO_A_CHECK = 4
# A join that does not compile reports what clang reports.
COMPILE_ERROR = "[clang-diagnostic-error]"


def product_units(database):
    """The product's entries, their GCC precompiled header named by the header
    it was made from (clang cannot read GCC's)."""
    units = []
    for entry in json.loads(database.read_text()):
        if any(part in entry["file"] for part in LEFT_OUT) or entry["file"].endswith("cmake_pch.hxx.cxx"):
            continue

        def made_from(match):
            text = Path(match.group(1)).read_text()
            return "-include " + re.search(r'#include "([^"]+)"', text).group(1)

        entry["command"] = PCH_INCLUDE.sub(made_from, entry["command"].replace("-Winvalid-pch ", ""))
        units.append(entry)
    return units


def tool_version():
    return subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True, check=True).stdout


def checks_text():
    listed = subprocess.run(
        ["git", "ls-files", "--", ".clang-tidy", "*/.clang-tidy"], cwd=ROOT, capture_output=True, text=True, check=True
    ).stdout.split()
    return "".join((ROOT / path).read_text() for path in listed)


def compile_flags(entry):
    """The unit's flags for clang, without its file and object."""
    arguments = shlex.split(entry["command"])
    # GCC's own options mean nothing to clang's preprocessor; the rest is the unit's.
    flags = [a for a in arguments[1:] if not a.startswith("--param")]
    if "-o" in flags:
        at = flags.index("-o")
        del flags[at : at + 2]
    return [f for f in flags if f not in ("-c", entry["file"])]


# What a build stamps into a unit, the day it was built and the commit it was
# built from (app/diagnostics/build_commit.h.in), would give the unit a new
# key each day and each commit, and so always miss the tree's list; no
# check's finding hangs on those letters, so the key reads them written out.
FIXED_CLOCK = ["-Wno-builtin-macro-redefined", '-D__DATE__="Jan  1 2000"', '-D__TIME__="00:00:00"']
BUILD_STAMPS = (
    (re.compile(rb'(\bkBuildCommit\[\] = )"[0-9a-f]*"'), rb'\1""'),
    (re.compile(rb"(\bkBuildTreeModified = )(?:true|false)\b"), rb"\1false"),
)
KEPT = ROOT / "scripts" / "tidy-clean.keys"


def unit_key(entry, salt):
    """What clang-tidy reads for the unit, with the tree's folder written out."""
    flags = compile_flags(entry)
    result = subprocess.run(
        ["clang++", "-E", "-C", "-Wno-unknown-warning-option", *FIXED_CLOCK, *flags, entry["file"]],
        cwd=entry["directory"],
        capture_output=True,
    )
    if result.returncode != 0:
        return None  # clang-tidy reports what keeps the unit from compiling
    root = str(ROOT).encode()
    digest = hashlib.sha256(salt)
    digest.update(" ".join(flags).encode().replace(root, b"@"))
    text = result.stdout.replace(root, b"@")
    for stamp, written_out in BUILD_STAMPS:
        text = stamp.sub(written_out, text)
    digest.update(text)
    return digest.hexdigest()


FILE_SCOPE_NAME = re.compile(r"(?<![\w:~])([A-Za-z_]\w*)\s*$")
NOT_A_DEFINITION = re.compile(r"(namespace|template|return|extern|operator|#|//|/\*|\}|\{|\s|$|(class|struct|union|enum) \w+;)")
FINAL = re.compile(r"\s+final\s*$")
ACCESS = {"public", "protected", "private"}
ANGLE_BRACKETS = re.compile(r"<[^<>]*>")
INCLUDED = re.compile(r'^#include "([^"]+)"', re.MULTILINE)


def defined_names(path, names=None):
    """Where each name is defined at file scope (the house's layout starts such
    a definition in the first column) in `path` and the tree's headers it
    includes, with a few more names that merely look so."""
    names = {} if names is None else names
    text = path.read_text(errors="replace")
    for line in text.splitlines():
        if NOT_A_DEFINITION.match(line):
            continue
        head = re.split(r"[(\[={;]|(?<!:):(?!:)", ANGLE_BRACKETS.sub("", line), maxsplit=1)
        name = FILE_SCOPE_NAME.search(FINAL.sub("", head[0])) if len(head) == 2 else None
        if name and name.group(1) not in ACCESS:
            names.setdefault(name.group(1), set()).add(path)
    for included in INCLUDED.findall(text):
        header = ROOT / included
        if header.is_file() and not any(header in files for files in names.values()) and header != path:
            defined_names(header, names)
    return names


def clash(names, more):
    """Whether two files define one name: the units could not compile as one."""
    return any(names[name] - files and files - names[name] for name, files in more.items() if name in names)


def joins_of(ordered):
    """Units of like flags in lists of at most UNITS_TO_A_CHECK that define no
    name twice, each unit in the first list it fits."""
    joins = []
    for unit in ordered:
        names = {}
        for source in INCLUDED.findall(Path(unit["file"]).read_text()):
            defined_names(ROOT / source, names)
        fitting = next((j for j in joins if len(j[0]) < UNITS_TO_A_CHECK and not clash(j[1], names)), None)
        if fitting:
            fitting[0].append(unit)
            for name, files in names.items():
                fitting[1].setdefault(name, set()).update(files)
        else:
            joins.append(([unit], names))
    return [members for members, _ in joins]


def source_bytes(members):
    """The bytes of the units' own files: a guess at their cost that needs no compiler."""
    return sum((ROOT / source).stat().st_size for entry in members for source in INCLUDED.findall(Path(entry["file"]).read_text()))


def unit_lists(units):
    """Lists of units that may be checked as one, largest first: the unity
    units of like flags joined by joins_of, every other unit alone."""
    alike, alone = {}, []
    for entry in units:
        number = UNITY_UNIT.search(entry["file"])
        if number:
            # CMake writes every path in the flags whole, so like flags build
            # alike from any library's folder.
            order = (os.path.dirname(entry["file"]), int(number.group(1)))
            alike.setdefault(tuple(compile_flags(entry)), []).append((order, entry))
        else:
            alone.append([entry])
    joined = []
    for members in alike.values():
        joined += joins_of([entry for _, entry in sorted(members, key=lambda member: member[0])])
    return sorted(joined, key=source_bytes, reverse=True) + alone


def join_entry(members, folder):
    """One unit that includes `members`, written into `folder`, with their flags."""
    first = members[0]["file"]
    name = "+".join(f"{Path(entry['file']).parent.name}_{UNITY_UNIT.search(entry['file']).group(1)}" for entry in members) + ".cpp"
    path = folder / name
    text = "// Generated by scripts/tidy_units.py: unity units checked as one.\n"
    text += "".join(f'#include "{os.path.relpath(entry["file"], folder)}"\n' for entry in members)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)
    command = members[0]["command"].replace(first, str(path))
    return {"directory": members[0]["directory"], "command": command, "file": str(path)}


def halving(members, folder, entries):
    """The entry of `members` and of every half it may be split into, in `entries`."""
    if len(members) == 1 or tuple(entry["file"] for entry in members) in entries:
        return
    entries[tuple(entry["file"] for entry in members)] = join_entry(members, folder)
    half = len(members) // 2
    halving(members[:half], folder, entries)
    halving(members[half:], folder, entries)


def tidy(entry, database_folder):
    result = subprocess.run(
        ["clang-tidy", "-p", database_folder, "--quiet", entry["file"]], capture_output=True, text=True
    )
    return result.returncode, result.stdout + result.stderr


class Memory:
    """The verdicts kept in the cache folder and in the tree's list, and
    those this run reached (what a rewritten list holds)."""

    def __init__(self, folder, kept):
        self.folder, self.kept, self.reached, self.analysed = folder, kept, set(), []

    def knows(self, name):
        if name in self.kept or (self.folder / name).exists():
            self.reached.add(name)
            return True
        return False

    def remember(self, name):
        (self.folder / name).touch()
        self.reached.add(name)


def check(members, joins, database_folder, memory, salt):
    """The findings of the units `members`, empty when clean."""
    entry = members[0] if len(members) == 1 else joins[tuple(member["file"] for member in members)]
    key = unit_key(entry, salt) if memory else None
    if key and memory.knows(key):
        return ""
    if not (key and memory.knows(key + ".halves")):
        status, findings = tidy(entry, database_folder)
        if memory:
            memory.analysed.append(entry["file"])
        if len(members) == 1 or COMPILE_ERROR not in findings:
            if status != 0:
                return findings
            if key:
                memory.remember(key)
            return ""
        if key:
            memory.remember(key + ".halves")
    half = len(members) // 2
    return check(members[:half], joins, database_folder, memory, salt) + check(
        members[half:], joins, database_folder, memory, salt
    )


def cache_folder():
    chosen = os.environ.get("DOVRANE_TIDY_CACHE", "")
    if chosen == "off":
        return None
    folder = Path(chosen) if chosen else Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "dovrane-tidy"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def read_kept():
    return set(KEPT.read_text().split()) if KEPT.exists() else set()


def main():
    arguments = [a for a in sys.argv[1:] if a != "--write-kept"]
    build = Path(arguments[0] if arguments else ROOT / "build").resolve()
    units = product_units(build / "compile_commands.json")
    lists = unit_lists(units)
    folder = build / "tidy-units"
    folder.mkdir(exist_ok=True)
    joins = {}
    for members in lists:
        halving(members, folder, joins)
    cache = cache_folder()
    memory = Memory(cache, read_kept()) if cache else None
    salt = (tool_version() + checks_text()).encode().replace(str(ROOT).encode(), b"@")
    with tempfile.TemporaryDirectory() as database_folder:
        Path(database_folder, "compile_commands.json").write_text(json.dumps(units + list(joins.values())))
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
            findings = list(pool.map(lambda members: check(members, joins, database_folder, memory, salt), lists))
    lines = sorted({line for text in findings for line in text.splitlines() if "error:" in line or "warning:" in line})
    for line in lines[:40] or [text for text in findings if text][:1]:
        print(line, file=sys.stderr)
    if memory:
        print(f"clang-tidy: {len(memory.analysed)} units or joins analysed, the others known clean", file=sys.stderr)
        if "--write-kept" in sys.argv[1:] and memory.reached != memory.kept:
            KEPT.write_text("".join(f"{name}\n" for name in sorted(memory.reached)))
            print(f"clang-tidy: {KEPT.relative_to(ROOT)} rewritten; commit it with the change", file=sys.stderr)
    return 1 if any(findings) else 0


if __name__ == "__main__":
    sys.exit(main())
