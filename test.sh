#!/usr/bin/env bash
# Set up, build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test, then build
# the optimised release configuration with the tests and run them again there.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# The Lua 5.0 facts and reference chunks the Lua tests compare against live outside the checkout.
shared="${VK_SHARED_DIR:-$(cd .. && pwd)/shared}"
if [ ! -d "$shared/lua50" ]; then
  echo "test.sh: no shared folder at $shared (it holds lua50/); put it beside the checkout or set VK_SHARED_DIR" >&2
  exit 1
fi
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVK_SANITIZE=ON -DVK_SHARED_DIR="$shared" >/dev/null
cmake --build build/asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j"$(nproc)" --output-on-failure --timeout 600
cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DVK_SHARED_DIR="$shared" >/dev/null
cmake --build build/rel
ctest --test-dir build/rel -j"$(nproc)" --output-on-failure --timeout 600
