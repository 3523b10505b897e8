#!/usr/bin/env python3
"""The project's own include graph, a file and its header counted as one: no include cycle in
any folder, no engine that reaches the keyboard's record, nothing below the program that
includes a layer above it.

    include_graph.py ROOT
"""
import os
import re
import sys

FOLDERS = ["console", "simulation", "game", "engines", "study", "report"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit_of(path):
    return os.path.splitext(path)[0]


def read_graph(root):
    edges = {}
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                with open(os.path.join(root, path), encoding="utf-8") as source:
                    targets = INCLUDE.findall(source.read())
                unit = unit_of(path)
                edges.setdefault(unit, set())
                for target in targets:
                    if os.path.exists(os.path.join(root, target)) and unit_of(target) != unit:
                        edges[unit].add(unit_of(target))
    return edges


def cycles(edges):
    """Tarjan's strongly connected components of more than one unit."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(edges.get(unit, ())):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == unit:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return found


def reaches(edges, start, goal):
    seen, todo = set(), [start]
    while todo:
        unit = todo.pop()
        if unit == goal:
            return True
        if unit in seen:
            continue
        seen.add(unit)
        todo.extend(edges.get(unit, ()))
    return False


def main():
    root = sys.argv[1]
    edges = read_graph(root)
    faults = []
    for component in cycles(edges):
        faults.append("include cycle: " + " -> ".join(component))
    for unit in sorted(edges):
        if unit.startswith("engines/") and reaches(edges, unit, "console/keyboard_state"):
            faults.append(f"{unit} reaches console/keyboard_state.h")
        below_program = unit.startswith("console/") or unit.startswith("game/")
        for target in edges[unit]:
            if below_program and not target.startswith(("console/", "game/")):
                faults.append(f"{unit} includes {target}, a layer above it")
            if unit.startswith("console/") and target.startswith("game/"):
                faults.append(f"{unit} includes {target}, a layer above it")
            if not unit.startswith("console/") and target.startswith("console/platform"):
                if unit != "simulation/main":
                    faults.append(f"{unit} includes {target}: only the entry reaches the platform")
    for fault in faults:
        print(fault)
    print(f"{len(edges)} units, {sum(len(t) for t in edges.values())} includes, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
