#!/usr/bin/env bash
# Configures (once) and builds the program, its tools and its tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRINO_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
# CMake 3.25 with Ninja does not rerun AUTOMOC for a source file that a glob has just picked up, so a new
# test file would miss its .moc. Dropping the timestamps makes AUTOMOC look again; it rewrites nothing unchanged.
rm -f "$build"/*_autogen/timestamp
cmake --build "$build" -j "$(nproc)" "$@"
