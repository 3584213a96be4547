#!/usr/bin/env python3
"""Fails when two files of src/ define a class or struct of the same qualified name outside an anonymous
namespace: the program links them as one, silently, and whichever the linker keeps runs for both."""
import collections
import os
import re
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
token = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"\((?:.|\n)*?\)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    r'|\bnamespace\s*([A-Za-z_][\w:]*)?\s*\{'
    r'|\b(?:class|struct)\s+([A-Za-z_]\w*)(?:\s+final)?\s*(?::(?!:)[^;{]*)?\{'
    r'|[{}]', re.S)

definitions = collections.defaultdict(set)
for root, _, files in os.walk(os.path.join(top, 'src')):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(root, name)
        text = open(path, encoding='utf-8', errors='replace').read()
        scopes = []  # ('namespace' | 'class' | 'block', name)
        for m in token.finditer(text):
            t = m.group(0)
            if t[0] in '/"\'' or t.startswith('R"'):
                continue
            if t.startswith('namespace'):
                scopes.append(('namespace', m.group(1) or ''))
            elif m.group(2):
                names = [n for kind, n in scopes if kind != 'block']
                local = any(kind == 'block' for kind, _ in scopes) or '' in names
                if not local:
                    definitions['::'.join(names + [m.group(2)])].add(os.path.relpath(path, top))
                scopes.append(('class', m.group(2)))
            elif t == '{':
                scopes.append(('block', ''))
            elif scopes:
                scopes.pop()

twice = {n: sorted(p) for n, p in definitions.items() if len(p) > 1}
for n, paths in sorted(twice.items()):
    print(f'{n}: defined in {", ".join(paths)}')
if twice:
    sys.exit('check-class-names: the classes above are defined more than once; give each its own name')
print('check-class-names: ok')
