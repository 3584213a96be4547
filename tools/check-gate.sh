#!/usr/bin/env bash
# Checks that every connection to a server catalogue passes its gate (Connection::Open): a session of the
# server is made by Connection alone, and a connection is let past the gate only by the code of a change that
# holds the catalogue's claim itself (the restore, and the tables it keeps aside). Prints each offending line;
# fails on any.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

found=0
fail() {
    echo "$1" >&2
    found=1
}

# Let past the gate: only where the claim is held.
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    case "$file" in
    src/backup/* | src/platform/db/TablesAside.cpp | src/platform/db/Connection.h) continue ;;
    esac
    fail "$hit  (only the restore's own connections may open without the catalogue's gate)"
done < <(grep -rn --include='*.cpp' --include='*.h' -E 'SetGateless[[:space:]]*\(|gateless_[[:space:]]*=[^=]' src)

# A session made beside Connection would read the catalogue without passing the gate. Only an SQLite file of
# an older catalogue is read through the driver directly.
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    [ "$file" = src/platform/db/Connection.cpp ] && continue
    [[ "$hit" == *'"QSQLITE"'* ]] && continue
    fail "$hit  (a server connection is made by Connection::Open, which passes the catalogue's gate)"
done < <(grep -rn --include='*.cpp' --include='*.h' -E 'addDatabase[[:space:]]*\(|mysql_real_connect|PQconnect' src)

if [ "$found" -ne 0 ]; then
    echo "check-gate: the lines above open a catalogue without its gate" >&2
    exit 1
fi
echo "check-gate: ok"
