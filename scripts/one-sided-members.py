#!/usr/bin/env python3
"""Lists the members of the product's records that product code only writes
or only reads.

A member that is written and never read is state nobody acts on (a key that
sets a flag the viewer never looks at); one that is read and never written is
a constant in disguise (a report member that always says its default). Both
usually mean two halves of a feature that were never joined.

The check reads the source, not the build: every record (`struct` or `class`)
declared in a product header, and every use of a member name after `.` or
`->` in product code (tests/, bench/, fuzz/ and build folders left out). A use
is a write when the name is assigned, stepped, or has a changing method
called on it; a read when its value is taken; passing it to a function,
taking its address, or calling a method of it some declaration of which is
not const counts as both, since the callee may do either. The members of all records share
their names unless the name before the dot is declared with one record's
type (`ViewportPictureState picture;` makes `picture.x` that record's x);
where it is not, a name one record writes and another reads counts as both.
A member named through a member pointer (`&Record::member`) counts as both.
A record filled by braces or copied whole is written without naming its
members, so "only read" asks for a look rather than proves a constant.

Usage: scripts/one-sided-members.py [--allow FILE]
  Prints "file:line<TAB>Record::member<TAB>only written|only read" for each
  one-sided member not in the allow-list (default: scripts/one-sided-members.allow,
  lines "Record::member<TAB>why"); exits 1 when any is printed.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

SKIPPED = ("tests", "bench", "fuzz", "docs", "scripts", "brand", "packaging", "cmake")
RECORD = re.compile(r"^\s*(?:struct|class)\s+(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{\s*$")
# A data member: a type, a name, an optional default, a semicolon; no parenthesis before the name.
# The keyword test looks past the indent as a whole: `\s*` then a lookahead would let the indent
# give back a space and read `    static int n;` as a member of type " static int".
MEMBER = re.compile(r"^(?!\s*(?:return|using|typedef|friend|static|enum|struct|class|public|private|protected)\b)\s*"
                    r"(?:mutable\s+)?(?:const\s+)?[\w:<>,\s*&\[\]]+?[\s*&>](\w+)\s*(?:\[[^\]]*\])?\s*"
                    r"(?:=[^;]*|\{[^;]*\})?;\s*(?://.*)?$")
WRITE_AFTER = re.compile(r"^\s*(?:\[[^\]]*\])?\s*(?:\.\w+)*\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)")
CHANGING_CALL = re.compile(r"^\s*\.\s*(?:push_back|emplace_back|emplace|insert|erase|clear|resize|assign|store|"
                           r"fetch_add|fetch_sub|exchange|reset|swap|fill|pop_back|push_front|pop_front|"
                           r"try_emplace|insert_or_assign|append|compare_exchange_strong|compare_exchange_weak)\s*\(")
METHOD_CALL = re.compile(r"^\s*(?:\.|->)\s*(\w+)\s*\(")
READING_CALL = re.compile(r"^\s*\.\s*(?:load|size|empty|find|count|at|begin|end|front|back|contains|data|c_str|"
                          r"value|get|has_value|substr|cbegin|cend|rbegin|rend)\s*\(")


OWNER = re.compile(r"(\w+)\s*$")
OWNER_CHAIN = re.compile(r"[\w.\[\]]*(?:(?:->|\(\))[\w.\[\]]*)*$")
STATEMENT_START = re.compile(r"(?:^|[;{}:)]|\belse|\bdo)\s*$")
ADDRESS_OF = re.compile(r"(?:^|[(,={;:?!]|\breturn)\s*&$")  # a unary &, not a bitwise and
BRACE_FILLS = (re.compile(r"(\w+)\{"),  # Kind{...}
               re.compile(r"(\w+)\s+\w+\s*(?:\[[^\]\n]*\]\s*)?=?\s*\{"),  # Kind table[] = {...}
               re.compile(r"<\s*(?:const\s+)?(\w+)\s*(?:,[^<>;\n]*)?>\s*\w*\s*=?\s*\{"))  # vector<Kind> v = {...}


def product_files(root):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        top = relative.split(os.sep)[0]
        if relative != "." and (top in SKIPPED or top.startswith(("build", "."))):
            subfolders[:] = []
            continue
        for name in files:
            if name.endswith((".cpp", ".h", ".inc")):
                yield os.path.join(folder, name)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def records_of(path, text):
    """(record, member, line, the text of its type) of the data members declared
    at the top level of each record."""
    found = []
    stack = []  # (record name, brace depth at its opening)
    depth = 0
    for number, line in enumerate(text.split("\n"), 1):
        opened = RECORD.match(line)
        if opened:
            stack.append((opened.group(1), depth + 1))
        elif stack and depth == stack[-1][1] and "(" not in line.split("=")[0]:
            member = MEMBER.match(line)
            if member:
                kind = line[:member.start(1)]
                found.extend((stack[-1][0], name, number, kind) for name in declared_names(line, member))
        depth += line.count("{") - line.count("}")
        while stack and depth < stack[-1][1]:
            stack.pop()
    return found


def declarators(line):
    """The declaration split at its top-level commas: `int a = f(1, 2), b;`
    gives two pieces. Angle brackets nest only in the type part of a piece,
    since an initializer's `<` is a comparison or a shift."""
    pieces, start, depth, in_initializer = [], 0, 0, False
    for at, char in enumerate(line):
        if char in "([{" or (char == "<" and not in_initializer):
            in_initializer = in_initializer or (char == "{" and depth == 0)
            depth += 1
        elif char in ")]}" or (char == ">" and not in_initializer and depth > 0):
            depth -= 1
        elif char == "=" and depth == 0:
            in_initializer = True
        elif char == "," and depth == 0:
            pieces.append(line[start:at])
            start, in_initializer = at + 1, False
    return pieces + [line[start:]]


