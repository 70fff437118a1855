#!/usr/bin/env python3
"""Lists the product functions that no product program can reach.

Reads the object files of a finished build (default: build/), leaving out
tests/, bench/ and fuzz/ (fuzz targets are test programs: a function only a
fuzzer reaches is reached by no user), and follows every relocation from the
entry points of the programs (each `main`, each static initialiser and each
function a program exports by name for other programs) through the code and
data that reference one another. A function compiled from a file of this
checkout that the walk never reaches is printed with its file and line:
either nothing refers to it at all ("no caller"), or only other unreachable
code does ("only from unreachable code").

A test entry point (a function named `...ForTest` or `...ForTests`, meant to
reset state private to its file or to stand in for a peer the machine lacks)
that the objects of tests/, bench/ or fuzz/ do reference is printed apart,
under "test entry points", and not counted. Any other function that only those
programs call is still unreachable, and so is a test entry point no test names.

Virtual functions count as reached once their class's vtable is, and a
function whose address is stored anywhere reached counts as called, so
callbacks, registration tables and hooks are kept. Inline functions and
templates that no file instantiates leave no code to read and are not listed.

A function the allow-list names (default: scripts/uncalled-functions.allow,
lines "Qualified::Name<TAB>why", the name as printed up to its parameters)
is left out of the count, as one that stays for its reason.

Usage: scripts/uncalled-functions.py [BUILD_DIR] [--only-roots] [--allow FILE]
  --only-roots  print only the functions nothing refers to at all
  Exits 1 when any unreachable function is printed.
"""
import argparse
import bisect
import os
import re
import struct
import subprocess
import sys
from collections import defaultdict

SHT_SYMTAB, SHT_RELA, SHT_INIT_ARRAY, SHT_FINI_ARRAY, SHT_PREINIT_ARRAY, SHT_SYMTAB_SHNDX = 2, 4, 14, 15, 16, 18
SHF_ALLOC, SHF_EXECINSTR, SHF_GROUP = 2, 4, 0x200
STT_OBJECT, STT_FUNC, STT_SECTION = 1, 2, 3
STB_LOCAL = 0
SHN_UNDEF, SHN_LORESERVE, SHN_XINDEX = 0, 0xFF00, 0xFFFF
# x86-64 relocations measured from the end of the instruction's 4-byte field.
PC_RELATIVE = {2, 4, 9, 24, 41, 42}
SKIPPED_FOLDERS = ("tests", "bench", "fuzz", "CMakeFiles/CMakeScratch")


class Section:
    __slots__ = ("name", "type", "flags", "offset", "size", "link", "info", "symbols", "starts")

    def __init__(self, name, kind, flags, offset, size, link, info):
        self.name, self.type, self.flags = name, kind, flags
        self.offset, self.size, self.link, self.info = offset, size, link, info
        self.symbols = {}  # start -> (end, node) of the functions and objects in it
        self.starts = []


def c_string(data, start):
    return data[start:data.index(b"\0", start)].decode("utf-8", "replace")


def read_sections(data):
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shnum, shstrndx = struct.unpack_from("<HH", data, 0x3C)
    first = struct.unpack_from("<IIQQQQIIQQ", data, shoff)
    if shnum == 0:
        shnum = first[5]
    if shstrndx == SHN_XINDEX:
        shstrndx = first[6]
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + 64 * i) for i in range(shnum)]
    names_offset = headers[shstrndx][4]
    return [Section(c_string(data, names_offset + h[0]), h[1], h[2], h[4], h[5], h[6], h[7]) for h in headers]


class Graph:
    def __init__(self):
        self.edges = defaultdict(set)      # node -> nodes or global names it refers to
        self.defined = defaultdict(set)    # global name -> nodes defining it
        self.functions = {}                # node -> (object path, section name, offset, names)
        self.roots = set()

    def resolve(self, target):
        return self.defined.get(target, ()) if isinstance(target, str) else (target,)


