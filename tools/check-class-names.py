#!/usr/bin/env python3
"""Fails when two files that are linked into one program define a class or struct of the same qualified name
outside an anonymous namespace: the program links them as one, silently, and whichever the linker keeps runs
for both. The program is src/; each test program is src/, tests/support and one folder of tests/; each tool of
tools/bin is src/ and its one file."""
import collections
import os
import re
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Attributes may stand between the keyword and the name: class [[nodiscard]] X, struct alignas(8) X.
attributes = r'(?:\s*(?:\[\[[^\]]*\]\]|alignas\s*\((?:[^()]|\([^()]*\))*\)|__attribute__\s*\(\(.*?\)\)))*'
token = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"\((?:.|\n)*?\)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    r'|\bnamespace\s*([A-Za-z_][\w:]*)?\s*\{'
    r'|\b(?:class|struct)' + attributes + r'\s+([A-Za-z_]\w*)(?:\s+final)?\s*(?::(?!:)[^;{]*)?\{'
    r'|[{}]', re.S)


def defined_classes(path):
    """The qualified names of the classes and structs a file defines outside an anonymous namespace."""
    text = open(path, encoding='utf-8', errors='replace').read()
    names = set()
    scopes = []  # ('namespace' | 'class' | 'block', name)
    for m in token.finditer(text):
        t = m.group(0)
        if t[0] in '/"\'' or t.startswith('R"'):
            continue
        if t.startswith('namespace'):
            scopes.append(('namespace', m.group(1) or ''))
        elif m.group(2):
            outer = [n for kind, n in scopes if kind != 'block']
            local = any(kind == 'block' for kind, _ in scopes) or '' in outer
            if not local:
                names.add('::'.join(outer + [m.group(2)]))
            scopes.append(('class', m.group(2)))
        elif t == '{':
            scopes.append(('block', ''))
        elif scopes:
            scopes.pop()
    return names


def sources(folder):
    for root, _, files in os.walk(os.path.join(top, folder)):
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                yield os.path.relpath(os.path.join(root, name), top)


def programs(files):
    """Each program and the files linked into it: the program is src/; a test program is src/, tests/support
    and one folder of tests/; a tool is src/ and its one file of tools/bin."""
    def under(folder):
        return [f for f in files if f.startswith(folder + os.sep)]
    lib = under('src')
    support = [f for f in under(os.path.join('tests', 'support')) if f.count(os.sep) == 2]
    yield 'the program', lib
    areas = sorted({f.split(os.sep)[1] for f in under('tests')} - {'support'})
    for area in areas:
        yield 'tst_' + area, lib + support + under(os.path.join('tests', area))
    for tool in under(os.path.join('tools', 'bin')):
        if tool.endswith('.cpp'):
            yield os.path.splitext(os.path.basename(tool))[0], lib + [tool]


classes = {}
for folder in ('src', 'tests', os.path.join('tools', 'bin')):
    for path in sources(folder):
        classes[path] = defined_classes(os.path.join(top, path))

twice = collections.defaultdict(set)  # name -> the files that define it in one program
for program, files in programs(list(classes)):
    where = collections.defaultdict(set)
    for path in files:
        for name in classes[path]:
            where[name].add(path)
    for name, paths in where.items():
        if len(paths) > 1:
            twice[name].update(paths)

for n, paths in sorted(twice.items()):
    print(f'{n}: defined in {", ".join(sorted(paths))}')
if twice:
    sys.exit('check-class-names: the classes above are defined more than once in one program; give each its '
             'own name')
print('check-class-names: ok')
