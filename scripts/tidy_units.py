#!/usr/bin/env python3
"""clang-tidy over the product's units, each unit checked at most once.

Takes the build folder whose compile_commands.json names the units. Only the
product's units count: test, benchmark and fuzz units are left out, and so
are the units that only build a precompiled header (their headers are checked
in the units that include them). Each unity unit holds several source files,
so a unit parses the headers they share once; .clang-tidy's header filter
takes the source files a unit includes, so their findings are reported.

A unit found clean is remembered by what clang-tidy would read: the unit
preprocessed with its comments (a NOLINT counts), its flags, the checks and
the tool's version, with the tree's own folder written out of all of them so
that another clone of the same commit finds it too. A unit with findings is
never remembered. The memory lives in DOVRANE_TIDY_CACHE (default
~/.cache/dovrane-tidy); DOVRANE_TIDY_CACHE=off checks every unit afresh.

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


def unit_key(entry, salt):
    """What clang-tidy reads for the unit, with the tree's folder written out."""
    arguments = shlex.split(entry["command"])
    # GCC's own options mean nothing to clang's preprocessor; the rest is the unit's.
    flags = [a for a in arguments[1:] if not a.startswith("--param")]
    if "-o" in flags:
        at = flags.index("-o")
        del flags[at : at + 2]
    flags = [f for f in flags if f not in ("-c", entry["file"])]
    result = subprocess.run(
        ["clang++", "-E", "-C", "-Wno-unknown-warning-option", *flags, entry["file"]],
        cwd=entry["directory"],
        capture_output=True,
    )
    if result.returncode != 0:
        return None  # clang-tidy reports what keeps the unit from compiling
    root = str(ROOT).encode()
    digest = hashlib.sha256(salt)
    digest.update(" ".join(flags).encode().replace(root, b"@"))
    digest.update(result.stdout.replace(root, b"@"))
    return digest.hexdigest()


def check(entry, database_folder, cache, salt):
    """The unit's findings, empty when clean."""
    key = unit_key(entry, salt) if cache else None
    if key and (cache / key).exists():
        return ""
    result = subprocess.run(
        ["clang-tidy", "-p", database_folder, "--quiet", entry["file"]], capture_output=True, text=True
    )
    if result.returncode != 0:
        return result.stdout + result.stderr
    if key:
        (cache / key).touch()
    return ""


def cache_folder():
    chosen = os.environ.get("DOVRANE_TIDY_CACHE", "")
    if chosen == "off":
        return None
    folder = Path(chosen) if chosen else Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "dovrane-tidy"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    units = product_units(build / "compile_commands.json")
    cache = cache_folder()
    salt = (tool_version() + checks_text()).encode().replace(str(ROOT).encode(), b"@")
    with tempfile.TemporaryDirectory() as database_folder:
        Path(database_folder, "compile_commands.json").write_text(json.dumps(units))
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
            findings = list(pool.map(lambda entry: check(entry, database_folder, cache, salt), units))
    lines = sorted({line for text in findings for line in text.splitlines() if "error:" in line or "warning:" in line})
    for line in lines[:40] or [text for text in findings if text][:1]:
        print(line, file=sys.stderr)
    return 1 if any(findings) else 0


if __name__ == "__main__":
    sys.exit(main())
