#!/usr/bin/env bash
# Builds Solvarin and runs every test: the unit and end-to-end tests in a
# normal build and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each libFuzzer target for a bounded time (SOLVARIN_FUZZ_SECONDS, 60 by
# default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-debian.sh"
jobs="$(nproc)"

echo "== normal build"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVARIN_TESTS=ON -DSOLVARIN_BENCHMARKS=ON >/dev/null
cmake --build "$root/build/release" -j"$jobs"
(cd "$root/build/release" && ctest --output-on-failure -j"$jobs")

echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSOLVARIN_SANITIZE=ON >/dev/null
cmake --build "$root/build/sanitize" -j"$jobs"
(cd "$root/build/sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j"$jobs")

echo "== fuzz targets (libFuzzer, ${SOLVARIN_FUZZ_SECONDS:-60} s each)"
# Each target first replays its seed corpus (and with it every input that
# once found a fault), then explores for a bounded time.  The targets run
# side by side; new inputs go to a scratch corpus, never into the sources.
fuzz_seconds="${SOLVARIN_FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
   -DSOLVARIN_FUZZ=ON -DSOLVARIN_TESTS=OFF -DSOLVARIN_BENCHMARKS=OFF >/dev/null
fuzz_targets=(citylist mapimage font numentry keyword keyscript renderargs terminalkeys settings)
cmake --build "$root/build/fuzz" -j"$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
fuzz_pids=()
for t in "${fuzz_targets[@]}"; do
  work="$root/build/fuzz/run/$t"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/crashes"
  max_len=4096
  [ "$t" = mapimage ] && max_len=65536
  ( cd "$work" && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$root/build/fuzz/tests/fuzz/fuzz_$t" corpus "$root/tests/fuzz/corpus/$t" \
      -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" \
      -artifact_prefix=crashes/ -print_final_stats=1 >log.txt 2>&1 ) &
  fuzz_pids+=($!)
done
fuzz_failed=0
for i in "${!fuzz_targets[@]}"; do
  t="${fuzz_targets[$i]}"
  if wait "${fuzz_pids[$i]}"; then
    echo "fuzz_$t: $(grep -h 'stat::number_of_executed_units' "$root/build/fuzz/run/$t/log.txt" | awk '{print $2}') executions, no finding"
  else
    echo "fuzz_$t: FAILED (inputs in build/fuzz/run/$t/crashes)"
    tail -40 "$root/build/fuzz/run/$t/log.txt"
    fuzz_failed=1
  fi
done
[ "$fuzz_failed" = 0 ] || exit 1

echo "== all tests passed"
