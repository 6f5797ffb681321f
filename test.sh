#!/usr/bin/env bash
# Sets up the machine, builds the program and its tests, and runs every test.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  the tests built with AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

dir=build-tests
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTREL_TESTS=ON -DVANTREL_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
