#!/usr/bin/env bash
# Takes the shipped files that were since renamed or dropped (resources/retired.txt) out of the given folders:
# a user's settings folder (tools/install-demo.sh) and the build's copies beside the program and in shipped/
# (CMake), so that no list offers a template under its old name any more. A file goes only while it is as it
# was shipped, and the files of one template (one name before the extension, in one folder) go together or
# not at all: a template the user changed keeps its description.
#   tools/retire-shipped.sh FOLDER...
set -euo pipefail
list="$(dirname "$0")/../resources/retired.txt"
for folder in "$@"; do
    declare -A changed=()
    found=()
    while read -r sum path; do
        [[ -z $sum || $sum == \#* ]] && continue
        file="$folder/$path"
        [ -f "$file" ] || continue
        found+=("$file")
        if [ "$(sha256sum <"$file" | cut -d' ' -f1)" != "$sum" ]; then changed["${file%.*}"]=1; fi
    done <"$list"
    for file in "${found[@]}"; do
        [ -n "${changed["${file%.*}"]:-}" ] || rm -f -- "$file"
    done
    unset changed
done
