#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; any sanitizer finding fails the run. Benchmarks are built, not run.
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
# library, so they build and run in a second build without sanitizers.
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Debug -DGR_SANITIZE=OFF > /dev/null
cmake --build build/plain -j"$jobs" --target jvm_tests
ctest --test-dir build/plain -L jvm --output-on-failure -j"$jobs" --timeout 900
