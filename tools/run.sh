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
  # The match plays as on a fresh install, in a store of its own, so it never depends on (or
  # spends) the coins of earlier runs.
  export XDG_DATA_HOME="$PWD/build/release/run-data"
  rm -rf "$XDG_DATA_HOME"
  # The game's own log goes to a file, so the terminal shows the match line by line.
  status=0
  build/release/ginrummy_host --autoplay --fast --screenshot-dir build/release/screens "$@" \
    2> build/release/host.log || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the host stopped with status $status; the end of its log (build/release/host.log):"
    tail -n 5 build/release/host.log
  fi
  exit "$status"
fi
exec build/release/ginrummy_host "$@"
