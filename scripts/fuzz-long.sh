#!/usr/bin/env bash
# Longer, random fuzzing than the test command's fixed runs: every libFuzzer
# target (or those named) side by side for SECONDS each (default 1800), from
# a random seed, the new inputs kept in build/fuzz/long/<target>/corpus from
# one session to the next.
#   bash scripts/fuzz-long.sh [SECONDS [TARGET...]]
# An input that finds a fault is left in build/fuzz/long/<target>/crashes;
# once the fault is mended, copy it into tests/fuzz/corpus/<target>/ under a
# name that says what it holds, so every later test run replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-debian.sh"
seconds="${1:-1800}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  read -ra targets <<<"$(sed -n 's/^set(SOLVARIN_FUZZ_TARGETS \(.*\))$/\1/p' "$root/tests/fuzz/CMakeLists.txt")"

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
   -DSOLVARIN_FUZZ=ON -DSOLVARIN_TESTS=OFF -DSOLVARIN_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/fuzz" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
echo "== fuzzing ${targets[*]} for $seconds s each"
pids=()
for t in "${targets[@]}"; do
  work="$root/build/fuzz/long/$t"
  mkdir -p "$work/corpus" "$work/crashes"
  max_len=4096
  [ "$t" = mapimage ] && max_len=65536
  ( cd "$work" && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$root/build/fuzz/tests/fuzz/fuzz_$t" corpus "$root/tests/fuzz/corpus/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" \
      -artifact_prefix=crashes/ -print_final_stats=1 >log.txt 2>&1 ) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: $(grep -h 'stat::number_of_executed_units' "$root/build/fuzz/long/$t/log.txt" | awk '{print $2}') executions, no finding"
  else
    echo "fuzz_$t: FAILED (inputs in build/fuzz/long/$t/crashes)"
    tail -40 "$root/build/fuzz/long/$t/log.txt"
    failed=1
  fi
done
exit "$failed"
