#!/usr/bin/env bash
# Puts the program's shipped files beside the built program, the way an installer would.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
mkdir -p "$build/default"
cp -r "$top/resources/default/." "$build/default/" 2>/dev/null || true
if [ -x "$build/makedemo" ]; then
    mkdir -p "$build/demo"
    [ -f "$build/demo/demo.kvl7" ] || "$build/makedemo" "$build/demo/demo.kvl7"
fi
