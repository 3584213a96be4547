#!/usr/bin/env bash
# Brings the shipped files of a user's settings folder up to date (tools/install-demo.sh): a copy that is
# still one of the versions shipped before (resources/shipped-versions.txt, kept by
# tools/list-shipped-versions.sh) is replaced by the file shipped now; a copy the user changed stays as it is.
# ./run does this before every start: one pass over the list and one sha256sum for all the files.
#   tools/renew-shipped.sh SETTINGS_FOLDER SHIPPED_FOLDER
set -euo pipefail
list="$(dirname "$0")/../resources/shipped-versions.txt"
settings=$1
shipped=$2
declare -A shippedAs=() present=()
while read -r sum path; do
    [[ -z $sum || $sum == \#* ]] && continue
    shippedAs["$sum  $path"]=1
    if [ -z "${present[$path]:-}" ] && [ -f "$settings/$path" ] && [ -f "$shipped/$path" ]; then
        present[$path]=1
    fi
done <"$list"
[ ${#present[@]} -gt 0 ] || exit 0
paths=("${!present[@]}")
files=()
for path in "${paths[@]}"; do files+=("$settings/$path" "$shipped/$path"); done
sums=()
while IFS= read -r line; do
    line=${line#\\} # sha256sum marks a line whose file name it had to escape
    sums+=("${line:0:64}")
done < <(sha256sum -- "${files[@]}")
for i in "${!paths[@]}"; do
    mine=${sums[2 * i]}
    now=${sums[2 * i + 1]}
    if [ "$mine" != "$now" ] && [ -n "${shippedAs["$mine  ${paths[i]}"]:-}" ]; then
        cp -f -- "$shipped/${paths[i]}" "$settings/${paths[i]}"
    fi
done
