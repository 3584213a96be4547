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
# With no target it builds everything (./test); `tools/build.sh program` builds only what ./run starts: the
# program, the modules and the workbook reader it loads, and the demo catalogue.
# Both builds hold the program, so both leave a stamp, dated when the build started (a file changed meanwhile is
# newer): ./run builds again only when a file it builds from is newer.
stamped=false
if [ $# -eq 0 ] || [ "$*" = program ]; then
    stamped=true
    touch "$build/.run-built.new"
fi
cmake --build "$build" -j "$(nproc)" ${1:+--target} "$@"
if $stamped; then
    mv "$build/.run-built.new" "$build/.run-built"
fi
