#!/usr/bin/env bash
# Compiles every target with one unity batch per target, the build that shows
# at once every clash of file-local names (unnamed-namespace helpers, static
# functions, test fixtures of the same name in two files of one target). The
# default batches of eight hide such a clash until a new file moves the batch
# boundaries; run this before landing a change that adds sources or file-local
# names. It builds into build-unity/ (nothing is run) and leaves build/ alone.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-unity -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 "${launcher[@]}" >/dev/null
cmake --build build-unity -j"${JOBS:-$(nproc)}" -- -k 0
echo "every target builds in one unity batch"
