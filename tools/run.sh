#!/usr/bin/env bash
# Builds the product library (build/release/libginrummy.so), the desktop host and the
# development game server, and plays a whole offline match in the host on the virtual clock:
# from the main menu through the variant popup to the score pad, the player's side played by
# the bot, a line per hand, pictures in build/release/screens/. Match options (--variant,
# --level, --seed, --speed, --wager, --target, --matches) choose the match; any other
# argument runs the host with the arguments as given.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/release --target ginrummy ginrummy_host ginrummy_server -j"$(nproc)"
match=1
for arg in "$@"; do
  case "$arg" in
    --variant|--level|--seed|--speed|--wager|--target|--matches) ;;
    --*) match=0 ;;
  esac
done
if [ "$match" -eq 1 ]; then
  set -- --autoplay --fast --screenshot-dir build/release/screens "$@"
fi
exec build/release/ginrummy_host "$@"
