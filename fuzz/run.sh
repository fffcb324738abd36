#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (not part of CI). See fuzz/README.md.
#   fuzz/run.sh [seconds] [target ...]   default 60 seconds, every target
# FUZZ_BUILD_DIR overrides the build folder; FUZZ_PARALLEL=4 runs four
# targets at a time (never more: the machine is shared). Each run's output
# is kept in fuzz-logs/<target>.log of the build folder. A target that does
# not build is skipped (its build output in fuzz-logs/<target>.build.log),
# named at the end, and the script then exits non-zero.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
[ $# -gt 0 ] && shift
all="sql_script ini_schema_script lz_file_stream dos_asc dos_passthru dos_export_log dos_account
     cr_import_dosub_line cr_import_dosub_file dos_fields date_money_text page_list rtm_template
     report_template_lines rap_program letter_rtf report_snapshot email backup_archive update_list
     sql_script_run saved_filter"
targets=${*:-$all}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
parallel=${FUZZ_PARALLEL:-1}
[ "$parallel" -gt 4 ] && parallel=4

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: the fuzzers need clang (libFuzzer)" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DFUZZ=ON -DQOR_BUILD_TESTS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# A target that does not build is noted and not run; the others still are.
built= failed=
mkdir -p "$build/fuzz-logs"
for target in $targets; do
  if nice cmake --build "$build" --target "${target}_fuzzer" -j 3 >"$build/fuzz-logs/$target.build.log" 2>&1; then
    built="$built $target"
  else
    echo "== $target: does not build (see fuzz-logs/$target.build.log)" >&2
    grep -E "error:" "$build/fuzz-logs/$target.build.log" | head -5 | sed "s/^/   $target: /" >&2
    failed="$failed $target"
  fi
done

# Seeds, dictionary, largest input and time limit of one input per target.
settings() {
  seeds=$1 dict=$1.dict max_len=4096 timeout=10
  case $1 in
    sql_script | ini_schema_script) ;;
    lz_file_stream) seeds=lz_file dict=lz_file.dict ;;
    dos_asc | dos_passthru | dos_export_log | dos_account | cr_import_dosub_line) dict=dos_files.dict ;;
    rtm_template) max_len=16384 ;;
    sql_script_run | saved_filter | cr_import_dosub_file) timeout=30 ;;
    dos_fields | date_money_text | page_list | report_template_lines | rap_program | letter_rtf | \
    report_snapshot | email | backup_archive | update_list) ;;
    *) echo "unknown target $1" >&2; exit 2 ;;
  esac
}

run_one() {
  settings "$1"
  # The corpus grows in the build folder; the committed seeds start it.
  # Crash, leak and timeout inputs land in fuzz-artifacts/<target>/.
  corpus="$build/fuzz-corpus/$1"
  artifacts="$build/fuzz-artifacts/$1"
  mkdir -p "$corpus" "$artifacts" "$build/fuzz-logs"
  dict_option=
  [ -f "$here/$dict" ] && dict_option="-dict=$here/$dict"
  echo "== $1: $seconds s"
  result=0
  # clang 14's leak checker takes a dynamic TLS block that lies 16 bytes
  # past a page boundary for an old glibc's, reads a range from the words
  # before it and crashes its tracer ("LeakSanitizer has encountered a
  # fatal error"); without tracking those blocks they are still scanned as
  # the heap blocks glibc allocates them in.
  UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  LSAN_OPTIONS="suppressions=$here/lsan.supp:intercept_tls_get_addr=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  nice "$build/fuzz/${1}_fuzzer" "$corpus" "$here/seeds/$seeds" $dict_option \
      -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$build/fuzz-logs/$1.log" 2>&1 &
  fuzzer=$!
  wait "$fuzzer" || result=$?
  # A fuzzer confined to its scratch folders cannot remove their parent
  # itself (nor what a crash left).
  for shm in /dev/shm "${TMPDIR:-/tmp}"; do rm -rf "$shm/qor_fuzz_$fuzzer"; done
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|ERROR|SUMMARY" "$build/fuzz-logs/$1.log" |
    sed "s/^/   $1: /" || true
  return $result
}

status=0
running=0
pids=
for target in $built; do
  settings "$target"
  if [ "$parallel" -le 1 ]; then
    run_one "$target" || status=1
    continue
  fi
  run_one "$target" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    for pid in $pids; do wait "$pid" || status=1; done
    pids= running=0
  fi
done
for pid in $pids; do wait "$pid" || status=1; done
if [ -n "$failed" ]; then
  echo "Targets that did not build:$failed" >&2
  status=1
fi
exit $status
