#!/usr/bin/env bash
# Builds and runs the whole test suite; arguments go to the configure step
# (.ci/run builds without debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh "$@"
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 300
