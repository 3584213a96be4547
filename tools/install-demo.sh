#!/usr/bin/env bash
# Puts the program's shipped files beside the built program and into the user's settings folder, the way an
# installer would: the demo catalogue, the detail templates, the report and XLS export templates, the HTML
# export templates and the editor's snippet lists.
#   tools/install-demo.sh BUILD_FOLDER
# The program looks for them beside itself in portable mode, else in "Tavrino 2011" in the user's data folder.
# Whatever the user already has there (and may have changed) is left alone. Each folder is copied whole in one
# go: a newcomer's first ./run waits for this script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
data=${TAVRINO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}}
settings="$data/Tavrino 2011"

# The layouts the program falls back on belong to the program: they follow the checkout.
mkdir -p "$build/default"
cp -r "$top/resources/default/." "$build/default/"

# install_tree SOURCE TARGET: resources/SOURCE, nested folders included, into TARGET of both places.
# cp -n leaves every file that is already there as it is.
install_tree() {
    local folder
    for folder in "$build/$2" "$settings/$2"; do
        mkdir -p "$folder"
        cp -rn "$top/resources/$1/." "$folder/"
    done
}
install_tree detail detail
install_tree report report
install_tree filmhtml report/filmhtml
install_tree tag tag

# The demo catalogue is made once, beside the program, and copied from there. It is made under another name
# first, so that a run that stops halfway leaves no half-made catalogue for the next run to take.
if [ -x "$build/makedemo" ]; then
    if [ ! -f "$build/demo/demo.kvl7" ]; then
        rm -f "$build/demo/demo.kvl7.new"
        "$build/makedemo" "$build/demo/demo.kvl7.new"
        mv "$build/demo/demo.kvl7.new" "$build/demo/demo.kvl7"
    fi
    mkdir -p "$settings/demo"
    cp -n "$build/demo/demo.kvl7" "$settings/demo/"
fi
