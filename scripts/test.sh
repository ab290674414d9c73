#!/usr/bin/env bash
# Builds everything and runs the whole test suite; then, when clang is there,
# the fuzz targets are built and run for a bounded time (scripts/fuzz.sh).
# They run after the suites, not beside them, so that the suites' waits on
# the simulator and the servers never share the cores with the fuzzers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
"$root/scripts/build.sh"
cd "$root/build"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" || status=$?
if command -v clang++ >/dev/null 2>&1; then
  mkdir -p "$root/build-fuzz"
  if "$root/scripts/fuzz.sh" >"$root/build-fuzz/fuzz.log" 2>&1; then
    tail -n 4 "$root/build-fuzz/fuzz.log"
  else
    echo "Fuzzing failed:" >&2
    cat "$root/build-fuzz/fuzz.log" >&2
    status=1
  fi
fi
exit "$status"
