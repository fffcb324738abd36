#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (not part of CI). See fuzz/README.md.
#   fuzz/run.sh [seconds] [target ...]   default 60 seconds, every target
# FUZZ_BUILD_DIR overrides the build folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"sql_script ini_schema_script lz_file_stream dos_asc dos_passthru dos_export_log dos_account"}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: the fuzzers need clang (libFuzzer)" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DFUZZ=ON -DQOR_BUILD_TESTS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
for target in $targets; do
  cmake --build "$build" --target "${target}_fuzzer"
done

status=0
for target in $targets; do
  case $target in
    sql_script) seeds=sql_script dict=sql_script.dict ;;
    ini_schema_script) seeds=ini_schema_script dict=ini_schema_script.dict ;;
    lz_file_stream) seeds=lz_file dict=lz_file.dict ;;
    dos_asc | dos_passthru | dos_export_log | dos_account) seeds=$target dict=dos_files.dict ;;
    cr_import_dosub_line) seeds=$target dict=dos_files.dict ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  # The corpus grows in the build folder; the committed seeds start it.
  # Crash, leak and timeout inputs land in fuzz-artifacts/<target>/.
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: $seconds s"
  "$build/fuzz/${target}_fuzzer" "$corpus" "$here/seeds/$seeds" \
      -dict="$here/$dict" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 || status=1
done
exit $status
