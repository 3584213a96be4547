#!/usr/bin/env bash
# Puts the program's shipped files into the user's settings folder, the way an installer would: the demo
# catalogue, the detail templates, the report and XLS export templates, the HTML export templates and the
# editor's snippet lists.
#   tools/install-demo.sh BUILD_FOLDER
# The build stages them in BUILD_FOLDER/shipped (and puts the templates beside the program itself, where the
# program looks in portable mode); the demo catalogue goes beside the program too. What the user changed or
# made is left alone; a shipped file still as an earlier version shipped it is brought up to date. ./run does
# this before every start, so it is a few commands only.
set -euo pipefail
build=$1
shipped="$build/shipped"
if [ ! -f "$shipped/demo/demo.kvl7" ]; then
    echo "install-demo.sh: $shipped is not complete; build first (tools/build.sh)" >&2
    exit 1
fi
data=${TAVRINO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}}
settings="$data/Tavrino 2011"
mkdir -p "$settings" "$build/demo"
# A shipped file since renamed or dropped goes while it is as shipped (tools/retire-shipped.sh).
"$(dirname "$0")/retire-shipped.sh" "$settings"
# A shipped file a later version changed is replaced while it is as an earlier version shipped it.
"$(dirname "$0")/renew-shipped.sh" "$settings" "$shipped"
# -n leaves every file that is already there as it is; folders are merged.
cp -rn "$shipped/." "$settings/"
cp -n "$shipped/demo/demo.kvl7" "$build/demo/"
