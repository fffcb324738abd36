#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs the tests in a
# random order, each suite's cases shuffled by one seed (printed; set
# QOR_TEST_SEED to repeat an order). A sanitizer's report stops its test
# program, so the run fails on the first one. Not run by CI; leaves build/
# alone. Arguments go to ctest (-R cr_ runs the cash-receipts tests only).
# The server tests skip unless a server runs: start one first with
#   eval "$(bash scripts/fb-server.sh start)"
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${QOR_BUILD_JOBS:-$(nproc)}"
seed="${QOR_TEST_SEED:-$((RANDOM % 100000 + 1))}"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
# Leaks are not looked for: the client library and Qt keep what they load
# for the life of the process.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed"
echo "the tests' order of seed $seed (QOR_TEST_SEED=$seed runs it again)"
cd build-sanitize
ctest -j"$jobs" --output-on-failure --timeout 1200 "$@"
