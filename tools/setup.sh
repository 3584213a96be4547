#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, only those that are missing.
#
# Asking dpkg about every package takes a while, so a stamp remembers the package list that was last found
# complete. It counts only while it is newer than dpkg's own database, which changes whenever a package is
# installed or removed; otherwise the packages are asked about again, all in one query. The stamp lives in the
# build folder: what it says holds for the machine, not for one account, so a new account's first ./run
# does not ask again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"
stamp_dir=${TAVRINO_BUILD_DIR:-$here/../build}
stamp="$stamp_dir/.packages.stamp"
status=/var/lib/dpkg/status
sum=$(sha256sum "$list" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$stamp" -nt "$status" ] && [ "$(cat "$stamp")" = "$sum" ]; then
    exit 0
fi

mapfile -t wanted < <(grep -v '^\s*#' "$list" | sed 's/\s*$//; /^$/d')
declare -A installed=()
while IFS=$'\t' read -r name state; do
    [ "$state" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A stamp that cannot be written only costs the next start the query above.
mkdir -p "$stamp_dir" 2>/dev/null && echo "$sum" > "$stamp" 2>/dev/null || true
