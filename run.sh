#!/usr/bin/env bash
# Set up, build the release configuration and run the game on the sample disc.
# Extra arguments go to the game (see: ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVK_TESTS=OFF >/dev/null
cmake --build build/release
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Headless: a bounded run unless a frame count was given.
  case " ${args[*]:-} " in *" --frames "*|*" --help "*) ;; *) args+=(--frames 300) ;; esac
fi
case " ${args[*]:-} " in *" --disc "*) ;; *) args+=(--disc build/release/disc) ;; esac
exec build/release/bin/game "${args[@]}"
