#!/usr/bin/env bash
# Puts the program's shipped files beside the built program, the way an installer would.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
mkdir -p "$build/default"
cp -r "$top/resources/default/." "$build/default/" 2>/dev/null || true
if [ -x "$build/makedemo" ]; then
    # The program looks for the demo catalogue in the demo folder of its settings folder: beside the
    # program in portable mode, else "Tavrino 2011" in the user's data folder. An installer puts it into
    # both; a copy the user already has (and may have changed) is left alone.
    data=${TAVRINO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}}
    for folder in "$build/demo" "$data/Tavrino 2011/demo"; do
        mkdir -p "$folder"
        [ -f "$folder/demo.kvl7" ] || "$build/makedemo" "$folder/demo.kvl7"
    done
fi
# The detail templates go into the detail folder of the settings folder (both places, as above); templates
# the user already has are left alone.
data=${TAVRINO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}}
for folder in "$build/detail" "$data/Tavrino 2011/detail"; do
    mkdir -p "$folder"
    for template in "$top"/resources/detail/*; do
        [ -e "$folder/$(basename "$template")" ] || cp "$template" "$folder/"
    done
done
# The XLS export templates go into the report folders of the settings folder, the same way.
for folder in "$build/report" "$data/Tavrino 2011/report"; do
    for list in "$top"/resources/report/*/; do
        target="$folder/$(basename "$list")"
        mkdir -p "$target"
        for template in "$list"*; do
            [ -e "$target/$(basename "$template")" ] || cp "$template" "$target/"
        done
    done
done
# The HTML export templates and the editor's snippet lists go the same way into report/filmhtml and tag.
for pair in "filmhtml:report/filmhtml" "tag:tag"; do
    source_dir=${pair%%:*}
    target=${pair#*:}
    for folder in "$build/$target" "$data/Tavrino 2011/$target"; do
        mkdir -p "$folder"
        for file in "$top/resources/$source_dir"/*; do
            [ -e "$folder/$(basename "$file")" ] || cp "$file" "$folder/"
        done
    done
done