def declared_names(line, member):
    """Every name a member line declares (`int a = 0, b = 0;` declares two)."""
    pieces = declarators(line.split(";")[0])
    if len(pieces) == 1:
        return [member.group(1)]
    first = MEMBER.match(pieces[0] + ";")
    names = [first.group(1)] if first else []
    for piece in pieces[1:]:
        name = re.match(r"\s*[*&]*\s*(\w+)", piece)
        if name:
            names.append(name.group(1))
    return names


def brace_filled(text, records, filled):
    """Records made from a brace list (`Kind{...}`, `Kind table[] = {...}`,
    `std::vector<Kind> kinds = {...}`): their members are written without
    being named, so none of them counts as only read."""
    for pattern in BRACE_FILLS:
        for match in pattern.finditer(text):
            if match.group(1) in records:
                filled.add(match.group(1))


def holders_of(text, records, holders, containers):
    """Names declared with a record's type (variables, members, parameters,
    the variable of a range loop):
    `ViewportPictureState picture;` makes `picture.x` a use of that record's x.
    Names declared with a record among their type's arguments
    (`std::map<int, Unreadable> unreadable;`) hold such records."""
    for match in re.finditer(r"\b(\w+)\s*(<[^;()]*?>)?\s*(?:const\s*)?[&*]*\s*(\w+)\s*(?:[;,)=\[{]|:(?!:))", text):
        if match.group(1) in records:
            holders[match.group(3)].add(match.group(1))
        for argument in re.findall(r"\w+", match.group(2) or ""):
            if argument in records:
                containers[match.group(3)].add(argument)


def brace_assigned(text, records, member_holds, filled):
    """Records a name holding them is given a non-empty brace list
    (`picked = {...}`, `cell.table[key] = {...}`, `list.push_back({...})`):
    written without naming their members. A plain name is looked up among the
    names this file declares, a member's name among the records' members."""
    local_holders, local_containers = defaultdict(set), defaultdict(set)
    holders_of(text, records, local_holders, local_containers)
    for match in re.finditer(r"(\.|->)?\s*(\w+)\s*(?:\[[^\]\n]*\]\s*)?"
                             r"(?:=\s*|\.\s*(?:push_back|emplace_back|push_front|insert)\s*\(\s*)\{(?!\s*\})", text):
        name = match.group(2)
        if match.group(1):
            filled.update(member_holds.get(name, ()))
        else:
            filled.update(local_holders.get(name, ()), local_containers.get(name, ()))


def member_pointers(text, members_named, counts):
    """`&Record::member` reaches the member through a pointer, which may read
    or write it."""
    for match in re.finditer(r"&\s*(\w+)::(\w+)\b", text):
        if match.group(1) in members_named.get(match.group(2), ()):
            counts[(match.group(1), match.group(2))].update(("read", "write"))


def changing_functions(text, changing, changing_methods):
    """For each function, the places of the parameters some declaration of it
    may change (a reference or pointer to non-const): an argument in any
    other place only reads. Also the names some declaration of which is not
    const: calling one on a member may change the member."""
    for match in re.finditer(r"\b(\w+)\s*\(([^;{}()]*)\)\s*(const\s*)?(?:override\s*)?[;{]", text):
        if not match.group(3):
            changing_methods.add(match.group(1))
        places = changing[match.group(1)]  # declared, whatever its parameters
        for place, parameter in enumerate(re.sub(r"<[^<>]*>", "", match.group(2)).split(",")):
            if re.search(r"[&*]", parameter) and not re.search(r"\bconst\b", parameter.split("&")[0].split("*")[0]):
                places.add(place)


def callee_of(text, at):
    """The function whose argument list holds `at` and the argument's place, or None."""
    depth, place = 0, 0
    for i in range(at - 1, max(0, at - 400), -1):
        if text[i] in ")]>":
            depth += 1
        elif text[i] in "([<":
            if depth == 0 and text[i] == "(":
                name = re.search(r"(\w+)\s*$", text[max(0, i - 80):i])
                return (name.group(1), place) if name else None
            depth = max(depth - 1, 0)
        elif text[i] == "," and depth == 0:
            place += 1
        elif text[i] in ";{}":
            return None
    return None


