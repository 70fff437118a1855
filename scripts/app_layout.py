#!/usr/bin/env python3
"""Reports where the tree is off the house's rules: include circles between
app/ rooms and includes against its floors, hooks records defined and filled
inside app/ (a record named ...Hooks, or one whose members are all
callbacks), folders of more than about 40 files and product files of more
than about 700 lines. A room is a top-level folder of app/ with all its
subfolders; the driver's folders are one room. The floors are declared once,
below (FLOORS).
Usage: scripts/app_layout.py [--details] [--check]. With --details it prints,
for each circle, every room-to-room edge with the includes that make it,
and a small set of edges whose removal breaks the circle, and every include
against the floors. With --check it exits 1 when anything is off the rules
(CI runs it so, in scripts/check-style.sh); otherwise it reports and exits 0."""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ('.cpp', '.h')
PRODUCT_SKIP = ('tests/', 'bench/', 'fuzz/', 'build')


def source_files(top):
    for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
        dirs[:] = [d for d in dirs if not d.startswith(('build', '.'))]
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def read(path):
    with open(os.path.join(ROOT, path), encoding='utf-8', errors='replace') as f:
        return f.read()


def include_graph():
    edges = defaultdict(lambda: defaultdict(list))
    for path in source_files('app'):
        here = room(os.path.dirname(path))
        for header in re.findall(r'#include "(app/[^"]+)"', read(path)):
            there = room(os.path.dirname(header))
            if there != here:
                edges[here][there].append(f'{path} -> {header}')
    return edges


