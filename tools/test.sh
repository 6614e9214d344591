#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; any sanitizer finding fails the run. Benchmarks are built, not run. Then runs the
# JVM tests against a Release build of the product library.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs="$(nproc)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DGR_SANITIZE=ON > /dev/null
cmake --build build/asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TZ=UTC
ctest --test-dir build/asan --output-on-failure -j"$jobs" --timeout 900

# Tests that load the library into a real JVM: a JVM does not load a sanitizer-instrumented
# library, so they build and run against the product as it ships: a Release build without
# sanitizers.
cmake -S . -B build/jvm -DCMAKE_BUILD_TYPE=Release -DGR_SANITIZE=OFF -DGR_BUILD_BENCH=OFF \
  > /dev/null
cmake --build build/jvm -j"$jobs" --target jvm_tests
ctest --test-dir build/jvm -L jvm --output-on-failure -j"$jobs" --timeout 900
