#!/usr/bin/env bash
# Checks that includes point down the folder order only, and prints each offending file and include. Fails when
# one points up or sideways, when src/app includes a subsystem's header other than its part or its commands,
# and when a listed exception no longer occurs (so the list only shrinks).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# The folders of src/, top to bottom. A file may include its own folder and the folders below it. Above the
# subsystems stand the jobs that work on a whole catalogue: reports (which mail the borrowers), the backup
# and restore, the copying between catalogues (transfer, which saves and deletes films the film editor's
# way) and the importers. Lending lends media, which hold films; the film editor searches the online service
# and shows pictures; pictures show the catalogue's lists. The film and medium record writer that the
# importers, the film cards and the online collection import share lives in db, so none of them reaches up
# or sideways to write a film. settings is the floor every folder reads, the database window too, so it sits
# below db.
order=(app reports backup transfer import lending media film online pictures catalogue db settings platform)

# Includes against the order that are still there, as "file -> include": none are left, and none may be added.
exceptions=$(
    cat <<'LIST'
LIST
)

found=0
fail() {
    echo "$1"
    found=1
}

# Every include of a folder of src/, as "file<TAB>line<TAB>include".
includes=$(grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z0-9_]+/' src |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1\t\2\t\3/')

# The main window is included by src/app and src/main.cpp only.
while IFS=$'\t' read -r file line include; do
    [ "$include" = app/Hlavni.h ] || continue
    [[ "$file" == src/app/* || "$file" == src/main.cpp ]] && continue
    fail "$file:$line:$include  (only src/app and src/main.cpp include app/Hlavni.h)"
done <<<"$includes"

# The main window sees each subsystem through two faces only: the part it assembles into a database window
# (*Part.h) and the commands its menu calls (*Commands.h). Its own folder and the floors below the subsystems
# are open to it.
while IFS=$'\t' read -r file line include; do
    [[ "$file" == src/app/* ]] || continue
    to=${include%%/*}
    case "$to" in app | db | settings | platform) continue ;; esac
    [ -d "src/$to" ] || continue # a library's header, not a folder of ours
    name=${include##*/}
    [[ "$name" == *Part.h || "$name" == *Commands.h ]] && continue
    fail "$file:$line:$include  (src/app includes only *Part.h and *Commands.h of a subsystem)"
done <<<"$includes"

# Inside src/platform the windows stand above the rest: the database layer and the file readers open none, and a
# wait that must show one reaches it through a hook the program installs (Connection::InstallWaitWindow).
while IFS=$'\t' read -r file line include; do
    [[ "$file" == src/platform/* && "$include" == platform/ui/* ]] || continue
    [[ "$file" == src/platform/ui/* || "$file" == src/platform/webengine/* ]] && continue
    fail "$file:$line:$include  (in src/platform only ui and webengine include platform/ui)"
done <<<"$includes"

declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
declare -A excepted used
while IFS= read -r entry; do
    [[ -z "$entry" || "$entry" == \#* ]] && continue
    excepted[$entry]=1
done <<<"$exceptions"

while IFS=$'\t' read -r file line include; do
    [ -n "$file" ] || continue
    [ "$file" = src/main.cpp ] && continue # above everything
    from=${file#src/}
    from=${from%%/*}
    to=${include%%/*}
    [ -n "${rank[$to]:-}" ] || continue # a library's header, not a folder of ours
    if [ -z "${rank[$from]:-}" ]; then
        fail "$file: src/$from is not in the folder order"
        continue
    fi
    ((rank[$to] >= rank[$from])) && continue
    if [ -n "${excepted["$file -> $include"]:-}" ]; then
        used["$file -> $include"]=1
        continue
    fi
    fail "$file:$line:$include  (points up: $to is above $from)"
done <<<"$includes"

for entry in "${!excepted[@]}"; do
    [ -n "${used[$entry]:-}" ] || fail "$entry  (listed exception that no longer occurs: remove it from the list)"
done

if [ "$found" -ne 0 ]; then
    echo "check-includes: the includes above break the folder rules; the order is: ${order[*]}" >&2
    exit 1
fi
echo "check-includes: ok"