def circles(edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in edges.get(node, {}):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in list(edges):
        if node not in index:
            visit(node)
    return groups


# The driver: the loop's turn, its tick and upkeep steps, the frame's end,
# start-up and close. It may include every feature and nothing includes it;
# its folders call each other (the run starts the loop, whose tick calls the
# start-up's upkeep steps), so they count as one room.
DRIVER = ('app', 'app/loop', 'app/startup', 'app/close')
DRIVER_ROOM = 'app/{' + ','.join(f[len('app/'):] if f != 'app' else '.' for f in DRIVER) + '}'

# The floors, top to bottom. A room includes its own floor or those below;
# the features include each other where no circle forms. A room not named
# here is a feature.
FEATURES = 'the features'
FLOORS = (
    ('the driver', (DRIVER_ROOM,)),
    ('the command handlers', ('app/automation',)),
    (FEATURES, ()),
    ('the command table', ('app/commands',)),
    ('the shared state', ('app/shared_state',)),
)


def room(folder):
    top = '/'.join(folder.split('/')[:2])
    return DRIVER_ROOM if top in DRIVER else top


def floor_of(name):
    for depth, (_, rooms) in enumerate(FLOORS):
        if name in rooms:
            return depth
    return [f for f, _ in FLOORS].index(FEATURES)


def against_floors(edges):
    """The includes from a room into a higher floor, as (from, to, includes)."""
    return sorted((a, b, edges[a][b]) for a in edges for b in edges[a] if floor_of(b) < floor_of(a))


def order_for_cuts(group, edges):
    """A folder order with few includes pointing backwards (the greedy of
    Eades, Lin and Smyth weighted by includes): sinks go last, sources first,
    else the folder whose outgoing includes most outweigh its incoming ones."""
    weight = {(a, b): len(edges[a][b]) for a in group for b in group if b in edges.get(a, {})}
    left = set(group) - {DRIVER_ROOM}
    head = [DRIVER_ROOM] if DRIVER_ROOM in group else []
    tail = []

    def out_w(n):
        return sum(w for (a, b), w in weight.items() if a == n and b in left)

    def in_w(n):
        return sum(w for (a, b), w in weight.items() if b == n and a in left)

    while left:
        sinks = sorted(n for n in left if out_w(n) == 0)
        sources = sorted(n for n in left if in_w(n) == 0)
        if sinks:
            tail.insert(0, sinks[0])
            left.discard(sinks[0])
        elif sources:
            head.append(sources[0])
            left.discard(sources[0])
        else:
            best = max(sorted(left), key=lambda n: out_w(n) - in_w(n))
            head.append(best)
            left.discard(best)
    return head + tail


def edges_to_cut(group, edges):
    """The edges against the order: removing them leaves no circle."""
    place = {f: i for i, f in enumerate(order_for_cuts(group, edges))}
    cuts = [(a, b) for a in group for b in edges.get(a, {}) if b in place and place[b] < place[a]]
    return sorted(cuts, key=lambda ab: (len(edges[ab[0]][ab[1]]), ab))


def callback_record_names(text):
    """Records that are hooks by their shape or their name: a name ending in
    Hooks, or a record of two or more members that are all std::function."""
    names = []
    for name, body in re.findall(r'^struct (\w+) \{\n(.*?)^\};', text, re.M | re.S):
        if name.endswith('Hooks'):
            names.append(name)
            continue
        code = re.sub(r'//[^\n]*', '', body)
        members = [m.strip() for m in code.split(';') if m.strip()]
        callbacks = [m for m in members if m.startswith('std::function<')]
        if len(members) >= 2 and len(callbacks) == len(members):
            names.append(name)
    return names


def hooks_inside_app():
    """Hooks records defined in app/ with their users in app/. A hooks record
    is for what a lower floor must ask of a higher one, or for a real peer a
    test must cut (the GPU, the window system, the network, a clock), filled
    in one place in app/. Inside app/ a step calls the code it needs directly,
    and reaches a real peer through a narrow interface in the library that
    owns it (the real form there, the test's fake in tests/)."""
    found = []
    for path in source_files('app'):
        for name in callback_record_names(read(path)):
            users = [p for p in source_files('app') if p != path and re.search(rf'\b{name}\b', read(p))]
            found.append((name, path, len(users)))
    return sorted(found)


def main():
    details = '--details' in sys.argv
    edges = include_graph()
    groups = circles(edges)
    rooms = {room(os.path.dirname(path)) for path in source_files('app')}
    print(f'app/ rooms: {len(rooms)}; in include circles: {sum(len(g) for g in groups)}')
    print(f'include circles between app/ rooms: {len(groups)}')
    for group in groups:
        print(f'  {len(group)} rooms: {" ".join(group)}')
        if details:
            print('  edges:')
            for a in group:
                for b in group:
                    if b in edges[a]:
                        print(f'    {a} -> {b}: {len(edges[a][b])} includes')
                        for include in edges[a][b]:
                            print(f'      {include}')
            cuts = edges_to_cut(group, edges)
            total = sum(len(edges[a][b]) for a, b in cuts)
            print(f'  edges to cut ({len(cuts)} edges, {total} includes; the driver {", ".join(DRIVER)} on top):')
            for a, b in cuts:
                print(f'    {a} -> {b}: {", ".join(edges[a][b])}')
    upward = against_floors(edges)
    print(f'includes against the floors: {sum(len(i) for _, _, i in upward)}')
    for a, b, includes in upward:
        print(f'  {a} -> {b}: {len(includes)} includes')
        if details:
            for include in includes:
                print(f'    {include}')
    records = hooks_inside_app()
    print(f'hooks records defined in app/: {len(records)}')
    for name, path, users in records:
        print(f'  {name} ({path}, used in {users} other app/ files)')
    counts = defaultdict(int)
    for path in source_files('app'):
        counts[os.path.dirname(path)] += 1
    print('app/ folders over 40 files:', ', '.join(f'{d} ({n})' for d, n in sorted(counts.items()) if n > 40) or 'none')
    large = []
    for top in sorted(os.listdir(ROOT)):
        if os.path.isdir(os.path.join(ROOT, top)) and not top.startswith(('.', 'build')) and top + '/' not in PRODUCT_SKIP:
            for path in source_files(top):
                lines = read(path).count('\n')
                if lines > 700:
                    large.append((lines, path))
    print('product files over 700 lines:', ', '.join(f'{p} ({n})' for n, p in sorted(large, reverse=True)) or 'none')
    crowded = [d for d, n in counts.items() if n > 40]
    off = groups or upward or records or crowded or large
    return 1 if '--check' in sys.argv and off else 0


if __name__ == '__main__':
    sys.exit(main())
