#!/bin/sh
# Runs the seed replay of a target that confines its writes, then removes
# its scratch folder's parent, which the confined process cannot remove
# itself (as fuzz/run.sh does); the replay's exit status is the result.
#   replay-confined.sh <replay executable> <seed folder>
"$@" &
pid=$!
wait "$pid"
status=$?
rm -rf "/dev/shm/qor_fuzz_$pid" "${TMPDIR:-/tmp}/qor_fuzz_$pid"
exit "$status"
