#!/usr/bin/env bash
# Configures (once) and builds the program, its tools and its tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRINO_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
# A new source file reaches AUTOMOC through the list of sources each target's generator depends on
# (CMakeLists.txt), so a build with nothing changed does no work.
# A whole build leaves a stamp, dated when it started (a file changed meanwhile is newer): ./run builds again
# only when a file it builds from is newer.
[ $# -gt 0 ] || touch "$build/.run-built.new"
cmake --build "$build" -j "$(nproc)" "$@"
[ $# -gt 0 ] || mv "$build/.run-built.new" "$build/.run-built"
