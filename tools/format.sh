#!/usr/bin/env bash
# Formats src/, tests/ and tools/bin with the project's .clang-format (Debian's clang-format).
# With --check it changes nothing: it prints every file that is not formatted and fails when there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -d '' files < <(find src tests tools/bin -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--check" ]; then
    if ! clang-format --dry-run -Werror "${files[@]}"; then
        echo "check-format: the files above are not formatted; run tools/format.sh" >&2
        exit 1
    fi
    echo "check-format: ok"
else
    clang-format -i "${files[@]}"
fi
