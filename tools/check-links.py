#!/usr/bin/env python3
"""Fails when the library of a folder of src/ refers to a symbol that only a library of a folder above it
defines: a call up the folder order. Each folder's library links only the folders below it, but a program
links them all, so such a call would link there without a word; this check reads the libraries the build made
(nm) and names every such symbol. Usage: check-links.py [build folder]"""
import collections
import os
import re
import subprocess
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get('TAVRINO_BUILD_DIR', os.path.join(top, 'build'))

# The folder order, top first, as tools/check-includes.sh holds it (CMakeLists.txt reads it from there too).
with open(os.path.join(top, 'tools', 'check-includes.sh'), encoding='utf-8') as f:
    order = re.search(r'^order=\(([^)]*)\)', f.read(), re.M).group(1).split()

defined, wanted = {}, {}
for folder in order:
    library = os.path.join(build, f'libtavrino_{folder}.a')
    if not os.path.isfile(library):
        sys.exit(f'check-links: {library} is missing; build first')
    listing = subprocess.run(['nm', '-P', '-g', library], capture_output=True, text=True, check=True).stdout
    defs, refs = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(':'):
            continue  # an archive member's heading
        name, kind = fields[0], fields[1]
        if kind == 'U':
            refs.add(name)
        elif kind not in 'wv':  # a weak reference needs no definition
            defs.add(name)
    defined[folder], wanted[folder] = defs, refs - defs

found = collections.defaultdict(list)  # folder -> (symbol, the folders above that define it)
for i, folder in enumerate(order):
    below = set().union(*(defined[f] for f in order[i:]))
    above = order[:i]
    for name in sorted(wanted[folder] - below):
        owners = [f for f in above if name in defined[f]]
        if owners:
            found[folder].append((name, owners))

if found:
    names = sorted({name for calls in found.values() for name, _ in calls})
    readable = dict(zip(names, subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True,
                                               text=True, check=True).stdout.splitlines()))
    for folder, calls in found.items():
        for name, owners in calls:
            print(f'src/{folder} uses {readable.get(name, name)}, defined only above it in src/{", src/".join(owners)}')
    sys.exit('check-links: the calls above go up the folder order: ' + ' '.join(order))
print('check-links: ok')
