#!/usr/bin/env bash
# Compiles every source and test file on its own, without unity batches: the
# build that shows a file using a name that only another file of its batch
# declares (a missing include), which neither the default batches nor the
# one-batch build of check-unity.sh can show. It builds the object files
# into build-standalone/ (nothing is linked or run) and leaves build/ alone.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-standalone -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_DEBUG_INFO=OFF \
  -DCMAKE_UNITY_BUILD=OFF -DQOR_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
mapfile -t objects < <(ninja -C build-standalone -t targets all | grep -E '^[^:]*\.cpp\.o:' | cut -d: -f1)
ninja -C build-standalone -j"${JOBS:-$(nproc)}" -k 0 "${objects[@]}"
echo "every file compiles on its own"