def uses_of(text, members_named, holders, changing, changing_methods, counts):
    for match in re.finditer(r"(?:\.|->)\s*(\w+)\b", text):
        name = match.group(1)
        if name not in members_named:
            continue  # no record's member
        after = text[match.end():match.end() + 80]
        if after.lstrip().startswith("("):
            continue  # a method of its own
        owner_match = OWNER.search(text, max(0, match.start() - 80), match.start())
        owner = owner_match.group(1) if owner_match else None
        # What stands before the whole expression (`++keys.presses`, `&Panel().x`).
        before = OWNER_CHAIN.sub("", text[max(0, match.start() - 80):match.start()]).rstrip()
        stepped_before = before.endswith(("++", "--"))
        if stepped_before or re.match(r"^\s*(?:\+\+|--)", after):
            # A step; its value is taken too unless the step is a statement of its own.
            statement = STATEMENT_START.search(before[:-2] if stepped_before else before)
            kinds = ("write",) if statement else ("read", "write")
        elif WRITE_AFTER.match(after) or CHANGING_CALL.match(after):
            kinds = ("write",)
        elif READING_CALL.match(after):
            kinds = ("read",)
        elif (method := METHOD_CALL.match(after)) and method.group(1) in changing_methods:
            kinds = ("read", "write")  # its own method, which may change it
        elif ADDRESS_OF.search(before):
            kinds = ("read", "write")  # its address, through which it may be changed
        elif re.match(r"^\s*[,)]", after) and re.search(r"[(,]\s*[\w.>\-\[\]]*(?:\(\)[\w.>\-\[\]]*)*$", text[max(0, match.start() - 120):match.start()]):
            callee = callee_of(text, match.start())
            # An argument: the callee may change it, unless no form of it can in that place.
            may_change = callee is None or callee[1] in changing.get(callee[0], {callee[1]})
            kinds = ("read", "write") if may_change else ("read",)
        else:
            kinds = ("read",)
        # The records the owner's name is declared with, when one of them has
        # the member; otherwise every record that has it.
        owners = members_named[name] & holders.get(owner, set()) or members_named[name]
        for record in owners:
            counts[(record, name)].update(kinds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--allow", default=os.path.join(os.path.dirname(__file__), "one-sided-members.allow"))
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    texts = {}
    for path in product_files(root):
        with open(path, errors="replace") as handle:
            texts[path] = strip_comments(handle.read())
    members = [(os.path.relpath(path, root), *entry) for path, text in texts.items() if path.endswith(".h")
               for entry in records_of(path, text)]
    records = {record for _, record, _, _, _ in members}
    members_named = defaultdict(set)
    member_holds = defaultdict(set)  # member name: the records its declared type names
    for _, record, member, _, kind in members:
        members_named[member].add(record)
        member_holds[member].update(word for word in re.findall(r"\w+", kind) if word in records)
    holders = defaultdict(set)
    containers = defaultdict(set)
    changing = defaultdict(set)
    changing_methods = set()
    counts = defaultdict(set)
    filled = set()
    for path, text in texts.items():
        holders_of(text, records, holders, containers)
        changing_functions(text, changing, changing_methods)
        brace_filled(re.sub(r"^\s*(?:struct|class)\s+\w+[^;{]*\{", "", text, flags=re.M), records, filled)
    for text in texts.values():
        brace_assigned(text, records, member_holds, filled)
        member_pointers(text, members_named, counts)
        uses_of(text, members_named, holders, changing, changing_methods, counts)
    allowed = set()
    if os.path.exists(args.allow):
        with open(args.allow) as handle:
            allowed = {line.split("\t")[0].strip() for line in handle if line.strip() and not line.startswith("#")}
    found = []
    one_sided = set()
    for path, record, member, line, _ in members:
        kinds = counts.get((record, member), set())
        if kinds == {"write"}:
            why = "only written"
        elif kinds == {"read"} and record not in filled:
            why = "only read"
        else:
            continue
        one_sided.add(f"{record}::{member}")
        if f"{record}::{member}" not in allowed:
            found.append(f"{path}:{line}\t{record}::{member}\t{why}")
    # An entry whose member is gone or now both written and read would keep a
    # reason that is no longer true, and would let the member go one-sided
    # again unseen: it fails the check until it leaves the list.
    stale = sorted(allowed - one_sided)
    for row in sorted(found):
        print(row)
    for entry in stale:
        print(f"{os.path.relpath(args.allow, root)}\t{entry}\tlisted, but no longer one-sided")
    print(f"{len(found)} one-sided members, {len(stale)} stale allow entries", file=sys.stderr)
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
