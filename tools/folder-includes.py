#!/usr/bin/env python3
"""Prints which source folders include which, and fails on a cycle between
folders or on a file of platform/linux included from outside it (the
program's wiring in main.cpp excepted).

    tools/folder-includes.py [src]
"""
import os
import re
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src')
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split('/')
    if parts[0] == 'platform' and len(parts) > 2 and parts[1] == 'linux':
        return 'platform/linux'
    return parts[0] if len(parts) > 1 else 'main'


edges = {}
faults = []
for root, _, files in os.walk(src):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        rel = os.path.relpath(os.path.join(root, name), src)
        here = folder(rel)
        with open(os.path.join(root, name), encoding='utf-8') as f:
            for line in f:
                m = include.match(line)
                if not m or not os.path.exists(os.path.join(src, m.group(1))):
                    continue
                there = folder(m.group(1))
                if there == here:
                    continue
                edges.setdefault(here, {}).setdefault(there, 0)
                edges[here][there] += 1
                if there == 'platform/linux' and here != 'main':
                    faults.append(f'{rel} includes {m.group(1)}')

for here in sorted(edges):
    print(f'{here:15} -> ' + ', '.join(f'{t} ({n})' for t, n in sorted(edges[here].items())))


def cycle():
    state = {}

    def visit(node, trail):
        state[node] = 'open'
        for nxt in edges.get(node, {}):
            if state.get(nxt) == 'open':
                return trail[trail.index(nxt):] + [nxt] if nxt in trail else trail + [nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = 'done'
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


found = cycle()
if found:
    faults.append('cycle: ' + ' -> '.join(found))
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
