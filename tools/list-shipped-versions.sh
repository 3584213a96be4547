#!/usr/bin/env bash
# Writes resources/shipped-versions.txt from this repository's history: the SHA-256 of every version of each
# file the program ships (the folders CMake's tavrino_ship puts into the settings folder), under its path in
# the settings folder, the version in the working tree included. tools/renew-shipped.sh replaces a user's copy
# that is still one of those versions with the shipped one. Run it after changing a shipped file and commit
# the list with the change (InstallTest checks that the list holds every shipped file as it is now).
#   tools/list-shipped-versions.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# resources/<folder> -> its place in the settings folder, as CMakeLists.txt ships them.
declare -A target=([detail]=detail [report]=report [filmhtml]=report/filmhtml [tag]=tag)
sources=()
for folder in "${!target[@]}"; do sources+=("resources/$folder"); done

declare -A seen=()
lines=()
add() { # add SUM FILE: FILE is a path under resources/
    local folder=${2#resources/}
    folder=${folder%%/*}
    local line="$1  ${target[$folder]}/${2#resources/"$folder"/}"
    if [ -z "${seen[$line]:-}" ]; then
        seen[$line]=1
        lines+=("$line")
    fi
}
# Oldest first, every commit that touched a shipped folder, on every branch that was merged; each version
# (blob) is read once.
declare -A sums=()
while read -r commit; do
    while IFS=$'\t' read -r -d '' meta path; do
        [ -f "$path" ] || continue # shipped no more: resources/retired.txt says what happens to it
        blob=${meta##* }
        [ -n "${sums[$blob]:-}" ] || sums[$blob]=$(git cat-file blob "$blob" | sha256sum | cut -d' ' -f1)
        add "${sums[$blob]}" "$path"
    done < <(git ls-tree -r -z "$commit" -- "${sources[@]}")
done < <(git rev-list --reverse --full-history HEAD -- "${sources[@]}")
while IFS= read -r -d '' path; do
    add "$(sha256sum <"$path" | cut -d' ' -f1)" "$path"
done < <(find "${sources[@]}" -type f -print0 | sort -z)

{
    echo "# Every version of each shipped file: the SHA-256 of its bytes and its path in the settings folder."
    echo "# tools/renew-shipped.sh replaces a copy that is one of them with the file shipped now; a copy the user"
    echo "# changed stays. Made by tools/list-shipped-versions.sh from the history; do not edit by hand."
    printf '%s\n' "${lines[@]}" | LC_ALL=C sort -k2 -s
} >resources/shipped-versions.txt