def read_object(graph, path):
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[16] != 1:
        return
    sections = read_sections(data)
    symtab = next((s for s in sections if s.type == SHT_SYMTAB), None)
    if symtab is None:
        return
    extended = next((s for s in sections if s.type == SHT_SYMTAB_SHNDX), None)
    strings = sections[symtab.link].offset
    symbols = []  # index -> (name, type, bind, section index, value)
    for i in range(symtab.size // 24):
        name, info, _, shndx, value, size = struct.unpack_from("<IBBHQQ", data, symtab.offset + 24 * i)
        if shndx == SHN_XINDEX and extended:
            shndx, = struct.unpack_from("<I", data, extended.offset + 4 * i)
        symbols.append((c_string(data, strings + name), info & 15, info >> 4, shndx, value, size))

    # A node is one function or object: its object, section and start, so that
    # aliases (C1/C2 constructors, local aliases) share one node.
    for name, kind, bind, shndx, value, size in symbols:
        if kind not in (STT_FUNC, STT_OBJECT) or shndx == SHN_UNDEF or shndx >= SHN_LORESERVE:
            continue
        node = (path, shndx, value)
        section = sections[shndx]
        end = value + max(size, 1)
        if end > section.symbols.get(value, (0, None))[0]:
            section.symbols[value] = (end, node)
        # Inline functions and templates (COMDAT groups) are listed where they are
        # written only once the code that instantiates them is gone.
        if kind == STT_FUNC and not section.flags & SHF_GROUP and not name.endswith(".cold"):
            graph.functions.setdefault(node, (path, section.name, value, []))[3].append(name)
        if bind != STB_LOCAL:
            graph.defined[name].add(node)
        # Entry points: each program's main, the static initialisers, and the
        # stand-ins the linker's --wrap puts in place of a library's function.
        if (name == "main" and bind != STB_LOCAL) or name.startswith(("_GLOBAL__sub_I_", "__wrap_")):
            graph.roots.add(node)
    for section in sections:
        section.starts = sorted(section.symbols)

    def named_at(shndx, offset):
        """The function or object covering the offset: (start, node), or None."""
        section = sections[shndx]
        at = bisect.bisect_right(section.starts, offset) - 1
        if at >= 0:
            end, node = section.symbols[section.starts[at]]
            if offset < end:
                return section.starts[at], node
        return None

    relocations = []  # (source section, offset, type, symbol, addend) of the allocated sections
    for section in sections:
        if section.type != SHT_RELA or section.info >= len(sections):
            continue
        source = sections[section.info]
        if not source.flags & SHF_ALLOC or source.name.startswith(".eh_frame"):
            continue
        for i in range(section.size // 24):
            offset, info, addend = struct.unpack_from("<QQq", data, section.offset + 24 * i)
            relocations.append((section.info, offset, info & 0xFFFFFFFF, symbols[info >> 32], addend))

    def code_offset(source, kind, addend):
        # Code refers to an address from the end of the instruction's field.
        return addend + (4 if kind in PC_RELATIVE and sections[source].flags & SHF_EXECINSTR else 0)

    # Unnamed data (a switch's jump table, a literal pool) is cut where code or
    # data refers into it, so that each piece is reached only by what uses it:
    # taken whole, one reached function's table would reach every function
    # whose table shares the section.
    pieces = defaultdict(set)
    for source, offset, kind, (_, sym_kind, _, shndx, _, _), addend in relocations:
        if sym_kind == STT_SECTION and shndx < len(sections) and sections[shndx].flags & SHF_ALLOC \
                and not sections[shndx].flags & SHF_EXECINSTR:
            at = code_offset(source, kind, addend)
            if named_at(shndx, at) is None:
                pieces[shndx].add(at)
    pieces = {shndx: sorted(starts) for shndx, starts in pieces.items()}

    def piece_at(shndx, offset):
        """The start and node of the unnamed piece holding the offset, or None."""
        starts = pieces.get(shndx, ())
        at = bisect.bisect_right(starts, offset) - 1
        return (starts[at], (path, shndx, ("piece", starts[at]))) if at >= 0 else None

    def node_at(shndx, offset):
        found = named_at(shndx, offset) or piece_at(shndx, offset)
        return found[1] if found else (path, shndx, "section")  # the section as a whole

    def target_offset(source, offset, kind, addend):
        """Where a relocation points. An entry of a jump table holds its target
        less the table's start, which the relocation writes as target plus the
        entry's place in the table."""
        if kind in PC_RELATIVE and not sections[source].flags & SHF_EXECINSTR:
            found = named_at(source, offset) or piece_at(source, offset)
            if found:
                return addend - (offset - found[0])
        return code_offset(source, kind, addend)

    for source_index, offset, kind, (name, sym_kind, bind, shndx, value, _), addend in relocations:
        source = sections[source_index]
        is_root = source.type in (SHT_INIT_ARRAY, SHT_PREINIT_ARRAY, SHT_FINI_ARRAY)
        if sym_kind == STT_SECTION:
            if shndx >= len(sections) or not sections[shndx].flags & SHF_ALLOC:
                continue
            target = node_at(shndx, target_offset(source_index, offset, kind, addend))
        elif bind == STB_LOCAL and shndx != SHN_UNDEF and shndx < SHN_LORESERVE:
            target = node_at(shndx, value)
        elif name:
            target = name
        else:
            continue
        if is_root:
            graph.roots.update(graph.resolve(target) if isinstance(target, str) else (target,))
            if isinstance(target, str):
                graph.edges[("root", path)].add(target)
                graph.roots.add(("root", path))
        else:
            graph.edges[node_at(source_index, offset)].add(target)
    same_section_references(path, sections, node_at, graph)


INSTRUCTION = re.compile(r"^\s+([0-9a-f]+):\t")
TARGET = re.compile(r"\b([0-9a-f]+) <[^>]+>")


def same_section_references(path, sections, node_at, graph):
    """Calls and address loads the assembler settled inside one section.

    Within a section, a call to a function of the same file carries no
    relocation, so the disassembly is read for its target. An instruction
    that does carry one shows a placeholder target and is skipped."""
    names = {s.name: i for i, s in enumerate(sections)
             if s.flags & SHF_EXECINSTR and not s.flags & SHF_GROUP and s.size}
    if not names:
        return
    command = ["objdump", "-dr", "--no-show-raw-insn"]
    for name in names:
        command += ["-j", name]
    text = subprocess.run(command + [path], capture_output=True, text=True).stdout
    shndx, pending = None, None
    for line in text.splitlines():
        if line.startswith("Disassembly of section "):
            shndx, pending = names.get(line[len("Disassembly of section "):-1]), None
            continue
        if shndx is None:
            continue
        if "R_X86_64_" in line:
            pending = None
            continue
        if pending:
            graph.edges[pending[0]].add(pending[1])
            pending = None
        match = INSTRUCTION.match(line)
        if not match:
            continue
        target = TARGET.search(line, match.end())
        if target:
            source = node_at(shndx, int(match.group(1), 16))
            destination = node_at(shndx, int(target.group(1), 16))
            if destination != source:
                pending = (source, destination)
    if pending:
        graph.edges[pending[0]].add(pending[1])


def exported_symbols(build):
    """The names the programs export for other programs (--export-dynamic-symbol
    in their link lines): other programs call them, so they are entry points."""
    try:
        with open(os.path.join(build, "build.ninja"), errors="replace") as handle:
            return set(re.findall(r"--export-dynamic-symbol=([\w.$]+)", handle.read()))
    except OSError:
        return set()


def objects_built(build):
    """The object files build.ninja makes now (None without one): a build
    folder keeps the objects of sources since deleted or regrouped into other
    unity units, which no program links."""
    try:
        with open(os.path.join(build, "build.ninja"), errors="replace") as handle:
            made = re.findall(r"^build ([^:\n]+\.o):", handle.read(), re.MULTILINE)
    except OSError:
        return None
    return {os.path.normpath(os.path.join(build, path.replace("$ ", " "))) for path in made}


def objects_under(build, wanted):
    """The object files of the build whose top folder `wanted` accepts."""
    built = objects_built(build)
    for folder, subfolders, files in os.walk(build):
        relative = os.path.relpath(folder, build)
        if not wanted(relative.split(os.sep)[0]) or "CMakeScratch" in relative or "CompilerId" in relative:
            subfolders[:] = []
            continue
        for file in files:
            path = os.path.join(folder, file)
            if file.endswith(".o") and (built is None or os.path.normpath(path) in built):
                yield path


def product_objects(build):
    return objects_under(build, lambda top: top not in SKIPPED_FOLDERS)


def names_tests_take(build):
    """The global names the test, benchmark and fuzz objects take from elsewhere."""
    names = set()
    for path in objects_under(build, lambda top: top in (".",) + SKIPPED_FOLDERS[:3]):
        with open(path, "rb") as handle:
            data = handle.read()
        if data[:4] != b"\x7fELF" or data[4] != 2 or data[16] != 1:
            continue
        sections = read_sections(data)
        for symtab in (s for s in sections if s.type == SHT_SYMTAB):
            strings = sections[symtab.link].offset
            for i in range(symtab.size // 24):
                name, info, _, shndx, _, _ = struct.unpack_from("<IBBHQQ", data, symtab.offset + 24 * i)
                if shndx == SHN_UNDEF and info >> 4 != STB_LOCAL and name:
                    names.add(c_string(data, strings + name))
    return names


def is_test_entry_point(readable):
    return identifier(readable).endswith(("ForTest", "ForTests"))


def reachable(graph):
    seen, stack = set(), list(graph.roots)
    while stack:
        node = stack.pop()
        if node in seen:
            continue
        seen.add(node)
        for target in graph.edges.get(node, ()):
            stack.extend(n for n in graph.resolve(target) if n not in seen)
    return seen


def referenced(graph):
    """The nodes some other node refers to, whether reached or not. A piece
    of unnamed data that only the function it points at refers to (the
    function's own jump table) is part of that function, not a caller."""
    referrers = defaultdict(set)
    for node, refs in graph.edges.items():
        for target in refs:
            for n in graph.resolve(target):
                if n != node:
                    referrers[n].add(node)

    def own_piece(node, of):
        return len(node) == 3 and isinstance(node[2], tuple) and referrers.get(node, set()) <= {of}

    return {n for n, froms in referrers.items() if any(not own_piece(f, n) for f in froms)}


def source_lines(dead):
    """file:line of each dead function, from the objects' line tables.

    A function's first instruction may be code inlined from a header (a
    container's size, say): the place is the outermost frame of the inline
    chain there, which is in the function's own file."""
    by_section = defaultdict(list)
    for node in dead:
        path, section, offset, _ = dead[node]
        by_section[(path, section)].append((node, offset))
    places = {}
    for (path, section), entries in by_section.items():
        result = subprocess.run(["addr2line", "-a", "-i", "-e", path, "-j", section] + [hex(o) for _, o in entries],
                                capture_output=True, text=True)
        chains = []
        for line in result.stdout.splitlines():
            if line.startswith("0x"):
                chains.append([])
            elif chains:
                chains[-1].append(line)
        for (node, _), chain in zip(entries, chains):
            if not chain:
                continue
            file, _, number = chain[-1].split(" (discriminator")[0].strip().rpartition(":")
            places[node] = os.path.normpath(file) + ":" + number
    return places


def identifier(readable):
    """The bare name of a demangled function: `Foo` of `ns::Klass::Foo(int) const`."""
    head = re.sub(r"\[abi:\w+\]", "", qualified(readable))
    return re.split(r"::|\s", re.sub(r"<.*>", "", head))[-1]


# A line that declares or defines the function: a type, then the name. Labels
# ("case X:", "done:") and statements that start with a keyword are calls.
DECLARATION = (r"^\s*(?!(?:return|case|default|else|do|throw|delete|new|goto|co_return|co_await)\b)"
               r"(?![\w:<>,*&\s]*[^:]:\s)[A-Za-z_][\w:<>,*&\s]*[\s*&](?:\w+::)*{}\s*\(")


class SourceUses:
    """Lines of product code that name a function other than to declare or
    define it: a call the optimiser inlined leaves no trace in the objects."""

    def __init__(self, checkout):
        self.lines = []
        for folder, subfolders, files in os.walk(checkout):
            relative = os.path.relpath(folder, checkout)
            top = relative.split(os.sep)[0]
            if relative != "." and (top in SKIPPED_FOLDERS or top.startswith(("build", "."))):
                subfolders[:] = []
                continue
            for file in files:
                if file.endswith((".cpp", ".h", ".inc")):
                    with open(os.path.join(folder, file), errors="replace") as handle:
                        self.lines += [re.sub(r"//.*", "", line) for line in handle]
        self.lines_naming = defaultdict(list)
        for number, line in enumerate(self.lines):
            for word in set(re.findall(r"\w+", line)):
                self.lines_naming[word].append(number)

    def used(self, name):
        if not re.fullmatch(r"~?\w+", name) or name.startswith("~"):
            return True  # operators, destructors, lambdas and clones: the objects decide
        declaration = re.compile(DECLARATION.format(re.escape(name)))
        for line in (self.lines[n] for n in self.lines_naming.get(name, ())):
            if "=" in line.split(name)[0] or not declaration.search(line):
                return True
        return False


def checkout_path(place, checkout):
    """`place` (file:line) relative to the checkout, or None for a file outside it.

    An object ccache compiled in another clone names that clone's folders, so
    the path is matched by its longest tail that exists here."""
    file, _, line = place.rpartition(":")
    if file.startswith(checkout + os.sep):
        return os.path.relpath(file, checkout) + ":" + line
    parts = file.split(os.sep)
    for i in range(1, len(parts)):
        tail = os.path.join(*parts[i:])
        if parts[i - 1] != "include" and os.path.isfile(os.path.join(checkout, tail)):
            return tail + ":" + line
    return None


def demangle(names):
    result = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    return dict(zip(names, result.stdout.splitlines()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--only-roots", action="store_true")
    parser.add_argument("--allow", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                        "uncalled-functions.allow"))
    args = parser.parse_args()
    checkout = os.path.dirname(os.path.abspath(args.build))  # the build folder sits in its checkout
    graph = Graph()
    for path in product_objects(args.build):
        read_object(graph, path)
    for name in exported_symbols(args.build):
        graph.roots.update(graph.defined.get(name, ()))
    if not graph.roots:
        sys.exit(f"no product objects with a main under {args.build}: build first")
    live = reachable(graph)
    dead = {node: entry for node, entry in graph.functions.items() if node not in live}
    places = source_lines(dead)
    called = referenced(graph)
    rows = set()
    for node, (_, _, _, names) in dead.items():
        relative = checkout_path(places.get(node, "??:0"), checkout)
        if relative is None:
            continue
        if relative.split(os.sep)[0] in SKIPPED_FOLDERS or relative.startswith("build" + os.sep):
            continue
        if args.only_roots and node in called:
            continue
        rows.add((relative, min(names, key=len), "only from unreachable code" if node in called else "no caller"))
    readable = demangle(sorted({name for _, name, _ in rows}))
    uses = SourceUses(checkout)
    rows = {row for row in rows if not uses.used(identifier(readable.get(row[1], row[1])))}
    taken = names_tests_take(args.build)
    entries = {row for row in rows if row[1] in taken and is_test_entry_point(readable.get(row[1], row[1]))}
    rows -= entries
    allowed = allowed_names(args.allow)
    rows = {row for row in rows if qualified(readable.get(row[1], row[1])) not in allowed}
    print_rows(rows, readable)
    if entries:
        print("\ntest entry points")
        print_rows({(relative, name, "tests only") for relative, name, _ in entries}, readable)
    print(f"{len(rows)} unreachable product functions, {len(entries)} test entry points", file=sys.stderr)
    if rows:
        sys.exit(1)


def allowed_names(path):
    """The functions the allow-list keeps, each with its reason after a tab."""
    if not os.path.isfile(path):
        return set()
    with open(path) as handle:
        lines = [line.rstrip("\n") for line in handle if line.strip() and not line.startswith("#")]
    return {line.split("\t", 1)[0] for line in lines}


def qualified(readable):
    """A demangled function's name up to its parameters: `ns::Klass::Foo` of `ns::Klass::Foo(int) const`."""
    depth = 0
    for at, char in enumerate(readable):
        if char == "<":
            depth += 1
        elif char == ">":
            depth -= 1
        elif char == "(" and depth == 0 and not readable[:at].endswith("operator"):
            return readable[:at]
    return readable


def print_rows(rows, readable):
    for relative, name, why in sorted(rows, key=lambda r: (r[0].rsplit(":", 1)[0], int(r[0].rsplit(":", 1)[1] or 0)
                                                          if r[0].rsplit(":", 1)[1].isdigit() else 0)):
        print(f"{relative}\t{readable.get(name, name)}\t{why}")


if __name__ == "__main__":
    main()
