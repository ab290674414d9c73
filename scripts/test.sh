#!/usr/bin/env bash
# Builds everything and runs the whole test suite; beside it, when clang is
# there, the fuzz targets are built and run for a bounded time (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
"$root/scripts/build.sh"
fuzzing=""
if command -v clang++ >/dev/null 2>&1; then
  mkdir -p "$root/build-fuzz"
  "$root/scripts/fuzz.sh" >"$root/build-fuzz/fuzz.log" 2>&1 &
  fuzzing=$!
  trap 'kill "$fuzzing" 2>/dev/null || true' EXIT
fi
cd "$root/build"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" || status=$?
if [ -n "$fuzzing" ]; then
  if wait "$fuzzing"; then
    tail -n 4 "$root/build-fuzz/fuzz.log"
  else
    echo "Fuzzing failed:" >&2
    cat "$root/build-fuzz/fuzz.log" >&2
    status=1
  fi
fi
exit "$status"
