#!/usr/bin/env bash
# Builds Korvex (once, or when its sources changed) and runs it in the directory where
# this was typed, on the default drives (C: = $HOME, Z: = /).
set -euo pipefail
here=$(pwd)
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target korvex >/dev/null
cd "$here"
exec "$top/build/korvex" "$@"
