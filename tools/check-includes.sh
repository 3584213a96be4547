#!/usr/bin/env bash
# Checks that includes point down only: app -> subsystems -> db -> platform. Prints each offending file
# and include and fails when there is one.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

subsystems='catalogue|film|media|lending|pictures|online|import|transfer|reports'
# What code below the main window may take from src/app: the settings, the message texts and the icon lists.
app_allowed='app/(Appconfig|Messages|IconLists)\.h'
found=0

# report <rule> <hits>: prints "file:line:include  (rule)" for every hit.
report() {
    local rule=$1 hits=$2
    [ -n "$hits" ] || return 0
    while IFS= read -r hit; do
        echo "$hit  ($rule)"
    done <<<"$hits"
    found=1
}

includes() { # includes <pattern> <folders...>
    local pattern=$1
    shift
    grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" \
        2>/dev/null
}

# The main window is included by src/app and src/main.cpp only.
report "only src/app and src/main.cpp include app/Hlavni.h" \
    "$(includes 'app/Hlavni\.h' src | grep -vE '^src/(app/|main\.cpp:)')"

# Below the main window, only the settings, the texts and the icon lists come from src/app.
report "below src/app only $app_allowed" \
    "$(includes 'app/' src | grep -vE '^src/(app/|main\.cpp:)' | grep -vE "[<\"]$app_allowed[>\"]")"

# The database core and the platform layer include no subsystem folder.
report "src/db and src/platform include no subsystem" "$(includes "($subsystems)/" src/db src/platform)"

# The platform layer includes nothing above it.
report "src/platform includes nothing above it" "$(includes "(app|db)/" src/platform)"

if [ "$found" -ne 0 ]; then
    echo "check-includes: the includes above point the wrong way" >&2
    exit 1
fi
echo "check-includes: ok"
