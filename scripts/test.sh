#!/usr/bin/env bash
# Builds Korvex and runs every test (unit, end-to-end, real-terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=${KORVEX_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVEX_WERROR=ON -DKORVEX_SANITIZE="${KORVEX_SANITIZE:-OFF}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
