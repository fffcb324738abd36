#!/usr/bin/env bash
# Configures and builds into build/ with every core of the machine, or with
# QOR_BUILD_JOBS jobs when it is set (QOR_BUILD_JOBS=2 bash scripts/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${QOR_BUILD_JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "QOR_BUILD_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$jobs"
