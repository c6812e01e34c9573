#!/usr/bin/env bash
# Opens the desktop window on the bundled example: the settings, definition
# files and NC program of examples/ are copied into out/desktop/, the block of
# the example is the stock, and the NC program is selected, ready to run.
# Exits with the program's exit code.
set -uo pipefail
exe="$(realpath "$1")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$root/out/desktop"

mkdir -p "$work"
cp "$root"/examples/* "$work"/
cd "$work"
exec "$exe" -I veskal.ini '-D(80,60,0,0,0,-20)' pocket.nc
