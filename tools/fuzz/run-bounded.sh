#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time, as ctest does for each target (fuzz_run.<name>):
#   tools/fuzz/run-bounded.sh PROGRAM CORPUS ARTIFACTS SECONDS [libFuzzer options …]
# The fuzzer adds the inputs it finds to a copy of CORPUS in a temporary folder, so the repository is not
# written. An input that ends it (a sanitizer's report, its check's abort, a hang, too much memory) fails the
# run and is kept in ARTIFACTS, where PROGRAM replays it: PROGRAM ARTIFACTS/crash-…
set -euo pipefail
program=$1
corpus=$2
artifacts=$3
seconds=$4
shift 4
# Leaks are not looked for: Qt keeps its plugins and caches until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$corpus/." "$work/"
mkdir -p "$artifacts"
# An input is a hang when it alone takes a minute: far more than any of the corpus takes on a busy machine.
status=0
"$program" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" \
    "$work" || status=$?
if [ "$status" -ne 0 ]; then
    echo "The input that ended the run is kept in $artifacts; replay it with: $program <that file>" >&2
fi
exit "$status"
