#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan into
# build-fuzz/ and runs each for a bounded time (seconds, default 30) from its
# seed corpus, as many at once as there are cores (each fuzzer is one thread). A crash fails; its input is in
# build-fuzz/fuzz/found/NAME/, to be added to fuzz/corpus/NAME and a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
sanitizers="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTENSIMO_FUZZ=ON -DTENSIMO_FUZZ_SECONDS="$seconds" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" --target tensimo_fuzzers
cd "$root/build-fuzz"
ctest -L fuzz -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --output-on-failure
