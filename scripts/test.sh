#!/usr/bin/env bash
# Builds and runs the whole test suite; arguments go to the configure step
# (.ci/run builds without debug information). The benchmarks are built too
# (not run), so that none stops compiling unnoticed. Both steps use every
# core, or QOR_BUILD_JOBS jobs when it is set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DQOR_BUILD_BENCH=ON "$@"
cd build
ctest -j"${QOR_BUILD_JOBS:-$(nproc)}" --output-on-failure --timeout 300
