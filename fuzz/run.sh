#!/bin/sh
# Builds the libFuzzer targets with clang and runs the SQL script parser
# fuzzer for a bounded time (not part of CI).
#   fuzz/run.sh [seconds]        default 60; FUZZ_BUILD_DIR overrides the build folder
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: the fuzzers need clang (libFuzzer)" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DFUZZ=ON -DQOR_BUILD_TESTS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target sql_script_fuzzer

# The corpus grows in the build folder; the committed seeds start it.
corpus="$build/fuzz-corpus/sql_script"
mkdir -p "$corpus" "$build/fuzz-artifacts"
cd "$build/fuzz-artifacts"
exec "$build/fuzz/sql_script_fuzzer" "$corpus" "$here/seeds/sql_script" \
     -dict="$here/sql_script.dict" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1
