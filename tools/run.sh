#!/usr/bin/env bash
# Builds the product library (build/release/libginrummy.so) and the desktop host, and runs the
# game in the host. Arguments go to the host; without any it plays five seconds on the
# real-time clock and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGR_BUILD_TESTS=OFF -DGR_BUILD_BENCH=OFF > /dev/null
cmake --build build/release --target ginrummy ginrummy_host -j"$(nproc)"
if [ $# -eq 0 ]; then set -- --seconds 5; fi
exec build/release/ginrummy_host "$@"
